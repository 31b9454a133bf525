/*
 * Compares the pixel sizes of texts, player names and dialog objects with the boxes that hold
 * them, and appends one line per misfit to the caller's list. CheckLayout walks a layout's tree
 * for texts and edit boxes, then walks a dialog's tree a second time for objects that stick out.
 * CheckShownText and CheckShownName take content that the layout does not name itself and send it
 * through the same MeasureText. All measuring shares the font cache behind FontNamed, so a font is
 * loaded at most once per checker.
 */
#include "tools/datacompiler/LayoutFitCheck.h"

#include "tools/datacompiler/LayoutSource.h"

#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "platform/TextConversion.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvel::Data {

namespace {

// The characters a name box accepts (the edit box's own filter).
std::u16string NameCharacters() {
    // The ranges cover digits, Latin letters and the Russian letters from U+0410 to U+044F; U+0401
    // and U+0451 lie outside that run and are not included.
    std::u16string characters = u" ";
    for (char16_t c = u'0'; c <= u'9'; ++c)
        characters += c;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        characters += c;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        characters += c;
    for (char16_t c = u'\u0410'; c <= u'\u044F'; ++c)
        characters += c;
    return characters;
}

// The cast drops the fraction, so a box 99.9 wide counts as 99 whole pixels.
std::int32_t Truncated(float value) {
    return static_cast<std::int32_t>(value);
}

// The fonts an object writes with: a button one per state, the others their one font.
std::vector<std::string> FontsOf(const LayoutNode& node) {
    std::vector<std::string> fonts;
    for (const char* key : {"_sFont", "_sFontActive", "_sFontPressed"}) {
        const std::string* font = node.Property(key);
        // A font shared by several states is kept once, so the same misfit is not reported once
        // per state.
        if (font != nullptr && !font->empty() && std::ranges::find(fonts, *font) == fonts.end())
            fonts.push_back(*font);
    }
    return fonts;
}

} // namespace

LayoutFitCheck::LayoutFitCheck(std::map<std::string, std::string> fontPaths, std::map<std::string, std::string> texts)
    : mFontPaths(std::move(fontPaths)), mTexts(std::move(texts)) {}

// Defined here because the header only forward-declares Font, and destroying the unique_ptr values
// needs the complete type. Members go in reverse order, so the fonts in mFonts die before
// mFontHost, whose address they were given.
LayoutFitCheck::~LayoutFitCheck() = default;

LayoutFitCheck::Box LayoutFitCheck::BoxOf(const LayoutNode& node) {
    const auto& q = node.quad;
    // Starts from the first corner and not from zero; otherwise a quad spanning x 100 to 200 would
    // get a left edge of 0. A rotated quad yields the upright box around it.
    Box box{q[0], q[1], q[0], q[1]};
    for (std::size_t i = 0; i < 8; i += 2) {
        box.left = std::min(box.left, q[i]);
        box.right = std::max(box.right, q[i]);
        box.top = std::min(box.top, q[i + 1]);
        box.bottom = std::max(box.bottom, q[i + 1]);
    }
    return box;
}

Font* LayoutFitCheck::FontNamed(const std::string& id) {
    if (const auto found = mFonts.find(id); found != mFonts.end())
        return found->second.get();
    std::unique_ptr<Font> font;
    if (const auto path = mFontPaths.find(id); path != mFontPaths.end()) {
        auto image = std::make_unique<ImageFont>(&mFontHost, path->second);
        if (image->IsLoaded())
            font = std::move(image);
    }
    // A failure is stored as null too, so an unknown or unloadable id is not tried again. Entries
    // are never erased, so the returned pointer stays valid as long as the checker lives.
    return mFonts.emplace(id, std::move(font)).first->second.get();
}

std::u16string LayoutFitCheck::Text(const std::string& key) const {
    const auto found = mTexts.find(key);
    if (found == mTexts.end())
        return {};
    // The game's text table reads a backslash and "n" as a line break.
    std::u16string text = Platform::TextConversion::Utf8ToUtf16(found->second);
    // The search resumes at the replaced position, which now holds a real line break and cannot
    // match again. Each replacement shortens the text by one character.
    for (std::size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at))
        text.replace(at, 2, u"\n");
    return text;
}

void LayoutFitCheck::CheckLayout(const Layout& layout, std::vector<std::string>& problems) {
    CheckNode(layout, layout.root, problems);
    if (!layout.name.starts_with("dlg"))
        return;
    const Box outer = BoxOf(layout.root);
    // The root is the yardstick and is not checked itself.
    for (const LayoutNode& child : layout.root.children)
        CheckInside(layout, outer, child, problems);
}

