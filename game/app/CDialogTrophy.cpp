/*
 * Runs the trophy album: hover and press tracking, the large presentation and the drawing. A
 * trophy passed to the constructor, or a click completed on an unlocked button, leads to
 * StartZoom; Update then steps the zoom until it reports done and destroys it. While mZoom exists,
 * presses, hover changes and button clicks are ignored, and a mouse release goes to the zoom.
 * mHovered and mPressed point into mButtons, which is filled once in the constructor and must not
 * be resized afterwards.
 */
#include "game/app/CDialogTrophy.h"

#include "engine/app/OrvelAppBase.h"
#include "engine/graphics/Graphics.h"
#include "game/app/cTrophyProto.h"
#include "game/level/cGame.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjText.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"

namespace Orvel {

CDialogTrophy::CDialogTrophy(std::string_view layoutName, std::int32_t dialogId, std::int32_t trophy)
    : CBaseDialog(layoutName, dialogId, nullptr), mPrompt(GetText("txtAnyKey")),
      mProto(dynamic_cast<cTrophyProto*>(FindProto(cTrophyProto::kTypeName))), mPendingTrophy(trophy) {
    if (const auto* how = dynamic_cast<const sObjText*>(Find("txtHow")))
        mHowIdle = how->mText;
    // The profile is changed before the buttons are built, so a trophy just earned is already
    // unlocked in the album around its presentation.
    sProfile* profile = CurrentProfile();
    if (trophy != kAlbumOnly && profile != nullptr)
        profile->SetTrophy(trophy, 1);
    // Without its record a trophy has no place to be presented from or shrink into.
    if (mProto == nullptr || mProto->Find(trophy) == nullptr)
        mPendingTrophy = kAlbumOnly;
    // mPendingTrophy was reset above in this case, which is why Update can use mProto without
    // testing it.
    if (mProto == nullptr)
        return;
    const std::vector<TrophyRecord>& records = mProto->Records();
    mButtons.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        TrophyButton& button = mButtons.emplace_back();
        button.index = static_cast<std::int32_t>(i);
        // Points into the record list, so that list must stay in place for as long as the buttons
        // do.
        button.record = &records[i];
        // Without a current profile the trophies are all shown as locked.
        button.locked = profile != nullptr && profile->HasTrophy(button.index) != 0 ? 0 : 1;
    }
}

CDialogTrophy::~CDialogTrophy() = default;

// A new trophy starts at kZoomCentre and ends at its album place; a click in the album passes that
// place as both start and end. An unknown trophy changes nothing.
void CDialogTrophy::StartZoom(FloatPoint start, FloatPoint end, std::int32_t trophy) {
    const TrophyRecord* record = mProto != nullptr ? mProto->Find(trophy) : nullptr;
    if (record == nullptr)
        return;
    mZoom = std::make_unique<TrophyZoom>();
    mZoom->Init(kZoomCentre, start, end, trophy, record->name);
    // Moves are not followed while it runs, so a hover kept now would outlast the pointer.
    DropHover();
    // Must follow the creation of mZoom, because that is what makes ShowHowToWin blank the text.
    ShowHowToWin();
}

void CDialogTrophy::Update() {
    CBaseDialog::Update();
    if (mZoom) {
        mZoom->Step();
        if (mZoom->state == TrophyZoom::kDone) {
            mPendingTrophy = kAlbumOnly;
            // The zoom is destroyed before ShowHowToWin runs, which would otherwise clear the text
            // once more. The pending trophy is cleared too, or the next update would present it
            // again.
            mZoom.reset();
            if (mPointer)
                UpdateHover(*mPointer);
            ShowHowToWin();
        }
    } else if (mPendingTrophy != kAlbumOnly) {
        const TrophyRecord* record = mProto->Find(mPendingTrophy);
        StartZoom(kZoomCentre, FloatPoint{record->x, record->y}, mPendingTrophy);
    }
    // A fading photo or label, and the presented trophy, change the picture with every tick: the
    // screen under the album only redraws what is marked.
    bool changed = mZoom != nullptr;
    // Step() stands left of the || so that it runs for every button; the other way round, the
    // first change would stop the rest from fading.
    for (TrophyButton& button : mButtons)
        changed = button.Step() || changed;
    if (changed)
        Invalidate();
}

