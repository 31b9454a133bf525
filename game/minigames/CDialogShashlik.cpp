/*
 * Runs the skewer round: Setup places four bowls and draws a random order, and each press on a
 * bowl asks NeededPlace where a piece of that kind goes. A found place leads to AddPiece; no
 * place, or no bowl under the pointer, shows the wrong sign and blocks further input until
 * UpdateGame clears it. Bowls and pieces are the same item type, told apart by their motion, and
 * UpdateGame steps both by 10 ms a call. The game ends when there are as many pieces as entries in
 * mOrder, and the results wait until all pieces have landed.
 */
#include "game/minigames/CDialogShashlik.h"

#include "engine/graphics/Graphics.h"
#include "game/minigames/HoverMark.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/cShashlikProto.h"
#include "game/objects/GameRandom.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvel {

// Still and placed items keep counting without a reset; DrawItem uses that running time for the
// glow of the bowls.
void cShashlikItem::Step() {
    moveTimer += 10;
    if (motion == kLanding && moveTimer >= kLandingMs) {
        motion = kPlaced;
        moveTimer = 0;
    } else if (motion == kShaking && moveTimer >= kShakeMs) {
        // Go back to the motion noted at the press, so savedState must be set before kShaking is.
        motion = savedState;
        moveTimer = 0;
    }
}

CDialogShashlik::CDialogShashlik(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA,
                                 cGuest* customerB, Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cShashlikProto*>(FindProto("mini_shashlik"))) {
    if (IsPlayable())
        Setup();
    SetResult(0, 2);
    SetResult(1, 2);
}

bool CDialogShashlik::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

void CDialogShashlik::Setup() {
    for (std::size_t i = 0; i < mBowls.size(); ++i) {
        const cShashlikIngredient& ingredient = mProto->ingredients[i];
        cShashlikItem& bowl = mBowls[i];
        // The index links everything: bowl i, ingredient i and kind i in mOrder are the same
        // ingredient.
        bowl.kind = static_cast<std::int32_t>(i);
        bowl.image = ingredient.bowl;
        bowl.InitBox(ingredient.bowl);
        // The prototype gives the corner, but items are placed and drawn by their centre.
        bowl.position = {static_cast<float>(ingredient.x) + bowl.width / 2.0f,
                         static_cast<float>(ingredient.y) + bowl.height / 2.0f};
    }
    // Each place is drawn on its own, so a kind can occur several times or not at all. The 4 must
    // match the number of bowls, or the order could ask for a kind without a bowl.
    for (std::int32_t i = 0; i < mProto->taskNum; ++i)
        mOrder.push_back(RandomBelow(4));
}

bool CDialogShashlik::CanShowResults() const {
    // With no pieces yet all_of is true, so this does not show that the game is over; IsGameOver
    // does.
    return !mWrongShown && std::all_of(mPieces.begin(), mPieces.end(), [](const std::unique_ptr<cShashlikItem>& piece) {
        return piece->motion == cShashlikItem::kPlaced;
    });
}

void CDialogShashlik::OnShown() {
    ReportShown(kTutorialEvent, 0);
}

// Pieces of one kind take their places in rising order, so the number already on the stick tells
// how many matches to skip. For the order 2, 0, 2, 1 with one piece of kind 2 placed, the match at
// index 0 is skipped and index 2 gives place 3; with two placed the result is 0.
std::int32_t CDialogShashlik::NeededPlace(std::int32_t kind) const {
    const auto onStick =
        std::count_if(mPieces.begin(), mPieces.end(),
                      [kind](const std::unique_ptr<cShashlikItem>& piece) { return piece->kind == kind; });
    std::ptrdiff_t seen = 0;
    for (std::size_t i = 0; i < mOrder.size(); ++i)
        if (mOrder[i] == kind && seen++ == onStick)
            return static_cast<std::int32_t>(i) + 1;
    return 0;
}

// ---- Input ----------------------------------------------------------------------------------

void CDialogShashlik::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    // While the wrong sign is up mHovered keeps its bowl. The shake takes 400 ms and the sign
    // longer, so the bowl is still again before pointing resumes.
    if (IsFinished() || mWrongShown)
        return;
    cShashlikItem* found = nullptr;
    for (cShashlikItem& bowl : mBowls)
        if (bowl.motion == cShashlikItem::kStill && bowl.HitTest(x, y)) {
            found = &bowl;
            break;
        }
    MoveHoverMark(mHovered, found, &cShashlikItem::hovered);
}

