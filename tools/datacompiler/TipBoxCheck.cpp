#include "tools/datacompiler/TipBoxCheck.h"

#include "tools/datacompiler/LayoutFitCheck.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Orvel::Data {

namespace {

// The tutorial's measures of its message box: the text under the top edge, the margins beside
// it, the room under it without a Next button; with one, the row of the skip box and the button.
constexpr std::int32_t kTextTop = 60;
constexpr std::int32_t kTextMargins = 60;
constexpr std::int32_t kPlainRoom = 110;
constexpr std::int32_t kRowGap = 24;
constexpr std::int32_t kRowInset = 16;
constexpr std::int32_t kRowSpacing = 8;
constexpr std::int32_t kRowFoot = 14;

std::string IniLower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string IniTrim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The INI reader's integer: leading digits with a sign, 0 when there are none, kept to the range
// the tutorial keeps screen positions in.
std::int32_t IniInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp(value, -100000L, 100000L));
}

} // namespace

TipBoxCheck::Step TipBoxCheck::ReadStep(const std::string& iniText) {
    std::istringstream in(iniText);
    std::string section;
    Step step;
    for (std::string line; std::getline(in, line);) {
        line = IniTrim(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = IniLower(IniTrim(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = IniLower(IniTrim(line.substr(0, equals)));
        const std::string value = IniTrim(line.substr(equals + 1));
        if (section == "main" && key == "next")
            step.next = IniInteger(value) != 0;
        else if (section == "message0" && key == "text")
            step.textKey = value;
        else if (section == "message0" && key == "x")
            step.x = IniInteger(value);
        else if (section == "message0" && key == "y")
            step.y = IniInteger(value);
        else if (section == "message0" && key == "sx")
            step.width = IniInteger(value);
    }
    return step;
}

TipBoxCheck::Box TipBoxCheck::Measure(const Step& step, const Pictures& pictures, LayoutFitCheck& fit) {
    Font* general = fit.FontNamed("FONT_GENERAL");
    Font* text = fit.FontNamed("FONT_TEXT");
    const std::int32_t skipWidth =
        (text != nullptr ? text->GetStringWidth(fit.Text("txtSkipTutorial")) : 0) + pictures.skipBox.width;
    const std::int32_t skipHeight = pictures.skipBox.height;
    const Box& button = pictures.button;
    std::int32_t width = std::max(step.width, pictures.cornerUpRight.width + pictures.cornerUpLeft.width);
    width = std::max({width, skipWidth + kTextMargins, button.width});
    if (step.next)
        width = std::max(width, skipWidth + kRowSpacing + button.width + 2 * kRowInset);
    std::int32_t textHeight = 0;
    if (general != nullptr) {
        Graphics measure(nullptr);
        measure.SetFont(general);
        textHeight = measure.GetWordWrappedHeight(width - kTextMargins, fit.Text(step.textKey));
    }
    const std::int32_t frameHeight = pictures.cornerDownLeft.height + pictures.cornerUpLeft.height;
    std::int32_t height = std::max(skipHeight + textHeight + kPlainRoom, frameHeight);
    if (step.next) {
        const std::int32_t rowHeight = std::max(skipHeight, button.height);
        height = std::max(kTextTop + textHeight + kRowGap + rowHeight + kRowFoot, frameHeight);
    }
    return Box{step.x, step.y, width, height};
}

void TipBoxCheck::Check(const Box& box, const std::string& where, const Layout& layout, const LayoutNode& panel,
                        const std::vector<const LayoutNode*>& keepClear, std::vector<std::string>& problems) {
    const auto left = static_cast<float>(box.x);
    const auto top = static_cast<float>(box.y);
    const auto right = static_cast<float>(box.x + box.width);
    const auto bottom = static_cast<float>(box.y + box.height);
    const std::string tip = where + ": the tip box " + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                            std::to_string(box.width) + "x" + std::to_string(box.height);
    const LayoutFitCheck::Box outer = LayoutFitCheck::BoxOf(panel);
    const std::pair<const char*, float> misses[] = {
        {"left", outer.left - left},
        {"top", outer.top - top},
        {"right", right - outer.right},
        {"bottom", bottom - outer.bottom},
    };
    for (const auto& [side, pixels] : misses) {
        if (pixels > 0.0f)
            problems.push_back(tip + " reaches " + std::to_string(static_cast<std::int32_t>(std::ceil(pixels))) +
                               " px past object \"" + panel.name + "\" of dialog \"" + layout.name + "\" on the " +
                               side);
    }
    for (const LayoutNode* node : keepClear) {
        const LayoutFitCheck::Box other = LayoutFitCheck::BoxOf(*node);
        if (left < other.right && other.left < right && top < other.bottom && other.top < bottom)
            problems.push_back(tip + " covers object \"" + node->name + "\" of dialog \"" + layout.name + "\"");
    }
}

} // namespace Orvel::Data
