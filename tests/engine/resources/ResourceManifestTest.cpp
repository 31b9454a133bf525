/*
 * Checks how a manifest text becomes records in a ResourceManager, without loading the resources
 * themselves. A test writes the text to data.xml, has the manager read it, and compares either the
 * error with its line and file or the fields of the records found by id. Tables of cases make a
 * new manager for each entry, since ids and the first error stay in a manager. Together the tests
 * fix the rules for defaults, ids, attribute values, animation tables and the order of a group.
 */
#include "ResourceTestHost.h"
#include "engine/resources/ResourceManager.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

using ImageRes = ResourceManager::ImageRes;

class ResourceManifestTest : public ResourceFixture {
protected:
    // Reads a manifest text as written (no sections added).
    bool ReadRaw(const std::string& text) {
        // The text is written unchanged, so line numbers in errors count from its first line. The
        // next call uses the same file name and replaces the text.
        folder.Write("data.xml", text);
        return manager->LoadManifestFile(PathOf("data.xml"));
    }
    std::string Place(int line) const {
        return " on Line " + std::to_string(line) + " in File '" + PathOf("data.xml") + "'";
    }
};

// Nothing was read, so the message has no line and ends with the path exactly as given.
TEST_F(ResourceManifestTest, MissingManifestNamesTheFileAlone) {
    // The tests run in the build folder, which holds the game's own data/data.xml.
    EXPECT_FALSE(manager->LoadManifestFile("data/no-such-manifest.xml"));
    EXPECT_EQ(manager->GetErrorText(), "Resource file not found: data/no-such-manifest.xml");
}

// A file that exists but holds no root element is an error too, not an empty manifest. Only the
// failure is checked here, not its text.
TEST_F(ResourceManifestTest, EmptyManifestFails) {
    EXPECT_FALSE(ReadRaw(""));
    EXPECT_TRUE(manager->HasFailed());
}

// Each text breaks one rule, and the whole message is compared. Many of the texts stop right after
// the bad element without closing their tags, because the first error is the one that is kept.
TEST_F(ResourceManifestTest, FirstErrorCarriesItsLineAndFile) {
    struct Case {
        std::string text;
        std::string error; // without the place
        int line;
    };
    const std::string open = "<ResourceManifest>\n<Resources id=\"G\">\n";
    const Case cases[] = {
        {"<Other/>\n", "Expecting ResourceManifest tag", 1},
        {"<ResourceManifest>\n<Image path=\"a.png\"/>\n</ResourceManifest>", "Invalid Section 'Image'", 2},
        {"<ResourceManifest>\n<Resources>\n</Resources></ResourceManifest>", "No id specified.", 2},
        {"<ResourceManifest>\nhello\n</ResourceManifest>", "Element Not Expected 'hello'", 3},
        {open + "<Image path=\"a.png\"><Sound path=\"s\"/></Image>", "Unexpected element found.", 3},
        {open + "<Image id=\"x\"/>", "No path specified.", 3},
        {open + "<Image path=\"\"/>", "No path specified.", 3},
        {open + "<Image path=\"a.png\"/>\n<Image path=\"b.png\" id=\"a\"/>", "Resource already defined.", 4},
        {open + "<Image path=\"a.png\" anim=\"spin\"/>", "Invalid animation type.", 3},
        {open + "<Font path=\"!sys:Sans\"/>", "SysFont needs point size", 3},
        {open + "<Font path=\"!sys:Sans\" size=\"0\"/>", "SysFont needs point size", 3},
        {open + "<Widget/>", "Invalid Section 'Widget'", 3},
        {open + "text here<Image path=\"a.png\"/>", "Element Not Expected 'text here'", 3},
        // The cel code divides by the grid's size.
        {open + "<Image path=\"a.png\" rows=\"0\"/>", "Image rows must be at least 1.", 3},
        {open + "<Image path=\"a.png\" cols=\"-2\"/>", "Image cols must be at least 1.", 3},
        {open + "<Image path=\"a.png\" cols=\"x\"/>", "Image cols must be at least 1.", 3},
        // The cel tables are built from the counts and summed into one pass length.
        {open + "<Image path=\"a.png\" rows=\"2000000000\" anim=\"pingpong\"/>", "Image animation too long.", 3},
        {open + "<Image path=\"a.png\" rows=\"2000000000\" anim=\"once\" enddelay=\"5\"/>", "Image animation too long.",
         3},
        {open + "<Image path=\"a.png\" cols=\"4\" anim=\"loop\" framedelay=\"2000000000\"/>",
         "Image animation too long.", 3},
        {open + "<Image path=\"a.png\" cols=\"2\" anim=\"loop\" perframedelay=\"2000000000,2000000000\"/>",
         "Image animation too long.", 3},
    };
    for (const Case& c : cases) {
        // A new manager is needed because the old one keeps its first error, which would hide the
        // error of this case.
        manager = std::make_unique<ResourceManager>(host, host, &sounds);
        EXPECT_FALSE(ReadRaw(c.text)) << c.text;
        EXPECT_EQ(manager->GetErrorText(), c.error + Place(c.line)) << c.text;
    }
}

