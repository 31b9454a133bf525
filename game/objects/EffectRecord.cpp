/*
 * Decodes one fixed-size emitter record into typed fields and derives a resource key from its
 * image name. Read wraps the bytes in a small reader and fetches each field from a fixed offset,
 * so the result does not depend on struct layout or host byte order. ImageKey works later from the
 * stored name alone.
 */
#include "game/objects/EffectRecord.h"

#include <bit>
#include <cstring>

namespace Orvel {
namespace {

constexpr std::size_t kImageNameOffset = 272;
constexpr std::size_t kImageNameSize = 128;

// Offsets are not checked here, so a caller must keep each field inside the span. Read does so
// with constants: its furthest field ends at 272 + 128 = 400, the record size.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> bytes) : mBytes(bytes) {}

    std::int32_t Int(std::size_t offset) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(mBytes[offset]) |
                                         static_cast<std::uint32_t>(mBytes[offset + 1]) << 8 |
                                         static_cast<std::uint32_t>(mBytes[offset + 2]) << 16 |
                                         static_cast<std::uint32_t>(mBytes[offset + 3]) << 24);
    }
    float Float(std::size_t offset) const { return std::bit_cast<float>(Int(offset)); }
    EffectShape Shape(std::size_t offset) const {
        EffectShape shape;
        // A type of 4 bytes and ten floats take 44 bytes, so the shape at 176 ends where the one
        // at 220 begins.
        shape.type = Int(offset);
        for (std::size_t k = 0; k < shape.f.size(); ++k)
            shape.f[k] = Float(offset + 4 + 4 * k);
        return shape;
    }
    // Up to the first NUL, and never past the field.
    std::string Text(std::size_t offset, std::size_t size) const {
        const std::span<const std::uint8_t> field = mBytes.subspan(offset, size);
        std::size_t length = 0;
        while (length < field.size() && field[length] != 0)
            ++length;
        return std::string(reinterpret_cast<const char*>(field.data()), length);
    }

private:
    std::span<const std::uint8_t> mBytes;
};

} // namespace

EffectRecord EffectRecord::Read(std::span<const std::uint8_t, kFileSize> bytes) {
    const RecordReader in(bytes);
    EffectRecord record;
    record.particleFlags = in.Int(36);
    record.life = in.Float(40);
    record.drag = in.Float(44);
    record.acceleration = {in.Float(48), in.Float(52)};
    record.split = in.Float(56);
    record.repeats = in.Int(60);
    for (std::size_t set = 0; set < 3; ++set) {
        // The last float, set 2 and k 5, sits at 64 + 48 + 20 = 132 and ends where duration
        // starts.
        for (std::size_t k = 0; k < 6; ++k)
            record.sets[set][k] = in.Float(64 + 24 * set + 4 * k);
    }
    record.duration = in.Float(136);
    record.delay = in.Float(140);
    record.rate = in.Int(172);
    record.positionShape = in.Shape(176);
    record.velocityShape = in.Shape(220);
    record.imageName = in.Text(kImageNameOffset, kImageNameSize);
    return record;
}

std::string EffectRecord::ImageKey() const {
    const std::size_t slash = imageName.rfind('\\');
    const std::string tail = slash == std::string::npos ? imageName : imageName.substr(slash + 1);
    // "fx\star.tga" gives "star"; a tail of four characters or fewer gives an empty key.
    return tail.size() > 4 ? tail.substr(0, tail.size() - 4) : std::string();
}

} // namespace Orvel
