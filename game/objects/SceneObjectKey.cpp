/*
 * Gives timeline keys their shared behaviour: defaults, copying, blending and filling from named
 * text attributes. SetAttribute fills a key one name at a time; Interpolate later writes a mix of
 * two such keys into a third. InterpolateEased only bends the time fraction and then calls the
 * virtual Interpolate, so derived kinds get the same easing for their own values.
 */
#include "game/objects/SceneObjectKey.h"

#include "game/objects/SafeNumbers.h"
#include "game/objects/SceneKeyValues.h"

#include <array>
#include <cmath>

namespace Orvel {
namespace {

float Blend(float from, float to, float f) {
    return from + f * (to - from);
}

FloatPoint BlendPoint(const FloatPoint& from, const FloatPoint& to, float f) {
    return {Blend(from.x, to.x, f), Blend(from.y, to.y, f)};
}

bool ReadPair(std::string_view value, FloatPoint& point) {
    const std::array<float*, 2> fields{&point.x, &point.y};
    return ReadKeyDecimals(value, fields);
}

} // namespace

// The difference is taken in double because two 32-bit integers can lie further apart than an
// int32 can hold. The step is cut toward zero, not the sum: 10 to 5 at 0.5 steps by -2.5, cut to
// -2, and gives 8.
std::int32_t BlendKeyInteger(std::int32_t from, std::int32_t to, float f) {
    const double difference = static_cast<double>(to) - static_cast<double>(from);
    return TruncateToInt32(static_cast<double>(from) + std::trunc(static_cast<double>(f) * difference));
}

void SceneObjectKey::Init() {
    mPosition = {0.0f, 0.0f};
    mCenter = {0.0f, 0.0f};
    mScale = {1.0f, 1.0f};
    mAngle = 0.0f;
    mColor = Color(255, 255, 255, 255);
    mInheritColor = false;
    mVisible = true;
    mInterpolation = 1;
    mAcc = 0.5f;
}

bool SceneObjectKey::CopyFrom(const SceneObjectKey* key) {
    if (key == nullptr)
        return false;
    mPosition = key->mPosition;
    mCenter = key->mCenter;
    mScale = key->mScale;
    mAngle = key->mAngle;
    mColor = key->mColor;
    mInheritColor = key->mInheritColor;
    mVisible = key->mVisible;
    mInterpolation = key->mInterpolation;
    mAcc = key->mAcc;
    return true;
}

bool SceneObjectKey::Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) {
    // The frame difference is unsigned, so to must not lie before from, or it wraps to a huge
    // number. Frames 10 and 20 at 0.25 give 10 + 2 = 12.
    mFrame = from.mFrame + TruncateToUint32(static_cast<double>(to.mFrame - from.mFrame) * static_cast<double>(f));
    mPosition = BlendPoint(from.mPosition, to.mPosition, f);
    mCenter = BlendPoint(from.mCenter, to.mCenter, f);
    mScale = BlendPoint(from.mScale, to.mScale, f);
    mAngle = Blend(from.mAngle, to.mAngle, f);
    mColor.mRed = BlendKeyInteger(from.mColor.mRed, to.mColor.mRed, f);
    mColor.mGreen = BlendKeyInteger(from.mColor.mGreen, to.mColor.mGreen, f);
    mColor.mBlue = BlendKeyInteger(from.mColor.mBlue, to.mColor.mBlue, f);
    mColor.mAlpha = BlendKeyInteger(from.mColor.mAlpha, to.mColor.mAlpha, f);
    // Flags cannot be mixed, so from's values hold for the whole segment. mInterpolation and mAcc
    // stay as they were.
    mVisible = from.mVisible;
    mInheritColor = from.mInheritColor;
    return true;
}

// At t 0.5 the fraction becomes 0.25 for acc 0, 0.5 for acc 0.5 and 0.75 for acc 1; t 0 and t 1
// map to themselves whatever acc is.
bool SceneObjectKey::InterpolateEased(const SceneObjectKey& from, const SceneObjectKey& to, float t, float acc) {
    return Interpolate(from, to, t * (t + (1.0f - t) * 2.0f * acc));
}

bool SceneObjectKey::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "frame") {
        std::int32_t frame = 0;
        const bool ok = ReadKeyInteger(value, frame);
        // The store happens even when the read reports failure; a frame of -1 converts to
        // kNoFrame.
        mFrame = static_cast<std::uint32_t>(frame);
        return ok;
    }
    if (name == "position")
        return ReadPair(value, mPosition);
    if (name == "center")
        return ReadPair(value, mCenter);
    if (name == "scale")
        return ReadPair(value, mScale);
    if (name == "angle")
        return ReadKeyDecimal(value, mAngle);
    if (name == "color") {
        const std::array<std::int32_t*, 4> channels{&mColor.mRed, &mColor.mGreen, &mColor.mBlue, &mColor.mAlpha};
        return ReadKeyChannels(value, channels);
    }
    std::int32_t number = 0;
    if (name == "inherit_color" || name == "inherit_prop" || name == "inherit") {
        const bool ok = ReadKeyInteger(value, number);
        // Any number but 0 turns the flag on.
        mInheritColor = number != 0;
        return ok;
    }
    if (name == "visible") {
        const bool ok = ReadKeyInteger(value, number);
        mVisible = number != 0;
        return ok;
    }
    if (name == "interpolation" || name == "interp")
        return ReadKeyInteger(value, mInterpolation);
    if (name == "acc") {
        ReadKeyDecimal(value, mAcc);
        return false;
    }
    return false;
}

} // namespace Orvel
