/*
 * Plays a round in which wished shapes are cut from dough. Setup draws the wishes and lays out the
 * five cutters; mouse moves choose mHovered, and a press either sends a cookie to the plate or
 * shows a wrong mark that blocks input for a while. UpdateGame moves the cutters, and CookieDone
 * strikes each landed shape off mWish until the list is empty and the outcome is set. A short
 * pause follows before results may show. The wrong mark and that pause share mTimer.
 */
#include "game/minigames/CDialogCookies.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/level/cTutorial.h"
#include "game/minigames/HoverMark.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/cCookiesProto.h"
#include "game/objects/GameRandom.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

bool cCookieCutter::HitTest(std::int32_t x, std::int32_t y) const {
    return BoxHit(position, offset, width, height, x, y);
}

CDialogCookies::CDialogCookies(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                               Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cCookiesProto*>(FindProto("mini_cookies"))) {
    // Setup reads the prototype unchecked, so an unplayable dialog keeps an empty wish list and
    // default cutters.
    if (IsPlayable())
        Setup();
}

bool CDialogCookies::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

// Draws different shapes by removing each pick from the list: picking 2 leaves 0, 1, 3 and 4. For
// that reason taskCount must not exceed 5.
void CDialogCookies::Setup() {
    std::vector<std::int32_t> left{0, 1, 2, 3, 4};
    for (std::int32_t i = 0; i < mProto->taskCount; ++i) {
        const auto e = static_cast<std::size_t>(RandomBelow(static_cast<std::int32_t>(left.size())));
        mWish.push_back(left[e]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(e));
    }
    // A cutter's index in mCutters is also its shape number, which GetCutter relies on.
    for (std::size_t i = 0; i < mCutters.size(); ++i) {
        const cCookieShape& shape = mProto->shapes[i];
        cCookieCutter& cutter = mCutters[i];
        cutter.shape = static_cast<std::int32_t>(i);
        cutter.width = static_cast<float>(CelWidthOf(shape.form));
        cutter.height = static_cast<float>(CelHeightOf(shape.form));
        cutter.offset = {-cutter.width / 2.0f, -cutter.height / 2.0f};
        // The data gives the top left corner while position is the centre: an x of 100 and a width
        // of 60 give 130. The flight later begins from start, which is set only here.
        cutter.position = {static_cast<float>(shape.x) + cutter.width / 2.0f,
                           static_cast<float>(shape.y) + cutter.height / 2.0f};
        cutter.start = cutter.position;
    }
}

// A shape stays wished until its cookie lands, not merely until it is cut.
bool CDialogCookies::IsWished(std::int32_t shape) const {
    return std::find(mWish.begin(), mWish.end(), shape) != mWish.end();
}

void CDialogCookies::OnShown() {
    ReportShown(kTutorialEvent, 0);
}

// Hovering freezes while the wrong mark shows, so mHovered stays on the cutter that was pressed.
void CDialogCookies::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    if (IsFinished() || mWrongShown)
        return;
    cCookieCutter* found = nullptr;
    for (cCookieCutter& cutter : mCutters)
        if (cutter.motion == cCookieCutter::kResting && cutter.HitTest(x, y)) {
            found = &cutter;
            break;
        }
    MoveHoverMark(mHovered, found, &cCookieCutter::hovered);
}

