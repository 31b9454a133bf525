/*
 * Carries an item's wish from the moment it is shown until it is scored or dropped, and draws,
 * hit-tests and saves it along the way. SetWish starts the wish and fills the coin bonus,
 * StartService queues it, BeginServing and OnServiceDone move the state on, and CompleteWish or
 * DropWish ends it through ClearWish. The state decides what is drawn, what can be picked and
 * whether the bonus counts. Two clocks run in steps of 10: Update shrinks the bonus, while
 * TickWaitTimer ages the bubble.
 */
#include "game/world/cWantItem.h"

#include "engine/graphics/Image.h"
#include "game/services/GameHelpers.h"
#include "game/services/SceneView.h"
#include "game/world/GameImages.h"
#include "game/world/OrderKinds.h"
#include "game/world/TutorialCode.h"
#include "game/world/WorldDrawing.h"
#include "game/world/cAction.h"
#include "game/world/cChargeProto.h"
#include "game/world/cGameData.h"
#include "game/world/cGuest.h"
#include "game/world/cLevelServices.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvel {

namespace {

// Shared by drawing and HitTest, so that the area that can be picked grows with the highlighted
// bubble.
constexpr float kHighlightScale = 1.3f;

} // namespace

// The cast gives null when the item's proto is of another kind; GetBubblePoint then uses no
// offset.
void cWantItem::Init() {
    cItem::Init();
    mWantProto = dynamic_cast<cChargeProto*>(GetItemProto());
}

void cWantItem::Update() {
    cItem::Update();
    // The state is not looked at here, so the bonus keeps falling while the wish is queued, being
    // served or already served.
    if (mBonusTimer > 0)
        mBonusTimer -= 10;
}

FloatPoint cWantItem::GetBubblePoint() const {
    const FloatPoint offset = mWantProto != nullptr ? mWantProto->GetIconOffset() : FloatPoint{};
    return {mPosition.x + offset.x, mPosition.y + offset.y};
}

// Without restartBonus the coins left from before carry over to the new wish. A null action leads
// to kNoWish, in which GetBonus and HasCoins report nothing even if the timer still holds a value.
void cWantItem::SetWish(cAction* action, bool restartBonus) {
    mWish = action;
    if (restartBonus) {
        mBonusTimer = 0;
        mBonusUnits = 0;
    }
    if (action != nullptr) {
        mWantState = kWishing;
        const bool earnsBonus = !IsServiceOrder(action->orderId);
        if (restartBonus && earnsBonus) {
            // Guests with patience levels 3 and 2 give 5 units, so the timer starts at 50000 ms
            // and five coins are shown.
            for (std::int32_t i = 0; i < GetSlotCount(); ++i) {
                const cObject* occupant = GetOccupant(i);
                if (occupant != nullptr && occupant->GetType() == kTypeCustomer)
                    if (const auto* guest = dynamic_cast<const cGuest*>(occupant))
                        mBonusUnits += guest->GetPatienceLevel();
            }
            mBonusTimer = mBonusUnits * kCoinMs;
        }
        // Zero makes the bubble pop in afresh. Raise comes last because it reads mWish for the
        // order and the action it passes on.
        mWaitTime = 0;
        Raise(kTutorialWishShown);
        return;
    }
    mWantState = kNoWish;
    mWaitTime = 0;
}

std::int32_t cWantItem::GetBonus() const {
    if (mWantState < kWishing || mWantState > kServed || mBonusTimer <= 0 || mBonusUnits <= 0)
        return 0;
    // Integer division drops the fraction but does not wait for a whole coin to go: 25000 ms left
    // gives 625000 / 10000 = 62.
    return mBonusTimer * 25 / kCoinMs;
}

