/*
 * Adds a texture cell, as column and row, to the polygon key. Common values and the quad are left
 * to the base versions, which run first when resetting, copying and blending.
 */
#include "game/objects/SceneSpriteKey.h"

#include "game/objects/SceneKeyValues.h"

#include <array>

namespace Orvel {

void SceneSpriteKey::Init() {
    ScenePolygonKey::Init();
    mCellColumn = 0;
    mCellRow = 0;
}

bool SceneSpriteKey::CopyFrom(const SceneObjectKey* key) {
    if (!ScenePolygonKey::CopyFrom(key))
        return false;
    // A plain polygon key gives its quad and leaves the cell unchanged.
    if (const auto* sprite = dynamic_cast<const SceneSpriteKey*>(key)) {
        mCellColumn = sprite->mCellColumn;
        mCellRow = sprite->mCellRow;
    }
    return true;
}

bool SceneSpriteKey::Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) {
    ScenePolygonKey::Interpolate(from, to, f);
    const auto* a = dynamic_cast<const SceneSpriteKey*>(&from);
    const auto* b = dynamic_cast<const SceneSpriteKey*>(&to);
    if (a != nullptr && b != nullptr) {
        // Cells stay whole numbers, so the picture changes in steps: column 0 to 4 at 0.6 gives
        // 2.4, cut to 2. Column 4 itself appears only once f reaches 1.
        mCellColumn = BlendKeyInteger(a->mCellColumn, b->mCellColumn, f);
        mCellRow = BlendKeyInteger(a->mCellRow, b->mCellRow, f);
    }
    return true;
}

bool SceneSpriteKey::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "texture_cell") {
        // Column comes before row in the list of fields to fill.
        const std::array<std::int32_t*, 2> fields{&mCellColumn, &mCellRow};
        return ReadKeyIntegers(value, fields);
    }
    return ScenePolygonKey::SetAttribute(name, value);
}

} // namespace Orvel
