/*
 * Tests the reader of the layout description from the raw bytes up to the finished objects. Most
 * tests build a file with DescriptionBuilder, write it into a temporary game data folder, load it
 * and then ask CreateObjectTree for a layout by name, which appends the objects to a list. The
 * loaded description and the resource table outlive a single test, so they are freed after each
 * one. Damage to the header makes the whole file fail, while damage inside a layout's block shows
 * only when that layout is built.
 */
#include "game/objects/DescriptionData.h"

#include "game/objects/AnimationFiles.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/sObjBaloon.h"
#include "game/objects/sObjEditBox.h"
#include "game/objects/sObjListbox.h"
#include "game/objects/sObjMain.h"
#include "game/objects/sObjSlideBar.h"
#include "support/GameDataFolder.h"
#include "tests/game/objects/DescriptionBuilder.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace Orvel {
namespace {

using Orvel::Test::BuildDescription;
using Orvel::Test::DescriptionSpec;
using Orvel::Test::NodeSpec;

// Properties and forced counts are left at their defaults; tests set them on the returned node.
NodeSpec Node(const std::string& name, std::int32_t type = 1, std::vector<NodeSpec> children = {}) {
    NodeSpec node;
    node.name = name;
    node.type = type;
    node.children = std::move(children);
    return node;
}

class DescriptionDataTest : public ::testing::Test {
protected:
    // Both hold state outside the fixture, so without this a test would start with the layouts and
    // resources of the one before.
    void TearDown() override {
        FreeDescriptionData();
        ClearResourceTable();
    }
    // Replaces the file and runs the real loader on it, so the result is the loader's own.
    bool Load(const DescriptionSpec& spec) {
        folder.Write("data/data.dtm", Orvel::Test::AsString(BuildDescription(spec)));
        return LoadDataDescription();
    }
    Orvel::Test::GameDataFolder folder;
};

TEST_F(DescriptionDataTest, TreeIsDepthFirstWithParentLinks) {
    DescriptionSpec spec;
    spec.layouts.push_back(
        Node("dlgTree", 1, {Node("child1", 1, {Node("grandchild1")}), Node("child2", 18, {Node("grandchild2")})}));
    spec.layouts[0].children[0].properties = {{"_sText", "a"}, {"_sText", "b"}};
    ASSERT_TRUE(Load(spec));
    sObjList list;
    ASSERT_TRUE(CreateObjectTree("dlgTree", list));
    // The order is each node before its children, and parents runs parallel to it: entry i names
    // the parent of order[i].
    const char* order[] = {"dlgTree", "child1", "grandchild1", "child2", "grandchild2"};
    const char* parents[] = {nullptr, "dlgTree", "child1", "dlgTree", "child2"};
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i]->mName, order[i]);
        if (parents[i] == nullptr)
            EXPECT_EQ(list[i]->mParent, nullptr);
        else
            EXPECT_EQ(list[i]->mParent, FindObject(list, parents[i])) << order[i];
    }
    EXPECT_EQ(list[1]->mProperties.size(), 2u);
    EXPECT_EQ(GetProperty(list[1].get(), "_sText"), "a") << "the first property of a key";
    // Code 18 builds a plain node, yet the node keeps the code it was read with.
    EXPECT_EQ(list[3]->mTypeCode, 18);
    EXPECT_FLOAT_EQ(list[2]->mCenter.x, 5.0f);
    DestroyObjects(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(DescriptionDataTest, SettingsRootIsOneUnnamedObject) {
    DescriptionSpec spec;
    // Type 0 makes the settings object; its child has to be skipped, which the list size of 1
    // below shows.
    NodeSpec main = Node("Main", 0, {Node("ignored")});
    main.properties = {{"_iXRes", "1024"}, {"_iYRes", "768"}, {"_sNameGame", "Cafe"}, {"_iXRes", "800"}};
    spec.layouts.push_back(main);
    ASSERT_TRUE(Load(spec));
    sObjList list;
    EXPECT_FALSE(CreateObjectTree("main", list)) << "layout names compare exactly";
    ASSERT_TRUE(CreateObjectTree("Main", list));
    ASSERT_EQ(list.size(), 1u);
    auto* settings = dynamic_cast<sObjMain*>(list[0].get());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->mName, "");
    // Here the last of two equal keys counts, while GetProperty returns the first.
    EXPECT_EQ(settings->mScreenWidth, 800) << "a later duplicate wins";
    EXPECT_EQ(settings->mScreenHeight, 768);
    // The properties above name no code page, so this is the default.
    EXPECT_EQ(settings->mCodePage, 1251);
    EXPECT_EQ(settings->mGameName, "Cafe");
    DestroyObjects(list);
}

