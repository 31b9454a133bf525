#include "engine/graphics/FontData.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

// Every image name loads as the same transparent 32 x 16 picture; errors are dropped.
class FuzzHost : public Orvel::ImageHost, public Orvel::FontHost {
public:
    Orvel::ImageHost& GetImageHost() override { return *this; }
    void ShowFontError(const std::string&) override {}

protected:
    std::unique_ptr<Orvel::MemoryImage> CreateSharedImage(const std::string&) override {
        auto image = std::make_unique<Orvel::MemoryImage>(this);
        image->InitEmpty(32, 16);
        return image;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHost host;
    Orvel::FontData font; // released before the host that owns its images
    font.LoadFromMemory(&host, "fuzz/font.txt", std::span<const uint8_t>(data, size));
    for (char16_t ch = 0; ch < 128; ++ch)
        font.MapChar(ch);
    return 0;
}
