/*
 * Shows a word-wrapped string inside a quad of the scene. The "text" attribute copies its string
 * out of the text table at that moment, so the table must be loaded before attributes are read.
 * The font is looked up when its attribute is set, and once more in BindResources if that gave
 * null. ApplyKey brings in a begin index and a length, and ShownText turns them into the substring
 * that Draw writes.
 */
#include "game/objects/SceneText.h"

#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "game/objects/SceneKeyValues.h"
#include "game/objects/SceneServices.h"
#include "game/objects/SceneTextKey.h"
#include "game/objects/TextTable.h"

#include <algorithm>

namespace Orvel {
namespace {

Font* FindSceneFont(const SceneServices* services, const std::string& id) {
    // Missing services, missing resources and an empty id all give null, which callers treat as a
    // font not bound yet.
    if (services == nullptr || services->resources == nullptr || id.empty())
        return nullptr;
    return services->resources->FindFont(id);
}

} // namespace

SceneText::SceneText(const SceneServices* services) : ScenePolygon(services) {
    BindPlayer();
}

std::unique_ptr<SceneObjectKey> SceneText::CreateKey() const {
    return std::make_unique<SceneTextKey>();
}

void SceneText::ApplyKey(const SceneObjectKey& key) {
    ScenePolygon::ApplyKey(key);
    // A key of another type still sets the polygon's part and leaves the text range as it was.
    if (const auto* text = dynamic_cast<const SceneTextKey*>(&key)) {
        mTextBeginIndex = text->mTextBeginIndex;
        mTextLength = text->mTextLength;
    }
}

void SceneText::Reset() {
    ScenePolygon::Reset();
    mFont = nullptr;
    mFontId.clear();
    mText.clear();
    mTextKey.clear();
    mTextAlign = -1;
    mTextLineSpacing = -1;
    // Begin 0 with length -1 is the pair that ShownText takes as the whole text.
    mTextBeginIndex = 0;
    mTextLength = -1;
}

bool SceneText::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "font") {
        mFontId = value;
        mFont = FindSceneFont(Services(), mFontId);
        return true;
    }
    if (name == "text") {
        mTextKey = value;
        mText = GetText(mTextKey);
        return true;
    }
    if (name == "text_align")
        return ReadKeyInteger(value, mTextAlign);
    if (name == "text_line_spacing")
        return ReadKeyInteger(value, mTextLineSpacing);
    return ScenePolygon::SetAttribute(name, value);
}

void SceneText::BindResources() {
    if (mFont == nullptr)
        mFont = FindSceneFont(Services(), mFontId);
    ScenePolygon::BindResources();
}

std::u16string SceneText::ShownText() const {
    if (mTextBeginIndex == 0 && mTextLength == -1)
        return mText;
    const auto n = static_cast<std::int32_t>(mText.size());
    if (n == 0 || mTextLength == 0)
        return {};
    // substr throws when its start lies past the end, so the index is held in 0..n-1. With an open
    // length, index 9 in a text of 5 starts at 4 and shows the last character.
    const std::int32_t begin = std::clamp(mTextBeginIndex, 0, n - 1);
    if (mTextLength < 0)
        return mText.substr(static_cast<std::size_t>(begin));
    // Counted from the unclamped index, in 64 bits so that a very negative index cannot overflow.
    // In a text of 5, index 3 with length 4 leaves 2 characters; index 7 leaves 0, so nothing
    // shows.
    const auto left = std::max<std::int64_t>(std::int64_t{n} - mTextBeginIndex, 0);
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(mTextLength, left));
    return mText.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(count));
}

void SceneText::Draw(Graphics& graphics) {
    if (mFont == nullptr)
        return;
    const std::u16string shown = ShownText();
    if (shown.empty())
        return;
    // Mode, colour and font belong to the shared Graphics, so they are saved here and put back for
    // whatever is drawn next.
    const std::int32_t savedMode = graphics.GetDrawMode();
    const Color savedColor = graphics.GetColor();
    Font* const savedFont = graphics.GetFont();
    graphics.SetDrawMode(mDrawMode);
    graphics.SetColor(mEffectiveColor);
    graphics.SetFont(mFont);
    // The wrap width uses the same corners as the start position, before mWorldMatrix is applied;
    // its fraction is dropped.
    const auto width = static_cast<std::int32_t>(mQuad.corners[1].x - mQuad.corners[0].x);
    graphics.WriteWordWrappedMatrix(shown, mWorldMatrix, mQuad.corners[0].x, mQuad.corners[0].y, width,
                                    mTextLineSpacing, mTextAlign);
    graphics.SetFont(savedFont);
    graphics.SetDrawMode(savedMode);
    graphics.SetColor(savedColor);
}

} // namespace Orvel
