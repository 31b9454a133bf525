/*
 * Adds four corner points to the common key values. Each override runs the base version first and
 * then handles the quad, so a key of another kind still supplies its common part.
 */
#include "game/objects/ScenePolygonKey.h"

#include "game/objects/SceneKeyValues.h"

#include <array>

namespace Orvel {

void ScenePolygonKey::Init() {
    SceneObjectKey::Init();
    mQuad = FloatQuad{};
}

bool ScenePolygonKey::CopyFrom(const SceneObjectKey* key) {
    if (!SceneObjectKey::CopyFrom(key))
        return false;
    // The base copy has already succeeded here, so the answer is true even if the key has no quad
    // to give.
    if (const auto* polygon = dynamic_cast<const ScenePolygonKey*>(key))
        mQuad = polygon->mQuad;
    return true;
}

bool ScenePolygonKey::Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) {
    SceneObjectKey::Interpolate(from, to, f);
    const auto* a = dynamic_cast<const ScenePolygonKey*>(&from);
    const auto* b = dynamic_cast<const ScenePolygonKey*>(&to);
    // Both ends need a quad; otherwise this key keeps the one it had. A corner x going from 10 to
    // 30 at 0.25 becomes 15.
    if (a != nullptr && b != nullptr) {
        for (std::size_t k = 0; k < 4; ++k) {
            const FloatPoint& p = a->mQuad.corners[k];
            const FloatPoint& q = b->mQuad.corners[k];
            mQuad.corners[k] = {p.x + f * (q.x - p.x), p.y + f * (q.y - p.y)};
        }
    }
    return true;
}

bool ScenePolygonKey::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "quad") {
        std::array<float*, 8> fields{};
        for (std::size_t k = 0; k < 4; ++k) {
            // Corner 1 fills slots 2 and 3, so the values are ordered x, y, corner by corner.
            fields[2 * k] = &mQuad.corners[k].x;
            fields[2 * k + 1] = &mQuad.corners[k].y;
        }
        return ReadKeyDecimals(value, fields);
    }
    return SceneObjectKey::SetAttribute(name, value);
}

} // namespace Orvel
