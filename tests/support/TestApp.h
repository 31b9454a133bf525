#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "platform/PlatformServices.h"
#include "platform/UrlOpener.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/headless/HeadlessEventSource.h"
#include "platform/headless/HeadlessMessageBoxes.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/ManualClock.h"
#include "support/FakeSoundManager.h"
#include "support/ScriptedDisplay.h"
#include "support/TempFolder.h"

namespace Orvel::Test {

// Thrown by the test environment's process exit, so that a test sees the exit code.
struct ExitCalled {
    int code = 0;
};

// The application on a headless platform with a manual clock: display results can be
// scripted, presents can be made to fail, the sound is a fake, and every hook is logged.
class TestApp : public OrvelAppBase {
public:
    using OrvelAppBase::OrvelAppBase;

    std::vector<std::string> hooks;
    // The display's scripted set-up results, present failures and counts.
    ScriptedDisplay::Script display;
    // The headless desktop the display runs on; tests may set faults on it.
    Platform::DisplayDevice* device = nullptr;
    Platform::PixelFormat desktopFormat = Platform::PixelFormats::kX8R8G8B8;
    std::int32_t desktopWidth = 1280;
    std::int32_t desktopHeight = 1024;
    // Given to the headless desktop when it is made.
    Platform::DisplayFaults deviceFaults;
    int uncached3DTests = 0;
    void OnUncached3DTest() override { ++uncached3DTests; }
    // Counted instead of trimming the test program's heap.
    void ReleaseFreedMemory() override { hooks.push_back("ReleaseFreedMemory"); }
    FakeSoundManager* sound = nullptr;
    FakeMusicInterface* music = nullptr;

    int drawCalls = 0;
    bool DrawFrame() override {
        ++drawCalls;
        return OrvelAppBase::DrawFrame();
    }
    // Called on the main thread after each update.
    std::function<void()> afterUpdate;
    void RunUpdate() override {
        OrvelAppBase::RunUpdate();
        if (afterUpdate)
            afterUpdate();
    }
    std::function<void()> loadingWork;
    void RunLoadingThreadWork() override {
        if (loadingWork)
            loadingWork();
    }

    void OnInitBegin() override { hooks.push_back("InitBegin"); }
    void OnWindowClassesReady() override { hooks.push_back("WindowClassesReady"); }
    void OnInitDone() override { hooks.push_back("InitDone"); }
    void OnBeforeDisplayInit() override { hooks.push_back("BeforeDisplayInit"); }
    void OnAfterDisplayInit() override { hooks.push_back("AfterDisplayInit"); }
    void OnShutdownStart() override { hooks.push_back("ShutdownStart"); }
    void OnRunFinished() override { hooks.push_back("RunFinished"); }
    void OnLoadingFinished() override { hooks.push_back("LoadingFinished"); }
    void OnAppFocusGained() override { hooks.push_back("FocusGained"); }
    void OnAppFocusLost() override { hooks.push_back("FocusLost"); }
    // What the re-read of the modifiable values reports (unset: the real re-read), and how often
    // it was asked.
    std::optional<bool> reparseResult;
    int reparses = 0;
    bool ReparseModifiableValues() override {
        ++reparses;
        return reparseResult ? *reparseResult : OrvelAppBase::ReparseModifiableValues();
    }
    std::int32_t commandSound = -1;
    std::int32_t GetCommandSoundId() const override { return commandSound; }
    // What IsStillWithoutFocus and IsStillWithFocus answer.
    bool stillWithoutFocus = false;
    bool IsStillWithoutFocus() const override { return stillWithoutFocus; }
    bool stillWithFocus = false;
    bool IsStillWithFocus() const override { return stillWithFocus; }
    void LoadRegistrySettings() override {
        hooks.push_back("LoadRegistrySettings");
        OrvelAppBase::LoadRegistrySettings();
    }

