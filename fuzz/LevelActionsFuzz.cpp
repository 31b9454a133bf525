#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "FuzzInputFile.h"
#include "engine/graphics/Image.h"
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/objects/GameRandom.h"
#include "game/objects/IniReader.h"
#include "game/services/cImageCache.h"
#include "game/services/sProfile.h"
#include "game/world/CharacterTypes.h"
#include "game/world/Profiles.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/cGameData.h"
#include "game/world/cUpgradeList.h"

// One input is the first episode's ".act" file, with the rest of that episode's sample data: the
// level is built as the loading thread builds it, and either runs with its wishes served or is
// refused with a message naming that file. Never a crash.
namespace {

// Pictures stand in with a size only.
class StandInImage : public Orvel::Image {
public:
    StandInImage() {
        mWidth = 64;
        mHeight = 64;
    }
};

// Every minigame ends as soon as it opens; the other dialogs only pause the level.
class InstantDialogs : public Orvel::cLevelDialogs {
public:
    void OpenStartLevel(std::int32_t, std::int32_t) override {}
    void OpenGameMenu() override {}
    void OpenGoals() override {}
    void OpenTrophy(std::int32_t) override {}
    void OpenLevelUp(bool) override {}
    bool OpenMinigame(const Orvel::cMinigameLaunch&) override { return true; }
    bool IsMinigameCompleted() const override { return true; }
    void FinishMinigame() override {}
};

// A data folder whose files are the sample data's, linked, but for the fuzzed ".act" file.
class SampleMirror {
public:
    SampleMirror() : mFolder("mirror") {
        namespace fs = std::filesystem;
        const fs::path sample(ORVEL_SAMPLE_FILES);
        mRoot = fs::path(mFolder.Path()).parent_path();
        fs::create_directories(mRoot / "data" / "maps");
        for (const fs::directory_entry& entry : fs::directory_iterator(sample / "data")) {
            if (entry.path().filename() != "maps")
                fs::create_directory_symlink(entry.path(), mRoot / "data" / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(sample / "data" / "maps")) {
            if (entry.path().filename() != "episode0.act")
                fs::create_symlink(entry.path(), mRoot / "data" / "maps" / entry.path().filename());
        }
    }

    bool WriteActions(const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(mRoot / "data" / "maps" / "episode0.act", std::ios::binary | std::ios::trunc);
        if (size > 0)
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
    }
    const std::filesystem::path& Root() const { return mRoot; }

private:
    Orvel::Fuzz::InputFile mFolder;
    std::filesystem::path mRoot;
};

// What stays for every input: the object types, the game database and a current player.
struct Session {
    Session() {
        Orvel::RegisterWorldObjectTypes();
        Orvel::RegisterCharacterTypes();
        Orvel::gImageCache = &cache;
        std::filesystem::current_path(mirror.Root());
        data = std::make_unique<Orvel::cGameData>(cache);
        Orvel::gGameData = data.get();
        data->LoadCommon(0.0f, 0.0f);
        data->LoadEpisode(0, true, 0.0f, 0.0f);
        Orvel::gProfiles.Clear();
        (void)Orvel::gProfiles.Create(u"Fuzz", 1, 1);
    }

    SampleMirror mirror;
    Orvel::cImageCache cache{[](const std::string&) { return std::make_unique<StandInImage>(); }};
    std::unique_ptr<Orvel::cGameData> data;
    InstantDialogs dialogs;
};

constexpr std::int32_t kTicks = 3000;
constexpr std::int32_t kTicksBetweenClicks = 100;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Session session;
    if (!session.mirror.WriteActions(data, size))
        return 0;
    Orvel::IniFileFreeCache();
    Orvel::gRandomSeed = 20261215;
    Orvel::sProfile* player = Orvel::CurrentProfile();
    player->mEpisode = 0;
    player->mLevel = 0;
    player->mFirstPlay = 0;

    auto game = std::make_unique<Orvel::cGame>("mnGame");
    game->SetDialogs(&session.dialogs);
    game->CreateSceneAndQueues();
    game->LoadLevelScene();
    // The level job reads the player's upgrades when it starts, before the thread runs.
    Orvel::ReadCurrentUpgradeLevels();
    if (!game->SetupLevel()) {
        // Only the actions differ from the sample data: a refusal names their file.
        if (game->GetSetupError().find("episode0.act") == std::string::npos)
            __builtin_trap();
        return 0;
    }
    game->MakeRunning();
    for (std::int32_t tick = 0; tick < kTicks; ++tick) {
        if (tick % kTicksBetweenClicks == 0) {
            for (Orvel::cObject* wishing : game->FindQueueableWishes()) {
                (void)game->QueueTask(*wishing);
                break;
            }
        }
        game->Update();
    }
    game.reset();
    Orvel::gGame = nullptr;
    return 0;
}