void CDialogCookies::OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t /*clickCode*/) {
    if (IsFinished() || mWrongShown || mHovered == nullptr)
        return;
    cCookieCutter& cutter = *mHovered;
    // The wrong press leaves the hover alone and restarts mTimer so the mark gets its full time.
    // Shaking ends after 400 and the mark only after 600, so the cutter is at rest again before
    // the next press is taken, and savedMotion never holds kShaking.
    if (!IsWished(cutter.shape)) {
        mWrongPoint = {x, y};
        mWrongShown = true;
        mTimer = 0;
        cutter.savedMotion = cutter.motion;
        cutter.motion = cCookieCutter::kShaking;
        cutter.moveTimer = 0;
        ++mMisses;
        return;
    }
    // The cookies stack down the plate in the order they were cut.
    std::int32_t top = mProto->plateY;
    // Adds up the cookies already cut. With plateY 300, a plateStep of 5 and earlier bodies 40 and
    // 30 high, top is 380, and a new body 20 high is centred at 390.
    for (const cCookieHole& hole : mHoles)
        top += CelHeightOf(mProto->shapes[static_cast<std::size_t>(hole.shape)].body) + mProto->plateStep;
    const Image* body = mProto->shapes[static_cast<std::size_t>(cutter.shape)].body;
    cutter.target = {static_cast<float>(mProto->plateX),
                     static_cast<float>(top) + static_cast<float>(CelHeightOf(body)) / 2.0f};
    cutter.motion = cCookieCutter::kFlying;
    cutter.moveTimer = 0;
    cutter.hovered = false;
    // The hole is recorded at the press, not the landing, so a cookie still in flight already
    // takes its place in the stack. It must come after the target is worked out, or the cookie
    // would count its own height. The hole lies where the mouse was pressed.
    mHoles.push_back({x, y, mProto->shapes[static_cast<std::size_t>(cutter.shape)].hole, cutter.shape});
    mHovered = nullptr;
}

// Advances one cutter by a step of 10. Resting cutters and those on the plate are left as they
// are.
void CDialogCookies::UpdateCutter(cCookieCutter& cutter) {
    if (cutter.motion == cCookieCutter::kFlying) {
        cutter.moveTimer += 10;
        if (cutter.moveTimer >= cCookieCutter::kFlightMs) {
            cutter.position = cutter.target;
            // kOnPlate is final: hovering looks only for resting cutters, so a landed one can't be
            // picked again.
            cutter.motion = cCookieCutter::kOnPlate;
            cutter.moveTimer = 0;
            CookieDone(cutter);
            return;
        }
        const float t = static_cast<float>(cutter.moveTimer) / static_cast<float>(cCookieCutter::kFlightMs);
        // The squared fraction speeds the cookie up on its way: at 150 of 300 it has covered a
        // quarter of the distance.
        const float p = t * t;
        cutter.position = {cutter.start.x + p * (cutter.target.x - cutter.start.x),
                           cutter.start.y + p * (cutter.target.y - cutter.start.y)};
    } else if (cutter.motion == cCookieCutter::kShaking) {
        cutter.moveTimer += 10;
        if (cutter.moveTimer > cCookieCutter::kShakeMs - 1) {
            cutter.motion = cutter.savedMotion;
            cutter.moveTimer = 0;
        }
    }
}

// Removes the landed shape. As the wishes are all different, one erase is enough. When the last
// goes, mTimer restarts so that the pause before the results counts from this landing.
void CDialogCookies::CookieDone(const cCookieCutter& cutter) {
    const auto found = std::find(mWish.begin(), mWish.end(), cutter.shape);
    if (found != mWish.end())
        mWish.erase(found);
    if (!mWish.empty())
        return;
    mState = kLastPlaced;
    mTimer = 0;
    mOutcome = FinishByMisses(mMisses);
}

