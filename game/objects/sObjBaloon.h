#pragma once

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/FloatQuad.h"
#include "game/objects/sObj.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvel {
class Font;
class MemoryImage;
} // namespace Orvel

// A speech balloon (type code 16): a frame of nine image parts and an arrow around a
// word-wrapped text. Its width is fixed; its height follows the text's line count. A text
// appears with the balloon's "appear" animation and goes with "hide"; a text said while
// another shows waits until that one is hidden.
class sObjBaloon : public sObj {
public:
    // The balloon's images, in the order of their keys.
    enum Part : std::size_t {
        kLeftUp,
        kRightUp,
        kRightDown,
        kLeftDown,
        kHorizontalEdge,
        kVerticalEdge,
        kArrow,
        kBackground,
        kPartCount
    };
    // The frame pieces, each in texture order (its corner 1 takes the image's top-left).
    enum Piece : std::size_t {
        kCornerLeftUp,
        kCornerRightUp,
        kCornerRightDown,
        kCornerLeftDown,
        kEdgeLeft,
        kEdgeRight,
        kEdgeTop,
        kEdgeBottom,
        kBandTop,
        kBandBottom,
        kBandLeft,
        kBandRight,
        kPieceCount
    };

    ~sObjBaloon() override = default;

    // A font name that names no font ends the set-up: no frame, no animations, never drawn.
    void Init() override;
    // A 200 x 32 box from corner 1.
    void FitToImage() override;
    void ReleaseImages() override;
    void Draw(Orvel::Graphics& graphics) override;
    // Shows a waiting text once no animation plays.
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }

    // Shows the text at once; the caller places the balloon, the point is not used.
    virtual void ShowText(const Orvel::FloatPoint& point, const std::u16string& text);
    // Shows the text after the shown one is hidden.
    virtual void SayText(const Orvel::FloatPoint& point, const std::u16string& text);
    // Hides the balloon and drops a waiting text; nothing while the balloon is transparent.
    virtual void HideText();

    void LayoutFrame(const Orvel::FloatQuad& quad);

    std::array<Orvel::MemoryImage*, kPartCount> mImages{}; // resource images; not owned
    std::array<std::string, kPartCount> mImageKeys;
    std::u16string mText;
    std::int32_t mJustification = 0;
    std::int32_t mLineSpacing = 0;
    std::string mFontName;
    Orvel::Font* mFont = nullptr; // not owned
    std::array<Orvel::FloatQuad, kPieceCount> mPieces{};
    float mBaseWidth = 0.0f;
    bool mShown = false;
    Orvel::FloatPoint mQueuedPoint;
    std::u16string mQueuedText;
    bool mPending = false;
    std::int32_t mArrowAnchor = 0; // 0 left-up, 1 right-up, 2 right-down, else left-down
    Orvel::FloatPoint mArrowOffset;
    Orvel::FloatQuad mArrowQuad{};
    float mArrowAngle = 0.0f; // radians

private:
    void ReadImage(Part part, const std::string& key);
    void TurnArrow();
    void PlaceArrow();
};
