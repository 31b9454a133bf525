/*
 * Checks compiled game data against what the game will ask for: layouts, texts, resource pictures,
 * the manifest, lists of requirements and the two built files. A finding becomes a line through
 * Problem or Missing and the checking goes on, so one run can list many faults. File lookups share
 * one path resolver and one pak interface, which stays published globally while a DataCheck lives.
 * CheckManifest collects the font and sound ids and the font paths that requirements, layout nodes
 * and text measuring rely on, so it has to run before those. Looked-up paths are remembered for
 * CheckCrowdedFolders, which is of use only after the other checks.
 */
#include "tools/datacompiler/DataCheck.h"

#include "tools/datacompiler/LayoutSource.h"
#include "tools/datacompiler/XmlDocument.h"

#include "engine/files/ImageFiles.h"
#include "engine/files/ImageLibImage.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/FileHelpers.h"
#include "game/objects/TextTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Orvel::Data {

namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char may hold for letters beyond ASCII.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The carriage return is among the blanks because lines are split at the newline only, so files
// with Windows line ends keep one at the end of each line.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    // Text of blanks only must leave here: substr with a start of npos would throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The part of a path before its extension (the dot and what follows go).
std::string WithoutExtension(const std::string& path) {
    // A dot counts only after the last separator, of either kind: "a.b/pic.tga" gives "a.b/pic",
    // while "a.b/pic" stays whole.
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("\\/");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return path;
    return path.substr(0, dot);
}

} // namespace

DataCheck::DataCheck(const DescriptionData& data, const std::vector<std::pair<std::string, std::string>>& texts,
                     const std::filesystem::path& root, std::size_t maxSpellings)
    : mData(data), mResolver(root, maxSpellings) {
    // emplace does not overwrite, so of two texts with the same key the first one stays.
    for (const auto& [key, text] : texts)
        mTexts.emplace(key, text);
    for (const ResourceRecord& record : data.resources)
        mResourceKeys.insert(record.key);
    // The pak interface gets the resolver before it opens the archive. An archive that does not
    // resolve is no problem, as loose files can hold the data; only one that is there but
    // unreadable is reported.
    mPak.SetResolver(&mResolver);
    // The game reads its archive first and loose files after it: so does the check.
    if (mResolver.Resolve(kArchive) && !mPak.AddPakFile(kArchive))
        Problem(std::string("the archive \"") + kArchive + "\" cannot be read");
    // From here on the global pak functions work on this check's interface. The one published
    // before is kept for the destructor.
    mPreviousPak = PublishPakInterface(&mPak);
}

// Puts back the interface found at construction. Two checks alive at once must therefore end in
// reverse order of their making, or the global pointer would be left on one that is gone.
DataCheck::~DataCheck() {
    PublishPakInterface(mPreviousPak);
}

void DataCheck::Missing(const std::string& path, std::string problem) {
    // The game cannot find anything below a folder whose spellings are more than it follows:
    // one line names the folder, as the game's one message does.
    if (const std::optional<Platform::PathResolver::Crowd> crowd = mResolver.CrowdOn(path)) {
        // Only the first miss below such a folder gives a line. Later ones return without a word,
        // and the caller's own problem text is dropped in both cases.
        if (crowd->firstReport)
            Problem(crowd->Message());
        return;
    }
    Problem(std::move(problem));
}

// The path is noted before loading, so failed and successful lookups both reach
// CheckCrowdedFolders.
std::unique_ptr<ImageLib::Image> DataCheck::LoadPicture(const std::string& path) const {
    mLookedUp.insert(path);
    return LoadImageFile(path);
}

// Missing deals only with paths that failed. This pass asks about each path looked up, found or
// not, and firstReport keeps a folder from being named again.
void DataCheck::CheckCrowdedFolders() {
    for (const std::string& path : mLookedUp) {
        const std::optional<Platform::PathResolver::Crowd> crowd = mResolver.CrowdOn(path, false);
        if (crowd && crowd->firstReport)
            Problem(crowd->Message());
    }
}

// The archive's directory is keyed by normalized paths, so the name is normalized before the
// lookup. A loose path must be a regular file: a folder of that name does not count.
bool DataCheck::FileExists(const std::string& path) const {
    mLookedUp.insert(path);
    if (mPak.Directory().contains(NormalizePakPath(path)))
        return true;
    const auto found = mResolver.Resolve(path);
    return found && std::filesystem::is_regular_file(*found);
}

