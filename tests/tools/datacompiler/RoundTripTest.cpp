/*
 * Builds a description and a text table in memory, passes the written bytes straight to the game's
 * parsers and compares the outcome with the source. SampleData supplies the layouts and resources,
 * and ExpectSameNode compares one node with one parsed object. It does not descend by itself: the
 * test walks the tree and passes the parent object that it expects.
 */
#include "tools/datacompiler/DescriptionWriter.h"
#include "tools/datacompiler/TextTableWriter.h"

#include "game/objects/DescriptionData.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObj.h"

#include <gtest/gtest.h>

namespace Orvel::Data {
namespace {

// What the compiler writes, the game reads back: layouts node by node, the resource list record
// by record, and the text table entry by entry.

LayoutNode PlainNode(std::string name, std::int32_t type, std::vector<std::pair<std::string, std::string>> properties) {
    // The quad keeps its default; callers that need corners set them afterwards.
    LayoutNode node;
    node.name = std::move(name);
    node.typeCode = type;
    node.properties = std::move(properties);
    return node;
}

// The sample gathers values that are easy to lose: long keys, values and names, an empty value, a
// repeated key, negative and fractional corners, and a root without a name.
DescriptionData SampleData() {
    DescriptionData data;
    LayoutNode root = PlainNode("dlgTest", 1, {{"_iAlph", "200"}});
    root.quad = {10, 20, 410, 20, 410, 320, 10, 320};
    // Both _iAlph entries have to come back, 1 before 2, since the comparison goes by position.
    LayoutNode first = PlainNode("child1", 18, {{"_sValue", std::string(127, 'v')}, {"_iAlph", "1"}, {"_iAlph", "2"}});
    first.children.push_back(PlainNode("grand1", 2, {}));
    LayoutNode second = PlainNode(std::string(23, 'n'), 1, {{"_sEmpty", ""}});
    // 0.5 and -1.25 have exact binary forms, which suits the exact comparison in ExpectSameNode.
    second.quad = {0.5f, -1.25f, 3, 4, 5, 6, 7, 8};
    second.children.push_back(PlainNode("grand2", 1, {{std::string(127, 'k'), "x"}}));
    // This copies both nodes, so their own children must be in place by now; a later change to
    // first or second would not reach the root.
    root.children = {first, second};
    data.layouts.push_back({"dlgTest", root});
    data.layouts.push_back({"Main", PlainNode("", 0, {{"_iXRes", "1024"}, {"_iYRes", "768"}})});
    data.resources.push_back({"cust_cursor", "data/images/ui/cursor.png", true, 1, 1, {}});
    data.resources.push_back({"ui_button", "data/images/ui/button.png", false, 4, 2, {}});
    return data;
}

// A failed ASSERT in here leaves only this function, and the test goes on with the next node. The
// trace adds the node's name to failure messages, which otherwise would not tell which call they
// belong to.
void ExpectSameNode(const LayoutNode& written, const sObj& read, const sObj* parent) {
    SCOPED_TRACE(written.name);
    EXPECT_EQ(read.mName, written.name);
    EXPECT_EQ(read.mTypeCode, written.typeCode);
    // The parent is compared by address, so another object with the same name would not pass.
    EXPECT_EQ(read.mParent, parent);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.mQuad.corners[i].x, written.quad[2 * i]);
        EXPECT_EQ(read.mQuad.corners[i].y, written.quad[2 * i + 1]);
    }
    // The counts must agree before the loop indexes both lists with the same number.
    ASSERT_EQ(read.mProperties.size(), written.properties.size());
    for (std::size_t i = 0; i < written.properties.size(); ++i) {
        EXPECT_EQ(read.mProperties[i].key, written.properties[i].first);
        EXPECT_EQ(read.mProperties[i].value, written.properties[i].second);
    }
}

TEST(RoundTripTest, DescriptionDataReadsBackAsWritten) {
    const DescriptionData data = SampleData();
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

    const LayoutIndexEntry& entry = file.index[0];
    // The span only views the bytes, with the offset counted from the start of the file, so bytes
    // has to stay alive and unchanged while the block is parsed.
    const std::span<const std::uint8_t> block(bytes.data() + entry.blockOffset, entry.blockSize);
    sObjList list;
    ASSERT_TRUE(ParseLayoutBlock(block, list));
    // Depth first, every parent before its children.
    ASSERT_EQ(list.size(), 5u);
    // The expected order is dlgTest, child1, grand1, the node named with 23 letters n, then
    // grand2. Each parent is thus already in the list when its child is compared.
    const LayoutNode& root = data.layouts[0].root;
    ExpectSameNode(root, *list[0], nullptr);
    ExpectSameNode(root.children[0], *list[1], list[0].get());
    ExpectSameNode(root.children[0].children[0], *list[2], list[1].get());
    ExpectSameNode(root.children[1], *list[3], list[0].get());
    ExpectSameNode(root.children[1].children[0], *list[4], list[3].get());
}

TEST(RoundTripTest, TextTableReadsBackAsWritten) {
    TextTableWriter writer;
    std::string error;
    // The first line ends in CR LF and the others in LF, yet no CR may show up in the text. The
    // second TAB of txtCafe belongs to its text.
    ASSERT_TRUE(writer.Add("txtHello\tHello\\nworld\r\ntxtCafe\tCaf\xC3\xA9\ttab\ntxtEmpty\t\n", "t.txt", error))
        << error;
    std::vector<sTextEntry> entries;
    ASSERT_TRUE(ParseTextTable(writer.Build(), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "txtHello");
    EXPECT_EQ(entries[0].text, u"Hello\nworld");
    EXPECT_EQ(entries[1].key, "txtCafe");
    EXPECT_EQ(entries[1].text, u"Caf\u00E9\ttab");
    EXPECT_EQ(entries[2].key, "txtEmpty");
    EXPECT_EQ(entries[2].text, u"");
}

} // namespace
} // namespace Orvel::Data
