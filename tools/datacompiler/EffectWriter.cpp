/*
 * Turns an effect's XML tree into a header followed by one fixed-size record per emitter. Build
 * sizes the whole buffer with zeros up front, and WriteRecord then fills one record: EmitterReader
 * parses the attributes into local variables that already hold the defaults, and RecordBytes
 * stores them at fixed offsets. Bytes that nothing writes stay zero, so the zero fill is part of
 * the format. The first error stops the build, with its message in the caller's string.
 */
#include "tools/datacompiler/EffectWriter.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <span>
#include <sstream>

namespace Orvel::Data {
namespace {

// A window on one record, or on the header, inside the shared buffer; offsets count from its
// start. It keeps the vector and a position, so copies of it write to the same bytes. The buffer
// must already be large enough, as nothing here grows it.
class RecordBytes {
public:
    explicit RecordBytes(std::vector<std::uint8_t>& out, std::size_t at) : mOut(out), mAt(at) {}

    void Int(std::size_t offset, std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (std::size_t k = 0; k < 4; ++k)
            mOut[mAt + offset + k] = static_cast<std::uint8_t>((bits >> (8 * k)) & 0xFF);
    }
    void Float(std::size_t offset, float value) { Int(offset, std::bit_cast<std::int32_t>(value)); }
    // Copies at most size - 1 characters and writes no terminator itself: the NUL is the zero
    // already in the buffer.
    void Text(std::size_t offset, std::size_t size, const std::string& text) {
        for (std::size_t k = 0; k < text.size() && k + 1 < size; ++k)
            mOut[mAt + offset + k] = static_cast<std::uint8_t>(text[k]);
    }

private:
    std::vector<std::uint8_t>& mOut;
    std::size_t mAt;
};

// Reads one emitter's attributes. It holds references only, so the node, the source name and the
// error string must outlive it. An absent number or shape attribute counts as success and leaves
// the caller's default untouched.
class EmitterReader {
public:
    EmitterReader(const XmlNode& node, const std::string& source, std::string& error)
        : mNode(node), mSource(source), mError(error) {}

    bool Numbers(std::string_view name, std::span<float> out, std::size_t required) {
        const std::string* value = mNode.Find(name);
        if (value == nullptr)
            return true;
        std::istringstream in(*value);
        std::size_t count = 0;
        std::string word;
        while (in >> word) {
            // The count is tested before the parse, so a surplus word is refused before out[count]
            // could reach past the span.
            if (count == out.size() || !Parse(word, out[count]))
                return Fail(std::string(name) + " holds \"" + *value + "\"");
            ++count;
        }
        // Reached with too few words, as in an acceleration of "0.5", where one number was read
        // and two are required.
        return count >= required || Fail(std::string(name) + " needs " + std::to_string(required) + " numbers");
    }
    bool Number(std::string_view name, float& out) { return Numbers(name, std::span<float>(&out, 1), 1); }
    bool Integer(std::string_view name, std::int32_t& out) {
        float value = static_cast<float>(out);
        if (!Number(name, value))
            return false;
        // The value was parsed as a float, so a fraction is cut toward zero: "2.9" gives 2.
        out = static_cast<std::int32_t>(value);
        return true;
    }
    bool Flags(std::int32_t& out) {
        // Bit 1 marks the record as in use and is set even without flag words; "scale additive"
        // gives 1 + 4 + 8 = 13. A repeated word changes nothing.
        out = 1;
        std::istringstream in(mNode.Get("flags"));
        std::string word;
        while (in >> word) {
            if (word == "rotate")
                out |= 2;
            else if (word == "scale")
                out |= 4;
            else if (word == "additive")
                out |= 8;
            else if (word == "aim_in")
                out |= 64;
            else if (word == "aim_out")
                out |= 128;
            else
                return Fail("unknown flag \"" + word + "\"");
        }
        return true;
    }
    bool Shape(std::string_view name, std::int32_t& type, std::array<float, 10>& numbers) {
        const std::string* value = mNode.Find(name);
        if (value == nullptr)
            return true;
        std::istringstream in(*value);
        std::string kind;
        in >> kind;
        // The position in this table is the number stored in the file, so "ring" gives 4;
        // reordering the names would change what existing sources compile to.
        static const std::array<const char*, 6> kKinds{"point", "segment", "rectangle", "parallelogram", "ring", "arc"};
        type = -1;
        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            if (kind == kKinds[k])
                type = static_cast<std::int32_t>(k);
        }
        if (type < 0)
            return Fail(std::string(name) + ": unknown shape \"" + kind + "\"");
        std::size_t count = 0;
        std::string word;
        while (in >> word) {
            if (count == numbers.size() || !Parse(word, numbers[count]))
                return Fail(std::string(name) + " holds \"" + *value + "\"");
            ++count;
        }
        // No minimum is asked for: numbers left out keep the zeros the caller put in the array.
        return true;
    }
    // Returns false in every case, so that a caller can record the message and leave in one
    // statement.
    bool Fail(const std::string& what) {
        mError = mSource + ":" + std::to_string(mNode.line) + ": " + what;
        return false;
    }

private:
    static bool Parse(const std::string& word, float& out) {
        char* end = nullptr;
        out = std::strtof(word.c_str(), &end);
        // The word must hold a number and nothing after it: "12px" stops at the "p" and is
        // refused.
        return end != word.c_str() && *end == '\0';
    }

