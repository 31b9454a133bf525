/*
 * Draws a node as a filled quad whose corners come from its keys. ApplyKey copies the corners into
 * mQuad, which stays in node space; the world matrix is applied to a copy at each draw, so moving
 * the node never alters mQuad.
 */
#include "game/objects/ScenePolygon.h"

#include "engine/graphics/Graphics.h"
#include "game/objects/ScenePolygonKey.h"

namespace Orvel {

// Derived constructors such as SceneSprite's call BindPlayer again, since virtual calls made here
// do not reach their overrides yet.
ScenePolygon::ScenePolygon(const SceneServices* services) : SceneObject(services) {
    BindPlayer();
}

std::unique_ptr<SceneObjectKey> ScenePolygon::CreateKey() const {
    return std::make_unique<ScenePolygonKey>();
}

void ScenePolygon::ApplyKey(const SceneObjectKey& key) {
    SceneObject::ApplyKey(key);
    // A key of another kind still gives its common values and leaves the quad alone.
    if (const auto* polygon = dynamic_cast<const ScenePolygonKey*>(&key))
        mQuad = polygon->mQuad;
}

void ScenePolygon::Reset() {
    SceneObject::Reset();
    mQuad = FloatQuad{};
}

FloatQuad ScenePolygon::TransformedQuad() const {
    FloatQuad out;
    for (std::size_t k = 0; k < 4; ++k)
        out.corners[k] = mWorldMatrix.TransformPoint(mQuad.corners[k]);
    return out;
}

void ScenePolygon::Draw(Graphics& graphics) {
    DrawQuad(graphics);
}

void ScenePolygon::DrawQuad(Graphics& graphics) {
    const std::int32_t savedMode = graphics.GetDrawMode();
    const Color savedColor = graphics.GetColor();
    // Mode and colour are shared drawing state, so both are put back after the fill.
    graphics.SetDrawMode(mDrawMode);
    graphics.SetColor(mEffectiveColor);
    const FloatQuad quad = TransformedQuad();
    graphics.FillPolygon(quad.corners.data(), 4);
    graphics.SetDrawMode(savedMode);
    graphics.SetColor(savedColor);
}

} // namespace Orvel