TEST_F(DescriptionDataTest, TypeCodesWithoutAClassArePlainNodes) {
    DescriptionSpec spec;
    spec.layouts.push_back(Node("codes", 1, {Node("a", 2), Node("b", 18), Node("c", -5)}));
    ASSERT_TRUE(Load(spec));
    sObjList list;
    ASSERT_TRUE(CreateObjectTree("codes", list));
    for (const auto& object : list) {
        // typeid on a reference to a polymorphic object gives the real class, so a subclass of
        // sObj would fail here where a dynamic_cast would let it through.
        const sObj& made = *object;
        EXPECT_EQ(typeid(made), typeid(sObj)) << object->mName;
    }
    DestroyObjects(list);
}

TEST(ObjectFactory, InputWidgetCodesBuildTheirClasses) {
    struct Case {
        std::int32_t code;
        // A type_info can't be copied, so the case holds a reference; the typeid objects live as
        // long as the program.
        const std::type_info& type;
    };
    const Case cases[] = {
        {8, typeid(sObjEditBox)}, {10, typeid(sObjListbox)}, {12, typeid(sObjSlideBar)}, {16, typeid(sObjBaloon)}};
    for (const Case& c : cases) {
        NodeHeader header;
        header.typeCode = c.code;
        const std::unique_ptr<sObj> object = CreateObjectByType(header);
        ASSERT_NE(object, nullptr) << c.code;
        const sObj& made = *object;
        EXPECT_EQ(typeid(made), c.type) << c.code;
    }
}

