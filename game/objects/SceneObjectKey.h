#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatPoint.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace Orvel {

// The values of a scene node at one frame of its timeline: the plain node's key and the base
// of every key kind. The player blends two keys into a work key and hands it to the node.
class SceneObjectKey {
public:
    // A key read without a "frame" attribute stays here; the loader leaves such keys out.
    static constexpr std::uint32_t kNoFrame = std::numeric_limits<std::uint32_t>::max();

    SceneObjectKey() { SceneObjectKey::Init(); }
    SceneObjectKey(const SceneObjectKey&) = delete;
    SceneObjectKey& operator=(const SceneObjectKey&) = delete;
    virtual ~SceneObjectKey() = default;

    // Every value but the frame back to its default.
    virtual void Init();
    // Every value but the frame; false for no key. A key of another kind gives its common part.
    virtual bool CopyFrom(const SceneObjectKey* key);
    // This key := from blended toward to by f (any number).
    virtual bool Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f);
    // False for a name the kind does not know (and for "acc", whose answer callers ignore).
    virtual bool SetAttribute(std::string_view name, std::string_view value);

    // acc 0.5 moves linearly, 0 starts slowly, 1 arrives slowly.
    bool InterpolateEased(const SceneObjectKey& from, const SceneObjectKey& to, float t, float acc);

    FloatPoint mPosition;
    FloatPoint mCenter;
    FloatPoint mScale{1.0f, 1.0f};
    float mAngle = 0.0f;
    Color mColor{255, 255, 255, 255};
    bool mInheritColor = false;
    bool mVisible = true;
    std::uint32_t mFrame = kNoFrame;
    std::int32_t mInterpolation = 1;
    float mAcc = 0.5f;
};

// from + truncate(f x (to - from)): how colour channels, cells and text counts blend.
std::int32_t BlendKeyInteger(std::int32_t from, std::int32_t to, float f);

} // namespace Orvel
