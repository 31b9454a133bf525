/*
 * Keeps a scene node's keys in a frame-ordered map and hands out bare pointers into it, which stay
 * valid while the map or another owner holds the key.
 */
#include "game/objects/KeyTimeline.h"

#include "game/objects/SceneKeyValues.h"

namespace Orvel {

bool KeyTimeline::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "frame_time_length" || name == "ftl") {
        ReadKeyDecimal(value, mFrameTimeLength);
        return true;
    }
    if (name == "loop") {
        std::int32_t loop = 0;
        ReadKeyInteger(value, loop);
        mLoop = loop != 0;
        return true;
    }
    return false;
}

SceneObjectKey* KeyTimeline::FindKey(std::uint32_t frame) const {
    const auto it = mKeys.find(frame);
    return it == mKeys.end() ? nullptr : it->second.get();
}

SceneObjectKey* KeyTimeline::NextKeyAfter(std::uint32_t frame) const {
    auto it = mKeys.find(frame);
    // The iterator moves on only from a key that was found: with keys at 0, 10 and 20, frame 10
    // gives the key at 20 and frame 5 gives null.
    if (it == mKeys.end() || ++it == mKeys.end())
        return nullptr;
    return it->second.get();
}

bool KeyTimeline::InsertKey(std::shared_ptr<SceneObjectKey> key) {
    if (key == nullptr)
        return false;
    // The map keeps this copy of the frame, so changing mFrame later does not move the key.
    const std::uint32_t frame = key->mFrame;
    return mKeys.try_emplace(frame, std::move(key)).second;
}

} // namespace Orvel
