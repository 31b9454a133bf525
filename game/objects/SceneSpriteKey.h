#pragma once

#include "game/objects/ScenePolygonKey.h"

#include <cstdint>

namespace Orvel {

// A sprite node's key: its quad and the cell of the texture it shows.
class SceneSpriteKey : public ScenePolygonKey {
public:
    SceneSpriteKey() { SceneSpriteKey::Init(); }

    void Init() override;
    bool CopyFrom(const SceneObjectKey* key) override;
    bool Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) override;
    bool SetAttribute(std::string_view name, std::string_view value) override;

    std::int32_t mCellColumn = 0;
    std::int32_t mCellRow = 0;
};

} // namespace Orvel
