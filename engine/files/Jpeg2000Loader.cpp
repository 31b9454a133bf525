// JPEG 2000 images (".j2k" code streams and ".jp2" files) decoded by OpenJPEG, fed through
// stream callbacks over the pak file functions.
#include "engine/files/ImageFiles.h"
#include "engine/files/Jpeg2000Header.h"
#include "engine/files/PakInterface.h"

#include <openjpeg.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

namespace Orvel {

namespace {

// The codec counts as loaded between LoadJpeg2000Codec and FreeJpeg2000Codec.
std::atomic<bool> gCodecLoaded{false};
// Lets ReadJpeg2000File check the library's version just once per process.
std::once_flag gCodecChecked;

// Swallows the decoder's messages; a failure shows only as the null picture that Decode returns.
void Quiet(const char*, void*) {}

// OpenJPEG expects -1 at the end of the data, not 0. A short read is passed on as its real count.
OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T count, void* user) {
    const std::size_t read = PakRead(buffer, 1, count, static_cast<PakFileHandle*>(user));
    return read == 0 ? static_cast<OPJ_SIZE_T>(-1) : read;
}

// Offsets past the file's end are refused anyway: the bound only keeps the sum from overflowing.
constexpr OPJ_OFF_T kFarthestOffset = OPJ_OFF_T{1} << 48;

// Moves relative to the current position and returns the distance really covered, which can differ
// from the request: at position 100, a count of -150 is clamped to position 0 and gives -100.
OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user) {
    auto* file = static_cast<PakFileHandle*>(user);
    const std::int64_t before = PakTell(file);
    const OPJ_OFF_T target = std::clamp<OPJ_OFF_T>(before + std::min(count, kFarthestOffset), 0, kFarthestOffset);
    if (PakSeek(file, target, SEEK_SET) != 0)
        return -1;
    return PakTell(file) - before;
}

// The position is read back after the seek, so one that ended anywhere but at the requested offset
// counts as failed.
OPJ_BOOL StreamSeek(OPJ_OFF_T offset, void* user) {
    if (offset < 0 || offset > kFarthestOffset)
        return OPJ_FALSE;
    auto* file = static_cast<PakFileHandle*>(user);
    return PakSeek(file, offset, SEEK_SET) == 0 && PakTell(file) == offset ? OPJ_TRUE : OPJ_FALSE;
}