void CDialogShashlik::OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t /*clickCode*/) {
    // An order that was never filled counts as a full stick, so without a usable prototype the
    // press ends here, before AddPiece could read mProto.
    if (IsFinished() || mWrongShown || IsStickFull())
        return;
    const std::int32_t place = mHovered != nullptr ? NeededPlace(mHovered->kind) : 0;
    if (place > 0) {
        AddPiece(mHovered->kind, place);
        // Checked after the piece is added, so the press that fills the last place also ends the
        // game. NeededPlace never gives a place twice, so equal counts mean that every place is
        // taken.
        if (IsStickFull())
            mGameState = FinishByMisses(mWrongPicks);
        return;
    }
    ++mWrongPicks;
    mWrongShown = true;
    // The timer runs even when no sign is shown, so it must restart here, or the sign could vanish
    // after a single tick.
    mWrongTimer = 0;
    mWrong = {x, y};
    if (mHovered != nullptr) {
        mHovered->savedState = mHovered->motion;
        mHovered->motion = cShashlikItem::kShaking;
        mHovered->moveTimer = 0;
    }
}

void CDialogShashlik::AddPiece(std::int32_t kind, std::int32_t place) {
    // Place 1 is nearest to the stick's anchor; later places lie further left.
    float shift = 0.0f;
    // Sums the widths from the order and not from the pieces present, so a piece gets its final
    // spot even while nearer places are empty. With pieces 40 wide and a step of 5, place 1 is 45
    // left of the anchor and place 2 is 90.
    for (std::int32_t i = 0; i < place; ++i)
        shift += static_cast<float>(CelWidthOf(
                     mProto->ingredients[static_cast<std::size_t>(mOrder[static_cast<std::size_t>(i)])].piece)) +
                 mProto->step;
    auto piece = std::make_unique<cShashlikItem>();
    piece->kind = kind;
    piece->image = mProto->ingredients[static_cast<std::size_t>(kind)].piece;
    piece->InitBox(piece->image);
    piece->position = {mProto->x - shift, mProto->y};
    piece->orderPosition = place;
    piece->motion = cShashlikItem::kLanding;
    // Keeps mPieces sorted by place, whatever order the bowls are clicked in: place 2 goes between
    // 1 and 3, and the highest place goes to the end. RenderGame draws in this order, so a later
    // place lies over an earlier one.
    const auto after = std::find_if(mPieces.begin(), mPieces.end(), [place](const std::unique_ptr<cShashlikItem>& p) {
        return p->orderPosition > place;
    });
    mPieces.insert(after, std::move(piece));
}

// ---- Ticks ----------------------------------------------------------------------------------

