#include "engine/fonts/FontData.h"
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

// Every image name loads as the same 32 x 16 picture; errors are dropped.
class FuzzHost : public Orvel::ImageHost, public Orvel::FontHost {
public:
    Orvel::ImageHost& GetImageHost() override { return *this; }
    void ShowFontError(const std::string&) override {}

protected:
    std::unique_ptr<Orvel::MemoryImage> CreateSharedImage(const std::string&) override {
        auto image = std::make_unique<Orvel::MemoryImage>(this);
        image->InitEmpty(32, 16);
        std::vector<std::uint32_t> pixels(32 * 16);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint32_t>(i * 0x01030507u);
        image->SetPixels(pixels.data(), 32, 16, true);
        return image;
    }
};

} // namespace

// The descriptor is read, then the font it makes measures and draws text at its own size,
// at another point size and at another scale.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    FuzzHost host;
    Orvel::MemoryImage canvas;
    canvas.InitEmpty(64, 32);
    {
        Orvel::ImageFont font(&host, "fuzz/font.txt", std::span<const std::uint8_t>(data, size));
        Orvel::Graphics g(&canvas);
        g.SetFont(&font);
        const std::u16string text = u"Ab ^FF0000^c\nd\u00e9";
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 1)
                font.SetPointSize(font.GetDefaultPointSize() + 3);
            if (pass == 2)
                font.SetScale(1.5);
            font.GetStringWidth(text);
            g.DrawString(text, 2, 20);
            g.WriteWordWrapped(Orvel::Rect(0, 0, 30, 0), text);
            std::unique_ptr<Orvel::Font> copy = font.Clone();
            copy->GetStringWidth(text);
        }
    }
    return 0;
}
