/*
 * Checks how XML text becomes a layout tree or a list of resource records, and which mistakes are
 * refused with which message. The fixture writes the text to a file in a temporary folder, loads
 * it into an XmlNode and hands that to LayoutSource. Both steps report through the same mError, so
 * a test need not care which of them failed. The last test instead loads a layout of the source
 * tree and checks where its objects lie.
 */
#include "tools/datacompiler/LayoutSource.h"
#include "tools/datacompiler/XmlDocument.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace Orvel::Data {
namespace {

class LayoutSourceTest : public ::testing::Test {
protected:
    // Reads the text as a layout file; false with the error kept.
    bool Read(const std::string& text, Layout& layout) {
        const auto path = mFolder.Write("dlgTest.xml", text);
        XmlNode root;
        // The && keeps ReadLayout away from a document that did not load, so mError then still
        // holds the loader's message. The bare file name passed here is what the expected messages
        // start with, not the full path.
        return XmlDocument::Load(path.string(), root, mError) &&
               LayoutSource::ReadLayout(root, "dlgTest", "dlgTest.xml", layout, mError);
    }
    // Works as Read does, for a resource list.
    bool ReadResources(const std::string& text, std::vector<ResourceRecord>& records) {
        const auto path = mFolder.Write("resources.xml", text);
        XmlNode root;
        return XmlDocument::Load(path.string(), root, mError) &&
               LayoutSource::ReadResources(root, "resources.xml", records, mError);
    }
    // GoogleTest builds a new fixture for each test, so neither the folder object nor the error is
    // shared between tests.
    Orvel::Test::TempFolder mFolder;
    std::string mError;
};

TEST_F(LayoutSourceTest, TypesByClassNameOrCode) {
    // A name must match as a whole, so sObjButtons is refused although sObjButton is known.
    // Numbers are taken as codes, negative ones too, but 4x with its trailing letter is not a
    // number.
    const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases{
        {"sObjMain", 0},    {"sObj", 1},         {"sObjSprite", 3}, {"sObjButton", 4}, {"sObjText", 5},
        {"sObjCheck", 11},  {"sObjSky", 17},     {"18", 18},        {"-2", -2},        {"sObjButtons", std::nullopt},
        {"", std::nullopt}, {"4x", std::nullopt}};
    for (const auto& [name, code] : cases)
        EXPECT_EQ(LayoutSource::TypeCode(name), code) << name;
    // Names and codes do not map one to one: code 2 is called sObj, while the name sObj gives code
    // 1. Going from a code to its name and back can therefore change it.
    EXPECT_EQ(LayoutSource::TypeName(2), "sObj");
    EXPECT_EQ(LayoutSource::TypeName(10), "sObjListbox");
}

TEST_F(LayoutSourceTest, RectAndQuadGiveTheCornersClockwiseFromTopLeft) {
    Layout layout;
    ASSERT_TRUE(Read(R"(<node type="sObj" rect="10 20 100 50">
                          <node name="tilted" type="3" quad="1 2 3 4 5 6 7 8"/>
                          <node name="none"/>
                        </node>)",
                     layout))
        << mError;
    EXPECT_EQ(layout.root.name, "dlgTest"); // an unnamed root takes the layout's name
    // rect is x, y, width and height, so the right edge is 10 + 100 = 110 and the bottom edge 20 +
    // 50 = 70.
    EXPECT_EQ(layout.root.quad, (std::array<float, 8>{10, 20, 110, 20, 110, 70, 10, 70}));
    ASSERT_EQ(layout.root.children.size(), 2u);
    // A quad already lists its corners and is taken over number by number.
    EXPECT_EQ(layout.root.children[0].quad, (std::array<float, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(layout.root.children[0].typeCode, 3);
    // Without rect or quad the eight numbers are zero, and without a type the code is 1, the same
    // as for sObj.
    EXPECT_EQ(layout.root.children[1].quad, (std::array<float, 8>{}));
    EXPECT_EQ(layout.root.children[1].typeCode, 1);
}

TEST_F(LayoutSourceTest, PropertiesKeepTheirOrderAttributesFirst) {
    Layout layout;
    ASSERT_TRUE(Read(R"(<node name="btnOK" type="sObjButton" _sFont="FONT_GENERAL" _keyText="txtOk" _iAlph="255">
                          <prop k="_sAnimYet" v="appear"/>
                          <prop k="_iAlph" v="0"/>
                        </node>)",
                     layout))
        << mError;
    using Props = std::vector<std::pair<std::string, std::string>>;
    // Attributes with a leading underscore become properties, while name and type do not appear
    // among them. Both _iAlph entries stay in the list; the choice between them is made only on
    // lookup.
    EXPECT_EQ(layout.root.properties, (Props{{"_sFont", "FONT_GENERAL"},
                                             {"_keyText", "txtOk"},
                                             {"_iAlph", "255"},
                                             {"_sAnimYet", "appear"},
                                             {"_iAlph", "0"}}));
    // Property answers with a pointer, so it is checked for null before the next line reads
    // through it.
    ASSERT_NE(layout.root.Property("_iAlph"), nullptr);
    EXPECT_EQ(*layout.root.Property("_iAlph"), "0"); // a later duplicate wins
}

TEST_F(LayoutSourceTest, MistakesAreNamedWithTheirLine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"<node type=\"sObjButon\"/>", "dlgTest.xml:1: unknown type \"sObjButon\""},
        {"<node rect=\"1 2 3\"/>", "rect needs four numbers"},
        {"<node rect=\"0 0 1 1\" quad=\"0 0 1 0 1 1 0 1\"/>", "either rect or quad"},
        {"<node keyImg=\"x\"/>", "unknown attribute \"keyImg\""},
        {"<node>\n<nod/></node>", "dlgTest.xml:2: expected <node>, found <nod>"},
        {"<node><prop v=\"1\"/></node>", "<prop> needs a key"},
        {"<node><node></node>", "not closed"},
    };
    for (const auto& [text, message] : cases) {
        Layout layout;
        EXPECT_FALSE(Read(text, layout)) << text;
        EXPECT_NE(mError.find(message), std::string::npos) << text << " -> " << mError;
    }
}

