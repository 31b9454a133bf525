#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/services/GameHelpers.h"
#include "game/world/cAnimClip.h"
#include "game/world/cAnimPlayer.h"

#include <array>
#include <cstdint>
#include <span>

namespace Orvel {

// The cel row and mirroring of one of the eight walking directions (0 up, counting
// counter-clockwise: 2 left, 4 down, 6 right). Rows: back, left_back, left, left_front, front.
struct DirectionRow {
    std::int32_t row = 0;
    bool mirrored = false;
};
DirectionRow DirectionToRow(std::int32_t direction);

// The animated picture of an object or character: a table of clips (not owned), the index of the
// one playing, its player, and the draw geometry derived with mirroring and scale.
class cAnimSprite {
public:
    static constexpr std::uint8_t kMirrorX = 1;
    static constexpr std::uint8_t kMirrorY = 2;
    static constexpr std::uint8_t kScaleBox = 4;

    // Keeps the clip index and the proportional place in the clip; nothing for the same table.
    void SetClipTable(std::span<const cAnimClip> table);
    // Nothing when clip `index` already plays with these loop and backward bits, unless forced.
    // KeepPlace (with the same bits) carries the place over into the clip.
    void Play(std::size_t index, ClipPlay play, ClipStart start = ClipStart::Restart, std::uint16_t startFrame = 0);
    bool Step() { return mPlayer.Step(); }
    void SetScale(float factor);
    void SetFlipX(bool on);
    void Draw(FloatPoint position, const QuadColors& colors, std::int32_t drawMode) const;
    // The clip's outline on its box in cel coordinates, mirrored like the picture, keeping its turn.
    std::array<FloatPoint, cAnimClip::kOutlinePoints> GetPolygon() const;

    std::size_t GetClipIndex() const { return mIndex; }
    // The clip the player shows; null when none.
    const cAnimClip* GetClip() const { return mPlayer.GetClip(); }
    cAnimPlayer& GetPlayer() { return mPlayer; }
    const cAnimPlayer& GetPlayer() const { return mPlayer; }
    const cClipGeometry& GetGeometry() const { return mGeometry; }
    std::uint8_t GetFlags() const { return mFlags; }
    bool HasFlag(std::uint8_t flag) const { return (mFlags & flag) != 0; }

private:
    void UpdateGeometry();

    std::span<const cAnimClip> mTable;
    std::size_t mIndex = 0;
    cAnimPlayer mPlayer;
    cClipGeometry mGeometry;
    std::uint8_t mFlags = kScaleBox;
};

} // namespace Orvel
