/*
 * Draws a guest, then the bubble, hearts and coins around it, and tells whether a world point lies
 * on its wish bubble. DrawOverlay decides by state which parts appear, and its helpers rely on the
 * checks made there, such as gGameData not being null. Positions are worked out in world units,
 * with y growing downwards, from GetBubbleAnchor and GetBoxTop; DrawCentred and DrawPart turn them
 * into screen quads through gSceneView. HitTest repeats the bubble geometry of DrawWishBubble, so
 * a change to size or place must be made in both.
 */
#include "game/world/cCustomer.h"

#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/Image.h"
#include "game/services/SceneView.h"
#include "game/world/OrderKinds.h"
#include "game/world/cAction.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvel {

// ---- Drawing and picking -----------------------------------------------------------------

FloatPoint cCustomer::GetBubbleAnchor() const {
    // The clip's box is relative to mPosition, so the anchor is the middle of the box, a fixed gap
    // above its top. Bubbles stand on this point: it is their bottom centre.
    const cClipGeometry& g = mSprite.GetGeometry();
    return {mPosition.x + g.boxOrigin.x + g.boxSize.x / 2.0f, GetBoxTop() - kBubbleAboveBox};
}

float cCustomer::GetBoxTop() const {
    return mPosition.y + mSprite.GetGeometry().boxOrigin.y;
}

// The screen point of the bubble's top centre, rounded to whole pixels. Without game data or the
// bubble image the height counts as 0 and the anchor itself is converted.
FloatPoint cCustomer::GetBubbleScreenPoint() const {
    const Image* bubble = gGameData != nullptr ? gGameData->GetImage(GameImage::WantEmpty) : nullptr;
    const float height = bubble != nullptr ? static_cast<float>(bubble->GetCelHeight()) : 0.0f;
    const FloatPoint anchor = GetBubbleAnchor();
    const FloatPoint screen = gSceneView.WorldToScreen({anchor.x, anchor.y - height});
    return {std::round(screen.x), std::round(screen.y)};
}

namespace {

// One cel of an image centred on a world point, scaled, through the scene view.
void DrawCentred(Image* image, FloatPoint centre, float scale, const Color& color, std::int32_t mode,
                 std::int32_t row = 0) {
    if (image == nullptr)
        return;
    const float w = static_cast<float>(image->GetCelWidth()) * scale / 2.0f;
    const float h = static_cast<float>(image->GetCelHeight()) * scale / 2.0f;
    FloatQuad quad;
    // Corners run clockwise from the top left. Each one goes through the scene view by itself, so
    // the size on screen follows the view as well as the position.
    quad.corners = {
        gSceneView.WorldToScreen({centre.x - w, centre.y - h}), gSceneView.WorldToScreen({centre.x + w, centre.y - h}),
        gSceneView.WorldToScreen({centre.x + w, centre.y + h}), gSceneView.WorldToScreen({centre.x - w, centre.y + h})};
    DrawSpriteFrame(image, quad, {color, color, color, color}, kNoFlip, mode, row);
}

// The left `fraction` of an image with its top-left corner at a world point.
void DrawPart(Image* image, FloatPoint topLeft, float fraction, const Color& color, std::int32_t mode) {
    if (image == nullptr)
        return;
    const float w = static_cast<float>(image->GetWidth()) * fraction;
    const auto h = static_cast<float>(image->GetHeight());
    // A strip of less than about one pixel is left out, which also covers a fraction of 0.
    if (w <= 0.99f)
        return;
    FloatQuad quad;
    quad.corners = {gSceneView.WorldToScreen(topLeft), gSceneView.WorldToScreen({topLeft.x + w, topLeft.y}),
                    gSceneView.WorldToScreen({topLeft.x + w, topLeft.y + h}),
                    gSceneView.WorldToScreen({topLeft.x, topLeft.y + h})};
    // The source region is cut to the same width w as the quad, so the picture is cropped at its
    // right side and not squeezed.
    DrawSpriteRegion(image, quad, {color, color, color, color}, kNoFlip, mode, 0.0f, 0, w,
                     static_cast<float>(image->GetHeight()));
}

Color Grey(std::int32_t value, std::int32_t alpha = 255) {
    return Color(value, value, value, alpha);
}

} // namespace

