/*
 * Loads animation templates from text files into one global table and looks them up by name.
 * ScanAnimationFiles fills the table with names, then LoadAnimationFile splits a file into lines
 * and ApplyAnimationLines maps the key=value pairs onto the animation. Key lines go through
 * ParseKeyString, which pulls numbers out of terms such as "c(128)" with GetKeyArgument. A scan
 * has to run before lookups can find a file's animation, and a new scan replaces the table's
 * contents.
 */
#include "game/objects/AnimationFiles.h"

#include "engine/files/PakInterface.h"
#include "game/objects/TextNumbers.h"
#include "game/objects/sTextLines.h"
#include "platform/PathResolver.h"

#include <numbers>

// FindAnimationTemplate hands out pointers into this vector, so a new scan or another change to
// its size can leave them dangling.
std::vector<sAnimation> gAnimationTable;

namespace {

constexpr std::string_view kAnimationFolder = "data\\animations\\";
constexpr std::string_view kAnimationExtension = ".atxt";
float FloatArgument(std::string_view text, std::string_view name, std::size_t index, float absent) {
    const std::string argument = GetKeyArgument(text, name, index);
    return argument.empty() ? absent : Orvel::TextToFloat(argument);
}

// Takes coordinates in pairs until both of a pair are empty: eight arguments give four points. A
// path with fewer than four points is dropped as a whole.
void ReadPath(sAnimKey& key, std::string_view text) {
    for (std::size_t i = 0;; i += 2) {
        const std::string x = GetKeyArgument(text, "in", i);
        const std::string y = GetKeyArgument(text, "in", i + 1);
        if (x.empty() && y.empty())
            break;
        AddPathPoint(key.path, {Orvel::TextToFloat(x), Orvel::TextToFloat(y)});
    }
    if (key.path.points.size() < 4)
        key.path = {};
}

} // namespace

// Scans from the opening bracket, collecting characters until a comma or ")" closes the current
// argument. For "s(2,3)" index 1 gives "3", while index 2 reaches ")" and gives an empty string,
// as does an argument cut off before its closing bracket.
std::string GetKeyArgument(std::string_view text, std::string_view name, std::size_t index) {
    const std::string term = std::string(name) + "(";
    const std::size_t at = text.find(term);
    if (at == std::string_view::npos)
        return {};
    std::size_t argument = 0;
    std::string collected;
    for (std::size_t i = at + term.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == ')') {
            if (argument == index)
                return collected;
            if (c == ')')
                return {};
            ++argument;
            collected.clear();
        } else if (c != '(') {
            collected.push_back(c);
        }
    }
    return {};
}

void ParseKeyString(sAnimKey& key, std::string_view text) {
    key.cornerMode = false;
    key.cosineEasing = false;
    key.path = {};
    // Whole degrees are turned into radians: "r(90)" becomes about 1.571.
    key.rotation =
        static_cast<float>(Orvel::TextToInt(GetKeyArgument(text, "r", 0))) * std::numbers::pi_v<float> / 180.0f;
    key.cosineEasing = GetKeyArgument(text, "icos", 0) == "1";
    // Corner mode is chosen by a non-empty first "v" argument. Corner k takes arguments 2k and
    // 2k+1, so corner 3 uses 6 and 7.
    if (!GetKeyArgument(text, "v", 0).empty()) {
        key.cornerMode = true;
        for (std::size_t k = 0; k < 4; ++k)
            key.cornerOffsets[k] = {FloatArgument(text, "v", 2 * k, 0.0f), FloatArgument(text, "v", 2 * k + 1, 0.0f)};
    } else {
        key.scaleX = FloatArgument(text, "s", 0, 1.0f);
        key.scaleY = FloatArgument(text, "s", 1, 1.0f);
        key.translationX = FloatArgument(text, "t", 0, 0.0f);
        key.translationY = FloatArgument(text, "t", 1, 0.0f);
        ReadPath(key, text);
    }
    // Missing colour parts default to 255: "c(128)" sets alpha to 128 and leaves the colours full.
    key.alpha = FloatArgument(text, "c", 0, 255.0f);
    key.red = FloatArgument(text, "c", 1, 255.0f);
    key.green = FloatArgument(text, "c", 2, 255.0f);
    key.blue = FloatArgument(text, "c", 3, 255.0f);
    key.pivotX = FloatArgument(text, "pp", 0, 0.0f);
    key.pivotY = FloatArgument(text, "pp", 1, 0.0f);
}

std::int32_t AnimationTypeFromText(std::string_view text) {
    if (text == "CIRCLE")
        return 2;
    if (text == "PING_PONG")
        return 3;
    return 1;
}

void ApplyAnimationLines(sAnimation& animation, const std::vector<std::string>& lines) {
    // One key is reused for the whole file, so a corner-mode key inherits scale and translation
    // from the key line before it: "s(2,2)" followed by a "v(...)" key keeps scale 2.
    sAnimKey working;
    for (const std::string& line : lines) {
        std::string value;
        const std::string key = SplitKeyValue(line, '=', value);
        if (key.empty())
            continue;
        if (key == "keys") {
            animation.keyCount = Orvel::TextToInt(value);
        } else if (key == "rate") {
            animation.rate = Orvel::TextToInt(value);
        } else if (key == "type") {
            animation.type = AnimationTypeFromText(value);
        } else if (key == "time_wait_rnd") {
            animation.randomWait = true;
            animation.waitTime = Orvel::TextToFloat(value);
        } else if (key == "time_wait") {
            animation.randomWait = false;
            animation.waitTime = Orvel::TextToFloat(value);
        } else if (key.starts_with("key_")) {
            ParseKeyString(working, value);
            // Key names count frames from 1, the stored keys from 0: "key_1" is frame 0.
            working.frame = Orvel::TextToInt(std::string_view(key).substr(4)) - 1;
            animation.keys.push_back(working);
        } else if (key == "effBegin") {
            animation.effBeginName = value;
        } else if (key == "effPlayed") {
            animation.effPlayedName = value;
        } else if (key == "effEnd") {
            animation.effEndName = value;
        } else if (key == "sound_begin") {
            animation.soundBeginName = value;
        } else if (key == "sound_end") {
            animation.soundEndName = value;
        }
    }
}

void LoadAnimationFile(sAnimation& animation) {
    sTextLines lines;
    const std::string path = std::string(kAnimationFolder) + animation.name + std::string(kAnimationExtension);
    if (!LoadLines(path, lines, nullptr))
        return;
    ApplyAnimationLines(animation, lines.lines);
}

void ScanAnimationFiles() {
    gAnimationTable.clear();
    const std::string pattern = std::string(kAnimationFolder) + "*" + std::string(kAnimationExtension);
    for (const Orvel::Platform::FolderEntry& entry : Orvel::PakRealFileResolver().Find(pattern)) {
        // The length test keeps the subtraction below from wrapping; "run.atxt" has 8 characters,
        // less 5 leaves "run".
        if (entry.isFolder || entry.name.size() < kAnimationExtension.size())
            continue;
        sAnimation animation;
        animation.name = entry.name.substr(0, entry.name.size() - kAnimationExtension.size());
        gAnimationTable.push_back(std::move(animation));
    }
    for (sAnimation& animation : gAnimationTable)
        LoadAnimationFile(animation);
}

const sAnimation* FindAnimationTemplate(std::string_view name) {
    for (const sAnimation& animation : gAnimationTable) {
        if (animation.name == name)
            return &animation;
    }
    return nullptr;
}