TEST_F(ResourceManifestTest, ErrorOnLineTwelveSaysSo) {
    std::string text = "<ResourceManifest>\n<Resources id=\"G\">\n";
    for (int line = 3; line < 12; ++line)
        text += "<!-- filler -->\n";
    text += "<Bogus/>\n</Resources></ResourceManifest>\n";
    EXPECT_FALSE(ReadRaw(text));
    EXPECT_EQ(manager->GetErrorText(), "Invalid Section 'Bogus'" + Place(12));
}

// Defaults apply to the elements after them, so plain.png stays as it is. The second SetDefaults
// changes only the path, and the id prefix stays in force. Both carry over into the next section,
// as the records of group H show.
TEST_F(ResourceManifestTest, DefaultsPrefixPathsAndIds) {
    ASSERT_TRUE(ReadRaw("<ResourceManifest><Resources id=\"G\">"
                        "<Image path=\"plain.png\"/>"
                        "<SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/>"
                        "<Image path=\"a.png\"/>"
                        "<Image path=\"sub/b.jpg\" id=\"bee\"/>"
                        "<Image path=\"!program\" id=\"made\"/>"
                        "<SetDefaults path=\"more/\"/>"
                        "</Resources><Resources id=\"H\">"
                        "<Image path=\"c.png\"/>"
                        "<Sound path=\"sounds/click\"/>"
                        "</Resources></ResourceManifest>"))
        << manager->GetErrorText();
    struct Case {
        const char* id;
        const char* path;
        const char* group;
        bool fromProgram;
    };
    // "images\" and "a.png" join to "images/a.png", with the backslash turned into a slash. An id
    // that is not given comes from the file name without folder and extension, and a given id gets
    // the prefix as well. The program-made image gets the prefix but keeps its path unchanged.
    const Case cases[] = {{"plain", "plain.png", "G", false},
                          {"IMAGE_a", "images/a.png", "G", false},
                          {"IMAGE_bee", "images/sub/b.jpg", "G", false},
                          {"IMAGE_made", "!program", "G", true},
                          {"IMAGE_c", "more/c.png", "H", false}};
    for (const Case& c : cases) {
        const ImageRes* record = manager->FindImageRecord(c.id);
        ASSERT_NE(record, nullptr) << c.id;
        EXPECT_EQ(record->mPath, c.path);
        EXPECT_EQ(record->mGroup, c.group);
        EXPECT_EQ(record->mFromProgram, c.fromProgram);
        EXPECT_EQ(record->mKind, ResourceManager::kImage);
    }
    // The folder inside the path does not enter the id: "sounds/click" gives "click", and the
    // prefix set for images applies to sounds too.
    const auto* sound = manager->FindSoundRecord("IMAGE_click");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->mPath, "more/sounds/click");
}

