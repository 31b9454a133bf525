#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/Rect.h"
#include "engine/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvel {

class ButtonListener;
class Font;
class Image;

// The engine's push button: an id, a label, either four looks cut from images or a plain
// bevelled face drawn from its colour table, an optional hover fade, and a listener told
// of presses, clicks, holds and hovering.
class ButtonWidget : public Widget {
public:
    // Colour table entries.
    static constexpr std::int32_t kColorLabel = 0;
    static constexpr std::int32_t kColorLabelOver = 1;
    static constexpr std::int32_t kColorDarkEdge = 2;
    static constexpr std::int32_t kColorLightEdge = 3;
    static constexpr std::int32_t kColorMediumEdge = 4;
    static constexpr std::int32_t kColorFace = 5;

    std::int32_t mId;
    std::u16string mLabel;
    std::int32_t mLabelJustification = 0; // 0 centred, 1 right, anything else left
    std::unique_ptr<Font> mLabelFont;
    Image* mButtonImage = nullptr; // the normal look, and the strip source rectangles cut from
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;
    bool mNoDraw = false;
    bool mFrameNoDraw = false;
    ButtonListener* mListener;
    double mOverAlpha = 0.0;
    double mOverAlphaFadeOutSpeed = 0.0;
    double mOverAlphaFadeInSpeed = 0.0;
    std::int32_t mLabelOffsetY = 0;
    std::int32_t mLabelOffsetX = 0;
    Color mTintColor{255, 255, 255, 255};
    bool mTint = false;

    // The listener must outlive the button.
    ButtonWidget(std::int32_t id, ButtonListener* listener);
    ~ButtonWidget() override;

    virtual void DrawButtonPart(Graphics& g, Image* image, const Rect& source, std::int32_t x, std::int32_t y);
    // Keeps a copy of the font.
    virtual void SetLabelFont(const Font& font);
    // Held down under the pointer and enabled.
    [[nodiscard]] virtual bool IsPressed() const;

    [[nodiscard]] bool HasImagePart(const Image* image, const Rect& source) const {
        return image != nullptr || source.mWidth != 0;
    }

    void Update() override;
    void Draw(Graphics& g) override;
    void SetDisabled(bool disabled) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) override;
    void OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) override;

protected:
    // The label position for the current label font, (0, 0) without one.
    [[nodiscard]] IntPoint LabelPosition() const;

private:
    void InvalidateForHover();
    void DrawImageless(Graphics& g, bool pressed, IntPoint label);
    void DrawImageLooks(Graphics& g, bool pressed, IntPoint label);
};

} // namespace Orvel
