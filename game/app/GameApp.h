#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "engine/sound/MusicInterface.h"
#include "game/level/cLevelStart.h"
#include "game/objects/sObjList.h"
#include "game/services/GameHost.h"
#include "game/services/ScreenSlots.h"

namespace Orvel {

class CFade;
class FirstLoad;
class cGameData;
class CLoadingLevelDialog;
class cImageCache;
class BackgroundGroupLoad;
class ResourceManager;
class CLoadingMenuGame;
class Graphics;
class MemoryImage;

// The game's application: it builds the description data at construction, starts the game
// (player files, the resource group "Loading", the splash), loads the game on the loading
// thread, switches between the nine screens through the full-screen fader, pauses and mutes
// while the window has no focus, picks the music, and performs the exit actions.
class GameApp : public OrvelAppBase, public GameHost {
public:
    // The jobs of the loading thread.
    static constexpr std::int32_t kLoadFirst = 0;
    static constexpr std::int32_t kLoadShop = 1;
    static constexpr std::int32_t kLoadLevel = 2;
    static constexpr std::int32_t kMenuTrack = 4;

    explicit GameApp(AppEnvironment environment);
    ~GameApp() override;

    void InitializeApplication() override;
    // Starts the loading screen's fonts on workers: they need neither window nor display.
    void OnWindowClassesReady() override;
    // The process ends after a fatal message of the main thread: the font workers end first.
    void ShowFatalErrorWide(const std::u16string& text) override;
    void OnLoadingFinished() override;
    void RunLoadingThreadWork() override;
    void OnAppFocusGained() override;
    void OnAppFocusLost() override;
    bool IsStillWithoutFocus() const override;
    // The level under its menu or its goals, nothing of either moving.
    bool IsStillWithFocus() const override;
    // The buttons' click, once the first load has bound the sounds.
    std::int32_t GetCommandSoundId() const override;
    // Also lets a held first load go on, so the loading thread can end.
    void ShutDownApplication() override;

    // Starts a faded switch; the old slot's screen (old >= 0) goes at full black.
    void SwitchTo(std::int32_t newSlot, std::int32_t oldSlot);
    // The switch itself, at full black.
    void SwitchScreenNow(std::int32_t newSlot, std::int32_t oldSlot);
    void DeleteScreens();
    Widget* GetScreen(ScreenSlot slot) const;
    ScreenSlots& Screens() { return *mScreens; }
    CFade* GetFader() const override { return mFader.get(); }
    bool IsFaderIdle() const override;

    void PlayMenuMusic();
    void PlayEpisodeMusic();
    // The application's typed words at the end of the typed-character buffer (a match clears it):
    // every level done and the top rank, more score and money, a music track. True on a match.
    bool CheckCheatWords() override;
    std::int32_t GetCurrentMusic() const { return mCurrentMusic; }
    void SetGameCursorImage(MemoryImage* image);
    // Hands a web address or an Internet shortcut file to the browser; a second request for the
    // target still pending is ignored. False when it could not be handed over.

    void StartLevelLoading();
    void StartShopLoading();
    // Puts the screen the loading thread built into its slot and lets it publish what it was built
    // with: a level becomes the running one (main thread, loading finished). False when the job
    // built nothing to show (a refused level is deleted here).
    bool TakeBuiltScreen();

    // The fatal message of the resource manager's error; the process ends when asked.
    void ReportResourceError(bool exit);
    // Where the player files live: the per-user data folder.
    std::filesystem::path PlayerFilePath(const std::string& name) const;
    // The text that stopped the start (a missing description file or layout), empty when none.
    const std::string& StartFailure() const { return mStartFailure; }

    // The objects of the layout "Main"; the first is the settings root.
    sObjList mMainObjects;
    // Set and cleared by the loading views themselves.
    std::atomic<CLoadingMenuGame*> mLoadingScreen{nullptr};
    std::atomic<CLoadingLevelDialog*> mLevelLoadingDialog{nullptr};

protected:
    // Steps of the construction, the start and the first load.
    void BuildDescriptionData();
    void ApplyMainSettings();
    void ApplyProfileSettings(bool loaded);
    void StartFirstScreen();
    // The group "Loading" into the resource manager, with the fonts loaded ahead. False with the
    // manager's error.
    bool LoadLoadingGroup();
    void EndEarlyFontLoad();
    void RunFirstLoad();
    void LoadGameDatabase();
    // Main thread, before a job starts: the mode and what the job may read of the player (the
    // profile's episode, level, first play and location; the episode's upgrade levels).
    void PrepareJob(std::int32_t mode);
    void RunShopLoad();
    // Hands a screen built on the loading thread to the main thread (with why it cannot be shown;
    // empty when it can).
    void KeepBuiltScreen(ScreenSlot slot, std::unique_ptr<Widget> screen, std::string refusal = {});
    void RunLevelLoad();
    void LoadGameGroup();
    // The music tracks opened on the loading thread; the main thread adopts them when it starts
    // the menu music.
    void OpenMusicTracks();
    void StartMenuMusic();
    void RunExitActions();
    std::unique_ptr<Widget> MakeScreen(ScreenSlot slot);

    std::unique_ptr<ScreenSlots> mScreens;
    std::unique_ptr<CFade> mFader;
    std::atomic<std::int32_t> mLoadMode{kLoadFirst};
    // What the running job builds for, taken by PrepareJob.
    cLevelStart mJobStart;
    std::int32_t mCurrentMusic = -1;
    // Written by the first load, taken by the main thread once it has finished.
    std::vector<MusicInterface::OpenedMusic> mOpenedMusic;
    std::string mStartFailure;
    // The game's shared pictures (gImageCache), from construction to the end of destruction.
    std::unique_ptr<cImageCache> mImageCache;
    // The game database, built by the first load and published as gGameData when it has finished.
    std::unique_ptr<cGameData> mGameData;
    // The rest the first load builds (upgrade lists, particles, sounds, tutorial), published with it.
    std::unique_ptr<FirstLoad> mFirstLoad;
    // A screen the loading thread built, until the main thread takes it.
    std::mutex mBuiltScreenLock;
    std::unique_ptr<Widget> mBuiltScreen;
    ScreenSlot mBuiltSlot = ScreenSlot::Shop;
    std::string mBuiltRefusal;
    // Why the last level job refused its level (main thread, from the take); empty when built.
    std::string mLevelRefusal;
    // What the level just built tells of itself (cGame::GetSetupNotice).
    std::string mLevelNotice;
    // The loading screen's fonts, loaded ahead while the window and the display are made: a
    // manifest of their own (the game's reading waits for the 3D choice, which its pictures'
    // settings depend on), and the workers (declared after it: they end first).
    std::unique_ptr<ResourceManager> mEarlyFonts;
    std::unique_ptr<BackgroundGroupLoad> mEarlyFontLoad;
};

// The game's application, the same object as gAppBase; null outside its lifetime.
extern GameApp* gGameApp;
// Sets gGameApp and gGameHost, the lower floors' view of the same object.
void SetGameApp(GameApp* app);

// The story slide of the current player's episode, once per player: at episode 0 level 1 or at
// level 0 of a later episode. True when the slide screen was started (leaving the given slot).
bool ShowEpisodeSlideOnce(std::int32_t slotToLeave);

} // namespace Orvel