void cCustomer::Draw(const SceneColors& colors, std::uint8_t drawMode) {
    const cAnimClip* clip = mSprite.GetClip();
    if (clip == nullptr || clip->image == nullptr)
        return;
    mSprite.Draw(mPosition, colors, drawMode);
    // The highlight is a second pass over the normal one, in its own grey instead of the scene
    // colours.
    if (HasFlag(kHighlighted))
        mSprite.Draw(mPosition, {Grey(140), Grey(140), Grey(140), Grey(140)}, kDrawHighlight);
}

void cCustomer::DrawOverlay(const SceneColors& colors) {
    static_cast<void>(colors);
    const cAnimClip* clip = mSprite.GetClip();
    if (clip == nullptr || clip->image == nullptr)
        return;
    // The comparison relies on the order of the state values: everything from kInSeatQueue to
    // kConsuming has an overlay. The helpers below use gGameData without checking it again.
    if (mState < kInSeatQueue || mState > kConsuming || gGameData == nullptr)
        return;
    const FloatPoint anchor = GetBubbleAnchor();
    const bool wishShown = mState >= kWishing && mState <= kServedWaiting;
    if (wishShown)
        DrawWishBubble(anchor);
    // DrawActivityFill reads mWish->orderId straight away, so the null test here must stay.
    if ((mState == kReactingToWish || mState == kConsuming) && mPatience > 0 && mWish != nullptr)
        DrawActivityFill(anchor);
    if (mState == kDancing)
        DrawDanceBubble(anchor);
    // With at least 1 patience DrawHearts can divide and take remainders without meeting negative
    // values.
    if (mPatience >= 1)
        DrawHearts(anchor);
    if (wishShown && mBonus > 0 && mBonusCoins > 0)
        DrawBonusCoins(anchor);
}

// The wish bubble grows in over its first 300 ms; highlighted, it is larger and lit.
void cCustomer::DrawWishBubble(FloatPoint anchor) const {
    const bool highlighted = HasFlag(kHighlighted);
    Image* bubble = gGameData->GetImage(GameImage::WantEmpty);
    const float bubbleHeight = bubble != nullptr ? static_cast<float>(bubble->GetCelHeight()) : 0.0f;
    const FloatPoint centre{anchor.x, anchor.y - bubbleHeight / 2.0f};
    // A wish that cannot be queued is drawn faint, with alpha 80 instead of 255.
    const std::int32_t base = mQueueable != 0 ? 255 : 80;
    float scale = 1.0f;
    std::int32_t alpha = base;
    if (mWishTimer < kWishBubbleGrowMs) {
        const float t = static_cast<float>(mWishTimer) / static_cast<float>(kWishBubbleGrowMs);
        // The sine makes the bubble shoot past its size and settle. At t = 0 the scale is -0.45 +
        // 0.5 = 0.05, at t = 2/3 it is 0.45 + 0.33 + 0.5, about 1.28, and at t = 1 exactly the
        // normal 1.0, so nothing jumps when the growing ends.
        scale = std::sin(t * 4.712389f + 4.712389f) * 0.45f + t * 0.5f + 0.5f;
        alpha = static_cast<std::int32_t>(std::lround(t * static_cast<float>(base)));
        // Adding 0.3 makes the growth end at 1.3, the fixed size of a highlighted bubble below.
        if (highlighted)
            scale += 0.3f;
    } else if (highlighted) {
        scale = 1.3f;
    }
    // Draws bubble, picture and queue number from back to front. It is a lambda so that the
    // highlight pass repeats the same three images at the same places with another colour and
    // mode.
    const auto drawLayer = [&](const Color& color, std::int32_t mode) {
        DrawCentred(bubble, centre, scale, color, mode);
        // A guest waiting with a served wish shows the waiting picture; otherwise the picture
        // follows the current wish, or kNoOrder when there is none.
        Image* picture = mState == kServedWaiting && mServedWish != nullptr
                             ? gGameData->GetImage(GameImage::Wait)
                             : gGameData->GetOrderImage(mWish != nullptr ? mWish->orderId : cAction::kNoOrder);
        DrawCentred(picture, {centre.x, centre.y - 7.0f}, scale, color, mode);
        // The number image has one row for each position from 1 to 9, counted from 0: position 3
        // uses row 2. Outside that range no number is drawn.
        if (mQueuePosition >= 1 && mQueuePosition <= 9)
            DrawCentred(gGameData->GetImage(GameImage::WantOrder), {centre.x + 20.0f, centre.y - 20.0f}, scale, color,
                        mode, mQueuePosition - 1);
    };
    drawLayer(Color(255, 255, 255, alpha), 0);
    if (highlighted) {
        // The highlight brightens with the growing bubble: 150 of 300 ms gives grey 50. Afterwards
        // it stays at 64 when a queue number is shown and at 100 when not.
        const std::int32_t grey =
            mWishTimer < kWishBubbleGrowMs
                ? static_cast<std::int32_t>(
                      std::lround(static_cast<float>(mWishTimer) / static_cast<float>(kWishBubbleGrowMs) * 100.0f))
            : mQueuePosition >= 1 && mQueuePosition <= 9 ? 64
                                                         : 100;
        drawLayer(Grey(grey), 5);
    }
}

