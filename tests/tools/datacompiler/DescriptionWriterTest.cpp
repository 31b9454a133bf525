/*
 * These tests fix the byte layout of the compiled description by reading raw offsets instead of
 * going through a reader. Small helpers decode little-endian numbers, names and property lists
 * from the bytes that the writer returns. The checks go from the 28-byte header to the layout
 * index, from there to the node blocks, and to the resource list at the end. The last test calls
 * the writer directly, because the shared Build helper treats a refusal as a failure.
 */
#include "tools/datacompiler/DescriptionWriter.h"

#include <bit>
#include <cstring>

#include <gtest/gtest.h>

namespace Orvel::Data {
namespace {

// at() throws on an offset past the end, so a short file fails the test. The top byte is cast
// before its shift, since a value of 128 or more moved up by 24 would not fit an int.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
float F32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Reinterprets the four bytes as a float without converting the number: 00 00 80 3F is 1.0.
    return std::bit_cast<float>(U32(bytes, at));
}
// Reads up to the first NUL, so the name field must hold one; at() checks just the first byte.
std::string Name(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(&bytes.at(at)));
}
// The property list after a node header: (key, value) pairs and the bytes they took.
std::vector<std::pair<std::string, std::string>> Properties(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                                            std::size_t count, std::size_t& used) {
    std::vector<std::pair<std::string, std::string>> out;
    used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // An entry is two 16-bit lengths, then the key and the value without terminators. "_iAlph"
        // with "128" takes 4 + 6 + 3 = 13 bytes.
        const std::size_t k = U16(bytes, at + used), v = U16(bytes, at + used + 2);
        const auto* text = reinterpret_cast<const char*>(&bytes.at(at + used + 4));
        out.emplace_back(std::string(text, k), std::string(text + k, v));
        used += 4 + k + v;
    }
    return out;
}

LayoutNode Node(std::string name, std::int32_t type = 1) {
    LayoutNode node;
    node.name = std::move(name);
    node.typeCode = type;
    return node;
}

std::vector<std::uint8_t> Build(const DescriptionData& data) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(DescriptionWriter::Build(data, bytes, error)) << error;
    return bytes;
}

TEST(DescriptionWriterTest, HeaderIndexAndNodeFieldsSitAtTheirOffsets) {
    DescriptionData data;
    LayoutNode root = Node("mnMainMenu", 4);
    // Eight different values, so two swapped coordinates would show.
    root.quad = {1, 2, 3, 4, 5, 6, 7, 8};
    root.properties = {{"_keyImg", "btn_play"}, {"_iAlph", "128"}};
    data.layouts.push_back({"mnMainMenu", root});
    // The index name and the node name are separate fields: here the layout is "Main" and its node
    // has no name.
    data.layouts.push_back({"Main", Node("", 0)});
    const auto bytes = Build(data);

    ASSERT_GE(bytes.size(), 28u);
    const std::uint32_t indexOffset = U32(bytes, 12);
    EXPECT_EQ(U32(bytes, 16), 2u);
    EXPECT_EQ(Name(bytes, indexOffset), "mnMainMenu");
    EXPECT_EQ(Name(bytes, indexOffset + 32), "Main");
    // An index record has 32 bytes: the name in the first 24, then the block's offset and its
    // size.
    const std::uint32_t block = U32(bytes, indexOffset + 24);
    // Header 64 + two properties (4 + 7 + 8, 4 + 6 + 3).
    EXPECT_EQ(U32(bytes, indexOffset + 28), 64u + 19u + 13u);
    EXPECT_EQ(Name(bytes, block), "mnMainMenu");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(F32(bytes, block + 24 + 4 * static_cast<std::size_t>(i)), static_cast<float>(i + 1));
    // The eight floats fill bytes 24 to 55 of the node header. The type follows at 56, the
    // property count at 60 and the child count at 62, which makes 64 bytes.
    EXPECT_EQ(U32(bytes, block + 56), 4u);
    EXPECT_EQ(U16(bytes, block + 60), 2u);
    EXPECT_EQ(U16(bytes, block + 62), 0u);
    std::size_t used = 0;
    EXPECT_EQ(Properties(bytes, block + 64, 2, used),
              (std::vector<std::pair<std::string, std::string>>{{"_keyImg", "btn_play"}, {"_iAlph", "128"}}));
    // A node of no properties and no children is exactly its header.
    const std::uint32_t second = U32(bytes, indexOffset + 32 + 24);
    EXPECT_EQ(U32(bytes, indexOffset + 32 + 28), 64u);
    EXPECT_EQ(second, block + 64u + 32u);
    // The resource list closes the file.
    EXPECT_EQ(U32(bytes, 20) + U32(bytes, 24), bytes.size());
}

