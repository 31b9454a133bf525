/*
 * Shows one clip of a table through a player and keeps the derived draw geometry in step with it.
 * A change of clip, mirroring or scale ends in UpdateGeometry, because Draw uses the stored result
 * and does not compute it again. The mirror bits exist twice, in the sprite and in the player; the
 * sprite's are the lasting ones and are copied to the player after each start.
 */
#include "game/world/cAnimSprite.h"

#include "engine/graphics/FloatQuad.h"
#include "game/services/SceneView.h"

namespace Orvel {

DirectionRow DirectionToRow(std::int32_t direction) {
    // Directions 5 to 7 reuse the rows of 3 to 1 mirrored, so 6 (right) shows row 2, the left
    // view, flipped.
    static constexpr std::array<DirectionRow, 8> kRows{{
        {0, false},
        {1, false},
        {2, false},
        {3, false},
        {4, false},
        {3, true},
        {2, true},
        {1, true},
    }};
    // The mask wraps values outside the range: 8 becomes 0 and -1 becomes 7.
    return kRows[static_cast<std::size_t>(direction & 7)];
}

void cAnimSprite::UpdateGeometry() {
    mPlayer.GetGeometry(mGeometry, HasFlag(kScaleBox));
}

void cAnimSprite::SetClipTable(std::span<const cAnimClip> table) {
    if (table.data() == mTable.data() && table.size() == mTable.size())
        return;
    mTable = table;
    if (mIndex >= table.size())
        return;
    // Without reset, the player keeps its proportional place while length and step are taken from
    // the new clip.
    mPlayer.SetClip(&table[mIndex], 0, false);
    UpdateGeometry();
}

void cAnimSprite::Play(std::size_t index, ClipPlay play, ClipStart start, std::uint16_t startFrame) {
    const bool sameBits =
        mPlayer.HasFlag(cAnimPlayer::kLoop) == play.loop && mPlayer.HasFlag(cAnimPlayer::kBackward) == play.backward;
    if (!play.force && index == mIndex && sameBits)
        return;
    if (index >= mTable.size())
        return;
    mIndex = index;
    mPlayer.SetClip(&mTable[index], 0, true);
    // Changed loop or backward bits force a restart even for KeepPlace, since only the player's
    // Play sets them.
    if (start == ClipStart::Restart || !sameBits)
        mPlayer.Play(play.Run(), startFrame);
    // Play clears the mirror bits; the sprite keeps them.
    mPlayer.SetFlag(cAnimPlayer::kMirrorX, HasFlag(kMirrorX));
    mPlayer.SetFlag(cAnimPlayer::kMirrorY, HasFlag(kMirrorY));
    // Has to follow the mirror bits, on which the draw offset depends.
    UpdateGeometry();
}

void cAnimSprite::SetScale(float factor) {
    mPlayer.SetScale(factor, factor);
    UpdateGeometry();
}

void cAnimSprite::SetFlipX(bool on) {
    if (HasFlag(kMirrorX) == on)
        return;
    mFlags = static_cast<std::uint8_t>(on ? (mFlags | kMirrorX) : (mFlags & ~kMirrorX));
    mPlayer.SetFlag(cAnimPlayer::kMirrorX, on);
    UpdateGeometry();
}

void cAnimSprite::Draw(FloatPoint position, const QuadColors& colors, std::int32_t drawMode) const {
    const cAnimClip* clip = mPlayer.GetClip();
    if (clip == nullptr || clip->image == nullptr)
        return;
    const float left = position.x + mGeometry.drawOffset.x;
    const float top = position.y + mGeometry.drawOffset.y;
    const float right = left + mGeometry.celSize.x;
    const float bottom = top + mGeometry.celSize.y;
    FloatQuad quad;
    // The corners run from top left through top right and bottom right to bottom left. The quad
    // itself is never flipped; mirroring goes to DrawSpriteFrame separately, and the offset
    // already allows for it.
    quad.corners = {gSceneView.WorldToScreen({left, top}), gSceneView.WorldToScreen({right, top}),
                    gSceneView.WorldToScreen({right, bottom}), gSceneView.WorldToScreen({left, bottom})};
    DrawSpriteFrame(clip->image, quad, colors,
                    {.x = mPlayer.HasFlag(cAnimPlayer::kMirrorX), .y = mPlayer.HasFlag(cAnimPlayer::kMirrorY)},
                    drawMode, mPlayer.GetFrame());
}

std::array<FloatPoint, cAnimClip::kOutlinePoints> cAnimSprite::GetPolygon() const {
    const cAnimClip* clip = mPlayer.GetClip();
    if (clip == nullptr)
        return {};
    const auto& b = clip->polygon;
    const float l = clip->bbx;
    const float t = clip->bby;
    const float r = static_cast<float>(clip->bbx + clip->bbxs);
    const float d = static_cast<float>(clip->bby + clip->bbys);
    const bool mx = mPlayer.HasFlag(cAnimPlayer::kMirrorX);
    const bool my = mPlayer.HasFlag(cAnimPlayer::kMirrorY);
    // Two mirrorings make a half turn, so the points keep their order and only begin at another
    // one: 2, 3, 4, 0, 1.
    if (mx && my)
        return {{{l - b[2].x, t - b[2].y},
                 {l - b[3].x, d - b[3].y},
                 {l - b[4].x, d - b[4].y},
                 {r - b[0].x, d - b[0].y},
                 {r - b[1].x, t - b[1].y}}};
    // One mirroring would reverse the turn, so the points are listed backwards. Point 4, at the
    // right edge plus its x, moves to the left edge minus its x and comes first.
    if (mx)
        return {{{l - b[4].x, t + b[4].y},
                 {l - b[3].x, t + b[3].y},
                 {l - b[2].x, d + b[2].y},
                 {r - b[1].x, d + b[1].y},
                 {r - b[0].x, t + b[0].y}}};
    if (my)
        return {{{l + b[1].x, t - b[1].y},
                 {l + b[0].x, d - b[0].y},
                 {r + b[4].x, d - b[4].y},
                 {r + b[3].x, d - b[3].y},
                 {r + b[2].x, t - b[2].y}}};
    // Unmirrored, point 0 hangs on the top left corner, 1 on the bottom left, 2 on the bottom
    // right, and 3 and 4 share the top right.
    return {{{l + b[0].x, t + b[0].y},
             {l + b[1].x, d + b[1].y},
             {r + b[2].x, d + b[2].y},
             {r + b[3].x, t + b[3].y},
             {r + b[4].x, t + b[4].y}}};
}

} // namespace Orvel
