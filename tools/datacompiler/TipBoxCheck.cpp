/*
 * Checks where a tutorial step's message box ends up. ReadStep fills a Step from INI text through
 * IniValue, Measure has the tutorial's own layout turn it into a Box, and Check writes a line for
 * each conflict with the dialog. PanelBox works out a rectangle of the kind Check takes for the
 * panel. No state is kept between calls; problem lines are appended to the caller's list, so one
 * list can collect several steps.
 */
#include "tools/datacompiler/TipBoxCheck.h"

#include "engine/files/ImageLibImage.h"
#include "game/level/cTutorialLettering.h"
#include "game/level/cTutorialMessage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Orvel::Data {

namespace {

// A pixel of the panel itself: at least half opaque; the drop shadow is a fainter black.
constexpr std::uint32_t kPanelAlpha = 128;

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
    // strtol stops at the first other character, so "12px" gives 12. A number beyond the range of
    // long comes back as its limit, which the clamp turns into 100000 or -100000.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp(value, -100000L, 100000L));
}

} // namespace

// The text is scanned from the top on each call and the first match wins, so a later duplicate of
// a key has no effect. Sections of the same name act as one.
std::string TipBoxCheck::IniValue(const std::string& iniText, const std::string& section, const std::string& key) {
    std::istringstream in(iniText);
    const std::string wantedSection = IniLower(section);
    const std::string wantedKey = IniLower(key);
    std::string current;
    for (std::string line; std::getline(in, line);) {
        line = IniTrim(line);
        if (line.empty() || line.front() == ';')
            continue;
        // A lone "[" fails the second test, so a header has at least two characters and size() - 2
        // cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            current = IniLower(IniTrim(line.substr(1, line.size() - 2)));
            continue;
        }
        // The first equals sign splits the line, so a value may hold more of them: "text=a=b"
        // gives "a=b".
        const std::size_t equals = line.find('=');
        if (current == wantedSection && equals != std::string::npos &&
            IniLower(IniTrim(line.substr(0, equals))) == wantedKey)
            return IniTrim(line.substr(equals + 1));
    }
    return {};
}

TipBoxCheck::Step TipBoxCheck::ReadStep(const std::string& iniText) {
    Step step;
    step.next = IniInteger(IniValue(iniText, "main", "next")) != 0;
    step.textKey = IniValue(iniText, "message0", "text");
    step.x = IniInteger(IniValue(iniText, "message0", "x"));
    step.y = IniInteger(IniValue(iniText, "message0", "y"));
    step.width = IniInteger(IniValue(iniText, "message0", "sx"));
    return step;
}

TipBoxCheck::Box TipBoxCheck::Measure(const Step& step, const cTutorialImages& images, LayoutFitCheck& fit) {
    const cTutorialLettering lettering{fit.FontNamed("FONT_GENERAL"), fit.FontNamed("FONT_TEXT"),
                                       fit.Text("txtSkipTutorial"), fit.Text("tutNext"), fit.Text("tutNextFirst")};
    cTutorialMessage message;
    message.Layout(fit.Text(step.textKey), step.x, step.y, step.width, images, lettering, step.next);
    // The button may hang below the box: with mY 100, mHeight 80 and a button from 170 to 200,
    // bottom is 200 and the height returned is 100 instead of 80.
    const std::int32_t bottom = message.mButtonShown
                                    ? std::max(message.mY + message.mHeight, message.mButtonY + message.mButtonHeight)
                                    : message.mY + message.mHeight;
    // Where the step file puts it: the game moves a box that would leave the screen onto it,
    // which would hide the step's own fault here.
    return Box{step.x, step.y, message.mWidth, bottom - message.mY};
}

LayoutFitCheck::Box TipBoxCheck::PanelBox(const LayoutNode& panel, const ImageLib::Image* picture) {
    const LayoutFitCheck::Box object = LayoutFitCheck::BoxOf(panel);
    if (picture == nullptr || picture->GetBits() == nullptr || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        return object;
    const std::int32_t w = picture->GetWidth();
    const std::int32_t h = picture->GetHeight();
    // The bounds start inside out, so the first panel pixel sets all four; with no such pixel,
    // right stays at or below left and the object's own box is returned.
    std::int32_t left = w;
    std::int32_t top = h;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    const std::uint32_t* bits = picture->GetBits();
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            if ((bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] >> 24) >=
                kPanelAlpha) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    if (right <= left || bottom <= top)
        return object;
    // right and bottom lie one past the last panel pixel. An object from 50 to 250 with a picture
    // 100 wide has sx 2, so panel pixels 10 to 89 become 70 to 230.
    const float sx = (object.right - object.left) / static_cast<float>(w);
    const float sy = (object.bottom - object.top) / static_cast<float>(h);
    return {object.left + static_cast<float>(left) * sx, object.top + static_cast<float>(top) * sy,
            object.left + static_cast<float>(right) * sx, object.top + static_cast<float>(bottom) * sy};
}

void TipBoxCheck::Check(const Box& box, const std::string& where, const Area& panel, const std::vector<Area>& keepClear,
                        std::vector<std::string>& problems) {
    const auto left = static_cast<float>(box.x);
    const auto top = static_cast<float>(box.y);
    const auto right = static_cast<float>(box.x + box.width);
    const auto bottom = static_cast<float>(box.y + box.height);
    const std::string tip = where + ": the tip box " + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                            std::to_string(box.width) + "x" + std::to_string(box.height);
    const LayoutFitCheck::Box& outer = panel.box;
    // Each distance is positive only where the box passes that edge. A box touching the edge gives
    // 0 and is accepted; one 0.25 past it is rounded up and reported as 1.
    const std::pair<const char*, float> misses[] = {
        {"left", outer.left - left},
        {"top", outer.top - top},
        {"right", right - outer.right},
        {"bottom", bottom - outer.bottom},
    };
    for (const auto& [side, pixels] : misses) {
        if (pixels > 0.0f)
            problems.push_back(tip + " reaches " + std::to_string(static_cast<std::int32_t>(std::ceil(pixels))) +
                               " px past " + panel.what + " on the " + side);
    }
    for (const Area& area : keepClear) {
        const LayoutFitCheck::Box& other = area.box;
        // Strict comparisons let the box touch an area: one that ends at 300 does not cover an
        // area that starts at 300.
        if (left < other.right && other.left < right && top < other.bottom && other.top < bottom)
            problems.push_back(tip + " covers " + area.what);
    }
}

} // namespace Orvel::Data