TEST(DescriptionWriterTest, ChildrenFollowTheirParentDepthFirst) {
    LayoutNode root = Node("root");
    LayoutNode child1 = Node("child1"), child2 = Node("child2");
    child1.children.push_back(Node("grand1"));
    child2.children.push_back(Node("grand2"));
    // This copies both children, so the grandchildren have to be added before it.
    root.children = {child1, child2};
    DescriptionData data;
    data.layouts.push_back({"dlgTest", root});
    const auto bytes = Build(data);
    const std::uint32_t block = U32(bytes, U32(bytes, 12) + 24);
    const std::vector<std::pair<std::string, std::uint16_t>> expected{
        {"root", 2}, {"child1", 1}, {"grand1", 0}, {"child2", 1}, {"grand2", 0}};
    // Without properties each node is just its 64-byte header, so node i starts at 64 * i and
    // "grand1" at 128. The child counts are what lets the tree be rebuilt from this flat order.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Name(bytes, block + 64 * i), expected[i].first);
        EXPECT_EQ(U16(bytes, block + 64 * i + 62), expected[i].second);
    }
    EXPECT_EQ(U32(bytes, U32(bytes, 12) + 28), 5u * 64u);
}

TEST(DescriptionWriterTest, ResourceRecordsCarryAllFiveKeys) {
    DescriptionData data;
    data.resources.push_back({"cust_cursor", "data/images/ui/cursor.png", true, 2, 1, {}});
    data.resources.push_back({"btn_play", "data/images/ui/button.png", false, 4, 3, {}});
    const auto bytes = Build(data);
    const std::uint32_t list = U32(bytes, 20);
    // With no layouts the index is empty, so it and the resource list both start right after the
    // header.
    EXPECT_EQ(U32(bytes, 12), 28u);
    EXPECT_EQ(U32(bytes, 16), 0u);
    EXPECT_EQ(list, 28u);
    // The list opens with a 64-byte header like a node's: properties per record at 60, number of
    // records at 62.
    EXPECT_EQ(U16(bytes, list + 60), 5u);
    EXPECT_EQ(U16(bytes, list + 62), 2u);
    std::size_t used = 0;
    const auto first = Properties(bytes, list + 64, 5, used);
    std::size_t usedSecond = 0;
    // Records have no header of their own, so the second starts where the first one's properties
    // end.
    const auto second = Properties(bytes, list + 64 + used, 5, usedSecond);
    using Props = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(first, (Props{{"key", "cust_cursor"},
                            {"path", "data/images/ui/cursor.png"},
                            {"preload", "1"},
                            {"column", "2"},
                            {"row", "1"}}));
    EXPECT_EQ(second, (Props{{"key", "btn_play"},
                             {"path", "data/images/ui/button.png"},
                             {"preload", "0"},
                             {"column", "4"},
                             {"row", "3"}}));
    // The stored size includes the list's header: 64 + 82 + 79 = 225 bytes here.
    EXPECT_EQ(U32(bytes, 24), 64u + used + usedSecond);
}

TEST(DescriptionWriterTest, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::string nodeName;
        std::string layoutName;
        std::string value;
        bool fits;
    };
    // A name of 23 bytes and its NUL fill the 24-byte field. The last value is given its length,
    // since a plain literal would stop at the NUL and test just "a".
    const std::vector<Case> cases{
        {"23-byte names and a 127-byte value fit", std::string(23, 'n'), std::string(23, 'l'), std::string(127, 'v'),
         true},
        {"a 24-byte node name", std::string(24, 'n'), "dlgA", "v", false},
        {"a 24-byte layout name", "n", std::string(24, 'l'), "v", false},
        {"a 128-byte value", "n", "dlgA", std::string(128, 'v'), false},
        {"a NUL inside a value", "n", "dlgA", std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        DescriptionData data;
        LayoutNode node = Node(c.nodeName);
        node.properties = {{"_sValue", c.value}};
        data.layouts.push_back({c.layoutName, node});
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_EQ(DescriptionWriter::Build(data, bytes, error), c.fits) << c.what;
        // A refusal must come with a message, and a success must leave the message empty.
        EXPECT_EQ(error.empty(), c.fits) << c.what << ": " << error;
    }
}

} // namespace
} // namespace Orvel::Data
