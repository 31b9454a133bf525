#include "game/minigames/CDialogKaraoke.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "game/minigames/cKaraokeProto.h"
#include "game/objects/GameRandom.h"
#include "game/services/GameGraphicsScope.h"
#include "game/world/cGameData.h"

#include <cmath>

namespace Orvel {

namespace {

constexpr float kTurn = 6.2831855f;
constexpr float kQuarterTurn = 1.5707964f;

} // namespace

CDialogKaraoke::CDialogKaraoke(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                               Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cKaraokeProto*>(FindProto("mini_karaoke"))) {
    mAngle = RandomFloatBelow(kTurn);
    mTarget = RandomBelow(4);
}

bool CDialogKaraoke::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

std::int32_t CDialogKaraoke::GetSectorAt(std::int32_t x, std::int32_t y) const {
    if (mProto == nullptr)
        return kNoSector;
    const float dx = static_cast<float>(x) - mProto->x;
    const float dy = static_cast<float>(y) - mProto->y;
    if (std::fabs(dx) < 0.001f && std::fabs(dy) < 0.001f)
        return kNoSector;
    if (dx * dx + dy * dy > mProto->radius * mProto->radius)
        return kNoSector;
    return static_cast<std::int32_t>(std::floor(std::fmod(std::atan2(dy, dx) + mAngle + kTurn, kTurn) / kQuarterTurn));
}

void CDialogKaraoke::Turn() {
    mTimer += 10;
    const std::int32_t time = mProto->time;
    // A stopped disc keeps its angle exactly: the wrap below would move it by a rounding step.
    if (mTimer >= static_cast<std::uint32_t>(time))
        return;
    const float left = static_cast<float>(static_cast<std::int64_t>(time) - static_cast<std::int64_t>(mTimer)) /
                       static_cast<float>(time);
    const float speed = left * left;
    // Updates per turn at full speed; the prototype refuses periods that give none.
    const auto updates = static_cast<float>(static_cast<std::int64_t>(mProto->period) / 10);
    mAngle = std::fmod(mAngle + kTurn / updates * speed + kTurn, kTurn);
}

void CDialogKaraoke::Update() {
    CDialogMini::Update();
    if (!IsPlayable())
        return;
    // The disc turns on and the light follows the pointer also while the game waits or is over.
    Turn();
    mHover = GetSectorAt(mMouseX, mMouseY);
    // Once the song is picked the result stays: the disc may still turn under the pointer.
    if (IsFinished() || IsGameOver())
        return;
    if (mHover == mTarget)
        SetCustomerWon(0);
    else
        SetCustomerLost(0);
}

void CDialogKaraoke::OnMouseMove(std::int32_t x, std::int32_t y) {
    CDialogMini::OnMouseMove(x, y);
    if (IsFinished())
        return;
    mMouseX = x;
    mMouseY = y;
}

void CDialogKaraoke::OnMouseDrag(std::int32_t x, std::int32_t y) {
    // A move with a button held does not move the light.
    CDialogMini::OnMouseMove(x, y);
}

void CDialogKaraoke::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    if (IsFinished())
        return;
    mMouseX = x;
    mMouseY = y;
    // The pick comes before the tutorial is asked about the press.
    mPicked = GetSectorAt(x, y);
    if (IsGameOver())
        SetCustomerWon(0);
    CDialogMini::OnMouseDownCode(x, y, clickCode);
}

void CDialogKaraoke::Draw(Graphics& g) {
    CDialogMini::Draw(g);
    if (!IsPlayable())
        return;
    const GameGraphicsScope scope(g);
    const std::int32_t alpha = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    g.SetColor(Color(255, 255, 255, alpha));
    LazyTransform transform;
    transform.Rotate(mAngle);
    if (mProto->disk != nullptr)
        g.DrawImageTransform(mProto->disk, transform, mProto->x, mProto->y);
    if (mHover < kNoSector && mHover != mPicked)
        if (Image* active = mProto->active[static_cast<std::size_t>(mHover)])
            g.DrawImageTransform(active, transform, mProto->x, mProto->y);
    if (mPicked < kNoSector) {
        const auto sector = static_cast<std::size_t>(mPicked);
        if (Image* shown = mPicked == mTarget ? mProto->right[sector] : mProto->wrong[sector])
            g.DrawImageTransformF(shown, transform, mProto->x, mProto->y);
    }
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(false);
    DrawResults(g, alpha);
}

} // namespace Orvel