    const XmlNode& mNode;
    const std::string& mSource;
    std::string& mError;
};

bool WriteRecord(const XmlNode& node, const std::string& source, RecordBytes out, std::string& error) {
    EmitterReader in(node, source, error);
    std::int32_t flags = 1;
    float life = 1.0f;
    float drag = 1.0f;
    std::array<float, 2> acceleration{};
    float split = 0.5f;
    std::int32_t repeats = 0;
    std::array<std::array<float, 6>, 3> sets{};
    for (auto& set : sets)
        set = {1, 0, 255, 255, 255, 255};
    float duration = 0.0f;
    float delay = 0.0f;
    std::int32_t rate = 0;
    std::int32_t positionType = 0;
    std::array<float, 10> position{};
    std::int32_t velocityType = 0;
    std::array<float, 10> velocity{};
    const std::string image = node.Get("image");
    // The chain stops at the first attribute that fails, so its message is the one kept, and no
    // byte of the record is written before all of them have been read.
    if (!in.Flags(flags) || !in.Number("life", life) || !in.Number("drag", drag) ||
        !in.Numbers("acceleration", acceleration, 2) || !in.Number("split", split) || !in.Integer("repeats", repeats) ||
        !in.Numbers("start", sets[0], 6) || !in.Numbers("middle", sets[1], 6) || !in.Numbers("end", sets[2], 6) ||
        !in.Number("duration", duration) || !in.Number("delay", delay) || !in.Integer("rate", rate) ||
        !in.Shape("position", positionType, position) || !in.Shape("velocity", velocityType, velocity))
        return false;
    if (image.size() >= 128)
        return in.Fail("the image name is longer than 127 characters");
    out.Int(36, flags);
    out.Float(40, life);
    out.Float(44, drag);
    out.Float(48, acceleration[0]);
    out.Float(52, acceleration[1]);
    out.Float(56, split);
    out.Int(60, repeats);
    for (std::size_t set = 0; set < 3; ++set)
        for (std::size_t k = 0; k < 6; ++k)
            out.Float(64 + 24 * set + 4 * k, sets[set][k]);
    out.Float(136, duration);
    out.Float(140, delay);
    out.Int(172, rate);
    out.Int(176, positionType);
    out.Int(220, velocityType);
    // Each shape is its type followed by ten floats: the ninth position number is stored at 180 +
    // 32 = 212, the ninth velocity number at 224 + 32 = 256.
    for (std::size_t k = 0; k < 10; ++k) {
        out.Float(180 + 4 * k, position[k]);
        out.Float(224 + 4 * k, velocity[k]);
    }
    // The name field is the last one and ends the record: 272 + 128 = 400.
    out.Text(272, 128, image);
    return true;
}

} // namespace

bool EffectWriter::Build(const XmlNode& root, const std::string& source, std::vector<std::uint8_t>& out,
                         std::string& error) {
    if (root.name != "effect") {
        error = source + ": the root element is <" + root.name + ">, not <effect>";
        return false;
    }
    // Only emitters are counted here; any other element makes the loop below fail, so index stays
    // below count. Two emitters give 16 + 800 = 816 bytes, with the second record at 416, and an
    // effect without emitters is the header alone.
    std::size_t count = 0;
    for (const XmlNode& child : root.children)
        count += child.name == "emitter" ? 1 : 0;
    out.assign(kHeaderSize + kRecordSize * count, 0);
    RecordBytes header(out, 0);
    header.Int(8, static_cast<std::int32_t>(kHeaderSize));
    header.Int(12, static_cast<std::int32_t>(count));
    std::size_t index = 0;
    for (const XmlNode& child : root.children) {
        if (child.name != "emitter") {
            error = source + ":" + std::to_string(child.line) + ": unknown element <" + child.name + ">";
            return false;
        }
        if (!WriteRecord(child, source, RecordBytes(out, kHeaderSize + kRecordSize * index), error))
            return false;
        ++index;
    }
    return true;
}

} // namespace Orvel::Data
