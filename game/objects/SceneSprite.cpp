/*
 * Draws one cell of an image on the polygon's quad. Keys choose the cell and the corners, while
 * the texture attribute chooses the image by id. The id is kept even when no image is found, so
 * that BindResources can try again later. Drawing turns the cell into texture coordinates and the
 * quad into two triangles.
 */
#include "game/objects/SceneSprite.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RasterVertex.h"
#include "engine/graphics/SharedImageHandle.h"
#include "engine/resources/ResourceManager.h"
#include "game/objects/SceneServices.h"
#include "game/objects/SceneSpriteKey.h"

#include <algorithm>
#include <array>

namespace Orvel {
namespace {

// Null means no services, no resource manager, an empty id or no image behind the handle; Draw
// then skips the sprite.
Image* FindSceneImage(const SceneServices* services, const std::string& id) {
    if (services == nullptr || services->resources == nullptr || id.empty())
        return nullptr;
    return services->resources->FindImage(id).GetImage();
}

} // namespace

SceneSprite::SceneSprite(const SceneServices* services) : ScenePolygon(services) {
    // Binds again now that this class's CreateKey is in effect, so the work key can carry a cell.
    BindPlayer();
}

std::unique_ptr<SceneObjectKey> SceneSprite::CreateKey() const {
    return std::make_unique<SceneSpriteKey>();
}

void SceneSprite::ApplyKey(const SceneObjectKey& key) {
    ScenePolygon::ApplyKey(key);
    if (const auto* sprite = dynamic_cast<const SceneSpriteKey*>(&key)) {
        mCellColumn = sprite->mCellColumn;
        mCellRow = sprite->mCellRow;
    }
}

void SceneSprite::Reset() {
    ScenePolygon::Reset();
    mImage = nullptr;
    mTextureId.clear();
    mCellColumn = 0;
    mCellRow = 0;
}

bool SceneSprite::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "texture") {
        SetTexture(value);
        return true;
    }
    return ScenePolygon::SetAttribute(name, value);
}

void SceneSprite::SetTexture(std::string_view id) {
    mTextureId = id;
    mImage = FindSceneImage(Services(), mTextureId);
}

void SceneSprite::BindResources() {
    // An image already found is kept; only a missing one is looked up again.
    if (mImage == nullptr)
        mImage = FindSceneImage(Services(), mTextureId);
    ScenePolygon::BindResources();
}

void SceneSprite::Draw(Graphics& graphics) {
    if (mImage == nullptr)
        return;
    // An image reporting 0 columns or rows counts as one cell, which avoids dividing by zero.
    const float columns = static_cast<float>(std::max(mImage->mCelColumns, 1));
    const float rows = static_cast<float>(std::max(mImage->mCelRows, 1));
    // With 4 columns, cell column 1 covers u from 0.25 to 0.5. The cell is not limited to the grid
    // here.
    const float u0 = static_cast<float>(mCellColumn) / columns;
    const float u1 = static_cast<float>(mCellColumn + 1) / columns;
    const float v0 = static_cast<float>(mCellRow) / rows;
    const float v1 = static_cast<float>(mCellRow + 1) / rows;
    const FloatQuad quad = TransformedQuad();
    const std::uint32_t colour = mEffectiveColor.ToInt();
    const auto vertex = [&](std::size_t corner, float u, float v) {
        return RasterVertex{quad.corners[corner].x, quad.corners[corner].y, u, v, colour};
    };
    // The triangles share the edge between corners 1 and 3. Corners must run around the quad,
    // starting at the cell's u0, v0, or the picture comes out twisted.
    const std::array<RasterVertex, 6> triangles{vertex(0, u0, v0), vertex(1, u1, v0), vertex(3, u0, v1),
                                                vertex(1, u1, v0), vertex(2, u1, v1), vertex(3, u0, v1)};
    const std::int32_t savedMode = graphics.GetDrawMode();
    const Color savedColor = graphics.GetColor();
    // The previous mode and colour are restored below, so later drawing does not inherit this
    // node's.
    graphics.SetDrawMode(mDrawMode);
    graphics.SetColor(mEffectiveColor);
    graphics.DrawTrianglesTex(mImage, triangles.data(), 2);
    graphics.SetDrawMode(savedMode);
    graphics.SetColor(savedColor);
}

} // namespace Orvel
