/*
 * Checks the sample data against the picture catalog: a picture the data names must be drawn or
 * listed as wanted, a wanted one must not be drawn yet, and the pictures of one minigame set must
 * differ enough to be told apart. The first two checks compare paths only. The third goes from a
 * section and key to a path, from the path to a catalog picture, and renders its SVG to compare
 * pixels. The last test feeds the comparison small made-up pictures, so its thresholds are checked
 * without the catalog.
 */
#include "Builder.h"
#include "Catalog.h"
#include "Raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Artmaker;

const std::filesystem::path kSampleData = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata";

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    // Text of blanks only must return here: substr() throws when its start is npos.
    if (first == std::string::npos)
        return {};
    // For " a b\r" the first kept index is 1 and the last is 3, so 3 - 1 + 1 = 3 characters
    // remain: "a b". Dropping '\r' makes files with CRLF line ends read like the others.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The comparison is case-sensitive, so PictureReferences passes the value through NormalPath
// first. A bare ".tga" has only four characters and does not count as a path.
bool IsPicturePath(const std::string& value) {
    for (const char* extension : {".tga", ".png", ".jpg", ".gif"})
        if (value.size() > 4 && value.ends_with(extension))
            return true;
    return false;
}

struct Reference {
    // The naming file, relative to the sample data folder; used only in failure messages.
    std::string file;
    std::string path;
};

// Every "name=" or "image=" value naming a picture in the INI-style files of the data folder.
std::vector<Reference> PictureReferences() {
    std::vector<Reference> references;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSampleData / "files")) {
        // Other files need no filter by type: a line without '=' or with another key adds nothing.
        if (!entry.is_regular_file() || entry.path().extension() == ".xml")
            continue;
        std::ifstream stream(entry.path());
        for (std::string line; std::getline(stream, line);) {
            // Splitting at the first '=' leaves any later one in the value.
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = Trim(line.substr(0, equals));
            const std::string value = NormalPath(Trim(line.substr(equals + 1)));
            if ((key == "name" || key == "image") && IsPicturePath(value))
                references.push_back({entry.path().lexically_relative(kSampleData).string(), value});
        }
    }
    return references;
}

// The paths the picture list still asks the art side for.
std::set<std::string> WantedPictures() {
    std::set<std::string> wanted;
    std::ifstream stream(kSampleData / "art" / "NEEDED.md");
    for (std::string line; std::getline(stream, line);) {
        // Both ends of the row must match exactly, so a header, a row with another status or one
        // with text after the last bar is passed over.
        if (!line.starts_with("| data/") || !line.ends_with("| wanted |"))
            continue;
        // The first cell lies between the bars. In "| data/a.png | x | wanted |" the second bar is
        // at index 13, so 12 characters from index 1 are taken and trimmed to "data/a.png". The
        // path is compared as written, so it must already have the spelling NormalPath gives.
        wanted.insert(Trim(line.substr(1, line.find('|', 1) - 1)));
    }
    return wanted;
}

// The game's loader reads "x.tga", then "x.jpg", whatever extension the data names.
bool Drawn(const Catalog& catalog, const std::string& path) {
    // With "data/a.png" the base is "data/a", so a drawn "data/a.tga" or "data/a.jpg" satisfies
    // the reference as well.
    const std::string base = path.substr(0, path.rfind('.'));
    return catalog.Find(path) != nullptr || catalog.Find(base + ".tga") != nullptr ||
           catalog.Find(base + ".jpg") != nullptr;
}

TEST(ArtmakerDataPictures, EveryPictureTheDataNamesIsDrawnOrRequested) {
    Catalog catalog = BuildCatalog();
    AddHandDrawn(catalog, kSampleData / "art");
    const std::set<std::string> wanted = WantedPictures();
    const std::vector<Reference> references = PictureReferences();
    // Without this an empty list, such as from files that could not be read, would pass the loop
    // unchecked.
    ASSERT_FALSE(references.empty());
    for (const Reference& reference : references) {
        SCOPED_TRACE(reference.file + " names " + reference.path);
        EXPECT_TRUE(Drawn(catalog, reference.path) || wanted.contains(reference.path));
    }
}

TEST(ArtmakerDataPictures, ARequestStaysWantedOnlyUntilItIsDrawn) {
    const Catalog catalog = BuildCatalog();
    for (const std::string& path : WantedPictures()) {
        SCOPED_TRACE(path);
        // Drawn also accepts the .tga or .jpg of the same base name, so a request for "x.png" ends
        // once "x.tga" is drawn.
        EXPECT_FALSE(Drawn(catalog, path)) << "drawn: mark its row done";
    }
}

// The sections of an INI file of the data set, key to value.
using IniFile = std::map<std::string, std::map<std::string, std::string>>;

