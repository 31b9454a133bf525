#pragma once

#include "engine/graphics/FloatQuad.h"
#include "game/objects/SceneObject.h"

namespace Orvel {

// A filled quad ("polygon") in the node's effective colour; the base of sprites and texts.
class ScenePolygon : public SceneObject {
public:
    explicit ScenePolygon(const SceneServices* services = nullptr);

    void Draw(Graphics& graphics) override;
    std::unique_ptr<SceneObjectKey> CreateKey() const override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;

    // The quad's points through the world matrix.
    FloatQuad TransformedQuad() const;

    FloatQuad mQuad;

protected:
    void DrawQuad(Graphics& graphics);
};

} // namespace Orvel
