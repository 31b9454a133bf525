/*
 * Adds a begin index and a length to a polygon key, so that a text can be typed out between two
 * keys. Each method leaves the other values to ScenePolygonKey, and SceneText::ApplyKey hands the
 * result to the text.
 */
#include "game/objects/SceneTextKey.h"

#include "game/objects/SceneKeyValues.h"

namespace Orvel {

void SceneTextKey::Init() {
    ScenePolygonKey::Init();
    mTextBeginIndex = 0;
    mTextLength = -1;
}

bool SceneTextKey::CopyFrom(const SceneObjectKey* key) {
    if (!ScenePolygonKey::CopyFrom(key))
        return false;
    // A source of another type that the base accepts still counts as copied; the range here then
    // stays unchanged.
    if (const auto* text = dynamic_cast<const SceneTextKey*>(key)) {
        mTextBeginIndex = text->mTextBeginIndex;
        mTextLength = text->mTextLength;
    }
    return true;
}

bool SceneTextKey::Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) {
    ScenePolygonKey::Interpolate(from, to, f);
    const auto* a = dynamic_cast<const SceneTextKey*>(&from);
    const auto* b = dynamic_cast<const SceneTextKey*>(&to);
    // Both ends must be text keys, otherwise the range keeps its previous values.
    if (a != nullptr && b != nullptr) {
        mTextBeginIndex = BlendKeyInteger(a->mTextBeginIndex, b->mTextBeginIndex, f);
        mTextLength = BlendKeyInteger(a->mTextLength, b->mTextLength, f);
    }
    return true;
}

bool SceneTextKey::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "text_begin_index")
        return ReadKeyInteger(value, mTextBeginIndex);
    if (name == "text_length")
        return ReadKeyInteger(value, mTextLength);
    return ScenePolygonKey::SetAttribute(name, value);
}

} // namespace Orvel