// A file that cannot be opened gives an empty map, which the caller meets as a missing section.
// Keys before the first header go under the empty section name, and a repeated key keeps its last
// value.
IniFile ReadIni(const std::filesystem::path& path) {
    IniFile ini;
    std::ifstream stream(path);
    std::string section;
    for (std::string line; std::getline(stream, line);) {
        line = Trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        // The empty-line check above must come first, since front() and back() need a character.
        // "[fish]" has 6 characters, and the 4 from index 1 give "fish".
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            ini[section][Trim(line.substr(0, equals))] = Trim(line.substr(equals + 1));
    }
    return ini;
}

// How two pictures of a set must differ: in their outline (alpha) alone, for a hint that shows
// only the shape, or anywhere in their colours.
enum class Match { Outline, Colours };

// A set of pictures a player tells apart in a minigame: the (section, key) places of one INI
// file that name them.
struct PictureSet {
    // The file name within the sample data's data/mini folder.
    std::string file;
    std::vector<std::pair<std::string, std::string>> places;
    Match match;
};

// For sets where each section describes one item and the same key names its picture.
std::vector<std::pair<std::string, std::string>> KeyInSections(std::initializer_list<const char*> sections,
                                                               const char* key) {
    std::vector<std::pair<std::string, std::string>> places;
    for (const char* section : sections)
        places.emplace_back(section, key);
    return places;
}

// For sets listed in one section: "image" with count 4 gives image0 to image3.
std::vector<std::pair<std::string, std::string>> NumberedKeys(const char* section, const char* stem, int count) {
    std::vector<std::pair<std::string, std::string>> places;
    for (int i = 0; i < count; ++i)
        places.emplace_back(section, stem + std::to_string(i));
    return places;
}

std::vector<PictureSet> SetsToTellApart() {
    // These deduce to std::initializer_list<const char*>, the type KeyInSections takes.
    const auto fillings = {"apple", "banana", "butter",    "cheese", "chocolate",
                           "ikra",  "jam",    "mushrooms", "slivki", "tomato"};
    const auto cookies = {"anchor", "fish", "octopus", "shell", "star"};
    const auto flavours = {"brown", "red", "yellow", "green"};
    const auto skewer = {"tomato", "onion", "peper", "meat"};
    const auto flowers = {"0", "1", "2", "3", "4"};
    // Pictures are compared only within their own row, so a fish may look like its shadow but not
    // like another fish.
    std::vector<PictureSet> sets{
        {"fishtank0.ini", NumberedKeys("shadow", "image", 4), Match::Outline},
        {"fishtank0.ini", NumberedKeys("fish", "image", 4), Match::Outline},
        {"cookies0.ini", KeyInSections(cookies, "body"), Match::Outline},
        {"cookies0.ini", KeyInSections(cookies, "form"), Match::Outline},
        {"flowers0.ini", KeyInSections(flowers, "close"), Match::Colours},
        {"flowers0.ini", KeyInSections(flowers, "image"), Match::Colours},
        {"icecreem0.ini", KeyInSections(flavours, "icon"), Match::Colours},
        {"pan0.ini", KeyInSections(fillings, "image"), Match::Colours},
        {"pan0.ini", KeyInSections(fillings, "small"), Match::Colours},
        {"shashlik0.ini", KeyInSections(skewer, "dst"), Match::Colours},
        {"shashlik0.ini", KeyInSections(skewer, "src"), Match::Colours},
        {"bento0.ini", {{"shape", "vert"}, {"shape", "hor"}, {"shape", "box"}}, Match::Outline},
    };
    // Shadows and images form separate sets for each step, so a shadow is never held against the
    // image it belongs to.
    for (const char* step : {"tea", "dobavka", "sugar", "spoon"}) {
        sets.push_back({"tea0.ini", NumberedKeys(step, "shadow", 4), Match::Colours});
        sets.push_back({"tea0.ini", NumberedKeys(step, "image", 4), Match::Colours});
    }
    for (const char* blender : {"blender0.ini", "blender1.ini", "blender2.ini"})
        sets.push_back(
            {blender,
             KeyInSections({"apple", "banana", "kiwi", "raspberry", "paer", "pinapple", "bone", "cheese", "fish"},
                           "image"),
             Match::Colours});
    return sets;
}