// The sound manager takes a sound's name without an extension and adds each one it reads, so
// "click.wav" in the manifest looks for "click.wav.wav" and the game fails to load it.
bool DataCheck::SoundExists(const std::string& path) const {
    // Stops at the first extension that exists. Each try goes through FileExists, so the names
    // with the extension added are the ones noted as looked up.
    return std::ranges::any_of(std::initializer_list<const char*>{".wav", ".ogg", ".au", ".mp3"},
                               [&](const char* extension) { return FileExists(path + extension); });
}

// On a false return before reading, the caller's text is left untouched. An empty file is a
// success with empty text.
bool DataCheck::ReadText(const std::string& path, std::string& text) const {
    if (!FileExists(path))
        return false;
    // Through the published pak functions (the check's own interface), as the game reads it.
    const PakFilePtr file(PakOpenFile(path, "rb"));
    if (file == nullptr)
        return false;
    text.clear();
    char buffer[4096];
    // Reads until a call returns 0: a file of 10000 bytes comes as 4096, 4096 and 1808 bytes, then
    // 0.
    for (std::size_t read = 0; (read = PakRead(buffer, 1, sizeof buffer, file.get())) > 0;)
        text.append(buffer, read);
    return true;
}

// Case and blanks inside the brackets do not matter: "[ Button ]" matches "button". A file that
// cannot be read gives false just like a missing section, so callers that want to tell the two
// apart test for the file first.
bool DataCheck::IniHasSection(const std::string& path, const std::string& section) const {
    std::string text;
    if (!ReadText(path, text))
        return false;
    std::istringstream in(text);
    const std::string wanted = Lower(section);
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        // The size test comes first because front and back are undefined on an empty line.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']' &&
            Lower(Trim(line.substr(1, line.size() - 2))) == wanted)
            return true;
    }
    return false;
}

// Walks the tree depth first with its own stack, the root included. The pointer returned leads
// into the layout and holds only while that is unchanged.
const LayoutNode* DataCheck::FindNode(const Layout& layout, const std::string& name) {
    std::vector<const LayoutNode*> pending{&layout.root};
    while (!pending.empty()) {
        const LayoutNode* node = pending.back();
        pending.pop_back();
        if (node->name == name)
            return node;
        // Pushed in reverse so that the first child is taken off first. Where a name occurs twice,
        // the node that comes first in the tree is the one found.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.push_back(&*it);
    }
    return nullptr;
}

// Reports whatever is missing itself, so a caller only has to stop on null. The layout comes back
// through the last parameter and is never null when a node is returned.
const LayoutNode* DataCheck::NeedNode(const std::string& layoutName, const std::string& name, const std::string& where,
                                      const Layout*& layout) {
    layout = mData.FindLayout(layoutName);
    if (layout == nullptr) {
        Problem(where + ": layout \"" + layoutName + "\" is missing");
        return nullptr;
    }
    const LayoutNode* node = FindNode(*layout, name);
    if (node == nullptr)
        Problem(where + ": layout \"" + layoutName + "\" has no object \"" + name + "\"");
    return node;
}

// Made on first use and then kept, because it needs the font paths that reading the manifest
// collects. Asking for it before CheckManifest would create it while there are none.
LayoutFitCheck& DataCheck::Fit() {
    if (mFit == nullptr)
        mFit = std::make_unique<LayoutFitCheck>(mFontPaths, mTexts);
    return *mFit;
}

void DataCheck::CheckObject(const std::string& layoutName, const std::string& name, const std::string& type,
                            const std::string& where) {
    const Layout* layout = mData.FindLayout(layoutName);
    if (layout == nullptr)
        return Problem(where + ": layout \"" + layoutName + "\" is missing");
    const LayoutNode* node = FindNode(*layout, name);
    if (node == nullptr)
        return Problem(where + ": layout \"" + layoutName + "\" has no object \"" + name + "\" (" + type + ")");
    // The type is compared by the name LayoutSource gives the node's type code; "any" accepts
    // every type and asks only that the object exists.
    const std::string actual = LayoutSource::TypeName(node->typeCode);
    if (type != "any" && actual != type)
        Problem(where + ": object \"" + name + "\" of layout \"" + layoutName + "\" is a " + actual + ", not a " +
                type);
}

