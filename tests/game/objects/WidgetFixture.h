#pragma once

#include "engine/graphics/Font.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/sListener.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Orvel::Test {

// A font of fixed metrics: every character 10 pixels wide except "i" (4); it logs what it
// draws as "text@x,y argb".
class WidthFont : public Font {
public:
    explicit WidthFont(std::vector<std::string>* drawLog) : log(drawLog) {
        mAscent = 12;
        mHeight = 16;
    }
    std::int32_t GetStringWidth(const std::u16string& text) override {
        std::int32_t width = 0;
        for (const char16_t ch : text)
            width += ch == u'i' ? 4 : 10;
        return width;
    }
    void DrawString(Graphics&, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                    const Rect&) override {
        char place[64];
        std::snprintf(place, sizeof place, "@%d,%d %08x", x, y, color.ToInt());
        log->push_back(std::string(text.begin(), text.end()) + place);
    }
    std::unique_ptr<Font> Clone() const override { return std::make_unique<WidthFont>(*this); }
    std::vector<std::string>* log;
};

// What the widgets report, one line an event.
struct RecordingListener : sListener {
    std::vector<std::string> events;
    void OnListSelect(std::string name, std::u16string item) override {
        events.push_back("list " + name + " " + std::string(item.begin(), item.end()));
    }
    void OnPictureSelect(std::string bar, std::string picture, int code) override {
        events.push_back("picture " + bar + " " + picture + " " + std::to_string(code));
    }
};

// Fonts by name ("FONT_TEST" is the width font, "FONT_UNBOUND" a known name without a font)
// and resource images made in memory: "img\<w>x<h>" is an opaque w x h image.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetObjectServices();
        GetObjectServices().findFont = [this](const std::string& name, Font*& found) {
            if (name == "FONT_TEST")
                found = &font;
            return name == "FONT_TEST" || name == "FONT_UNBOUND";
        };
        GetObjectServices().loadImage = [](const std::string& path) -> std::unique_ptr<MemoryImage> {
            int width = 0;
            int height = 0;
            if (std::sscanf(path.c_str(), "img\\%dx%d", &width, &height) != 2)
                return nullptr;
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFF806040u);
            auto image = std::make_unique<MemoryImage>();
            image->SetPixels(pixels.data(), width, height, true);
            return image;
        };
        GetObjectServices().showMessage = [](const std::string&, const std::string&) {};
        GetObjectServices().invalidate = [] {};
        ClearResourceTable();
    }
    void TearDown() override {
        ClearResourceTable();
        GetObjectServices() = saved;
    }

    ObjectServices saved;
    std::vector<std::string> drawn;
    WidthFont font{&drawn};
    RecordingListener listener;
};

} // namespace Orvel::Test