std::pair<std::int32_t, std::int32_t> cWantItem::GetBubbleScreenPoint() const {
    const Image* bubble = GameImageOf(GameImage::WantEmpty);
    const float celHeight = bubble != nullptr ? static_cast<float>(bubble->GetCelHeight()) : 0.0f;
    const FloatPoint at = GetBubblePoint();
    const FloatPoint screen = gSceneView.WorldToScreen({at.x, at.y - celHeight});
    return {static_cast<std::int32_t>(std::lrintf(screen.x)), static_cast<std::int32_t>(std::lrintf(screen.y))};
}

// The action itself goes along only with kTutorialWishShown; other codes pass null and just the
// order id, or kNoOrder without a wish. Nothing is raised while a minigame is open.
void cWantItem::Raise(std::int32_t code) const {
    cLevelServices* level = GetLevelServices();
    if (level == nullptr || level->IsMinigameOpen())
        return;
    const auto [x, y] = GetBubbleScreenPoint();
    const std::int32_t order = mWish != nullptr ? mWish->orderId : cAction::kNoOrder;
    level->TriggerTutorial(code, order, x, y, code == kTutorialWishShown ? mWish : nullptr);
}

void cWantItem::ClearWish() {
    mWish = nullptr;
    mBonusTimer = 0;
    mBonusUnits = 0;
    mWantState = kNoWish;
    mWaitTime = 0;
    mServedWish = nullptr;
}

// With a minigame the wish stays in kMiniGamePending, where HitTest refuses it, until
// OnMiniGameResult or SetWaitingForWaiter moves it on to kWaitingForWaiter.
void cWantItem::StartService(std::int32_t queuePosition, bool withMinigame) {
    mQueuePosition = queuePosition;
    mWantState = withMinigame ? kMiniGamePending : kWaitingForWaiter;
    Raise(kTutorialWishQueued);
}

// Only the queue place is given up: the wish, its waiting time and the remaining bonus stay, so
// the bubble does not pop in again.
void cWantItem::CancelService(bool release) {
    static_cast<void>(release);
    mQueuePosition = 0;
    mWantState = kWishing;
}

void cWantItem::DropWish() {
    if (cLevelServices* level = GetLevelServices())
        level->RemoveTask(*this, TaskEnd::Dropped);
    ClearWish();
}

// Scoring has to come before ClearWish, which zeroes the bonus that GetBonus computes from and
// forgets the wish. The task is also removed while the wish is still set.
void cWantItem::CompleteWish() {
    if (cLevelServices* level = GetLevelServices()) {
        level->ScoreWish(*this, mWish);
        level->RemoveTask(*this, TaskEnd::Cancelled);
    }
    ClearWish();
}

void cWantItem::BeginServing() {
    mWantState = kBeingServed;
    if (cLevelServices* level = GetLevelServices())
        level->OnObjectServed(*this);
}

bool cWantItem::OnMiniGameResult(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    mWantState = kWaitingForWaiter;
    return true;
}

// mWish stays set beside mServedWish until ClearWish resets both, so CompleteWish can still pass
// it to the scoring.
void cWantItem::OnServiceDone() {
    Raise(kTutorialWishItemDone);
    mServedWish = mWish;
    mQueuePosition = 0;
    mWantState = kServed;
}