void CDialogShashlik::UpdateGame() {
    CDialogMini::UpdateGame();
    mWrongTimer += 10;
    // The comparison is strict, so the sign goes on the 61st tick after the press, at 610 ms.
    if (mWrongTimer > kWrongMs) {
        mWrongShown = false;
        mWrongTimer = 0;
    }
    for (cShashlikItem& bowl : mBowls)
        bowl.Step();
    for (const std::unique_ptr<cShashlikItem>& piece : mPieces)
        piece->Step();
    // The mood is refreshed only while a bowl is pointed at, and no longer once the stick is full,
    // so the final result is not overwritten.
    if (mHovered != nullptr && mGameState == 0 && !IsStickFull()) {
        // The portraits show the mood the game would end with now.
        const std::int32_t mood = ResultOfMisses(mWrongPicks);
        SetResult(0, mood);
        SetResult(1, mood);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogShashlik::RenderGame(Graphics& g) {
    DrawCustomers(g);
    const std::int32_t a = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    if (mProto != nullptr) {
        const Color white(255, 255, 255, a);
        DrawAt(mProto->back, {static_cast<float>(mProto->backX), static_cast<float>(mProto->backY)}, white);
        // The stick is drawn after the bowls and before the pieces, so the pieces lie on top of
        // it.
        for (const cShashlikItem& bowl : mBowls)
            DrawItem(bowl, a);
        DrawAt(mProto->stick, {static_cast<float>(mProto->stickX), static_cast<float>(mProto->stickY)}, white);
        for (const std::unique_ptr<cShashlikItem>& piece : mPieces)
            DrawItem(*piece, a);
        g.SetDrawMode(kDrawNormal);
        // DrawOrder needs at least one entry: size() is unsigned, and size() - 1 would wrap to a
        // huge number for an empty order.
        if (!mOrder.empty()) {
            DrawAt(mProto->wish, {static_cast<float>(mProto->wishX), static_cast<float>(mProto->wishY)}, white);
            DrawOrder(a);
        }
        if (mWrongShown) {
            const float jy = GameRandomFloat(3.0f);
            const float jx = GameRandomFloat(3.0f);
            DrawCentred(mProto->wrong, {static_cast<float>(mWrong.mX) + jx, static_cast<float>(mWrong.mY) + jy}, 1.0f,
                        Color(255, 255, 255, 255), kDrawNormal);
        }
    }
    DrawResults(g, a);
    g.SetColorizeImages(false);
    g.SetDrawMode(kDrawNormal);
}

// The order in the bubble, small: the stick, then the pieces from the last place to the first.
void CDialogShashlik::DrawOrder(std::int32_t a) const {
    const float scale = mProto->taskScale;
    const Color white(255, 255, 255, a);
    const auto taskX = static_cast<float>(mProto->taskX);
    const auto taskY = static_cast<float>(mProto->taskY);
    DrawCentred(mProto->stick, {taskX, taskY}, scale, white, kDrawNormal);
    float total = 0.0f;
    for (const std::int32_t kind : mOrder)
        total += static_cast<float>(CelWidthOf(mProto->ingredients[static_cast<std::size_t>(kind)].piece)) * scale;
    // p is the centre of the next piece, moved right by each piece's scaled width. Four pieces 40
    // wide at scale 0.5 give a total of 80, so p starts at taskX - 40 + 15 = taskX - 25 and goes
    // on to -5, 15 and 35. Going backwards puts place 1 rightmost, as on the real stick.
    float p = taskX - total / 2.0f + 5.0f * static_cast<float>(mOrder.size() - 1);
    for (auto it = mOrder.rbegin(); it != mOrder.rend(); ++it) {
        Image* piece = mProto->ingredients[static_cast<std::size_t>(*it)].piece;
        DrawCentred(piece, {p, taskY}, scale, white, kDrawNormal);
        p += static_cast<float>(CelWidthOf(piece)) * scale;
    }
}

void CDialogShashlik::DrawItem(const cShashlikItem& item, std::int32_t a) const {
    const Color white(255, 255, 255, a);
    switch (item.motion) {
        case cShashlikItem::kShaking: {
            const float dy = GameRandomFloat(2.0f);
            const float dx = GameRandomFloat(2.0f);
            DrawCentred(item.image, {item.position.x + dx, item.position.y + dy}, 1.0f, white, kDrawNormal);
            break;
        }
        case cShashlikItem::kLanding:
            // The piece grows from nothing to full size over the landing time, and kPlaced then
            // goes on at scale 1.0 without a jump.
            DrawCentred(item.image, item.position,
                        static_cast<float>(item.moveTimer) / static_cast<float>(cShashlikItem::kLandingMs),
                        Color(255, 255, 255, 255), kDrawNormal);
            break;
        case cShashlikItem::kPlaced:
            DrawCentred(item.image, item.position, 1.0f, white, kDrawNormal);
            break;
        // Only still bowls get here; placed pieces have their own case, so they neither grow nor
        // glow.
        default:
            if (item.hovered) {
                DrawCentred(item.image, item.position, 1.15f, white, kDrawNormal);
                DrawCentred(item.image, item.position, 1.15f, Color(128, 128, 128, a), kDrawHighlight);
            } else {
                // A glow pulsing once a second, whatever the dialog's fade.
                const auto glow = static_cast<std::int32_t>(std::lround(
                    (std::sin(static_cast<float>(item.moveTimer) * std::numbers::pi_v<float> / 500.0f) * 0.5f + 0.5f) *
                    255.0f));
                DrawCentred(item.image, item.position, 1.0f, white, kDrawNormal);
                DrawCentred(item.image, item.position, 1.0f, Color(0, 64, 0, glow), kDrawHighlight);
            }
            break;
    }
}

} // namespace Orvel