// This deleter and the two below let Decode return early at any step and still release what it has
// created so far.
struct CodecCloser {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamCloser {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageCloser {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// One component sample at output pixel (x, y), scaled to 8 bits.
int Sample(const opj_image_comp_t& comp, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    // Picks a sample by integer scaling, which stretches a component stored at lower resolution:
    // with width 100 and comp.w 50, x = 99 gives 99 * 50 / 100 = 49. The product is taken in 64
    // bits so that it cannot overflow. ToImage has already refused components with no width or
    // height, for which comp.w - 1 would wrap.
    const std::uint32_t cx = std::min<std::uint64_t>(std::uint64_t{x} * comp.w / width, comp.w - 1);
    const std::uint32_t cy = std::min<std::uint64_t>(std::uint64_t{y} * comp.h / height, comp.h - 1);
    std::int64_t v = comp.data[static_cast<std::size_t>(cy) * comp.w + cx];
    // Signed samples move up by half their range, so 8-bit values from -128 to 127 become 0 to
    // 255.
    if (comp.sgnd)
        v += std::int64_t{1} << (comp.prec - 1);
    // Deeper samples lose their low bits (12-bit 4095 >> 4 = 255); shallower ones are stretched so
    // that their top value still reaches white (4-bit 15 * 255 / 15 = 255).
    if (comp.prec > 8)
        v >>= comp.prec - 8;
    else if (comp.prec < 8)
        v = v * 255 / ((std::int64_t{1} << comp.prec) - 1);
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255));
}

// Adding 0.5 before the truncating cast rounds to nearest: 99.6 becomes 100. The clamp has to come
// before the cast, since converting a double outside the target's range is undefined.
std::uint8_t Clamp8(double v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

// The codec of the file's signature: a JP2 box file or a bare code stream.
std::optional<OPJ_CODEC_FORMAT> CodecFormat(PakFileHandle* file) {
    std::uint8_t magic[12] = {};
    // This moves the file position, so the caller must rewind before anything else reads the file.
    const std::size_t got = PakRead(magic, 1, sizeof magic, file);
    static constexpr std::uint8_t kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    static constexpr std::uint8_t kCodeStream[4] = {0xFF, 0x4F, 0xFF, 0x51};
    if (got == 12 && std::memcmp(magic, kJp2Signature, 12) == 0)
        return OPJ_CODEC_JP2;
    // Four bytes are enough here: the start marker with the size marker directly behind it.
    if (got >= 4 && std::memcmp(magic, kCodeStream, 4) == 0)
        return OPJ_CODEC_J2K;
    return std::nullopt;
}

// The decoded picture, read through the pak file; null when the decoder refuses it or its size
// is not allowed.
std::unique_ptr<opj_image_t, ImageCloser> Decode(PakFileHandle* file, std::int64_t size, OPJ_CODEC_FORMAT format) {
    std::unique_ptr<opj_stream_t, StreamCloser> stream(opj_stream_create(4096, OPJ_TRUE));
    std::unique_ptr<opj_codec_t, CodecCloser> codec(opj_create_decompress(format));
    if (stream == nullptr || codec == nullptr)
        return nullptr;
    // No free function is passed for the user data, because the file stays owned by
    // ReadJpeg2000File.
    opj_stream_set_user_data(stream.get(), file, nullptr);
    // A negative size is passed as 0; cast to unsigned it would become an enormous length.
    opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(std::max<std::int64_t>(size, 0)));
    opj_stream_set_read_function(stream.get(), StreamRead);
    opj_stream_set_skip_function(stream.get(), StreamSkip);
    opj_stream_set_seek_function(stream.get(), StreamSeek);
    opj_set_info_handler(codec.get(), Quiet, nullptr);
    opj_set_warning_handler(codec.get(), Quiet, nullptr);
    opj_set_error_handler(codec.get(), Quiet, nullptr);

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return nullptr;
    opj_image_t* rawImage = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &rawImage))
        return nullptr;
    // Owned from here on, so the refusals below release the picture as well.
    std::unique_ptr<opj_image_t, ImageCloser> image(rawImage);
    // The decoder has parsed the header on its own, so its corners are tested again, and before
    // the subtractions below, which would wrap if they were reversed.
    if (image->x1 <= image->x0 || image->y1 <= image->y0 || image->numcomps == 0)
        return nullptr;
    if (!ImageLib::ImageSizeAllowed(image->x1 - image->x0, image->y1 - image->y0))
        return nullptr;
    // Both calls must succeed: a stream that decodes but cannot be finished properly is refused as
    // well.
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return nullptr;
    return image;
}