    std::unique_ptr<SoundManager> MakeSoundManager() override {
        auto made = std::make_unique<FakeSoundManager>();
        sound = made.get();
        hooks.push_back("MakeSoundManager");
        return made;
    }
    std::unique_ptr<MusicInterface> MakeMusicInterface() override {
        auto made = std::make_unique<FakeMusicInterface>();
        music = made.get();
        hooks.push_back("MakeMusicInterface");
        return made;
    }

    // The program links are handed to, started as: program url.
    std::string urlOpenerProgram = "true";
    std::unique_ptr<Platform::UrlOpener> MakeUrlOpener() override {
        return std::make_unique<Platform::UrlOpener>(urlOpenerProgram);
    }

    std::string keptFolder;
    // The test process keeps its own working folder.
    bool KeepWorkingDirectory(const std::string& folder) override {
        keptFolder = folder;
        return true;
    }

    using OrvelAppBase::mDemoSync;
    using OrvelAppBase::mFramesPacedToDisplay;
    using OrvelAppBase::mHeight;
    using OrvelAppBase::mRefreshRate;
    using OrvelAppBase::mRegistry;
    using OrvelAppBase::mWidgetManager;
    using OrvelAppBase::mWidth;

    std::unique_ptr<Platform::DisplayDevice> MakeDisplayDevice() override {
        auto made = Platform::DisplayDevice::MakeHeadless(desktopWidth, desktopHeight, desktopFormat);
        device = made.get();
        device->Faults() = deviceFaults;
        return made;
    }
    std::unique_ptr<DDInterface> MakeDisplay(Platform::DisplayDevice& on) override {
        return std::make_unique<ScriptedDisplay>(*this, on, display);
    }
};

// A headless platform, user folders in a temporary folder and an exit that throws.
class AppFixture : public ::testing::Test {
protected:
    AppFixture() : mServices(Platform::PlatformServices::CreateHeadless(&mBoxLog)) { Clock().SetTick(100000); }

    AppEnvironment Environment(const std::string& options = "") {
        AppEnvironment environment;
        environment.services = mServices.get();
        const std::filesystem::path root = mFolder.Path();
        environment.folders = Platform::UserFolders([root](std::string_view name) -> std::optional<std::string> {
            if (name == "XDG_DATA_HOME")
                return (root / "data").string();
            if (name == "XDG_CONFIG_HOME")
                return (root / "config").string();
            if (name == "XDG_RUNTIME_DIR")
                return (root / "run").string();
            if (name == "HOME")
                return root.string();
            return std::nullopt;
        });
        environment.commandLine =
            "\"" + (root / "bin" / "orvel").string() + "\"" + (options.empty() ? "" : " " + options);
        environment.programPath = root / "bin" / "orvel";
        environment.instanceFolder = root / "run";
        environment.exitProcess = [](int code) { throw ExitCalled{code}; };
        std::filesystem::create_directories(root / "bin");
        std::filesystem::create_directories(root / "run");
        return environment;
    }

    std::unique_ptr<TestApp> MakeApp(const std::string& options = "") {
        auto app = std::make_unique<TestApp>(Environment(options));
        app->mProductName = "OrvelTest";
        return app;
    }

    Platform::ManualClock& Clock() { return static_cast<Platform::ManualClock&>(mServices->GetClock()); }
    Platform::HeadlessEventSource& Events() { return static_cast<Platform::HeadlessEventSource&>(mServices->Events()); }
    Platform::HeadlessWindow& Window() { return static_cast<Platform::HeadlessWindow&>(mServices->GetWindow()); }
    Platform::HeadlessMessageBoxes& Boxes() {
        return static_cast<Platform::HeadlessMessageBoxes&>(mServices->GetMessageBoxes());
    }

    TempFolder mFolder;
    std::ostringstream mBoxLog;
    std::unique_ptr<Platform::PlatformServices> mServices;
};

} // namespace Orvel::Test
