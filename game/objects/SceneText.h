#pragma once

#include "game/objects/ScenePolygon.h"

#include <cstdint>
#include <string>

namespace Orvel {

class Font;

// Word-wrapped text ("text") in a quad: a text of the text table in a font of the scene's
// resource group; its keys choose which part shows, so a blended length types it out.
class SceneText : public ScenePolygon {
public:
    explicit SceneText(const SceneServices* services = nullptr);

    void Draw(Graphics& graphics) override;
    std::unique_ptr<SceneObjectKey> CreateKey() const override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void BindResources() override;

    // The part of the text that shows for the current begin index and length.
    std::u16string ShownText() const;

    Font* mFont = nullptr;
    std::string mFontId;
    std::u16string mText;
    std::string mTextKey;
    std::int32_t mTextAlign = -1;
    std::int32_t mTextLineSpacing = -1;
    std::int32_t mTextBeginIndex = 0;
    std::int32_t mTextLength = -1;
};

} // namespace Orvel