// Each case adds attributes to one image and tests the record with a function. An attribute that
// is not known is kept in the record's attribute map.
TEST_F(ResourceManifestTest, ImageAttributesSetTheirFields) {
    struct Case {
        std::string attributes;
        // The 3D mode of the host while the manifest is read; it decides between nobits3d and
        // nobits2d.
        bool threeD;
        std::function<bool(const ImageRes&)> holds;
    };
    // For the switches only presence counts, so nopal="false" and nobits="0" take effect like any
    // other value. A colour that cannot be read leaves the default 0xFFFFFF. Numbers accept
    // leading blanks and a plus sign and stop at the first other character, so " +3x" gives 3. The
    // default path "img" has no slash at its end, and the join adds one.
    const Case cases[] = {
        {"", false,
         [](const ImageRes& r) {
             return r.mPalletize && r.mAlpha && !r.mA4R4G4B4 && !r.mA8R8G8B8 && !r.mDDSurface && !r.mPurgeBits &&
                    !r.mMinSubdivide && r.mRows == 1 && r.mCols == 1 && r.mAlphaColor == 0xFFFFFFu &&
                    r.mAlphaImage.empty() && r.mAlphaGrid.empty() && r.mVariant.empty() &&
                    r.mAnimation.mKind == CelAnimation::kNone;
         }},
        {"nopal=\"false\"", false, [](const ImageRes& r) { return !r.mPalletize; }},
        {"noalpha=\"\"", false, [](const ImageRes& r) { return !r.mAlpha; }},
        {"a4r4g4b4=\"1\"", false, [](const ImageRes& r) { return r.mA4R4G4B4 && !r.mA8R8G8B8; }},
        {"a8r8g8b8=\"1\"", false, [](const ImageRes& r) { return r.mA8R8G8B8 && !r.mA4R4G4B4; }},
        {"ddsurface=\"1\"", false, [](const ImageRes& r) { return r.mDDSurface; }},
        {"minsubdivide=\"1\"", false, [](const ImageRes& r) { return r.mMinSubdivide; }},
        {"nobits=\"0\"", false, [](const ImageRes& r) { return r.mPurgeBits; }},
        {"nobits3d=\"1\"", true, [](const ImageRes& r) { return r.mPurgeBits; }},
        {"nobits3d=\"1\"", false, [](const ImageRes& r) { return !r.mPurgeBits; }},
        {"nobits2d=\"1\"", false, [](const ImageRes& r) { return r.mPurgeBits; }},
        {"nobits2d=\"1\"", true, [](const ImageRes& r) { return !r.mPurgeBits; }},
        {"alphaimage=\"a_.png\" alphagrid=\"g.png\"", false,
         [](const ImageRes& r) { return r.mAlphaImage == "img/a_.png" && r.mAlphaGrid == "img/g.png"; }},
        {"alphacolor=\"FF0000\"", false, [](const ImageRes& r) { return r.mAlphaColor == 0xFF0000u; }},
        {"alphacolor=\"zz\"", false, [](const ImageRes& r) { return r.mAlphaColor == 0xFFFFFFu; }},
        {"variant=\"small\"", false, [](const ImageRes& r) { return r.mVariant == "small"; }},
        {"rows=\" +3x\" cols=\"4\"", false, [](const ImageRes& r) { return r.mRows == 3 && r.mCols == 4; }},
        {"other=\"kept\"", false, [](const ImageRes& r) { return r.mAttributes.at(u"other") == u"kept"; }},
    };
    for (const Case& c : cases) {
        manager = std::make_unique<ResourceManager>(host, host, &sounds);
        // Must be set before the manifest is read, because the record already holds the final
        // mPurgeBits and no mode.
        host.m3DMode = c.threeD;
        ASSERT_TRUE(ReadRaw("<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"img\"/><Image path=\"a.png\" " +
                            c.attributes + "/></Resources></ResourceManifest>"))
            << c.attributes << ": " << manager->GetErrorText();
        const ImageRes* record = manager->FindImageRecord("a");
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(c.holds(*record)) << c.attributes << (c.threeD ? " (3D)" : "");
    }
}

