#pragma once

#include "tools/datacompiler/DescriptionData.h"

#include "engine/fonts/StandaloneFontHost.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvel {
class Font;
}

namespace Orvel::Data {

// Measures what the layouts show as the game draws it: every text of a layout object in the
// font the object writes it in, against the object's box, and every object of a dialog
// against the dialog's box. Fonts are the manifest's image fonts, read on first use through
// the pak file functions the caller has published. Each misfit is one problem line naming the
// text key, the layout, the object and by how many pixels it misses.
class LayoutFitCheck {
public:
    // fontPaths: manifest font id ("FONT_GENERAL") -> descriptor path; texts: key -> UTF-8 text.
    LayoutFitCheck(std::map<std::string, std::string> fontPaths, std::map<std::string, std::string> texts);
    ~LayoutFitCheck();
    LayoutFitCheck(const LayoutFitCheck&) = delete;
    LayoutFitCheck& operator=(const LayoutFitCheck&) = delete;

    // Pixels a button's label keeps from each side of the button: its picture's rim.
    static constexpr std::int32_t kButtonRim = 14;

    // The texts the layout's objects name (_keyText) and, for a dialog ("dlg..."), the boxes of
    // its objects.
    void CheckLayout(const Layout& layout, std::vector<std::string>& problems);
    // A text the game puts into the object itself.
    void CheckShownText(const Layout& layout, const LayoutNode& node, const std::string& key, const std::string& where,
                        std::vector<std::string>& problems);
    // The object shows a player's name, alone or in the text of the key (for "%s", or after
    // it): with the widest name the edit box takes it must fit.
    void CheckShownName(const Layout& layout, const LayoutNode& node, const LayoutNode& nameBox, const std::string& key,
                        const std::string& where, std::vector<std::string>& problems);

    // The widest text of `count` characters the edit box accepts, in its font; empty when its
    // font does not load.
    std::u16string WidestName(const LayoutNode& nameBox);

    struct Box {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
    };
    // The bounds of the object's quad.
    static Box BoxOf(const LayoutNode& node);
    // The manifest's font of the id, read on first use; null when it does not load.
    Font* FontNamed(const std::string& id);
    // The text of the key as the game shows it; empty when missing.
    std::u16string Text(const std::string& key) const;

private:
    void CheckNode(const Layout& layout, const LayoutNode& node, std::vector<std::string>& problems);
    void CheckInside(const Layout& layout, const Box& outer, const LayoutNode& node,
                     std::vector<std::string>& problems);
    // The text in each font the object writes it in; `what` names the text in the lines.
    void MeasureText(const Layout& layout, const LayoutNode& node, const std::u16string& text, const std::string& what,
                     std::vector<std::string>& problems);
    void MeasureEditBox(const Layout& layout, const LayoutNode& node, std::vector<std::string>& problems);

    std::map<std::string, std::string> mFontPaths;
    std::map<std::string, std::string> mTexts;
    StandaloneFontHost mFontHost;
    std::map<std::string, std::unique_ptr<Font>> mFonts; // null: the font does not load
};

} // namespace Orvel::Data