// While a book, notebook or phone is used, its picture over an empty frame.
void cCustomer::DrawActivityFill(FloatPoint anchor) const {
    const std::int32_t order = mWish->orderId;
    // GameImage::Count stands for "no picture here": for other orders the method draws nothing,
    // not even the empty frame.
    const GameImage fill = order == kOrderBook       ? GameImage::FillBook
                           : order == kOrderNotebook ? GameImage::FillNotebook
                           : order == kOrderPhone    ? GameImage::FillPhone
                                                     : GameImage::Count;
    if (fill == GameImage::Count)
        return;
    Image* empty = gGameData->GetImage(GameImage::FillEmpty);
    const float h = empty != nullptr ? static_cast<float>(empty->GetHeight()) : 0.0f;
    const FloatPoint centre{anchor.x, anchor.y - h / 2.0f};
    DrawCentred(empty, centre, 1.0f, Grey(255), kDrawNormal);
    DrawCentred(gGameData->GetImage(fill), centre, 1.0f, Grey(255), kDrawNormal);
}

void cCustomer::DrawDanceBubble(FloatPoint anchor) const {
    Image* bubble = gGameData->GetImage(GameImage::WantEmpty);
    const float h = bubble != nullptr ? static_cast<float>(bubble->GetCelHeight()) : 0.0f;
    const FloatPoint centre{anchor.x, anchor.y - h / 2.0f};
    DrawCentred(bubble, centre, 1.0f, Grey(255), kDrawNormal);
    DrawCentred(gGameData->GetImage(GameImage::Dance), centre, 1.0f, Grey(255), kDrawNormal);
}

