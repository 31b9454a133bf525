#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Font.h"

namespace Orvel::Test {

// A font for layout checks: every character is 7 pixels wide, lines are 20 pixels high, and it
// draws nothing.
class WideFont : public Font {
public:
    WideFont() {
        mAscent = 16;
        mHeight = 20;
    }
    std::int32_t GetStringWidth(const std::u16string& text) override {
        return 7 * static_cast<std::int32_t>(text.size());
    }
    std::int32_t GetCharWidth(char16_t) override { return 7; }
    std::int32_t GetCharWidthAfter(char16_t, char16_t) override { return 7; }
    void DrawString(Graphics&, std::int32_t, std::int32_t, const std::u16string&, const Color&, const Rect&) override {}
    std::unique_ptr<Font> Clone() const override { return std::make_unique<WideFont>(); }
};

} // namespace Orvel::Test