void cWantItem::DrawOverlay(const SceneColors& colors) {
    const std::uint8_t drawMode = kDrawNormal;
    if (GetLevelServices() == nullptr || mWantState < kWishing || mWantState > kServed)
        return;
    const bool highlighted = HasFlag(kHighlighted);
    if (mWaitTime < kBubbleEntryMs) {
        // The bubble pops in: it swings up from 0.05 to full size and fades in.
        const float t = static_cast<float>(mWaitTime) / static_cast<float>(kBubbleEntryMs);
        // The sine runs from -1 at t = 0 to 0 at t = 1, giving 0.05 and 1. In between it
        // overshoots: at 200 ms it is 1, so the scale is about 0.45 + 0.83 = 1.28 before it
        // settles.
        const float scale = std::sin(t * 4.712389f + 4.712389f) * 0.45f + (t * 0.5f + 0.5f);
        // This branch ends before t reaches 1, so alpha stays within a byte: even 299 ms rounds to
        // 255.
        const std::int32_t alpha = static_cast<std::int32_t>(std::lround(t * 256.0f));
        const std::int32_t brightness = static_cast<std::int32_t>(std::lround(t * 100.0f));
        // The added 0.3 ends the entry at 1.3, equal to kHighlightScale, so a highlighted bubble
        // does not jump in size when the entry is over.
        const float shown = highlighted ? scale + 0.3f : scale;
        DrawBubble(UniformColors(255, 255, 255, alpha), kDrawNormal, shown);
        if (highlighted)
            DrawBubble(UniformColors(brightness, brightness, brightness, 255), kDrawHighlight, shown);
    } else {
        // A queued bubble is drawn in plain white instead of the scene colours passed in, and its
        // highlight glows less, 64 against 100.
        const bool queued = mQueuePosition >= 1 && mQueuePosition <= 9;
        if (highlighted) {
            const std::int32_t glow = queued ? 64 : 100;
            DrawBubble(colors, drawMode, kHighlightScale);
            DrawBubble(UniformColors(glow, glow, glow, 255), kDrawHighlight, kHighlightScale);
        } else if (queued) {
            DrawBubble(UniformColors(255, 255, 255, 255), drawMode, 1.0f);
        } else {
            DrawBubble(colors, drawMode, 1.0f);
        }
    }
    DrawCoins(colors, drawMode);
}

// Drawn from back to front: the empty bubble, the picture in it, then the queue number at its
// upper right. The served state is tested first because mWish is still set then and the order
// picture would be drawn instead.
void cWantItem::DrawBubble(const SceneColors& colors, std::uint8_t drawMode, float scale) const {
    if (gGameData == nullptr)
        return;
    const FloatPoint at = GetBubblePoint();
    DrawCentred(GameImageOf(GameImage::WantEmpty), at, scale, colors, drawMode);
    if (mWantState == kServed)
        DrawCentred(GameImageOf(GameImage::Wait), at, scale, colors, drawMode);
    else if (mWish != nullptr && mWish->orderId >= 0 && mWish->orderId < cAction::kNoOrder)
        DrawCentred(gGameData->GetOrderImage(mWish->orderId), {at.x, at.y - 7.0f}, scale, colors, drawMode);
    if (mQueuePosition >= 1 && mQueuePosition <= 9)
        DrawCentred(GameImageOf(GameImage::WantOrder), {at.x + 20.0f, at.y - 20.0f}, scale, colors, drawMode,
                    mQueuePosition - 1);
}

// The same test as in GetBonus, so the coins on screen and the bonus that is scored must be
// changed together.
bool cWantItem::HasCoins() const {
    return mWantState >= kWishing && mWantState <= kServed && mBonusTimer > 0 && mBonusUnits > 0;
}

void cWantItem::DrawCoins(const SceneColors& colors, std::uint8_t drawMode) const {
    Image* coin = GameImageOf(GameImage::BonusMoney);
    const Image* bubble = GameImageOf(GameImage::WantEmpty);
    if (!HasCoins() || coin == nullptr)
        return;
    const FloatPoint at = GetBubblePoint();
    const float rowY = at.y + (bubble != nullptr ? static_cast<float>(bubble->GetCelHeight()) / 2.0f : 0.0f);
    const float coinWidth = static_cast<float>(coin->GetCelWidth());
    // The width comes from the units at the start, not from the coins left, so the row keeps its
    // left edge and shrinks from the right. With 3 units, coins 20 wide and 25000 ms left, whole
    // coins sit at at.x - 20 and at.x, and a part 10 wide is drawn at at.x + 20.
    const float rowWidth = coinWidth * static_cast<float>(mBonusUnits);
    float x = at.x - rowWidth / 2.0f + coinWidth / 2.0f;
    const std::int32_t whole = mBonusTimer / kCoinMs;
    for (std::int32_t i = 0; i < whole; ++i, x += coinWidth)
        DrawCentred(coin, {x, rowY}, 1.0f, colors, drawMode);
    const float part =
        coinWidth * (static_cast<float>(mBonusTimer) / static_cast<float>(kCoinMs) - static_cast<float>(whole));
    // A sliver narrower than about one unit is left out.
    if (part > 0.99f)
        DrawCentredLeftPart(coin, {x, rowY}, 1.0f, part, colors, drawMode);
}