void CDialogTrophy::Draw(Graphics& g) {
    const GameGraphicsScope scope(g);
    CBaseDialog::Draw(g);
    const std::int32_t a = mFader.mAlpha;
    for (const TrophyButton& button : mButtons)
        button.Draw(g, a);
    // Labels get a second pass so that no neighbouring photo is drawn over them.
    for (const TrophyButton& button : mButtons)
        button.DrawLabel(g, mProto != nullptr ? mProto->GetHint() : nullptr, a);
    if (mZoom)
        mZoom->Draw(g, mPrompt, a);
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(false);
}

// Moving off a pressed button clears its pressed look but keeps mPressed, so coming back presses
// it again. Press A, leave, return: A is pressed. Press A, then enter B: the press is given up.
void CDialogTrophy::UpdateHover(FloatPoint point) {
    TrophyButton* found = nullptr;
    for (TrophyButton& button : mButtons) {
        if (button.HitTest(point)) {
            found = &button;
            break;
        }
    }
    if (found == mHovered)
        return;
    if (mHovered != nullptr) {
        mHovered->hover = 0;
        mHovered->pressed = 0;
    }
    mHovered = found;
    if (found == nullptr)
        return;
    found->hover = 1;
    if (found == mPressed) {
        found->pressed = 1;
    } else if (mPressed != nullptr) {
        mPressed->pressed = 0;
        mPressed = nullptr;
    }
}

// The two pointers can differ when a press was dragged off its button, so both are cleared.
void CDialogTrophy::DropHover() {
    for (TrophyButton* button : {mHovered, mPressed}) {
        if (button != nullptr) {
            button->hover = 0;
            button->pressed = 0;
        }
    }
    mHovered = nullptr;
    mPressed = nullptr;
}

void CDialogTrophy::OnMouseMove(std::int32_t x, std::int32_t y) {
    CBaseDialog::OnMouseMove(x, y);
    // Stored before the zoom test, since Update needs the latest position when the zoom ends.
    mPointer = FloatPoint{static_cast<float>(x), static_cast<float>(y)};
    if (mZoom)
        return;
    UpdateHover(*mPointer);
    ShowHowToWin();
}

void CDialogTrophy::ShowHowToWin() {
    auto* how = dynamic_cast<sObjText*>(Find("txtHow"));
    if (how == nullptr)
        return;
    if (mZoom)
        how->mText.clear(); // the zoom writes its name and prompt over this place
    else
        how->mText = mHovered != nullptr ? GetText("txtTrophyHow" + std::to_string(mHovered->index)) : mHowIdle;
}

void CDialogTrophy::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    CBaseDialog::OnMouseDownCode(x, y, clickCode);
    if (mZoom || mHovered == nullptr)
        return;
    // The press takes the button found by the last hover update; x and y are not tested again.
    mPressed = mHovered;
    mPressed->pressed = 1;
}

void CDialogTrophy::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    CBaseDialog::OnMouseUpCode(x, y, clickCode);
    if (mZoom) {
        mZoom->Release();
        return;
    }
    if (mPressed == nullptr || mPressed != mHovered)
        return;
    // Kept in a local because mPressed is cleared before the zoom starts.
    TrophyButton* const released = mPressed;
    released->pressed = 0;
    mPressed = nullptr;
    if (released->locked == 0) {
        const FloatPoint place{released->record->x, released->record->y};
        StartZoom(place, place, released->index);
    }
}

void CDialogTrophy::OnButtonClick(std::string name) {
    if (mZoom)
        return;
    if (name == "btnOK") {
        CBaseDialog::OnButtonClick(std::move(name));
        if (gGame != nullptr)
            gGame->SetDialogPause(false);
        return;
    }
    if (gAppBase != nullptr)
        gAppBase->PlaySoundById(SOUND_BTN_CLK);
}

} // namespace Orvel