// Compares the whole animation record: kind, delay, count and both tables. A table stays empty
// when the plain delay and the cel order say enough.
TEST_F(ResourceManifestTest, AnimationRecordsFollowTheKind) {
    struct Case {
        std::string attributes;
        std::int32_t kind;
        std::int32_t frameDelay;
        std::int32_t frameCount;
        std::vector<std::int32_t> perFrame;
        std::vector<std::int32_t> frameMap;
    };
    // Kind names ignore case, and "none" ignores the frame delay. The count is the number of cels
    // along the strip, except that pingpong runs back without repeating its ends: 3 cels give 0,
    // 1, 2, 1, which is 4 frames. Begin and end delays replace the first and last entry, giving 9,
    // 2, 5. The gap in "4,,6" takes the frame delay of 1. A frame map sets the count by its own
    // length, and an empty one becomes a single frame 0.
    const Case cases[] = {
        {"anim=\"none\" framedelay=\"5\"", CelAnimation::kNone, 1, 1, {}, {}},
        {"anim=\"once\" cols=\"4\"", CelAnimation::kOnce, 1, 4, {}, {}},
        {"anim=\"Loop\" rows=\"3\" framedelay=\"7\"", CelAnimation::kLoop, 7, 3, {}, {}},
        {"anim=\"PINGPONG\" cols=\"3\"", CelAnimation::kPingPong, 1, 4, {}, {0, 1, 2, 1}},
        {"anim=\"loop\" cols=\"3\" framedelay=\"2\" begindelay=\"9\" enddelay=\"5\"",
         CelAnimation::kLoop,
         2,
         3,
         {9, 2, 5},
         {}},
        {"anim=\"loop\" cols=\"3\" perframedelay=\"4,,6\"", CelAnimation::kLoop, 1, 3, {4, 1, 6}, {}},
        {"anim=\"once\" cols=\"2\" framemap=\"1,0,1\"", CelAnimation::kOnce, 1, 3, {}, {1, 0, 1}},
        {"anim=\"loop\" framemap=\"\"", CelAnimation::kLoop, 1, 1, {}, {0}},
    };
    for (const Case& c : cases) {
        manager = std::make_unique<ResourceManager>(host, host, &sounds);
        ASSERT_TRUE(ReadRaw("<ResourceManifest><Resources id=\"G\"><Image path=\"a.png\" " + c.attributes +
                            "/></Resources></ResourceManifest>"))
            << c.attributes << ": " << manager->GetErrorText();
        // Refers into the manager's record, so it is valid only until the next round replaces the
        // manager.
        const CelAnimation& animation = manager->FindImageRecord("a")->mAnimation;
        EXPECT_EQ(animation.mKind, c.kind) << c.attributes;
        EXPECT_EQ(animation.mFrameDelay, c.frameDelay) << c.attributes;
        EXPECT_EQ(animation.mFrameCount, c.frameCount) << c.attributes;
        EXPECT_EQ(animation.mPerFrameDelays, c.perFrame) << c.attributes;
        EXPECT_EQ(animation.mFrameMap, c.frameMap) << c.attributes;
    }
}

