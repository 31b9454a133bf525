/*
 * Tests the table that ties resource ids to names, and the steps that fetch fonts and sound ids
 * from a resource manager. The binding tests use NamingManager, which logs each requested name and
 * derives its answer from the position of the request, so an expected value also proves the order
 * of the lookups. Fonts reach their global variables in one step, while sounds are first read into
 * an array and reach the variables when that array is published.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fonts/StandaloneFontHost.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceManagerException.h"
#include "game/services/ResourceId.h"

namespace Orvel {
namespace {

TEST(ResourceId, TableNamesAndIds) {
    struct Case {
        std::int32_t id;
        const char* name;
    };
    const Case cases[] = {
        {0, "FONT_GENERAL"},    {3, "FONT_TEXT"},        {7, "FONT_GOLD_BOLD"},
        {8, "SOUND_BTN_CLK"},   {15, "SOUND_DOG_HAPPY"}, {26, "SOUND_FOX_ANGRY"},
        {30, "SOUND_ITEM_PUT"}, {37, "SOUND_LOOSE"},     {44, "SOUND_MINIGAME_ACTION"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetResourceNameById(c.id), c.name);
        EXPECT_EQ(static_cast<std::int32_t>(GetResourceIdByName(c.name)), c.id) << c.name;
    }
    // Every id comes back from its own name; 8 fonts, then 37 sounds.
    for (std::int32_t id = 0; id < kResourceIdCount; ++id) {
        // Going from id to name and back to the same id also proves that no two ids share a name.
        const std::string_view name = GetResourceNameById(id);
        EXPECT_EQ(static_cast<std::int32_t>(GetResourceIdByName(name)), id);
        EXPECT_EQ(name.starts_with("FONT_"), id < kFontIdCount) << name;
        EXPECT_EQ(name.starts_with("SOUND_"), id >= kFontIdCount) << name;
    }
    EXPECT_EQ(kResourceIdCount - kFontIdCount, 37);
}

TEST(ResourceId, NamesOutsideTheTable) {
    for (const char* name : {"font_text", "Font_Text", "BTN_CLK", "", "SOUND_", "FONT_TEXT "})
        EXPECT_EQ(GetResourceIdByName(name), ResourceId::NotFound) << '"' << name << '"';
    // The ids run from 0 to 44 (8 fonts and 37 sounds), so 45 is the first one past the end.
    for (const std::int32_t id : {45, -1, 1000})
        EXPECT_EQ(GetResourceNameById(id), "");
    EXPECT_EQ(GetResourceById(ResourceId::NotFound).font, nullptr);
    EXPECT_EQ(GetResourceById(ResourceId::NotFound).soundId, 0);
}

// A manager that answers every lookup with a value of its own and throws for one name.
class NamingManager : public ResourceManager {
public:
    explicit NamingManager(StandaloneFontHost& host) : ResourceManager(host, host, nullptr) {}
    std::vector<std::string> asked;
    std::string missing;
    // Only the addresses of these eight elements matter: each stands in for a font and must not be
    // dereferenced as one.
    std::vector<Font*> fonts = std::vector<Font*>(8);

    Font* GetFontOrThrow(const std::string& id) override {
        Answer(id);
        // Answer has already logged this request, so the first lookup gets element 0. More than
        // eight requests without clearing the log would run past the vector.
        return reinterpret_cast<Font*>(&fonts[asked.size() - 1]);
    }
    std::int32_t GetSoundOrThrow(const std::string& id) override {
        Answer(id);
        // The count includes this request: the first sound asked for gets 101, the third 103.
        return static_cast<std::int32_t>(100 + asked.size());
    }

private:
    void Answer(const std::string& id) {
        // Logged before the throw, so a name that fails still appears as the last one asked for.
        asked.push_back(id);
        if (id == missing)
            throw ResourceManagerException("missing " + id);
    }
};

class ResourceIdBinding : public ::testing::Test {
protected:
    // The bound fonts and sound ids are global variables, so they are unbound here to keep one
    // test's values out of the next.
    ~ResourceIdBinding() override { UnbindResourceIds(); }
    StandaloneFontHost host;
    NamingManager manager{host};
};

TEST_F(ResourceIdBinding, FontsBindInNameOrder) {
    ASSERT_TRUE(BindLoadingFonts(manager));
    const std::vector<std::string> order = {"FONT_BLUE_BOLD",    "FONT_GENERAL", "FONT_GOLD_BOLD", "FONT_MENU_ACTIVE",
                                            "FONT_MENU_PRESSED", "FONT_NUMBERS", "FONT_STAGE",     "FONT_TEXT"};
    EXPECT_EQ(manager.asked, order);
    EXPECT_EQ(FONT_BLUE_BOLD, reinterpret_cast<Font*>(&manager.fonts[0]));
    EXPECT_EQ(FONT_TEXT, reinterpret_cast<Font*>(&manager.fonts[7]));
    EXPECT_EQ(GetResourceById(ResourceId::FONT_TEXT).font, FONT_TEXT);
    EXPECT_EQ(FindFontByName("FONT_GENERAL"), FONT_GENERAL);
    EXPECT_EQ(FindFontByName("SOUND_BTN_CLK"), nullptr);
}

TEST_F(ResourceIdBinding, SoundsAreReadInNameOrderStopAtAMissingOneAndReachTheVariablesWhenPublished) {
    manager.missing = "SOUND_CAT_ANGRY";
    // Zeroed at the start, so an entry that is still 0 afterwards was not read.
    GameSoundIds ids{};
    EXPECT_FALSE(ReadGameSounds(manager, ids));
    const std::vector<std::string> order = {"SOUND_BEAVER_ANGRY", "SOUND_BEAVER_HAPPY", "SOUND_BTN_CLK",
                                            "SOUND_BUNNY_ANGRY",  "SOUND_BUNNY_HAPPY",  "SOUND_CAT_ANGRY"};
    EXPECT_EQ(manager.asked, order);
    // Those read before the missing one keep their values; the rest stay unread.
    const auto at = [&ids](ResourceId id) { return ids[static_cast<std::size_t>(id)]; };
    EXPECT_EQ(at(ResourceId::SOUND_BTN_CLK), 103);
    EXPECT_EQ(at(ResourceId::SOUND_CAT_ANGRY), 0);
    EXPECT_EQ(at(ResourceId::SOUND_WISH_START), 0);
    EXPECT_EQ(SOUND_BTN_CLK, 0) << "a load reads the ids for itself; the variables change when it publishes";

    manager.missing.clear();
    // Clearing the log also restarts the numbering, so the 37th and last sound of this second read
    // gets 100 + 37 = 137.
    manager.asked.clear();
    ASSERT_TRUE(ReadGameSounds(manager, ids));
    EXPECT_EQ(manager.asked.size(), 37u);
    EXPECT_EQ(manager.asked.back(), "SOUND_WISH_START");
    EXPECT_EQ(at(ResourceId::SOUND_WISH_START), 137);
    // The array is indexed by resource id and so has entries for fonts too; reading the sounds
    // leaves those at 0.
    EXPECT_EQ(at(ResourceId::FONT_TEXT), 0);
    EXPECT_EQ(SOUND_WISH_START, 0);
    PublishGameSounds(ids);
    EXPECT_EQ(SOUND_WISH_START, 137);
    EXPECT_EQ(SOUND_BTN_CLK, 103);
    EXPECT_EQ(GetResourceById(ResourceId::SOUND_BTN_CLK).soundId, 103);
    EXPECT_EQ(PublishedGameSounds(), ids);
}

} // namespace
} // namespace Orvel