TEST_F(LayoutSourceTest, ResourcesTakeDefaultsAndRefuseBadCels) {
    std::vector<ResourceRecord> records;
    // Each record leaves out what the other gives: the first has no column and row, which become
    // 1, and the second has no preload, which becomes false.
    ASSERT_TRUE(ReadResources(R"(<resources>
          <resource key="cust_cursor" path="data/images/ui/cursor.png" preload="1"/>
          <resource key="btn" path="data/images/ui/button.png" column="4" row="2"/>
        </resources>)",
                              records))
        << mError;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].preload);
    EXPECT_EQ(records[0].columns, 1);
    EXPECT_EQ(records[0].rows, 1);
    EXPECT_FALSE(records[1].preload);
    EXPECT_EQ(records[1].columns, 4);
    EXPECT_EQ(records[1].rows, 2);

    // In turn: a count below 1, a count that is no number, a missing key, and the attribute rows
    // where row is the known one.
    for (const std::string bad : {R"(<resources><resource key="a" path="p.png" column="0"/></resources>)",
                                  R"(<resources><resource key="a" path="p.png" row="two"/></resources>)",
                                  R"(<resources><resource path="p.png"/></resources>)",
                                  R"(<resources><resource key="a" path="p.png" rows="2"/></resources>)"}) {
        std::vector<ResourceRecord> none;
        EXPECT_FALSE(ReadResources(bad, none)) << bad;
    }
}

// The shop draws the cafe's star row over its layout at the bottom middle, and resting the pointer
// there (x 398..632, y 655..703) lights the star plate that explains it: no object of the sample
// shop may lie there, or the stars cover it and its hover lights the plate.
TEST_F(LayoutSourceTest, TheSampleShopLeavesItsStarRowFree) {
    // ORVEL_SOURCE_DIR has to be defined by the build, as the layout is read from the source tree
    // and not from the temporary folder.
    const auto path = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "layouts" / "mnShop.xml";
    XmlNode root;
    Layout shop;
    ASSERT_TRUE(XmlDocument::Load(path.string(), root, mError) &&
                LayoutSource::ReadLayout(root, "mnShop", path.string(), shop, mError))
        << mError;
    // With no children the loop below would check nothing and the test would pass without meaning.
    ASSERT_FALSE(shop.root.children.empty());
    for (const LayoutNode& node : shop.root.children) {
        // The box starts as the first corner and grows over the others, so it also fits tilted
        // quads. The corners 1 2 3 4 5 6 7 8 give x 1 to 7 and y 2 to 8.
        float left = node.quad[0];
        float right = node.quad[0];
        float top = node.quad[1];
        float bottom = node.quad[1];
        for (std::size_t i = 0; i < node.quad.size(); i += 2) {
            left = std::min(left, node.quad[i]);
            right = std::max(right, node.quad[i]);
            top = std::min(top, node.quad[i + 1]);
            bottom = std::max(bottom, node.quad[i + 1]);
        }
        // The star row includes its last pixel, but an object ends just before its right and
        // bottom edge. An object with its right edge at 398 is therefore apart, while one that
        // starts at 632 is not. One true condition is enough.
        const bool apart = right <= 398.0f || left > 632.0f || bottom <= 655.0f || top > 703.0f;
        EXPECT_TRUE(apart) << node.name << " at " << left << "," << top << " to " << right << "," << bottom;
    }
}

} // namespace
} // namespace Orvel::Data