// Reads sounds and the three forms of font, a system font, a reference and a descriptor file,
// under one path and id prefix.
TEST_F(ResourceManifestTest, SoundAndFontRecords) {
    const std::string longTags(3000, 'T');
    ASSERT_TRUE(ReadRaw("<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"d\" idprefix=\"P_\"/>"
                        "<Sound path=\"click\" volume=\"0.25\" pan=\"-300\"/>"
                        "<Sound path=\"plain\"/>"
                        "<Sound path=\"odd\" volume=\"loud\" pan=\"x\"/>"
                        "<Font path=\"!sys:Liberation Serif\" id=\"sys\" size=\"14\" bold=\"0\" underline=\"\"/>"
                        "<Font path=\"!ref:P_sys\" id=\"ref\" tags=\"A, b\tC\"/>"
                        "<Font path=\"metrics.txt\" image=\"raw/pic.png\" id=\"legacy\" tags=\"" +
                        longTags +
                        "\"/>"
                        "<Image path=\"click.png\"/>"
                        "</Resources></ResourceManifest>"))
        << manager->GetErrorText();
    struct SoundCase {
        const char* id;
        const char* path;
        double volume;
        std::int32_t pan;
    };
    // A volume of -1.0 marks one that was not given, and a volume that is not a number is treated
    // the same way. An unreadable pan falls back to 0, while -300 is kept as written.
    const SoundCase soundCases[] = {
        {"P_click", "d/click", 0.25, -300}, {"P_plain", "d/plain", -1.0, 0}, {"P_odd", "d/odd", -1.0, 0}};
    for (const SoundCase& c : soundCases) {
        const auto* record = manager->FindSoundRecord(c.id);
        ASSERT_NE(record, nullptr) << c.id;
        EXPECT_EQ(record->mPath, c.path);
        EXPECT_DOUBLE_EQ(record->mVolume, c.volume);
        EXPECT_EQ(record->mPan, c.pan);
        // Reading a manifest loads no sound, so no sound id has been assigned yet.
        EXPECT_EQ(record->mSoundId, -1);
    }
    // An image and a sound may share an id.
    EXPECT_NE(manager->FindImageRecord("P_click"), nullptr);

    const auto* sys = manager->FindFontRecord("P_sys");
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->mSysFont);
    // The "!sys:" mark is removed and the default folder is not added, since this is a font name
    // and not a file.
    EXPECT_EQ(sys->mPath, "Liberation Serif");
    EXPECT_EQ(sys->mSize, 14);
    // bold="0" still switches bold on, because only the presence of the attribute counts.
    EXPECT_TRUE(sys->mBold);
    EXPECT_TRUE(sys->mUnderline);
    EXPECT_FALSE(sys->mItalic);
    EXPECT_FALSE(sys->mShadow);
    const auto* ref = manager->FindFontRecord("P_ref");
    ASSERT_NE(ref, nullptr);
    EXPECT_FALSE(ref->mSysFont);
    // The reference keeps its mark and gets no folder. It has to name the full id with its prefix,
    // as the prefix is not added to it.
    EXPECT_EQ(ref->mPath, "!ref:P_sys");
    // Tags are stored as raw text here, with their blanks and tab; reading the manifest does not
    // split them.
    EXPECT_EQ(ref->mTags, "A, b\tC");
    const auto* legacy = manager->FindFontRecord("P_legacy");
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->mPath, "d/metrics.txt");
    EXPECT_EQ(legacy->mImagePath, "raw/pic.png"); // used as written
    EXPECT_EQ(legacy->mTags, longTags);           // no length limit
}

// The two sections named A join into one group, with B's sound left out although it stands between
// them. The list keeps images and fonts mixed in the order of the file.
TEST_F(ResourceManifestTest, SectionsOfOneNameFormOneGroupInFileOrder) {
    ASSERT_TRUE(ReadRaw("<ResourceManifest><Resources id=\"A\"><Image path=\"one.png\"/></Resources>"
                        "<Resources id=\"B\"><Sound path=\"two\"/></Resources>"
                        "<Resources id=\"A\"><Font path=\"three.txt\"/><Image path=\"four.png\"/></Resources>"
                        "</ResourceManifest>"
                        "<Resources id=\"C\"><Image path=\"five.png\"/></Resources>"))
        << manager->GetErrorText();
    const ResourceManager::ResList* group = manager->FindGroupList("A");
    ASSERT_NE(group, nullptr);
    // Stops the test on a wrong size, since the lines below index the list directly.
    ASSERT_EQ(group->size(), 3u);
    EXPECT_EQ((*group)[0]->mId, "one");
    EXPECT_EQ((*group)[1]->mId, "three");
    EXPECT_EQ((*group)[1]->mKind, ResourceManager::kFont);
    EXPECT_EQ((*group)[2]->mId, "four");
    // A section after the root's end tag is still read.
    ASSERT_NE(manager->FindGroupList("C"), nullptr);
    EXPECT_EQ(manager->FindGroupList("C")->size(), 1u);
    EXPECT_EQ(manager->CountGroupSounds("B"), 1);
    // An empty name counts the sounds of all groups, and the only one here is in B.
    EXPECT_EQ(manager->CountGroupSounds(""), 1);
}

} // namespace
} // namespace Orvel::Test