void LayoutFitCheck::CheckNode(const Layout& layout, const LayoutNode& node, std::vector<std::string>& problems) {
    const std::string type = LayoutSource::TypeName(node.typeCode);
    if (type == "sObjEditBox") {
        MeasureEditBox(layout, node, problems);
    } else if (type == "sObjText" || type == "sObjButton") {
        // A key without an entry in mTexts is passed over here without a problem line.
        if (const std::string* key = node.Property("_keyText"); key != nullptr && mTexts.contains(*key))
            MeasureText(layout, node, Text(*key), "text \"" + *key + "\"", problems);
    }
    for (const LayoutNode& child : node.children)
        CheckNode(layout, child, problems);
}

void LayoutFitCheck::CheckInside(const Layout& layout, const Box& outer, const LayoutNode& node,
                                 std::vector<std::string>& problems) {
    const Box box = BoxOf(node);
    // Each value is how far the object reaches past that side, so negative means room to spare.
    // With a dialog's right edge at 400 and the object's at 410.5, the miss is 10.5 and is
    // reported as 11; rounding up keeps a miss of 0.2 from reading as 0 px.
    const std::pair<const char*, float> misses[] = {
        {"left", outer.left - box.left},
        {"top", outer.top - box.top},
        {"right", box.right - outer.right},
        {"bottom", box.bottom - outer.bottom},
    };
    for (const auto& [side, pixels] : misses) {
        if (pixels > 0.0f)
            problems.push_back(node.source + ": object \"" + node.name + "\" of dialog \"" + layout.name +
                               "\" reaches " + std::to_string(static_cast<std::int32_t>(std::ceil(pixels))) +
                               " px past the dialog's box on the " + side);
    }
    // The dialog's box is handed down unchanged, so deeper objects are held against the dialog and
    // not against their direct parent.
    for (const LayoutNode& child : node.children)
        CheckInside(layout, outer, child, problems);
}

// Runs the whole measurement once per font from FontsOf, since each state of a button can wrap
// differently. An object that names no font produces no lines.
void LayoutFitCheck::MeasureText(const Layout& layout, const LayoutNode& node, const std::u16string& text,
                                 const std::string& what, std::vector<std::string>& problems) {
    if (text.empty())
        return;
    const std::string type = LayoutSource::TypeName(node.typeCode);
    const Box box = BoxOf(node);
    const std::int32_t width = Truncated(box.right - box.left);
    const std::int32_t height = Truncated(box.bottom - box.top);
    const bool button = type == "sObjButton";
    const bool list = type == "sObjListbox";
    // A button's label keeps off its rim; a list row holds one line.
    const std::int32_t usableWidth = button ? width - 2 * kButtonRim : width;
    std::int32_t lineSpacing = -1;
    // Only sObjText reads its own spacing; the other types pass on the -1. A value that does not
    // start with a number becomes 0 through atoi.
    if (const std::string* spacing = node.Property("_iLineSpacing"); spacing != nullptr && type == "sObjText")
        lineSpacing = std::atoi(spacing->c_str());
    for (const std::string& fontName : FontsOf(node)) {
        Font* font = FontNamed(fontName);
        // Reported as a problem instead of being skipped, because an unmeasured text could
        // otherwise pass for one that fits. The remaining fonts are still measured.
        if (font == nullptr) {
            problems.push_back(node.source + ": font \"" + fontName + "\" of object \"" + node.name +
                               "\" of layout \"" + layout.name + "\" does not load, so its " + what +
                               " cannot be measured");
            continue;
        }
        Graphics measure(nullptr);
        measure.SetFont(font);
        std::int32_t widest = 0;
        // Wrapping uses the full box width even for a button; the rim counts only in the width
        // test below.
        const std::int32_t textHeight = measure.GetWordWrappedHeight(width, text, lineSpacing, &widest);
        // A word wider than the box is broken inside the word: measure the words themselves.
        std::int32_t longest = widest;
        std::u16string word;
        // Runs one step past the last character so that the final word, which has no separator
        // after it, is measured too.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == u' ' || text[i] == u'\n') {
                longest = std::max(longest, font->GetStringWidth(word));
                word.clear();
            } else {
                word += text[i];
            }
        }
        // A list row must hold the entire text on one line, so its unwrapped width counts, spaces
        // included.
        if (list)
            longest = std::max(longest, font->GetStringWidth(text));
        // For a button 200 wide the usable width is 200 - 2 * 14 = 172, so a longest word of 180
        // is 8 px too wide. Zero or less means it fits.
        const std::int32_t tooWide = longest - usableWidth;
        // Height is not judged for a list, since only the width decides whether the text stays on
        // its row.
        const std::int32_t tooTall = list ? 0 : textHeight - height;
        if (tooWide <= 0 && tooTall <= 0)
            continue;
        std::string how;
        if (tooWide > 0)
            how = std::to_string(tooWide) + " px too wide" +
                  (button ? " (keeping " + std::to_string(kButtonRim) + " px off each side)" : "") +
                  (list ? ", so it wraps onto the next row" : "");
        if (tooTall > 0)
            how += (how.empty() ? "" : ", ") + std::to_string(tooTall) + " px too tall";
        problems.push_back(node.source + ": " + what + " does not fit object \"" + node.name + "\" of layout \"" +
                           layout.name + "\" (" + std::to_string(width) + " x " + std::to_string(height) + ") in " +
                           fontName + ": " + how);
    }
}

