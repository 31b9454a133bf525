#pragma once

#include "game/minigames/CDialogMini.h"
#include "game/minigames/MiniGameHost.h"
#include "game/minigames/MiniGameSounds.h"
#include "game/minigames/MiniGameTypes.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/GameRandom.h"
#include "game/objects/IniReader.h"
#include "game/services/GameGlobals.h"
#include "game/services/ResourceId.h"
#include "game/services/SoundBank.h"
#include "game/services/cImageCache.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGameData.h"
#include "game/world/cGuest.h"
#include "support/RecordingImage.h"
#include "support/TempFolder.h"
#include "support/TestApp.h"
#include "tests/game/objects/DescriptionBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Test {

// The game's generator, stepped alongside a game to know what it will draw.
struct Generator {
    std::int32_t seed;
    std::int32_t Next() {
        seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) * 214013u + 2531011u);
        return seed;
    }
    std::int32_t Next15() { return (Next() >> 16) & 0x7FFF; }
};

// The level as a minigame sees it: it records the results, the shown events and the money, and
// answers the kitchen's food states from a table.
class FakeMiniGameHost : public MiniGameHost {
public:
    struct Result {
        std::int32_t a = -9;
        std::int32_t b = -9;
        std::int32_t value = -9;
        std::int32_t reward = -9;
        bool reported = false;
    };
    std::vector<Result> results;
    std::int32_t pauseClears = 0;
    std::int32_t money = 0;
    std::array<std::int32_t, 6> availability{};
    CDialogMini* dialog = nullptr;

    void OnMiniGameResult(std::int32_t a, std::int32_t b, std::int32_t value, std::int32_t reward) override {
        results.push_back({a, b, value, reward, dialog != nullptr && dialog->ReportsResult()});
        dialog = nullptr;
    }
    void ClearMiniGameTutorialPause() override { ++pauseClears; }
    void AddMiniGameMoney(std::int32_t amount) override { money += amount; }
    std::int32_t GetFoodAvailability(std::int32_t food) const override {
        return availability.at(static_cast<std::size_t>(food));
    }
};

// A seated customer as the minigames see it: patience hearts and a kind.
class FakeGuest : public cGuest {
public:
    explicit FakeGuest(std::int32_t hearts = 0, cCustomerProto* kind = nullptr) : hearts(hearts), kind(kind) {}
    std::int32_t hearts;
    cCustomerProto* kind;
    std::int32_t GetPatienceLevel() const override { return hearts; }
    void ServeWish(const cAction*) override {}
    bool ReactToMiniGame(std::int32_t, std::int32_t, std::int32_t) override { return true; }
    cGenericProto* GetGuestKind() const override { return kind; }
    cObject* GetPartner() const override { return nullptr; }
};

// The game's sound bank with the four minigame sounds, played through the test application's
// sound manager; counts what was played since it was made, by name. Unbinds and drops the bank.
class MiniGameSoundLog {
public:
    MiniGameSoundLog(const TempFolder& folder, const FakeSoundManager& sounds) : mSounds(sounds) {
        for (const Named& named : kNamed)
            *named.id = named.soundId;
        gSoundBank = std::make_unique<SoundBank>();
        gSoundBank->LoadFromIni(folder
                                    .Write("sound/minigames.ini", "[MINIGAME_ACTION]\n[MINIGAME_PHASE]\n"
                                                                  "[MINIGAME_COMPLETE]\n[MINIGAME_FAIL]\n")
                                    .string(),
                                PublishedGameSounds());
        mFirst = sounds.instanceIds.size();
    }
    ~MiniGameSoundLog() {
        DestroySoundBank();
        UnbindResourceIds();
        IniFileFreeCache();
    }
    MiniGameSoundLog(const MiniGameSoundLog&) = delete;
    MiniGameSoundLog& operator=(const MiniGameSoundLog&) = delete;

    std::int32_t Count(std::string_view name) const {
        std::int32_t soundId = -1;
        for (const Named& named : kNamed)
            if (named.name == name)
                soundId = named.soundId;
        std::int32_t count = 0;
        for (std::size_t i = mFirst; i < mSounds.instanceIds.size(); ++i)
            count += mSounds.instanceIds[i] == soundId && mSounds.instances[i]->played ? 1 : 0;
        return count;
    }

private:
    struct Named {
        std::string_view name;
        std::int32_t* id;
        std::int32_t soundId;
    };
    inline static const Named kNamed[] = {{kSoundAction, &SOUND_MINIGAME_ACTION, 201},
                                          {kSoundPhase, &SOUND_MINIGAME_PHASE, 202},
                                          {kSoundComplete, &SOUND_MINIGAME_COMPLETE, 203},
                                          {kSoundFail, &SOUND_MINIGAME_FAIL, 204}};
    const FakeSoundManager& mSounds;
    std::size_t mFirst = 0;
};

