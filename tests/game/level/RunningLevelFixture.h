#pragma once

#include "engine/graphics/Graphics.h"
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/objects/GameRandom.h"
#include "game/objects/IniReader.h"
#include "game/services/SceneView.h"
#include "game/services/cImageCache.h"
#include "game/services/sProfile.h"
#include "game/world/CharacterTypes.h"
#include "game/world/Profiles.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/cGameData.h"
#include "game/world/cObject.h"
#include "game/world/cScene.h"
#include "game/world/cUpgradeList.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Test {

// The dialogs as the level opens them: records each opening; minigames end when the test says.
class FakeLevelDialogs : public cLevelDialogs {
public:
    void OpenStartLevel(std::int32_t product, std::int32_t stars) override {
        opened.push_back("start " + std::to_string(product) + " " + std::to_string(stars));
    }
    void OpenGameMenu() override { opened.emplace_back("menu"); }
    void OpenGoals() override { opened.emplace_back("goals"); }
    // Like the trophy dialog, records the trophy in the player's profile.
    void OpenTrophy(std::int32_t trophy) override {
        opened.push_back("trophy " + std::to_string(trophy));
        if (sProfile* player = CurrentProfile())
            player->SetTrophy(trophy, 1);
    }
    void OpenLevelUp(bool ask) override { opened.push_back(ask ? "levelup ask" : "levelup"); }
    bool OpenMinigame(const cMinigameLaunch& launch) override {
        launches.push_back(launch);
        opened.push_back(launch.layout + " " + std::to_string(launch.dialogId));
        return true;
    }
    bool IsMinigameCompleted() const override { return completed; }
    void FinishMinigame() override {
        ++finished;
        completed = false;
    }

    std::vector<std::string> opened;
    std::vector<cMinigameLaunch> launches;
    bool completed = true;
    std::int32_t finished = 0;
};

// The sample data's game database (pictures stand-ins), a current player and a level of an episode
// built as the loading thread builds it.
// A 1024 x 768 screen whose drawing calls do nothing.
class BlankScreen : public Image {
public:
    BlankScreen() {
        mWidth = 1024;
        mHeight = 768;
    }
};

class RunningLevelTest : public testing::Test {
public:
    // Pictures stand in with a size, so bubbles can be pointed at.
    static std::unique_ptr<Image> StandIn(const std::string&) { return std::make_unique<RecordingImage>(64, 64); }

protected:
    explicit RunningLevelTest(cImageCache::Loader pictures = StandIn)
        : mPrevious(std::filesystem::current_path()), mCache(std::move(pictures)) {
        std::filesystem::current_path(std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "files");
        gRandomSeed = 20261215;
        RegisterWorldObjectTypes();
        RegisterCharacterTypes();
        gImageCache = &mCache;
        mData = std::make_unique<cGameData>(mCache);
        gGameData = mData.get();
        mData->LoadCommon(0.0f, 0.0f);
        mData->LoadEpisode(0, true, 0.0f, 0.0f);
        gProfiles.Clear();
        EXPECT_TRUE(gProfiles.Create(u"Tester", 1, 1));
        Player().mFirstPlay = 0;
    }
    ~RunningLevelTest() override {
        mGame.reset();
        gProfiles.Clear();
        gGameData = nullptr;
        mData.reset();
        gImageCache = nullptr;
        ClearSceneObjectTypes();
        ClearProtoTypes();
        IniFileFreeCache();
        std::filesystem::current_path(mPrevious);
    }

    static sProfile& Player() { return *CurrentProfile(); }

    // Builds the level of the player's episode and level; false when its set-up refused it.
    bool Build(std::int32_t episode, std::int32_t level) {
        Player().mEpisode = episode;
        Player().mLevel = level;
        mGame = std::make_unique<cGame>("mnGame");
        mGame->SetDialogs(&mDialogs);
        mGame->CreateSceneAndQueues();
        mGame->LoadLevelScene();
        // The level job reads the player's upgrades when it starts, before the thread runs.
        Orvel::ReadCurrentUpgradeLevels();
        const bool built = mGame->SetupLevel();
        mGame->MakeRunning();
        return built;
    }

    // One 10 ms update of the level.
    void Tick(std::int32_t ticks = 1) {
        for (std::int32_t i = 0; i < ticks; ++i)
            mGame->Update();
    }

    std::filesystem::path mPrevious;
    // Draws one frame, which also publishes the view that picking goes through. The screen
    // keeps nothing: a play-through draws thousands of frames that no test reads back.
    void Frame() {
        BlankScreen screen;
        Graphics graphics(&screen);
        mGame->Draw(graphics);
    }

    // A screen point over the object as the scene picks it; nothing when none is.
    std::optional<std::pair<std::int32_t, std::int32_t>> PointOver(const cObject& object) const {
        const std::optional<IntPoint> at = mGame->FindPointOver(object);
        if (!at)
            return std::nullopt;
        return std::make_pair(at->mX, at->mY);
    }

    // Moves the mouse over the object and clicks it; false when it could not be pointed at.
    bool Click(const cObject& object) {
        const auto point = PointOver(object);
        if (!point)
            return false;
        mGame->OnMouseMove(point->first, point->second);
        mGame->OnMouseDownCode(point->first, point->second, 1);
        mGame->OnMouseUpCode(point->first, point->second, 1);
        return true;
    }

    cImageCache mCache;
    std::unique_ptr<cGameData> mData;
    FakeLevelDialogs mDialogs;
    std::unique_ptr<cGame> mGame;
};

} // namespace Orvel::Test
