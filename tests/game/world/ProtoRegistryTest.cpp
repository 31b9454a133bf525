/*
 * Tests how prototype lists become registered objects and how a prototype is then found by name. A
 * recording subclass stands in for the game's prototype classes: its creators are registered per
 * type name, LoadProtoFile builds objects through them into a map, and each load is logged in
 * shared globals that the tests compare with the list's text. Creators have to be registered
 * before a list is loaded. The last test fills three maps by hand to check which one wins a
 * lookup.
 */
#include "game/world/ProtoRegistry.h"
#include "game/services/cImageCache.h"
#include "game/world/cGameData.h"

#include "LevelDataFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvel::Test {
namespace {

// Records every load: the prototype's type and its progress range.
struct LoadRecord {
    std::string type;
    std::string path;
    float from;
    float span;
};

std::vector<LoadRecord> gLoads;
// Counts live recorders through constructor and destructor. The fixture does not reset it, so
// exact counts need earlier tests to have destroyed theirs.
std::int32_t gAlive = 0;

class RecordingProto : public cGenericProto {
public:
    explicit RecordingProto(std::string type) : mType(std::move(type)) { ++gAlive; }
    ~RecordingProto() override { --gAlive; }
    void Load(const std::string& path, float from, float span) override {
        gLoads.push_back({mType, path, from, span});
        // The base class still has to load, because GetName is later expected to return this path.
        cGenericProto::Load(path, from, span);
    }
    const std::string& Type() const { return mType; }

private:
    std::string mType;
};

class ProtoListTest : public DataFolderTest {
protected:
    ProtoListTest() {
        gLoads.clear();
        // Leaves "trophy" without a creator, so a list can name a known type that has no class.
        // Each creator captures its own std::string copy of the name rather than a view.
        for (std::string_view name : ProtoTypeNames())
            if (name != "trophy")
                RegisterProtoType(name, [type = std::string(name)] { return std::make_unique<RecordingProto>(type); });
    }
    // Registrations live outside the fixture object and would otherwise carry over into the next
    // test.
    ~ProtoListTest() override { ClearProtoTypes(); }
};

TEST_F(ProtoListTest, SectionsLoadInFileOrderAndTheFirstOfEqualNamesStays) {
    Write("list.prt", "[waiter]\ntype=waiter\npath=DATA\\OBJECTS\\WAITER\\waiter.ini\n"
                      "[cat]\ntype=customer\npath=cat\n"
                      "[waiter]\ntype=table\npath=other.ini\n"
                      "[ghost]\ntype=spirit\npath=ghost.ini\n"
                      "[cup]\ntype=trophy\npath=cup.ini\n"
                      "[tea]\ntype=mini_tea\npath=data\\mini\\tea0.ini\n");
    cProtoMap registry;
    EXPECT_EQ(LoadProtoFile(registry, "list.prt", 0.2f, 0.6f), 3u);
    ASSERT_EQ(gLoads.size(), 3u);
    const std::vector<std::string> types{"waiter", "customer", "mini_tea"};
    // The 0.6 span is split over all six sections, 0.1 each, and skipped ones keep their share:
    // waiter is section 0 (0.2), cat section 1 (0.3), tea section 5 (0.2 + 5 * 0.1 = 0.7).
    const std::vector<float> from{0.2f, 0.3f, 0.7f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(gLoads[i].type, types[i]);
        EXPECT_FLOAT_EQ(gLoads[i].from, from[i]);
        EXPECT_FLOAT_EQ(gLoads[i].span, 0.1f);
    }
    EXPECT_EQ(gLoads[0].path, "DATA\\OBJECTS\\WAITER\\waiter.ini");
    // An unknown type and a type without a class are skipped; the duplicate was never made.
    EXPECT_EQ(ProtoMapFind(registry, "ghost"), nullptr);
    EXPECT_EQ(ProtoMapFind(registry, "cup"), nullptr);
    EXPECT_EQ(gAlive, 3);
    auto* waiter = dynamic_cast<RecordingProto*>(ProtoMapFind(registry, "waiter"));
    ASSERT_NE(waiter, nullptr);
    EXPECT_EQ(waiter->Type(), "waiter");
    EXPECT_EQ(waiter->GetName(), "DATA\\OBJECTS\\WAITER\\waiter.ini");
    ClearProtoMap(registry);
    EXPECT_EQ(gAlive, 0);
}

TEST_F(ProtoListTest, AListLongerThanTheOldSectionBufferLoadsWhole) {
    // The 1500 names alone add up to about 60,000 characters; finding number 1499 shows that the
    // tail was not cut off.
    std::string list;
    for (int i = 0; i < 1500; ++i)
        list += "[a_rather_long_prototype_section_name_" + std::to_string(i) + "]\ntype=item\npath=item.ini\n";
    Write("long.prt", list);
    cProtoMap registry;
    EXPECT_EQ(LoadProtoFile(registry, "long.prt", 0.0f, 1.0f), 1500u);
    EXPECT_NE(ProtoMapFind(registry, "a_rather_long_prototype_section_name_1499"), nullptr);
}

TEST_F(ProtoListTest, AMissingListAddsNothing) {
    cProtoMap registry;
    EXPECT_EQ(LoadProtoFile(registry, "absent.prt", 0.0f, 1.0f), 0u);
    EXPECT_TRUE(registry.empty());
}

TEST(ProtoFactory, EveryTypeNameMakesItsClassAndNoOtherNameDoes) {
    for (std::string_view name : ProtoTypeNames())
        EXPECT_TRUE(RegisterProtoType(name, [type = std::string(name)] {
            // Two type names share the "mini_origami" label, so the label can differ from the name
            // asked for.
            return std::make_unique<RecordingProto>(type == "mini_pelmen" || type == "mini_carver" ? "mini_origami"
                                                                                                   : type);
        }));
    EXPECT_EQ(ProtoTypeNames().size(), 23u);
    for (std::string_view name : ProtoTypeNames()) {
        auto proto = CreateProto(name);
        ASSERT_NE(proto, nullptr) << name;
        const std::string expected =
            name == "mini_pelmen" || name == "mini_carver" ? "mini_origami" : std::string(name);
        EXPECT_EQ(static_cast<RecordingProto&>(*proto).Type(), expected);
    }
    // Creators are still registered here, so null comes from the name itself: matching is
    // case-sensitive.
    EXPECT_EQ(CreateProto("Customer"), nullptr);
    EXPECT_EQ(CreateProto(""), nullptr);
    // Registration refuses a name outside ProtoTypeNames.
    EXPECT_FALSE(RegisterProtoType("cook", [] { return std::make_unique<RecordingProto>("cook"); }));
    ClearProtoTypes();
    EXPECT_EQ(CreateProto("customer"), nullptr);
}

TEST(GameData, FindProtoSearchesLevelThenEpisodeThenCommon) {
    cImageCache cache([](const std::string&) { return std::make_unique<Image>(); });
    cGameData data(cache);
    auto add = [](cProtoMap& map, const char* name, const char* type) {
        map.emplace(name, std::make_unique<RecordingProto>(type));
    };
    add(data.GetCommonProtos(), "cat", "common");
    add(data.GetCommonProtos(), "dog", "common");
    add(data.GetEpisodeProtos(), "cat", "episode");
    add(data.GetEpisodeProtos(), "fox", "episode");
    add(data.GetLevelProtos(), "fox", "level");
    // "cat" is in the episode and common maps and "fox" in level and episode, so each result shows
    // the narrower map winning; "dog" falls through to common.
    EXPECT_EQ(static_cast<RecordingProto*>(data.FindProto("cat"))->Type(), "episode");
    EXPECT_EQ(static_cast<RecordingProto*>(data.FindProto("dog"))->Type(), "common");
    EXPECT_EQ(static_cast<RecordingProto*>(data.FindProto("fox"))->Type(), "level");
    EXPECT_EQ(data.FindProto("Cat"), nullptr);
}

} // namespace
} // namespace Orvel::Test
