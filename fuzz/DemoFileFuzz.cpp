#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FuzzInputFile.h"
#include "engine/app/AppEnvironment.h"
#include "engine/app/DemoEventStream.h"
#include "engine/app/DemoFile.h"
#include "engine/app/DemoRecorder.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/PlatformServices.h"

namespace {

using Orvel::DemoEventStream;
using Orvel::DemoRecorder;

// A demo replay is bounded by its stream, but a damaged file must not make one input run long.
constexpr std::int32_t kMaxUpdates = 1 << 20;

// A game reads settings, files and blocks while it handles input too: a full-screen widget
// with the keyboard focus answers what is due whenever input reaches it.
class InputAnswerer : public Orvel::Widget {
public:
    explicit InputAnswerer(std::function<void()> answer) : mAnswer(std::move(answer)) { mWantsFocus = true; }
    void OnMouseMove(std::int32_t, std::int32_t) override { mAnswer(); }
    void OnMouseDrag(std::int32_t, std::int32_t) override { mAnswer(); }
    void OnMouseDown(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { mAnswer(); }
    void OnMouseUp(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { mAnswer(); }
    void OnMouseWheel(std::int32_t) override { mAnswer(); }
    void OnKeyDown(std::int32_t) override { mAnswer(); }
    void OnKeyUp(std::int32_t) override { mAnswer(); }
    void OnChar(char16_t) override { mAnswer(); }

private:
    std::function<void()> mAnswer;
};

// The application the player drives, never initialised: no window, display or sound. Its
// loop is stepped here the way the real one does it: message phase, then an update.
class FuzzApp : public Orvel::OrvelAppBase {
public:
    FuzzApp(Orvel::AppEnvironment environment, std::function<void()> answer)
        : OrvelAppBase(std::move(environment)), mAnswerer(std::move(answer)) {
        mAnswerer.SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(&mAnswerer);
        GetWidgetManager().SetKeyboardFocus(&mAnswerer);
    }
    ~FuzzApp() override { GetWidgetManager().RemoveChild(&mAnswerer); }
    FuzzApp(const FuzzApp&) = delete;
    FuzzApp& operator=(const FuzzApp&) = delete;

    void StepUpdateCount() { ++mUpdateCount; }
    void SkipToUpdate(std::int32_t count) { mUpdateCount = count; }

private:
    InputAnswerer mAnswerer;
};

Orvel::Platform::PlatformServices& Services() {
    static const std::unique_ptr<Orvel::Platform::PlatformServices> services =
        Orvel::Platform::PlatformServices::CreateHeadless();
    return *services;
}

Orvel::AppEnvironment Environment() {
    Orvel::AppEnvironment environment;
    environment.services = &Services();
    // No user folders: nothing the replay does may reach the disk.
    environment.folders = Orvel::Platform::UserFolders([](std::string_view) { return std::nullopt; });
    environment.programPath = "/nonexistent/orvel";
    environment.exitProcess = [](int) { __builtin_trap(); };
    return environment;
}

// The product version a file was made for, so that inputs of any version reach the player.
std::string ProductVersionOf(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kLengthAt = 12;
    if (bytes.size() < kLengthAt + 2)
        return {};
    const std::size_t length =
        std::min<std::size_t>(bytes[kLengthAt] | (bytes[kLengthAt + 1] << 8), Orvel::DemoFile::kMaxVersionRead);
    const std::size_t available = std::min(length, bytes.size() - kLengthAt - 2);
    return std::string(bytes.begin() + kLengthAt + 2, bytes.begin() + kLengthAt + 2 + available);
}

// What parses must come out of Serialize and Parse again the same.
void CheckRoundTrip(const Orvel::DemoFile& file) {
    Orvel::DemoFile again;
    std::string error;
    if (!again.Parse(file.Serialize(), file.productVersion, error) || again.version != file.version ||
        again.seed != file.seed || again.markers != file.markers || again.demoLength != file.demoLength ||
        again.stream != file.stream)
        __builtin_trap();
}

// The values an update asks for while the replay answers them from the stream.
void AnswerSynchronisedReads(DemoRecorder& player, FuzzApp& app) {
    const DemoEventStream& stream = player.GetStream();
    // An update the player refuses has an event due: here, one the update reads.
    while (!app.IsShuttingDown() && player.GetOutcome() == DemoRecorder::Outcome::None &&
           !player.MayRunUpdate(app.GetUpdateCount()) && !stream.HeaderNeeded()) {
        Orvel::Buffer block;
        switch (stream.Code()) {
            case DemoEventStream::kSettingRead:
                (void)player.ReplaySettingRead();
                break;
            case DemoEventStream::kSettingWrite:
                (void)player.ReplaySettingWrite();
                break;
            case DemoEventStream::kFile:
                (void)player.ReplayFile(block);
                break;
            case DemoEventStream::kBlock:
                player.SyncBlock(block);
                break;
            default:
                return; // input, played in the next message phase
        }
    }
}

// This application runs no update of its own: the updates before the next event's find nothing
// due and change nothing, so the count goes straight to that event's update (to the bound when
// the event lies behind, as such an event never becomes due). A damaged stream would otherwise
// make an input step a million empty updates.
void SkipIdleUpdates(const DemoRecorder& player, FuzzApp& app) {
    const DemoEventStream& stream = player.GetStream();
    if (stream.HeaderNeeded())
        return;
    const std::int32_t event = stream.EventUpdateCount();
    if (event > app.GetUpdateCount())
        app.SkipToUpdate(std::min(event, kMaxUpdates));
    else if (event < app.GetUpdateCount())
        app.SkipToUpdate(kMaxUpdates);
}

void Play(std::span<const std::uint8_t> bytes, const std::string& path) {
    std::unique_ptr<DemoRecorder> player;
    std::unique_ptr<FuzzApp> app;
    app = std::make_unique<FuzzApp>(Environment(), [&] {
        if (player != nullptr)
            AnswerSynchronisedReads(*player, *app);
    });
    app->mProductVersion = ProductVersionOf(bytes);
    player = std::make_unique<DemoRecorder>(*app);
    player->SetMode(false, true);
    player->SetStopAtStreamEnd(true);
    std::string error;
    if (player->ReadDemoFile(path, error)) {
        CheckRoundTrip(player->GetFile());
        (void)player->ReplayInitialDisplayMode();
        while (!app->IsShuttingDown() && app->GetUpdateCount() < kMaxUpdates) {
            // The start-up, or the update that brought the count here, reads its values first.
            AnswerSynchronisedReads(*player, *app);
            player->PlayDueEvents();
            if (app->IsShuttingDown() || !player->MayRunUpdate(app->GetUpdateCount()))
                break;
            app->StepUpdateCount();
            SkipIdleUpdates(*player, *app);
        }
        // However it ended, a damaged stream was said with the one text.
        if (player->GetOutcome() == DemoRecorder::Outcome::Damaged && player->GetErrorText() != "Invalid demo file.")
            __builtin_trap();
    }
    // The player goes before the application it refers to.
    player.reset();
}

} // namespace

// Demo files are read from the command line and from the data folder: parse anything, and
// play what parses through the player, input and synchronised values alike.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Orvel::Fuzz::InputFile input("fuzz.dmo");
    if (!input.Write(data, size))
        return 0;
    Play(std::span<const std::uint8_t>(data, size), input.Path());
    return 0;
}