// Grey from one component, else RGB (or YCbCr) from the first three, each scaled to the picture's
// size; transparency is not kept: every pixel is opaque. Null when a component holds no samples.
std::unique_ptr<ImageLib::Image> ToImage(const opj_image_t& image) {
    const std::uint32_t width = image.x1 - image.x0;
    const std::uint32_t height = image.y1 - image.y0;
    // A picture with two components is treated as grey, and its second component is ignored.
    const std::uint32_t colorComponents = image.numcomps >= 3 ? 3 : 1;
    // Only the components that will be read are checked. Sample depends on this: it subtracts 1
    // from the sides and shifts by the precision, which must lie between 1 and 31.
    for (std::uint32_t c = 0; c < colorComponents; ++c) {
        const opj_image_comp_t& comp = image.comps[c];
        if (comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.prec == 0 || comp.prec > 31)
            return nullptr;
    }
    // Without this colour space tag, three components are taken as RGB as they are.
    const bool ycc = image.color_space == OPJ_CLRSPC_SYCC && colorComponents == 3;
    auto result =
        std::make_unique<ImageLib::Image>(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    std::uint32_t* out = result->GetBits();
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x, ++out) {
            int r = Sample(image.comps[0], x, y, width, height);
            int g = r;
            int b = r;
            if (colorComponents == 3) {
                g = Sample(image.comps[1], x, y, width, height);
                b = Sample(image.comps[2], x, y, width, height);
                if (ycc) {
                    // The two colour differences are stored around 128, so neutral grey has both
                    // at 0 and keeps r, g and b equal to the brightness.
                    const double cb = g - 128.0;
                    const double cr = b - 128.0;
                    // Kept apart because r is overwritten next while g and b still need the
                    // brightness. With brightness 100, cb 0 and cr 50 the result is r = 170, g =
                    // 64, b = 100.
                    const int luma = r;
                    r = Clamp8(luma + 1.402 * cr);
                    g = Clamp8(luma - 0.344136 * cb - 0.714136 * cr);
                    b = Clamp8(luma + 1.772 * cb);
                }
            }
            *out = 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                   static_cast<std::uint32_t>(b);
        }
    }
    return result;
}

} // namespace

// Reads just the leading digits, so "2.5.0" gives 2, while a text that starts with anything else
// is refused. Stopping after four digits keeps the sum at 9999 or less.
bool Jpeg2000CodecVersionUsable(std::string_view version) {
    // The oldest OpenJPEG major version whose decoder the loader relies on.
    constexpr int kMinimumMajor = 2;
    int major = 0;
    std::size_t digits = 0;
    for (; digits < version.size() && digits < 4 && version[digits] >= '0' && version[digits] <= '9'; ++digits)
        major = major * 10 + (version[digits] - '0');
    return digits > 0 && major >= kMinimumMajor;
}

// The decoder is called directly, so loading amounts to setting the flag that ReadJpeg2000File
// tests.
bool LoadJpeg2000Codec() {
    gCodecLoaded.store(true);
    return true;
}

// Reading and clearing happen in one atomic step, so of several threads that free the codec at
// once, one gets 1 and the others 0.
int FreeJpeg2000Codec() {
    return gCodecLoaded.exchange(false) ? 1 : 0;
}

std::unique_ptr<ImageLib::Image> ReadJpeg2000File(const std::string& path) {
    if (!gCodecLoaded.load())
        return nullptr;
    PakFilePtr file(PakOpenFile(path, "rb"));
    if (file == nullptr)
        return nullptr;
    // A version that is too old clears the loaded flag, which is why the flag is tested a second
    // time right after.
    std::call_once(gCodecChecked, [] {
        const char* version = opj_version();
        if (version == nullptr || !Jpeg2000CodecVersionUsable(version))
            FreeJpeg2000Codec();
    });
    if (!gCodecLoaded.load())
        return nullptr;

    const std::optional<OPJ_CODEC_FORMAT> format = CodecFormat(file.get());
    // The size is taken by seeking to the end, after CodecFormat has read the signature from the
    // start.
    PakSeek(file.get(), 0, SEEK_END);
    const std::int64_t size = PakTell(file.get());
    PakSeek(file.get(), 0, SEEK_SET);
    if (!format)
        return nullptr;
    // The decoder allocates for whatever the header declares before it reads any picture data.
    const auto header = Jpeg2000Header::Read(file.get());
    // The header reader leaves the position anywhere, and the decoder must start at the first
    // byte.
    if (!header || !header->WithinLimits() || PakSeek(file.get(), 0, SEEK_SET) != 0)
        return nullptr;
    const std::unique_ptr<opj_image_t, ImageCloser> image = Decode(file.get(), size, *format);
    return image != nullptr ? ToImage(*image) : nullptr;
}

} // namespace Orvel