// One requirement to a line: a kind, then its words, parted by blanks, so no word can contain a
// space. Empty lines and lines starting with # are skipped.
void DataCheck::CheckRequirements(std::string_view text, const std::string& file) {
    std::istringstream lines{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before the skipping, so the number in a message is the line's true place in the
        // file.
        ++number;
        line = Trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = file + ":" + std::to_string(number);
        std::istringstream words(line);
        std::string kind;
        std::vector<std::string> args;
        words >> kind;
        for (std::string word; words >> word;)
            args.push_back(word);
        // Reports a wrong number of words itself and returns false, which sends the line on
        // through the remaining branches of the chain below.
        const auto needs = [&](std::size_t count) {
            if (args.size() == count)
                return true;
            Problem(where + ": \"" + kind + "\" takes " + std::to_string(count) + " words");
            return false;
        };
        // A known kind with a wrong word count fails its branch and runs on to the last one. That
        // is why the last branch lists the known kinds again: without the list the line would also
        // be called unknown. A new kind has to be added in both places.
        if (kind == "layout" && needs(1)) {
            if (mData.FindLayout(args[0]) == nullptr)
                Problem(where + ": layout \"" + args[0] + "\" is missing");
        } else if (kind == "object" && needs(3)) {
            CheckObject(args[0], args[1], args[2], where);
        } else if (kind == "text" && needs(1)) {
            if (!mTexts.contains(args[0]))
                Problem(where + ": text \"" + args[0] + "\" is missing");
        } else if (kind == "resource" && needs(1)) {
            if (!mResourceKeys.contains(args[0]))
                Problem(where + ": resource \"" + args[0] + "\" is missing from the resource list");
        } else if (kind == "file" && needs(1)) {
            if (!FileExists(args[0]))
                Missing(args[0], where + ": file \"" + args[0] + "\" is missing");
        } else if ((kind == "font" || kind == "sound") && needs(1)) {
            // Manifest ids are stored under the element name, hence the capital letter. Without a
            // manifest the message says so, instead of calling each font or sound missing.
            const char* manifestKind = kind == "font" ? "Font" : "Sound";
            if (!mManifestRead)
                Problem(where + ": no resource manifest was read to find " + kind + " \"" + args[0] + "\" in");
            else if (!mManifestIds[manifestKind].contains(args[0]))
                Problem(where + ": " + kind + " \"" + args[0] + "\" is missing from the resource manifest");
        } else if (kind == "ini" && needs(2)) {
            // The file is tested apart from the section, because IniHasSection returns false for
            // both.
            if (!FileExists(args[0]))
                Missing(args[0], where + ": INI file \"" + args[0] + "\" is missing");
            else if (!IniHasSection(args[0], args[1]))
                Problem(where + ": INI file \"" + args[0] + "\" has no section [" + args[1] + "]");
        } else if (kind == "shows" && needs(3)) {
            const Layout* layout = nullptr;
            if (const LayoutNode* node = NeedNode(args[0], args[1], where, layout)) {
                if (!mTexts.contains(args[2]))
                    Problem(where + ": text \"" + args[2] + "\" is missing");
                else
                    Fit().CheckShownText(*layout, *node, args[2], where, mProblems);
            }
        } else if (kind == "name" && (args.size() == 5 || needs(4))) {
            // Takes four words, or five with an extra last one. The size of 5 is tested first, so
            // needs(4) speaks up only for other counts: three words give "takes 4 words".
            const Layout* layout = nullptr;
            const Layout* boxLayout = nullptr;
            // Both objects are looked up before either is tested, so one run reports both if both
            // are missing.
            const LayoutNode* node = NeedNode(args[0], args[1], where, layout);
            const LayoutNode* box = NeedNode(args[2], args[3], where, boxLayout);
            if (node != nullptr && box != nullptr)
                Fit().CheckShownName(*layout, *node, *box, args.size() == 5 ? args[4] : "", where, mProblems);
        } else if (kind == "tip") {
            // Three words are enough; the list of objects to keep clear may be empty.
            if (args.size() < 3)
                Problem(where + ": \"tip\" takes a step file, a layout, a panel object and the objects to keep clear");
            else
                CheckTip(args, where);
        } else if (kind != "layout" && kind != "object" && kind != "text" && kind != "resource" && kind != "file" &&
                   kind != "font" && kind != "sound" && kind != "ini" && kind != "shows" && kind != "name") {
            Problem(where + ": unknown requirement \"" + kind + "\"");
        }
    }
}

