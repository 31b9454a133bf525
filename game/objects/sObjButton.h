#pragma once

#include "game/objects/ObjectImage.h"
#include "game/objects/sObj.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvel {
class Font;
}

// A layout button (type code 4): a cel of its image per state, the old state's cel fading
// out over the new one, and a text in the state's font. A press and a release while it stays
// pressed make one click, reported by name to the listener.
class sObjButton : public sObj {
public:
    enum State : std::int32_t { kNormal = 1, kHover = 2, kPressed = 3 };

    void Init() override;
    void ReleaseImages() override { mImage.Release(); }
    // Also builds the state-to-cel map from the image's columns.
    void SetListener(sListener* listener) override;
    void Draw(Orvel::Graphics& graphics) override;
    void MouseMove(std::int32_t x, std::int32_t y) override;
    // Only in hover, for a left or middle button (code 0 or more), at full alpha and while
    // no animation plays; the point is not tested.
    bool MouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    // A release while still pressed is the click.
    bool MouseUp(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    // Leaving the quad while the button holds the focus gives the focus up.
    void MouseDrag(std::int32_t x, std::int32_t y) override;
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }
    bool IsFading() const override { return mVisible && mFadeAlpha > 0; }

    virtual void Click();
    // The current state's cel starts fading out from full alpha.
    void StartCelFade();

    // Cel maps by the image's column count: normal, hover, pressed.
    static std::array<std::int32_t, 3> CelMapForColumns(std::int32_t columns);

    ObjectImage mImage;
    std::u16string mText;
    Orvel::Font* mFont = nullptr; // not owned, like the two below
    Orvel::Font* mActiveFont = nullptr;
    Orvel::Font* mPressedFont = nullptr;
    std::string mFontName;
    std::string mActiveFontName;
    std::string mPressedFontName;
    std::array<std::int32_t, 3> mCelMap{1, 1, 1};
    std::int32_t mState = kNormal;
    std::int32_t mFadeAlpha = 0;
    std::int32_t mFadeCel = 0;

private:
    void SetState(std::int32_t state);
    std::int32_t CelOf(std::int32_t state) const { return mCelMap[static_cast<std::size_t>(state - 1)]; }
    Orvel::Font* StateFont() const;
    void DrawText(Orvel::Graphics& graphics);
};
