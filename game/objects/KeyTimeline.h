#pragma once

#include "game/objects/SceneObjectKey.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

namespace Orvel {

// A scene node's keys by frame (ascending, unsigned), the length of one frame in seconds
// and the loop switch.
class KeyTimeline {
public:
    using KeyMap = std::map<std::uint32_t, std::shared_ptr<SceneObjectKey>>;

    // "frame_time_length" / "ftl" and "loop"; true for those names even when the number
    // does not parse (0 then), false for any other.
    bool SetAttribute(std::string_view name, std::string_view value);
    SceneObjectKey* FindKey(std::uint32_t frame) const;
    // The key after the one stored at the frame; null when none is stored there or it is last.
    SceneObjectKey* NextKeyAfter(std::uint32_t frame) const;
    // False (nothing stored) when the frame is taken.
    bool InsertKey(std::shared_ptr<SceneObjectKey> key);
    void Clear() { mKeys.clear(); }
    // Seconds from key a to key b; the frame difference is taken as an unsigned number.
    float SegmentDuration(const SceneObjectKey& a, const SceneObjectKey& b) const {
        return mFrameTimeLength * static_cast<float>(b.mFrame - a.mFrame);
    }

    const KeyMap& Keys() const { return mKeys; }

    float mFrameTimeLength = 0.2f;
    bool mLoop = false;

private:
    KeyMap mKeys;
};

} // namespace Orvel