const cTutorialImages* DataCheck::TutorialPictures(const std::string& where) {
    // The pictures are loaded once for all tips.
    if (mTutorialPictures)
        return &*mTutorialPictures;
    // A failure is remembered too, so the missing picture gives one line, at the first tip that
    // needs it, and later tips get null without another.
    if (mTutorialPicturesMissing)
        return nullptr;
    // Those the box is laid out with, in the rows the game database cuts them into; a picture
    // measured is a blank one of its size.
    const std::pair<const char*, std::int32_t> wanted[] = {
        {"corner_up_left", 1}, {"corner_up_right", 1}, {"corner_down_left", 1}, {"skip_box", 2}, {"button", 3},
    };
    // Filled locally and moved to the member only when all the pictures have loaded, so a failure
    // halfway leaves no partial set behind.
    std::vector<std::unique_ptr<MemoryImage>> store;
    for (const auto& [name, rows] : wanted) {
        const std::string path = std::string("data/images/tutorial/") + name + ".tga";
        const auto picture = LoadPicture(path);
        if (picture == nullptr) {
            mTutorialPicturesMissing = true;
            Missing(path, where + ": picture \"" + path + "\" is missing or unreadable, so no tip box can be measured");
            return nullptr;
        }
        auto& blank = store.emplace_back(std::make_unique<MemoryImage>());
        blank->InitEmpty(picture->GetWidth(), picture->GetHeight());
        blank->mCelRows = rows;
    }
    mTutorialPictureStore = std::move(store);
    cTutorialImages images;
    // The indexes follow the order of the wanted list above; a change there must be carried over
    // here. The pointers belong to mTutorialPictureStore, which has to stay as it is while the set
    // is in use.
    images.cornerUpLeft = mTutorialPictureStore[0].get();
    images.cornerUpRight = mTutorialPictureStore[1].get();
    images.cornerDownLeft = mTutorialPictureStore[2].get();
    images.skipBox = mTutorialPictureStore[3].get();
    images.button = mTutorialPictureStore[4].get();
    mTutorialPictures = images;
    return &*mTutorialPictures;
}

TipBoxCheck::Area DataCheck::PanelArea(const Layout& layout, const LayoutNode& panel) {
    std::unique_ptr<ImageLib::Image> picture;
    // The picture stays null when the panel names none or no record has its key, and PanelBox is
    // then given null. The loop does not stop at a match, so the last record with the key decides.
    if (const std::string* key = panel.Property("_keyImg")) {
        for (const ResourceRecord& record : mData.resources)
            if (record.key == *key)
                picture = LoadPicture(WithoutExtension(record.path));
    }
    return {"object \"" + panel.name + "\" of dialog \"" + layout.name + "\"",
            TipBoxCheck::PanelBox(panel, picture.get())};
}

