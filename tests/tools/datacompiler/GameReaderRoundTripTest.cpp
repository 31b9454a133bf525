// What the data compiler writes, read back by the game's own readers.
#include "game/objects/DescriptionData.h"
#include "game/objects/TextTable.h"
#include "tools/datacompiler/DescriptionWriter.h"
#include "tools/datacompiler/TextTableWriter.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace Orvel::Data {
namespace {

// All nodes share one quad. Names, types, properties and children tell them apart.
LayoutNode QuadNode(std::string name, std::int32_t type, std::vector<std::pair<std::string, std::string>> properties,
                    std::vector<LayoutNode> children = {}) {
    LayoutNode node;
    node.name = std::move(name);
    node.typeCode = type;
    // Four corners as x, y pairs: (1.5, 2), (30.25, 2), (30.25, 40) and (1.5, 40).
    node.quad = {1.5f, 2, 30.25f, 2, 30.25f, 40, 1.5f, 40};
    node.properties = std::move(properties);
    node.children = std::move(children);
    return node;
}

// The nodes of a layout in the order the game builds them: depth first, parents first.
void Flatten(const LayoutNode& node, const LayoutNode* parent,
             std::vector<std::pair<const LayoutNode*, const LayoutNode*>>& out) {
    // The list points into the tree instead of copying it, so the tree must outlive the list and
    // stay unchanged. The node goes in before the loop over its children, which puts parents
    // first; the root is paired with a null parent.
    out.emplace_back(&node, parent);
    for (const LayoutNode& child : node.children)
        Flatten(child, &node, out);
}

TEST(GameReaderRoundTripTest, LayoutsAndResourcesComeBackAsWritten) {
    DescriptionData data;
    // The tree holds the awkward cases: an empty value, a key given twice, a value of 127
    // characters and a grandchild. Because inner hangs under the first child, depth first gives
    // dlgTrip, sprA, inner, plain, while going level by level would put plain before inner.
    data.layouts.push_back(
        {"dlgTrip", QuadNode("dlgTrip", 1, {{"_sAnimYet", ""}, {"_sName", "first"}, {"_sName", "second"}},
                             {QuadNode("sprA", 18, {{"_keyImg", "imgA"}}, {QuadNode("inner", 2, {})}),
                              QuadNode("plain", 1, {{"_sText", std::string(127, 'x')}})})});
    data.layouts.push_back({"Main", QuadNode("Main", 0, {{"_iXRes", "1024"}, {"_iYRes", "768"}})});
    // The two records differ in each field compared below, so a reader that mixed them up would be
    // noticed.
    data.resources = {{"imgA", "data/a.png", true, 4, 2, ""}, {"imgB", "data/b.jpg", false, 1, 1, ""}};
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(DescriptionWriter::Build(data, bytes, error)) << error;

    DescriptionFile file;
    ASSERT_TRUE(ParseDescriptionFile(bytes, file));
    ASSERT_EQ(file.index.size(), 2u);
    ASSERT_EQ(file.resources.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(file.resources[i].key, data.resources[i].key);
        EXPECT_EQ(file.resources[i].path, data.resources[i].path);
        EXPECT_EQ(file.resources[i].preload, data.resources[i].preload);
        EXPECT_EQ(file.resources[i].columns, data.resources[i].columns);
        EXPECT_EQ(file.resources[i].rows, data.resources[i].rows);
    }

    const LayoutIndexEntry& trip = file.index[0];
    EXPECT_EQ(trip.name, "dlgTrip");
    sObjList list;
    // The index entry gives the place of the block counted from the start of the whole file, so
    // the block is cut out of the same bytes that were parsed for the index.
    ASSERT_TRUE(ParseLayoutBlock(std::span<const std::uint8_t>(bytes).subspan(trip.blockOffset, trip.blockSize), list));
    std::vector<std::pair<const LayoutNode*, const LayoutNode*>> expected;
    Flatten(data.layouts[0].root, nullptr, expected);
    // The loop indexes expected by the position in list, so a differing count has to end the test
    // here.
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const LayoutNode& node = *expected[i].first;
        const sObj& object = *list[i];
        EXPECT_EQ(object.mName, node.name);
        EXPECT_EQ(object.mTypeCode, node.typeCode);
        // Parents are compared by name, with an empty name standing for no parent. This works
        // because the four names in this layout are all different.
        EXPECT_EQ(object.mParent != nullptr ? object.mParent->mName : "",
                  expected[i].second ? expected[i].second->name : "");
        // Corner k takes its x from quad[2k] and its y from quad[2k + 1]; corner 2, for instance,
        // reads quad[4] and quad[5], which are 30.25 and 40.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(object.mQuad.corners[k].x, node.quad[2 * k]);
            EXPECT_FLOAT_EQ(object.mQuad.corners[k].y, node.quad[2 * k + 1]);
        }
        ASSERT_EQ(object.mProperties.size(), node.properties.size());
        // Comparing by position means that the order must survive and that both _sName entries
        // must come back, first before second.
        for (std::size_t p = 0; p < node.properties.size(); ++p) {
            EXPECT_EQ(object.mProperties[p].key, node.properties[p].first);
            EXPECT_EQ(object.mProperties[p].value, node.properties[p].second);
        }
    }
    // The list is filled again for Main below, whose count of 1 leaves no room for the four
    // objects of dlgTrip.
    DestroyObjects(list);

    const LayoutIndexEntry& main = file.index[1];
    ASSERT_TRUE(ParseLayoutBlock(std::span<const std::uint8_t>(bytes).subspan(main.blockOffset, main.blockSize), list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(GetProperty(list[0].get(), "_iXRes"), "1024");
    DestroyObjects(list);
}

TEST(GameReaderRoundTripTest, TextTableComesBackAsWritten) {
    TextTableWriter writer;
    std::string error;
    // Six source lines make four entries, as the comment and the empty line give none. The first
    // TAB ends the key and later ones stay in the text, so txtTabs reads "a", TAB, "b".
    ASSERT_TRUE(writer.Add("txtHello\tHello\\nworld\r\n# a note\n\ntxtCafe\tCaf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\n"
                           "txtTabs\ta\tb\ntxtEmpty\t\n",
                           "texts.txt", error))
        << error;
    std::vector<sTextEntry> entries;
    // The source spells the line break as a backslash and an n, and the parsed text holds a real
    // one. The UTF-8 bytes E2 82 AC come back as the single unit U+20AC.
    ASSERT_TRUE(ParseTextTable(writer.Build(), entries));
    const std::vector<std::pair<std::string, std::u16string>> expected{{"txtHello", u"Hello\nworld"},
                                                                       {"txtCafe", u"Caf\u00E9 \u20AC \u4E2D"},
                                                                       {"txtTabs", u"a\tb"},
                                                                       {"txtEmpty", u""}};
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].first);
        EXPECT_EQ(entries[i].text, expected[i].second) << entries[i].key;
    }
}

} // namespace
} // namespace Orvel::Data