// A running application (for the dialog map), a data folder, an image cache of 40 x 40 pictures
// (a path starting with "missing" loads nothing), the pause globals cleared, and a host.
class MiniGameTest : public AppFixture {
protected:
    MiniGameTest() {
        RegisterMiniGameTypes();
        app = MakeApp();
        app->InitializeApplication();
        // The game's own data files are read from the working folder.
        std::filesystem::current_path(dataFolder.Path());
        gImageCache = &cache;
        gFocusLost = 0;
        gPauseDim = 0;
    }
    ~MiniGameTest() override {
        FreeDescriptionData();
        std::filesystem::current_path(previousFolder);
        IniFileFreeCache();
        app.reset(); // the dialogs it still owns go before the host and the pictures
        data.reset();
        ClearProtoTypes();
        gImageCache = nullptr;
        gFocusLost = 0;
        gPauseDim = 0;
    }

    // Adds a layout sprite with its quad's top-left and bottom-right corners.
    static sObj* AddSprite(CDialogMini& dialog, const std::string& name, FloatPoint topLeft, FloatPoint bottomRight) {
        auto sprite = std::make_unique<sObj>();
        sprite->mName = name;
        sprite->mQuad.corners = {topLeft, FloatPoint{bottomRight.x, topLeft.y}, bottomRight,
                                 FloatPoint{topLeft.x, bottomRight.y}};
        sObj* raw = sprite.get();
        dialog.mObjects.push_back(std::move(sprite));
        return raw;
    }
    static void AddPortraitSprites(CDialogMini& dialog) {
        AddSprite(dialog, "sprChar", {100, 100}, {300, 400});
        AddSprite(dialog, "sprChar0", {100, 50}, {300, 250});
        AddSprite(dialog, "sprChar1", {100, 300}, {300, 500});
    }
    // Shows the dialog (the application owns it from now on) with the host.
    void Open(CDialogMini& dialog) {
        host.dialog = &dialog;
        dialog.SetHost(&host);
        dialog.Show(nullptr);
    }
    static void Updates(CDialogMini& dialog, int count) {
        for (int i = 0; i < count; ++i)
            dialog.Update();
    }
    // Updates until the host hears the result (the dialog is then closed); false after the limit.
    bool RunToReport(CDialogMini& dialog, int limit = 2000) {
        const std::size_t before = host.results.size();
        for (int i = 0; i < limit && host.results.size() == before; ++i)
            dialog.Update();
        return host.results.size() > before;
    }
    // Written with "/" in place of "\\".
    void Write(std::string path, const std::string& text) {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        dataFolder.Write(path, text);
        IniFileFreeCache();
    }
    // A layout of plain nodes, each a name and its quad's top-left and bottom-right corners.
    struct LayoutNode {
        std::string name;
        FloatPoint topLeft;
        FloatPoint bottomRight;
    };
    void WriteLayout(const std::string& name, const std::vector<LayoutNode>& nodes) {
        DescriptionSpec spec;
        NodeSpec root;
        root.name = name;
        for (const LayoutNode& node : nodes) {
            NodeSpec child;
            child.name = node.name;
            child.quad = {node.topLeft.x,     node.topLeft.y,     node.bottomRight.x, node.topLeft.y,
                          node.bottomRight.x, node.bottomRight.y, node.topLeft.x,     node.bottomRight.y};
            root.children.push_back(child);
        }
        spec.layouts.push_back(root);
        const std::vector<std::uint8_t> bytes = BuildDescription(spec);
        Write("data\\data.dtm", std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(LoadDataDescription());
    }
    // The game database over the data folder: the prototypes of "DATA\\MAPS\\common.prt", the
    // coin clips (two 40 x 40 cels each), and the foods of episode 0 when a menu list is written.
    void LoadData() {
        Write("DATA\\FX\\money.ini", "[money0]\nname=coin.tga\nframes=2\ntime=200\nbbxs=30\n"
                                     "[money1]\nname=note.tga\nframes=2\ntime=200\nbbxs=30\n");
        sizes["coin.tga"] = {40, 80};
        sizes["note.tga"] = {40, 80};
        data = std::make_unique<cGameData>(cache);
        gGameData = data.get();
        data->LoadCommon(0.0f, 1.0f);
        data->LoadEpisode(0, true, 0.0f, 1.0f);
    }

    std::unique_ptr<TestApp> app;
    TempFolder dataFolder;
    std::filesystem::path previousFolder = std::filesystem::current_path();
    // Picture sizes by path; 40 x 40 for any other.
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> sizes;
    cImageCache cache{[this](const std::string& path) -> std::unique_ptr<Image> {
        if (path.starts_with("missing"))
            return nullptr;
        const auto size = sizes.find(path);
        auto image = size == sizes.end() ? std::make_unique<RecordingImage>(40, 40)
                                         : std::make_unique<RecordingImage>(size->second.first, size->second.second);
        image->mName = path;
        return image;
    }};
    FakeMiniGameHost host;
    std::unique_ptr<cGameData> data;
};

} // namespace Orvel::Test