// Takes two forms: the name of an object in the tip's own layout, or "picture:" with an INI file
// and its sections for something placed by an INI file. False means the problem is already
// reported and area was not filled.
bool DataCheck::KeepClearArea(const std::string& name, const std::string& layoutName, const std::string& where,
                              TipBoxCheck::Area& area) {
    if (!name.starts_with("picture:")) {
        const Layout* layout = nullptr;
        const LayoutNode* node = NeedNode(layoutName, name, where, layout);
        if (node == nullptr)
            return false;
        area = {"object \"" + node->name + "\" of dialog \"" + layout->name + "\"", LayoutFitCheck::BoxOf(*node)};
        return true;
    }
    std::vector<std::string> parts;
    // Cuts the name at each colon: "picture:a.ini:BOX" gives three parts. For the last part colon
    // is npos, and substr then takes all that is left.
    for (std::size_t start = 0;;) {
        const std::size_t colon = name.find(':', start);
        parts.push_back(name.substr(start, colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    if (parts.size() < 3 || parts.size() > 4) {
        Problem(where + ": \"" + name + "\" is not picture:INI:SECTION[:IMAGESECTION]");
        return false;
    }
    const std::string& ini = parts[1];
    const std::string& section = parts[2];
    // The place and the picture can come from different sections: "picture:a.ini:BOX:IMG" takes x
    // and y from [BOX] and the image from [IMG]. With three parts [BOX] gives both.
    const std::string& imageSection = parts.size() == 4 ? parts[3] : section;
    std::string text;
    if (!ReadText(ini, text)) {
        Problem(where + ": INI file \"" + ini + "\" is missing");
        return false;
    }
    const std::string image = TipBoxCheck::IniValue(text, imageSection, "image");
    const auto picture = image.empty() ? nullptr : LoadPicture(WithoutExtension(image));
    if (picture == nullptr) {
        Problem(where + ": the picture of [" + imageSection + "] in \"" + ini + "\" is missing or unreadable");
        return false;
    }
    // strtol yields 0 for text that does not start with a number, so an empty value counts as 0.
    // With x 12, y 30 and a picture of 100 x 40 the area is 12, 30, 112, 70.
    const float x = static_cast<float>(std::strtol(TipBoxCheck::IniValue(text, section, "x").c_str(), nullptr, 10));
    const float y = static_cast<float>(std::strtol(TipBoxCheck::IniValue(text, section, "y").c_str(), nullptr, 10));
    area = {"the picture of [" + section + "] in \"" + ini + "\"",
            {x, y, x + static_cast<float>(picture->GetWidth()), y + static_cast<float>(picture->GetHeight())}};
    return true;
}

// What the measuring cannot do without is tested first, and the first lack ends the check with its
// own message, so Check at the end always has text, fonts and pictures to work with.
void DataCheck::CheckTip(const std::vector<std::string>& args, const std::string& where) {
    std::string text;
    if (!ReadText(args[0], text))
        return Missing(args[0], where + ": tutorial step \"" + args[0] + "\" is missing");
    const Layout* layout = nullptr;
    const LayoutNode* panel = NeedNode(args[1], args[2], where, layout);
    if (panel == nullptr)
        return;
    std::vector<TipBoxCheck::Area> keepClear;
    // An area that cannot be found is reported and left out; the tip is still measured against the
    // others.
    for (std::size_t i = 3; i < args.size(); ++i) {
        TipBoxCheck::Area area;
        if (KeepClearArea(args[i], args[1], where, area))
            keepClear.push_back(std::move(area));
    }
    const TipBoxCheck::Step step = TipBoxCheck::ReadStep(text);
    if (!mTexts.contains(step.textKey))
        return Problem(where + ": the text \"" + step.textKey + "\" of tutorial step \"" + args[0] + "\" is missing");
    // Both fonts must load before Measure runs, and they can only come from a manifest read
    // earlier.
    for (const char* font : {"FONT_GENERAL", "FONT_TEXT"}) {
        if (Fit().FontNamed(font) == nullptr)
            return Problem(where + ": font \"" + font + "\" does not load, so the tip box cannot be measured");
    }
    const cTutorialImages* pictures = TutorialPictures(where);
    if (pictures == nullptr)
        return;
    TipBoxCheck::Check(TipBoxCheck::Measure(step, *pictures, Fit()), where + ": " + args[0], PanelArea(*layout, *panel),
                       keepClear, mProblems);
}

// Checks the names a node's properties refer to, then goes down into its children, so one call on
// the root covers a whole layout.
void DataCheck::CheckNode(const std::string& layout, const LayoutNode& node) {
    const std::string who = node.source + ": object \"" + node.name + "\" of layout \"" + layout + "\"";
    for (const auto& [key, value] : node.properties) {
        // Image and font properties match by prefix, so keys with a suffix count too, while the
        // text key must match exactly. An empty image value is allowed. Fonts are left alone until
        // a manifest was read, or each of them would be reported.
        if (key.starts_with("_keyImg") && !value.empty() && !mResourceKeys.contains(value))
            Problem(who + ": " + key + " names no resource \"" + value + "\"");
        else if (key == "_keyText" && !mTexts.contains(value))
            Problem(who + ": " + key + " names no text \"" + value + "\"");
        else if (key.starts_with("_sFont") && mManifestRead && !mManifestIds["Font"].contains(value))
            Problem(who + ": " + key + " names no font \"" + value + "\"");
    }
    for (const LayoutNode& child : node.children)
        CheckNode(layout, child);
}

void DataCheck::CheckLayouts() {
    for (const Layout& layout : mData.layouts)
        CheckNode(layout.name, layout.root);
    // The names can be checked without a manifest, but fitting text needs its fonts, so the second
    // pass is left out.
    if (!mManifestRead)
        return;
    for (const Layout& layout : mData.layouts)
        Fit().CheckLayout(layout, mProblems);
}

void DataCheck::CheckResources() {
    for (const ResourceRecord& record : mData.resources) {
        const std::string who = record.source + ": resource \"" + record.key + "\"";
        // Noted before loading, so the set also holds pictures that turn out to be missing.
        mPictures.insert(record.path);
        // The game cuts the extension and lets the image readers pick the file.
        const auto picture = LoadPicture(WithoutExtension(record.path));
        if (picture == nullptr) {
            Missing(record.path, who + ": picture \"" + record.path + "\" is missing or unreadable");
            continue;
        }
        // The cels must come out even: a width of 100 in 3 columns leaves 1 pixel over and is
        // reported. Columns and rows must not be 0 here, since a remainder by 0 is undefined.
        if (picture->GetWidth() % record.columns != 0 || picture->GetHeight() % record.rows != 0)
            Problem(who + ": picture \"" + record.path + "\" is " + std::to_string(picture->GetWidth()) + " x " +
                    std::to_string(picture->GetHeight()) + ", which does not divide into " +
                    std::to_string(record.columns) + " x " + std::to_string(record.rows) + " cels");
    }
}

// Looks for the loose file only, not in the archive. An empty result means the problem has been
// reported, so callers simply return.
std::optional<std::vector<std::uint8_t>> DataCheck::ReadBuiltFile(const std::string& path, std::int32_t maxBytes,
                                                                  const std::string& gameSays) {
    const auto found = mResolver.Resolve(path);
    // With an error code the file system calls do not throw. If the size cannot be read, no reason
    // is set here and the loading below has to succeed or fail by itself.
    std::error_code ec;
    // The first reason that applies is the one reported. A file of exactly maxBytes still passes.
    std::string why;
    if (!found)
        why = "is missing";
    else if (!std::filesystem::is_regular_file(*found, ec))
        why = "is not a file";
    else if (const std::uintmax_t size = std::filesystem::file_size(*found, ec);
             !ec && size > static_cast<std::uintmax_t>(maxBytes))
        why = "is " + std::to_string(size) + " bytes, more than the game reads (" + std::to_string(maxBytes) + ")";
    FileData file;
    if (why.empty()) {
        // The game's reader takes a relative path from the program's folder, not from here.
        file.path = std::filesystem::absolute(*found, ec).string();
        file.maxSize = maxBytes;
        if (!LoadFileData(file))
            why = "is empty or cannot be read";
    }
    if (!why.empty()) {
        Problem(path + " " + why + "; the game stops: " + gameSays);
        return std::nullopt;
    }
    // The data is a member of a local object, so without the move the whole file would be copied.
    return std::move(file.data);
}

// Goes from coarse to fine: file, header and index, each layout's block, and last the bytes as a
// whole. Only the first two end the check early, since nothing after them could be read.
void DataCheck::CheckDescriptionFile(std::span<const std::uint8_t> expected) {
    const std::string gameSays = std::string("The game data file \"") + kDescriptionPath + "\" is missing or damaged.";
    const auto bytes = ReadBuiltFile(kDescriptionPath, kMaxDescriptionBytes, gameSays);
    if (!bytes)
        return;
    DescriptionFile parsed;
    if (!ParseDescriptionFile(*bytes, parsed))
        return Problem(std::string(kDescriptionPath) +
                       " is damaged: its header, layout index or resource list does not fit the file; the game "
                       "stops: " +
                       gameSays);
    // The game reads a layout's block when it builds the layout's screen or dialog.
    for (const LayoutIndexEntry& entry : parsed.index) {
        sObjList objects;
        // The offset is tested first because the unsigned subtraction after it would wrap if the
        // offset lay past the end. Subtracting also avoids an overflow in offset plus size: in a
        // file of 1000 bytes a block of 200 at 900 fails, as only 100 are left.
        const bool read = entry.blockOffset <= bytes->size() && entry.blockSize <= bytes->size() - entry.blockOffset &&
                          ParseLayoutBlock(std::span(*bytes).subspan(entry.blockOffset, entry.blockSize), objects);
        // Called whether or not the block parsed, so objects built before a failure are released
        // too.
        DestroyObjects(objects);
        if (!read)
            Problem(std::string(kDescriptionPath) + ": the block of layout \"" + entry.name + "\" is damaged");
    }
    // Compared even if blocks were damaged, so such a file can give both kinds of message.
    if (!std::ranges::equal(*bytes, expected))
        Problem(std::string(kDescriptionPath) + " is not what the sources compile to (build it again with --build)");
}

void DataCheck::CheckTextTableFile(std::span<const std::uint8_t> expected) {
    const std::string path = "data\\data.txt";
    const std::string gameSays = "The game text file \"" + path + "\" is missing or damaged.";
    const auto bytes = ReadBuiltFile(path, kMaxTextTableBytes, gameSays);
    if (!bytes)
        return;
    // The entries are not used further; parsing only shows whether the table can be read at all.
    std::vector<sTextEntry> entries;
    if (!ParseTextTable(*bytes, entries))
        return Problem(path + " is damaged: it does not start with the mark FF FE; the game stops: " + gameSays);
    if (!std::ranges::equal(*bytes, expected))
        Problem(path + " is not what the sources compile to (build it again with --build)");
}

// The two files are checked independently: a description that cannot be read does not keep the
// text table from being checked.
void DataCheck::CheckBuiltFiles(std::span<const std::uint8_t> description, std::span<const std::uint8_t> texts) {
    CheckDescriptionFile(description);
    CheckTextTableFile(texts);
}

// Path and prefix belong to one group and start empty. A SetDefaults applies to the elements after
// it, up to the next one, so the order of the elements counts.
void DataCheck::ReadManifestGroup(const XmlNode& group, const std::string& file) {
    std::string path;
    std::string prefix;
    for (const XmlNode& element : group.children) {
        const std::string where = file + ":" + std::to_string(element.line);
        if (element.name == "SetDefaults") {
            // An attribute left out keeps its earlier value. "images" becomes "images/", and an
            // empty folder stays empty, so that entries do not gain a leading slash.
            if (const std::string* folder = element.Find("path"))
                path = folder->empty() || folder->back() == '/' ? *folder : *folder + "/";
            if (const std::string* idPrefix = element.Find("idprefix"))
                prefix = *idPrefix;
            continue;
        }
        const std::string entry = element.Get("path");
        if (entry.empty()) {
            Problem(where + ": <" + element.name + "> has no path");
            continue;
        }
        // Without an id the bare file name serves: "sub/click.ogg" gives "click", with the prefix
        // in front.
        std::string id = element.Get("id");
        if (id.empty())
            id = std::filesystem::path(WithoutExtension(entry)).filename().string();
        // The id is recorded before the file is looked for. A missing file thus gives one problem
        // here, and requirements or layouts naming the id do not add more.
        mManifestIds[element.name].insert(prefix + id);
        if (entry.front() == '!')
            continue; // made by the program or a reference to another resource
        const std::string full = path + entry;
        bool found = true;
        // A picture is really loaded, so an unreadable one counts as missing; fonts and other
        // kinds only have to exist. Font paths are kept under the full id for the measuring in
        // Fit.
        if (element.name == "Image") {
            mPictures.insert(full);
            found = LoadPicture(full) != nullptr;
        } else if (element.name == "Sound") {
            found = SoundExists(full);
        } else if (element.name == "Font") {
            found = FileExists(full);
            mFontPaths[prefix + id] = full;
        } else {
            found = FileExists(full);
        }
        // Reached for a path like "click.wav": no "click.wav.wav" exists, yet the plain file does,
        // so the message names the extension as the cause instead of calling the file missing.
        if (!found && element.name == "Sound" && FileExists(full))
            Problem(where + ": Sound " + prefix + id + ": path \"" + full +
                    "\" names its extension; the game adds each one it reads");
        else if (!found)
            Missing(full, where + ": " + element.name + " " + prefix + id + ": file \"" + full + "\" is missing");
    }
}

// Testing for the file first lets Missing name a crowded folder where that is the cause.
void DataCheck::CheckManifest(const std::string& path) {
    if (!FileExists(path))
        return Missing(path, "the resource manifest \"" + path + "\" is missing");
    // Read as the game reads it: through the pak file functions published on the root.
    XmlNode root;
    std::string error;
    // On failure the error text is reported as it comes and mManifestRead stays unset, so checks
    // that need the manifest hold back or say that none was read.
    if (!XmlDocument::Load(path, root, error))
        return Problem(error);
    mManifestRead = true;
    // Groups of any other name are passed over without a message.
    for (const XmlNode& group : root.children) {
        if (group.name == "Resources")
            ReadManifestGroup(group, path);
    }
}

} // namespace Orvel::Data
