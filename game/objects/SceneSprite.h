#pragma once

#include "game/objects/ScenePolygon.h"

#include <cstdint>
#include <string>

namespace Orvel {

class Image;

// A textured quad ("sprite", and any type name the loader does not know): one cell of an image
// of the scene's resource group, tinted by the node's effective colour.
class SceneSprite : public ScenePolygon {
public:
    explicit SceneSprite(const SceneServices* services = nullptr);

    void Draw(Graphics& graphics) override;
    std::unique_ptr<SceneObjectKey> CreateKey() const override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void BindResources() override;

    // The resource group keeps the image alive; the node only points at it.
    void SetTexture(std::string_view id);

    Image* mImage = nullptr;
    std::string mTextureId;
    std::int32_t mCellColumn = 0;
    std::int32_t mCellRow = 0;
};

} // namespace Orvel