// The share of pixels (0..1) that differ clearly: by more than a quarter of the range in alpha,
// or, where Colours counts and either pixel is visible, in a colour channel. Pictures of other
// sizes count as wholly different.
double DifferingShare(const Pixels& a, const Pixels& b, Match match) {
    // The empty check also keeps the division at the end from dividing by zero.
    if (a.width != b.width || a.height != b.height || a.argb.empty())
        return 1.0;
    // The cast to int lets a difference go negative before std::abs; unsigned values would wrap
    // round.
    const auto channel = [](std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.argb.size(); ++i) {
        const std::uint32_t p = a.argb[i];
        const std::uint32_t q = b.argb[i];
        // The limit itself does not count: alpha 255 against 191 differs by 64 and passes as
        // equal, against 190 by 65 and counts.
        bool differs = std::abs(channel(p, 24) - channel(q, 24)) > 64;
        // Colour is compared only if at least one pixel has alpha above 64, so hidden colour
        // values cannot make two pictures seem different.
        if (!differs && match == Match::Colours && (channel(p, 24) > 64 || channel(q, 24) > 64))
            for (int shift : {16, 8, 0})
                differs = differs || std::abs(channel(p, shift) - channel(q, shift)) > 64;
        differing += differs ? 1 : 0;
    }
    return static_cast<double>(differing) / static_cast<double>(a.argb.size());
}

// A missing place, picture or failed rendering stops the test, while a pair that is too alike is
// reported and the remaining pairs are still compared.
TEST(ArtmakerDataPictures, PicturesAPlayerMustTellApartDifferPairwise) {
    // At least 3 % of the pixels: a hint whose pictures differ in a few edge pixels reads as one.
    constexpr double kMinimumShare = 0.03;
    Catalog catalog = BuildCatalog();
    AddHandDrawn(catalog, kSampleData / "art");
    for (const PictureSet& set : SetsToTellApart()) {
        const IniFile ini = ReadIni(kSampleData / "files" / "data" / "mini" / set.file);
        std::vector<std::pair<std::string, Pixels>> pictures;
        for (const auto& [section, key] : set.places) {
            const auto found = ini.find(section);
            // The at() below relies on this check, which names the file, section and key instead
            // of letting at() throw.
            ASSERT_TRUE(found != ini.end() && found->second.contains(key))
                << set.file << " [" << section << "] " << key;
            const std::string path = NormalPath(found->second.at(key));
            // Needs the exact path, unlike Drawn, because the catalog entry's SVG is rendered
            // next.
            const Picture* picture = catalog.Find(path);
            ASSERT_NE(picture, nullptr) << set.file << " names " << path << ", which is not drawn";
            Pixels pixels;
            std::string error;
            // Rendered at the catalog's size, so two pictures of different sizes reach
            // DifferingShare as such and count as wholly different.
            ASSERT_TRUE(RenderSvg(picture->svg, picture->width, picture->height, pixels, error))
                << path << ": " << error;
            pictures.emplace_back(path, std::move(pixels));
        }
        // Starting j at i + 1 takes each pair once and never a picture with itself: 4 pictures
        // give 6 pairs. At 100 x 100 pixels, a pair needs 300 differing ones to pass.
        for (std::size_t i = 0; i < pictures.size(); ++i)
            for (std::size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_GE(DifferingShare(pictures[i].second, pictures[j].second, set.match), kMinimumShare)
                    << set.file << ": " << pictures[i].first << " and " << pictures[j].first
                    << (set.match == Match::Outline ? " have nearly the same outline" : " look nearly the same");
    }
}

TEST(ArtmakerDataPictures, DifferingShareSeesOutlinesAndColours) {
    const auto solid = [](int width, int height, std::uint32_t argb) {
        return Pixels{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb)};
    };
    const Pixels red = solid(10, 10, 0xFFFF0000u);
    const Pixels blue = solid(10, 10, 0xFF0000FFu);
    // Clearing 50 of the 100 pixels takes their alpha from 255 to 0, which gives the share of 0.5
    // expected below.
    Pixels redHalf = red;
    for (std::size_t i = 0; i < 50; ++i)
        redHalf.argb[i] = 0;
    // Only colour tells red from blue: the same outline.
    EXPECT_EQ(DifferingShare(red, blue, Match::Outline), 0.0);
    // Red and blue differ by 255 in two channels, yet a pixel counts once, so the share is 1.0.
    EXPECT_EQ(DifferingShare(red, blue, Match::Colours), 1.0);
    EXPECT_DOUBLE_EQ(DifferingShare(red, redHalf, Match::Outline), 0.5);
    // The height alone differs, 10 against 12, which is enough for the size rule to return 1.0.
    EXPECT_EQ(DifferingShare(red, solid(10, 12, 0xFFFF0000u), Match::Outline), 1.0);
    // Invisible pixels differ in nothing, whatever colour they hold.
    EXPECT_EQ(DifferingShare(solid(4, 4, 0x00FF0000u), solid(4, 4, 0x000000FFu), Match::Colours), 0.0);
}

} // namespace
