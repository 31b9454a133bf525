#pragma once

#include "game/objects/ScenePolygonKey.h"

#include <cstdint>

namespace Orvel {

// A text node's key: its quad and the part of the text shown (blending the length types the
// text out).
class SceneTextKey : public ScenePolygonKey {
public:
    SceneTextKey() { SceneTextKey::Init(); }

    void Init() override;
    bool CopyFrom(const SceneObjectKey* key) override;
    bool Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) override;
    bool SetAttribute(std::string_view name, std::string_view value) override;

    std::int32_t mTextBeginIndex = 0;
    std::int32_t mTextLength = -1;
};

} // namespace Orvel