// Only a wish that is waiting, queued or not, can be picked. The pick area starts at the world
// point and extends by pickSize; it is not centred on the point, unlike the bubble's box.
bool cWantItem::HitTest(FloatPoint world, FloatPoint pickSize) {
    const Image* bubble = GameImageOf(GameImage::WantEmpty);
    if (GetLevelServices() == nullptr || bubble == nullptr ||
        (mWantState != kWishing && mWantState != kWaitingForWaiter))
        return false;
    const float scale = HasFlag(kHighlighted) ? kHighlightScale : 1.0f;
    const float halfWidth = static_cast<float>(bubble->GetCelWidth()) * scale / 2.0f;
    const float halfHeight = static_cast<float>(bubble->GetCelHeight()) * scale / 2.0f;
    const FloatPoint at = GetBubblePoint();
    const std::array<FloatPoint, 4> bubbleBox{
        FloatPoint{at.x - halfWidth, at.y - halfHeight}, FloatPoint{at.x + halfWidth, at.y - halfHeight},
        FloatPoint{at.x + halfWidth, at.y + halfHeight}, FloatPoint{at.x - halfWidth, at.y + halfHeight}};
    const std::array<FloatPoint, 4> pickBox{world, FloatPoint{world.x + pickSize.x, world.y},
                                            FloatPoint{world.x + pickSize.x, world.y + pickSize.y},
                                            FloatPoint{world.x, world.y + pickSize.y}};
    FloatPoint normal;
    float time = 1.0f;
    return PolygonsIntersect(pickBox, bubbleBox, {}, {}, normal, time);
}

// LoadState reads these fields back in exactly this order, so a change here needs the same change
// there.
void cWantItem::SaveState(cSaveWriter& writer) const {
    cItem::SaveState(writer);
    writer.WriteMarker("want_item_beg");
    writer.WriteInt(mQueuePosition);
    writer.WriteInt(mWaitTime);
    WriteActionLink(writer, mWish);
    WriteActionLink(writer, mServedWish);
    writer.WriteByte(static_cast<std::uint8_t>(mWantState));
    writer.WriteInt(mBonusTimer);
    writer.WriteInt(mBonusUnits);
    writer.WriteMarker("want_item_end");
}

bool cWantItem::LoadState(cSaveReader& reader) {
    if (!cItem::LoadState(reader) || !reader.ExpectMarker("want_item_beg"))
        return false;
    mQueuePosition = reader.ReadInt();
    mWaitTime = reader.ReadInt();
    mWish = ReadActionLink(reader, GetLevelServices());
    mServedWish = ReadActionLink(reader, GetLevelServices());
    mWantState = reader.ReadByte();
    mBonusTimer = reader.ReadInt();
    mBonusUnits = reader.ReadInt();
    reader.ExpectMarker("want_item_end");
    // Values out of range fail the whole load. The fields are already overwritten by then, so
    // after false the item's state must not be relied on.
    if (mWantState > kServed || mQueuePosition < 0 || mBonusUnits < 0)
        reader.Fail();
    // The proto pointer is not saved; it is looked up again as in Init.
    mWantProto = dynamic_cast<cChargeProto*>(GetItemProto());
    return !reader.HasFailed();
}

} // namespace Orvel