// Depends on _sFont and _intNumChar of the edit box; if either is missing or the font does not
// load, the result is empty, which callers must handle.
std::u16string LayoutFitCheck::WidestName(const LayoutNode& nameBox) {
    const std::string* fontName = nameBox.Property("_sFont");
    const std::string* count = nameBox.Property("_intNumChar");
    Font* font = fontName != nullptr ? FontNamed(*fontName) : nullptr;
    if (font == nullptr || count == nullptr)
        return {};
    // W is only the starting candidate. The comparison is strict, so among equally wide characters
    // the first one found stays.
    char16_t widest = u'W';
    for (const char16_t c : NameCharacters()) {
        if (font->GetCharWidth(c) > font->GetCharWidth(widest))
            widest = c;
    }
    // A negative count is raised to 0 before the cast, which would otherwise turn it into an
    // enormous length. A count of "12" with W as the widest gives twelve W's.
    return std::u16string(static_cast<std::size_t>(std::max(0, std::atoi(count->c_str()))), widest);
}

void LayoutFitCheck::MeasureEditBox(const Layout& layout, const LayoutNode& node, std::vector<std::string>& problems) {
    const std::u16string name = WidestName(node);
    const std::string* fontName = node.Property("_sFont");
    if (name.empty() || fontName == nullptr)
        return;
    const Box box = BoxOf(node);
    // A non-empty name proves that WidestName already got this font, so the lookup returns the
    // cached, non-null pointer. Only the width is compared.
    const std::int32_t tooWide = FontNamed(*fontName)->GetStringWidth(name) - Truncated(box.right - box.left);
    if (tooWide > 0)
        problems.push_back(node.source + ": a name of " + std::to_string(name.size()) + " x \"" +
                           Platform::TextConversion::Utf16ToUtf8(name.substr(0, 1)) + "\" does not fit object \"" +
                           node.name + "\" of layout \"" + layout.name + "\" in " + *fontName + ": " +
                           std::to_string(tooWide) + " px too wide");
}

void LayoutFitCheck::CheckShownText(const Layout& layout, const LayoutNode& node, const std::string& key,
                                    const std::string& where, std::vector<std::string>& problems) {
    // Collected apart from the caller's list so that the place is put in front of the new lines
    // only. A missing key gives an empty text, which MeasureText ignores.
    std::vector<std::string> found;
    MeasureText(layout, node, Text(key), "text \"" + key + "\"", found);
    for (std::string& problem : found)
        problems.push_back(where + ": " + problem);
}

void LayoutFitCheck::CheckShownName(const Layout& layout, const LayoutNode& node, const LayoutNode& nameBox,
                                    const std::string& key, const std::string& where,
                                    std::vector<std::string>& problems) {
    const std::u16string name = WidestName(nameBox);
    // Unlike MeasureEditBox, an empty name is reported here, because the caller explicitly asked
    // for this check.
    if (name.empty())
        return problems.push_back(where + ": object \"" + nameBox.name + "\" gives no name length or font");
    // The name stands for "%s" in the text, or after it.
    std::u16string text = name;
    if (!key.empty()) {
        text = Text(key);
        // Only the first placeholder is filled. With the name WWW, "Hi %s!" becomes "Hi WWW!", and
        // a text "Player" without one becomes "Player WWW".
        const std::size_t at = text.find(u"%s");
        if (at != std::u16string::npos)
            text.replace(at, 2, name);
        else
            text += u" " + name;
    }
    std::vector<std::string> found;
    MeasureText(layout, node, text,
                std::string(key.empty() ? "" : "text \"" + key + "\" with ") + "a name of " +
                    std::to_string(name.size()) + " x \"" + Platform::TextConversion::Utf16ToUtf8(name.substr(0, 1)) +
                    "\"",
                found);
    for (std::string& problem : found)
        problems.push_back(where + ": " + problem);
}

} // namespace Orvel::Data
