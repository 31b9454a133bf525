#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/TrophyButton.h"
#include "game/app/TrophyZoom.h"
#include "game/services/CBaseDialog.h"

namespace Orvel {

class cTrophyProto;

// The album of the twelve trophies: each at its place, coloured when earned and grey otherwise;
// a click on an earned one presents it large. Opened for a trophy just earned (0..11), it first
// records it in the current profile and presents it; kAlbumOnly opens the album alone. It
// closes only through "btnOK". Its text "txtHow" tells how the trophy under the pointer is won.
// A presentation drops the hover (the zoom's own texts take txtHow's place); when it ends, the
// trophy under the last pointer position is hovered again.
class CDialogTrophy : public CBaseDialog {
public:
    static constexpr std::int32_t kAlbumOnly = 12;
    static constexpr FloatPoint kZoomCentre{512.0f, 300.0f};

    CDialogTrophy(std::string_view layoutName, std::int32_t dialogId, std::int32_t trophy);
    ~CDialogTrophy() override;

    void Update() override;
    void Draw(Graphics& g) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnButtonClick(std::string name) override;

    const std::vector<TrophyButton>& Buttons() const { return mButtons; }
    const TrophyZoom* Zoom() const { return mZoom.get(); }
    std::int32_t PendingTrophy() const { return mPendingTrophy; }
    const TrophyButton* Hovered() const { return mHovered; }
    const TrophyButton* Pressed() const { return mPressed; }

private:
    void UpdateHover(FloatPoint point);
    void DropHover();
    void ShowHowToWin();
    void StartZoom(FloatPoint start, FloatPoint end, std::int32_t trophy);

    std::u16string mPrompt;
    std::u16string mHowIdle; // the layout's own "txtHow" text, while no trophy is under the pointer
    cTrophyProto* mProto = nullptr;
    std::int32_t mPendingTrophy = kAlbumOnly;
    std::unique_ptr<TrophyZoom> mZoom;
    std::vector<TrophyButton> mButtons;
    TrophyButton* mHovered = nullptr;
    TrophyButton* mPressed = nullptr;
    std::optional<FloatPoint> mPointer; // followed during a presentation too
};

} // namespace Orvel
