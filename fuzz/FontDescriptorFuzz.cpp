#include "engine/graphics/FontData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

// Every image name loads as the same 32 x 16 picture; errors are dropped.
class FuzzHost : public Orvel::FontHost {
public:
    AcquiredImage AcquireFontImage(const std::string&) override {
        auto image = std::make_shared<Orvel::Image>();
        image->mWidth = 32;
        image->mHeight = 16;
        return {image, true};
    }
    void ShowFontError(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHost host;
    Orvel::FontData font;
    font.LoadFromMemory(&host, "fuzz/font.txt", std::span<const uint8_t>(data, size));
    for (char16_t ch = 0; ch < 128; ++ch)
        font.MapChar(ch);
    return 0;
}