// Five hearts of patience, the last one filled in part; all five full pulse.
void cCustomer::DrawHearts(FloatPoint anchor) const {
    Image* emptyHeart = gGameData->GetImage(GameImage::HeartEmpty);
    Image* fullHeart = gGameData->GetImage(GameImage::HeartFull);
    const float w = emptyHeart != nullptr ? static_cast<float>(emptyHeart->GetWidth()) : 0.0f;
    const float y = GetBoxTop() - kHeartsAboveBox;
    // The middle heart sits on the anchor. With w = 20 and anchor.x = 100 the centres are 60, 80,
    // 100, 120 and 140.
    const float x0 = anchor.x - 2.0f * w;
    for (int i = 0; i < 5; ++i)
        DrawCentred(emptyHeart, {x0 + static_cast<float>(i) * w, y}, 1.0f, Grey(255), kDrawNormal);
    // Patience above five hearts is kept but shows no sixth heart.
    const std::int32_t full = std::min(mPatience / kHeart, 5);
    const auto drawFull = [&](float scale, const Color& color, std::int32_t mode) {
        for (int i = 0; i < full; ++i)
            DrawCentred(fullHeart, {x0 + static_cast<float>(i) * w, y}, scale, color, mode);
        if (full < 5 && fullHeart != nullptr) {
            const float part = static_cast<float>(mPatience % kHeart) / static_cast<float>(kHeart);
            const float fw = static_cast<float>(fullHeart->GetWidth());
            const float fh = static_cast<float>(fullHeart->GetHeight());
            // DrawPart wants a top-left corner, so half the image size is taken off the centre of
            // the next heart. With patience worth 2.5 hearts, two are full and the left half of
            // the third is filled.
            DrawPart(fullHeart, {x0 + static_cast<float>(full) * w - fw / 2.0f, y - fh / 2.0f}, part, color, mode);
        }
    };
    drawFull(1.0f, Grey(255), 0);
    if (full >= 5) {
        // The pulse repeats every 1000 of mClock, growing while it fades. At phase 500 the scale
        // is 1.25 and the grey 500 * 140 / 1000 = 70.
        const std::int32_t phase = mClock % 1000;
        drawFull(1.0f + static_cast<float>(phase) * 0.5f / 1000.0f, Grey((1000 - phase) * 140 / 1000), 5);
    }
}

// The tip bonus as a row of coins under the guest, the last one in part.
void cCustomer::DrawBonusCoins(FloatPoint anchor) const {
    Image* coin = gGameData->GetImage(GameImage::BonusMoney);
    if (coin == nullptr)
        return;
    const auto width = static_cast<float>(coin->GetWidth());
    const std::int32_t whole = mBonus / kCoinUnit;
    const float y = GetBoxTop() + kCoinsBelowBox;
    // The whole coins are centred on the anchor and the partial one follows on the right. With 3
    // coins of width 10 and anchor.x = 100 the centres are 90, 100 and 110, and the partial coin
    // starts at 115.
    const float x0 = anchor.x - static_cast<float>(whole) * width / 2.0f + width / 2.0f;
    for (std::int32_t i = 0; i < whole; ++i)
        DrawCentred(coin, {x0 + static_cast<float>(i) * width, y}, 1.0f, Grey(255), kDrawNormal);
    const float part = static_cast<float>(mBonus % kCoinUnit) / static_cast<float>(kCoinUnit);
    DrawPart(coin,
             {x0 + static_cast<float>(whole) * width - width / 2.0f, y - static_cast<float>(coin->GetHeight()) / 2.0f},
             part, Grey(255), 0);
}

bool cCustomer::HitTest(FloatPoint world, FloatPoint pickSize) {
    static_cast<void>(pickSize);
    // The bubble is also drawn in kServedWaiting, but it can be picked in these two states alone.
    if ((mState != kWishing && mState != kWaitingForWaiter) || gGameData == nullptr)
        return false;
    const Image* bubble = gGameData->GetImage(GameImage::WantEmpty);
    if (bubble == nullptr)
        return false;
    // A highlighted bubble is tested at its enlarged size, as it is drawn. The growing of a new
    // bubble is ignored: it can be picked at full size from the start.
    const float scale = HasFlag(kHighlighted) ? 1.3f : 1.0f;
    const float w = static_cast<float>(bubble->GetCelWidth()) * scale / 2.0f;
    const float h = static_cast<float>(bubble->GetCelHeight()) * scale / 2.0f;
    const FloatPoint anchor = GetBubbleAnchor();
    const FloatPoint centre{anchor.x, anchor.y - static_cast<float>(bubble->GetCelHeight()) / 2.0f};
    // Four equal corners make a polygon shrunk to a point. It is offset by the distance from the
    // bubble's centre and tested against a box around the origin, with no movement.
    const std::array<FloatPoint, 4> point{};
    const std::array<FloatPoint, 4> box{{{-w, -h}, {w, -h}, {w, h}, {-w, h}}};
    FloatPoint normal;
    float time = 1.0f;
    return PolygonsIntersect(point, box, {world.x - centre.x, world.y - centre.y}, {0.0f, 0.0f}, normal, time);
}

} // namespace Orvel
