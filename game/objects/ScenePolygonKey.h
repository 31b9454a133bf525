#pragma once

#include "engine/graphics/FloatQuad.h"
#include "game/objects/SceneObjectKey.h"

namespace Orvel {

// A polygon node's key: the node's quad in node space, four points.
class ScenePolygonKey : public SceneObjectKey {
public:
    ScenePolygonKey() { ScenePolygonKey::Init(); }

    void Init() override;
    bool CopyFrom(const SceneObjectKey* key) override;
    bool Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) override;
    bool SetAttribute(std::string_view name, std::string_view value) override;

    FloatQuad mQuad;
};

} // namespace Orvel