void CDialogCookies::UpdateGame() {
    CDialogMini::UpdateGame();
    // The timer runs in every state; its users set it to zero when they begin. Cutters move
    // afterwards, so a landing in this call starts counting with the next one.
    mTimer += 10;
    if (mState == kLastPlaced && mTimer >= kLastMs)
        mState = kDone;
    if (mWrongShown && mTimer > kWrongMs) {
        mTimer = 0;
        mWrongShown = false;
    }
    for (cCookieCutter& cutter : mCutters)
        UpdateCutter(cutter);
    // The portraits follow the hovered shape only until the outcome is set, which keeps the final
    // result from being overwritten.
    if (mOutcome == 0 && mHovered != nullptr) {
        const std::int32_t mood = IsWished(mHovered->shape) ? 3 : 1;
        SetResult(0, mood);
        SetResult(1, mood);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogCookies::RenderGame(Graphics& g) {
    DrawCustomers(g);
    const std::int32_t alpha = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    if (mProto != nullptr) {
        const Color white(255, 255, 255, alpha);
        DrawAt(mProto->dough, {static_cast<float>(mProto->doughX), static_cast<float>(mProto->doughY)}, white);
        for (const cCookieHole& hole : mHoles)
            DrawCentred(hole.image, {static_cast<float>(hole.x), static_cast<float>(hole.y)}, 1.0f, white, kDrawNormal);
        // DrawWish must not see an empty list, because its size() - 1 is unsigned and would wrap
        // to a huge number.
        if (!mWish.empty())
            DrawWish(alpha);
    }
    DrawResults(g, alpha);
    if (mProto != nullptr) {
        // Set again so that the cutters don't depend on the state DrawResults leaves behind.
        // Drawing them here also puts them, and the cookies on the plate, above the results.
        g.SetColorizeImages(true);
        g.SetDrawMode(kDrawNormal);
        for (const cCookieCutter& cutter : mCutters)
            DrawCutter(cutter, alpha);
        if (mWrongShown) {
            const float jx = GameRandomFloat(3.0f);
            const float jy = GameRandomFloat(3.0f);
            DrawCentred(mProto->wrong,
                        {static_cast<float>(mWrongPoint.mX) + jx, static_cast<float>(mWrongPoint.mY) + jy}, 1.0f,
                        Color(255, 255, 255, alpha), kDrawNormal);
        }
    }
    g.SetColorizeImages(false);
}

// Lays the remaining wishes in a row around taskX. The row is measured afresh each frame, so it
// closes up as cookies land.
void CDialogCookies::DrawWish(std::int32_t alpha) const {
    const Color white(255, 255, 255, alpha);
    DrawAt(mProto->wish, {static_cast<float>(mProto->wishX), static_cast<float>(mProto->wishY)}, white);
    float total = 0.0f;
    for (std::int32_t shape : mWish)
        total +=
            static_cast<float>(CelWidthOf(mProto->shapes[static_cast<std::size_t>(shape)].body)) * mProto->taskScale;
    // Starts half the scaled total left of taskX, plus 5 for each wish beyond the first: bodies 60
    // and 80 wide at scale 0.5 give taskX - 35 + 5.
    float x = static_cast<float>(mProto->taskX) - total / 2.0f + 5.0f * static_cast<float>(mWish.size() - 1);
    for (std::int32_t shape : mWish) {
        Image* body = mProto->shapes[static_cast<std::size_t>(shape)].body;
        DrawCentred(body, {x, static_cast<float>(mProto->taskY)}, mProto->taskScale, white, kDrawNormal);
        x += static_cast<float>(CelWidthOf(body)) * mProto->taskScale;
    }
}

void CDialogCookies::DrawCutter(const cCookieCutter& cutter, std::int32_t alpha) const {
    const cCookieShape& shape = mProto->shapes[static_cast<std::size_t>(cutter.shape)];
    // The cutter's form is shown only at rest; in its other motions the cookie body takes its
    // place.
    Image* image = cutter.motion == cCookieCutter::kResting ? shape.form : shape.body;
    const Color white(255, 255, 255, alpha);
    if (cutter.motion == cCookieCutter::kShaking && cutter.moveTimer < cCookieCutter::kShakeMs) {
        const float jx = GameRandomFloat(2.0f);
        const float jy = GameRandomFloat(2.0f);
        DrawCentred(image, {cutter.position.x + jx, cutter.position.y + jy}, 0.8f, white, kDrawNormal);
    }
    if (cutter.hovered) {
        DrawCentred(image, cutter.position, 1.1f, white, kDrawNormal);
        DrawCentred(image, cutter.position, 1.1f, Color(128, 128, 128, alpha), kDrawHighlight);
    } else {
        DrawCentred(image, cutter.position, 1.0f, white, kDrawNormal);
    }
}

} // namespace Orvel