TEST_F(DescriptionDataTest, FirstOfEqualNamesWinsAndListsAppend) {
    DescriptionSpec spec;
    spec.layouts.push_back(Node("same", 1, {Node("first")}));
    spec.layouts.push_back(Node("same", 1, {Node("second")}));
    spec.layouts.push_back(Node("other", 1, {Node("first")}));
    ASSERT_TRUE(Load(spec));
    sObjList list;
    ASSERT_TRUE(CreateObjectTree("same", list));
    // The second tree goes behind the first: same, first, other, first. The search for "first"
    // then has two candidates, at 1 and 3.
    ASSERT_TRUE(CreateObjectTree("other", list));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]->mName, "first");
    EXPECT_EQ(FindObject(list, "first"), list[1].get()) << "the earlier of two equal names";
    EXPECT_EQ(FindObject(list, "none"), nullptr);
    DestroyObjects(list);
    sObjList empty;
    DestroyObjects(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(DescriptionDataTest, ResourceRecordsInheritMissingKeys) {
    DescriptionSpec spec;
    spec.layouts.push_back(Node("x"));
    // Each record has five pairs, because the file stores one pair count for the whole list. Where
    // a key is left out, "other" fills its place: b has no row and takes 3 from a, d has no
    // preload and takes the yes from c.
    spec.resources = {
        {{"key", "a"}, {"path", "a.png"}, {"preload", "0"}, {"column", "2"}, {"row", "3"}},
        {{"key", "b"}, {"path", "b.png"}, {"preload", "00"}, {"column", "4"}, {"other", "x"}},
        {{"key", "c"}, {"path", "c.png"}, {"preload", "no"}, {"column", "1"}, {"row", "5"}},
        {{"key", "d"}, {"path", "d.png"}, {"other", "0"}, {"column", "1"}, {"row", "6"}},
    };
    ASSERT_TRUE(Load(spec));
    const std::vector<sResource> records = ResourceRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_FALSE(records[0].preload);
    EXPECT_TRUE(records[1].preload) << "only \"0\" means no";
    EXPECT_EQ(records[1].rows, 3) << "a record without a row takes the one before";
    EXPECT_EQ(records[1].columns, 4);
    EXPECT_TRUE(records[2].preload);
    EXPECT_TRUE(records[3].preload) << "an absent preload keeps the value before";
    EXPECT_EQ(records[3].path, "d.png");
}

// A second game in the same process frees the first one's description and loads its own.
TEST_F(DescriptionDataTest, ADescriptionLoadedAgainListsItsResourcesOnce) {
    DescriptionSpec spec;
    spec.layouts.push_back(Node("x"));
    spec.resources = {
        {{"key", "a"}, {"path", "a.png"}, {"preload", "0"}, {"column", "1"}, {"row", "1"}},
        {{"key", "b"}, {"path", "b.png"}, {"preload", "0"}, {"column", "1"}, {"row", "1"}},
    };
    ASSERT_TRUE(Load(spec));
    FreeDescriptionData();
    EXPECT_TRUE(ResourceRecords().empty());
    ASSERT_TRUE(Load(spec));
    const std::vector<sResource> records = ResourceRecords();
    // Records that survived the free would make this 4.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].key, "a");
    EXPECT_EQ(records[1].key, "b");
}

// A file grown past any real one (sparse zeros behind a good description) is damaged, and is
// not read into memory.
TEST_F(DescriptionDataTest, FileLargerThanTheLimitIsRefused) {
    DescriptionSpec spec;
    spec.layouts.push_back(Node("Main"));
    ASSERT_TRUE(Load(spec));
    // The same bytes are written once more to get the path of the file for resizing.
    const std::filesystem::path grown = folder.Write("data/data.dtm", Orvel::Test::AsString(BuildDescription(spec)));
    // Exactly the limit still loads, with zeros behind the good data; one byte more is refused.
    std::filesystem::resize_file(grown, kMaxDescriptionBytes);
    EXPECT_TRUE(LoadDataDescription());
    std::filesystem::resize_file(grown, kMaxDescriptionBytes + 1);
    EXPECT_FALSE(LoadDataDescription());
}

TEST_F(DescriptionDataTest, MissingFileFails) {
    EXPECT_FALSE(LoadDataDescription());
    sObjList list;
    EXPECT_FALSE(CreateObjectTree("Main", list));
}

// Damaged files: each fails with the list unchanged, never reads outside the file.
TEST_F(DescriptionDataTest, DamagedLayoutsAreRejected) {
    struct Case {
        const char* what;
        NodeSpec layout;
    };
    // The block ends after one child although the count says 3, so the reader runs out of data at
    // the second.
    NodeSpec tooManyChildren = Node("bad", 1, {Node("only")});
    tooManyChildren.forcedChildCount = 3;
    NodeSpec tooManyProperties = Node("bad");
    tooManyProperties.properties = {{"_k", "v"}};
    tooManyProperties.forcedPropertyCount = 40;
    NodeSpec deep = Node("bad");
    // at walks down a chain of 200 nodes. Each node gets one child, and the next push goes into
    // that child's own vector, so the node at points to is never moved.
    NodeSpec* at = &deep;
    for (int i = 0; i < 200; ++i) {
        at->children.push_back(Node("d"));
        at = &at->children.back();
    }
    const Case cases[] = {
        {"child count beyond the block", tooManyChildren},
        {"property count beyond the block", tooManyProperties},
        {"nesting deeper than any layout", deep},
    };
    for (const Case& c : cases) {
        DescriptionSpec spec;
        // The good layout puts two objects in the list first, so the size check shows that the
        // failed build took its own objects back and left these alone.
        spec.layouts = {Node("good", 1, {Node("kid")}), c.layout};
        ASSERT_TRUE(Load(spec)) << c.what;
        sObjList list;
        ASSERT_TRUE(CreateObjectTree("good", list));
        EXPECT_FALSE(CreateObjectTree("bad", list)) << c.what;
        EXPECT_EQ(list.size(), 2u) << c.what;
        DestroyObjects(list);
        // TearDown runs only after the last case, so each case clears up for the next.
        FreeDescriptionData();
        ClearResourceTable();
    }
}

TEST_F(DescriptionDataTest, DamagedHeadersRejectTheFile) {
    DescriptionSpec spec;
    spec.layouts = {Node("a", 1, {Node("b")})};
    spec.resources = {{{"key", "k"}, {"path", "p.png"}}};
    const std::vector<std::uint8_t> good = BuildDescription(spec);
    DescriptionFile parsed;
    ASSERT_TRUE(ParseDescriptionFile(good, parsed));
    ASSERT_EQ(parsed.index.size(), 1u);
    struct Patch {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // The offsets are header fields: 12 index offset, 16 layout count, 20 resource offset, 24
    // resource size.
    const Patch patches[] = {
        {"index past the end", 12, 0xFFFFFF00u},
        {"index count too large", 16, 0x10000000u},
        {"resource list past the end", 20, static_cast<std::uint32_t>(good.size())},
        {"resource size too large", 24, 0xFFFFFFF0u},
    };
    for (const Patch& p : patches) {
        // Starting from the good bytes each time leaves one damaged field per case, so a failure
        // points at that field.
        std::vector<std::uint8_t> bad = good;
        for (int i = 0; i < 4; ++i)
            bad[p.at + i] = static_cast<std::uint8_t>(p.value >> (8 * i));
        EXPECT_FALSE(ParseDescriptionFile(bad, parsed)) << p.what;
    }
    // 20 bytes end inside the 28-byte header.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 20);
    EXPECT_FALSE(ParseDescriptionFile(truncated, parsed));
    // A block offset outside the file fails that layout only.
    std::vector<std::uint8_t> badBlock = good;
    // Three bytes are enough here, as the offset of so small a file has a zero top byte.
    const std::uint32_t indexOffset = badBlock[12] | badBlock[13] << 8 | badBlock[14] << 16;
    // The block offset follows the 24-byte name in an index entry. Setting its lowest and highest
    // byte turns 28 into 0x7F0000F0, still positive as a signed number but far past the end.
    badBlock[indexOffset + 24] = 0xF0;
    badBlock[indexOffset + 27] = 0x7F;
    folder.Write("data/data.dtm", Orvel::Test::AsString(badBlock));
    ASSERT_TRUE(LoadDataDescription());
    sObjList list;
    EXPECT_FALSE(CreateObjectTree("a", list));
    EXPECT_TRUE(list.empty());
}

TEST_F(DescriptionDataTest, LongPropertyValuesAreKeptWhole) {
    DescriptionSpec spec;
    NodeSpec node = Node("long");
    // 300 doesn't fit in one byte, so both bytes of the stored length have to be read.
    const std::string value(300, 'v');
    // The explicit length 5 keeps the NUL in the string, so the file really holds all five bytes
    // and the cut happens on reading.
    node.properties = {{"_sValue", value}, {"_sCut", std::string("ab\0cd", 5)}};
    spec.layouts = {node};
    ASSERT_TRUE(Load(spec));
    sObjList list;
    ASSERT_TRUE(CreateObjectTree("long", list));
    EXPECT_EQ(GetProperty(list[0].get(), "_sValue"), value);
    EXPECT_EQ(GetProperty(list[0].get(), "_sCut"), "ab") << "a NUL ends the text";
    DestroyObjects(list);
}

} // namespace
} // namespace Orvel
