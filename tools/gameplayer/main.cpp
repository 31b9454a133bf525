// Plays the whole game headless from its first start, as a seeded person would, through the
// game's own input (see WholeGamePlayer.h), and prints what each level gave:
//
//   gameplayer [--seed N] [--levels N] [--name NAME] [--updates N] [--idle-frames N]
//              [--replays N] [--max-repeat-growth KB] [--leak-per-level KB] [--texture-budget MB]
//              [--shots FOLDER]
//              [--screenshot file.png]
//              [--window] [--lockstep] [--record FILE | --replay FILE]
//              [engine options such as -changedir=FOLDER]
//
// The data folder is the working folder's, else the build's (-changedir=FOLDER names it).
// --levels stops after N won levels (0, the default: to the high-score table after the
// closing scene); --updates runs N game updates per loop step (20 by default); --idle-frames
// lets the game stand at the main menu afterwards to measure the idle program's CPU time.
// Per level it prints the grade, score, money, the minigames met, the resident memory after the
// level, the heap in use and the part of it outside the pictures (their pixels and textures, which
// fill as more of the game is seen), and the CPU time per minute of the level's clock.
// That heap grows wherever a level brings something not seen before (a guest, a goal's icon, a
// minigame, a folder's listing), so it is measured where nothing is new: --replays plays the
// last level won in each episode again N times after the run, picked on the map, and
// --max-repeat-growth fails the run when after the second of those passes the heap outside the
// pictures grew by more than KB kilobytes a replayed level (a leak; the resident memory moves
// with the allocator's free lists and is only printed; a run with replays starts itself again
// without the C library's per-thread heap caches, whose blocks count as in use);
// --leak-per-level holds KB kilobytes more after each level, a leak put in on purpose to see
// what the check catches; --texture-budget sets the renderer's texture budget (0: none) in place
// of its own; --shots saves menu.png, map.png, shop.png, goals.png, level.png (30 s),
// level-late.png (2 min), goal-flyer.png (the first goal icon in flight), minigame.png,
// minigame2.png, minigame3.png, result.png, closing.png, scores.png and tip-NAME.png (each
// tutorial tip's first showing) in FOLDER as the run meets them; --lockstep lets every update
// wait for the loading thread, so that a seed gives the same run every time. --record records the
// run (in lockstep) as a demo file; --replay plays such a file back in lockstep with the player's
// hands off. Given the recording's --updates, the replay's loop steps are the recording's: the
// recorded input falls between steps, and frames are drawn on the updates the recording drew them
// on (the game's decorative randomness draws from the shared generator). Both print the player's
// profile at the end. Exit 0 when the run got where it was asked to (a replay: to the recording's
// end), 1 on a stuck run, a level that does not end, an error box, or a leak.

#include "WholeGamePlayer.h"

#include "engine/app/DemoRecorder.h"
#include "engine/common/CriticalSectionGuard.h"
#include "engine/display/D3DInterface.h"
#include "engine/display/DDInterface.h"
#include "engine/display/TextureTileGrid.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "game/app/GameApp.h"
#include "game/drivers/ProgramSupport.h"
#include "game/level/cGame.h"
#include "game/services/cImageCache.h"
#include "game/services/sProfile.h"
#include "game/world/Profiles.h"
#include "platform/ParentDeath.h"
#include "platform/PlatformServices.h"
#include "platform/TextConversion.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

// AddressSanitizer owns the allocator and keeps its own figures (GCC says so by a macro, clang by
// a feature test).
#if defined(__SANITIZE_ADDRESS__)
#define ORVEL_GAMEPLAYER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEL_GAMEPLAYER_ASAN 1
#endif
#endif
#if defined(ORVEL_GAMEPLAYER_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using namespace Orvel;

constexpr std::string_view kHelp =
    "gameplayer: plays the whole game headless from its first start, as a seeded person would,\n"
    "through the game's own input, and prints what each level gave (grade, score, money, the\n"
    "minigames met, memory and CPU time); fails on a stuck run, a level that does not end, an\n"
    "error box or a leak.\n"
    "\n"
    "usage: gameplayer [--seed N] [--levels N] [--name NAME] [--updates N] [--idle-frames N]\n"
    "                  [--replays N] [--max-repeat-growth KB] [--leak-per-level KB]\n"
    "                  [--texture-budget MB] [--shots FOLDER] [--screenshot file.png]\n"
    "                  [--window] [--lockstep] [--record FILE | --replay FILE]\n"
    "                  [engine options]\n"
    "\n"
    "  --seed N                the person's seed (default 1): a seed plays the same way\n"
    "  --levels N              stops after N won levels (default 0: to the high-score table)\n"
    "  --name NAME             the player's name (default Robin)\n"
    "  --updates N             game updates per loop step (default 20)\n"
    "  --idle-frames N         frames at the main menu afterwards, to measure the idle\n"
    "                          program's CPU time (default 300)\n"
    "  --replays N             plays the last level won in each episode N more times\n"
    "  --max-repeat-growth KB  fails when the heap outside the pictures grew by more than KB\n"
    "                          a replayed level after the second pass of replays\n"
    "  --leak-per-level KB     holds KB more after each level (a leak on purpose)\n"
    "  --texture-budget MB     the renderer's texture budget (0: none)\n"
    "  --shots FOLDER          saves pictures of the screens met into FOLDER\n"
    "  --screenshot FILE.png   saves the window at the end\n"
    "  --window                plays in a window instead of headless\n"
    "  --lockstep              every update waits for the loading thread (the same run each time)\n"
    "  --record FILE           records the run (in lockstep) as a demo\n"
    "  --replay FILE           plays such a demo back (with the recording's --updates)\n"
    "  -changedir=FOLDER       the folder that holds the game's data (default: the working\n"
    "                          folder, else the build's, found from the program's own folder)\n"
    "  --help                  this text\n";

struct Options {
    std::uint32_t seed = 1;
    std::int32_t levels = 0;
    std::string name = "Robin";
    std::int32_t updates = 20;
    std::int32_t idleFrames = 300;
    std::int32_t replays = 0;        // passes of replays after the run
    double maxRepeatGrowth = -1.0;   // kilobytes a replayed level; below 0: not checked
    std::int32_t leakPerLevel = 0;   // kilobytes held after each level on purpose
    std::int32_t textureBudget = -1; // megabytes; below 0: the renderer's own
    std::string screenshot;
    std::string shots;
    bool window = false;
    bool lockstep = false;
    std::string record;
    std::string replay;
    std::vector<std::string> engineArguments;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    Orvel::Tools::ArgumentReader args(argc, argv);
    options.engineArguments.emplace_back(args.Program("gameplayer"));
    while (args.Next()) {
        if (args.Value("--seed", options.seed) || args.Value("--levels", options.levels) ||
            args.Value("--name", options.name) || args.Value("--updates", options.updates) ||
            args.Value("--idle-frames", options.idleFrames) || args.Value("--replays", options.replays) ||
            args.Value("--max-repeat-growth", options.maxRepeatGrowth) ||
            args.Value("--leak-per-level", options.leakPerLevel) ||
            args.Value("--texture-budget", options.textureBudget) || args.Value("--shots", options.shots) ||
            args.Value("--screenshot", options.screenshot))
            continue;
        std::optional<std::string_view> file;
        if (args.Is("--window"))
            options.window = true;
        else if (args.Is("--lockstep"))
            options.lockstep = true;
        else if ((file = args.Value("--record")))
            options.record = std::filesystem::absolute(*file).string();
        else if ((file = args.Value("--replay")))
            options.replay = std::filesystem::absolute(*file).string();
        else if (args.Current().starts_with("--"))
            return std::nullopt;
        else
            options.engineArguments.emplace_back(args.Current());
    }
    if (options.levels < 0 || options.updates < 1 || options.idleFrames < 0 || options.name.empty() ||
        options.leakPerLevel < 0 || options.replays < 0 || (!options.record.empty() && !options.replay.empty()))
        return std::nullopt;
    // A recording replays faithfully only when the loading thread's work lands on the same updates.
    if (!options.record.empty() || !options.replay.empty())
        options.lockstep = true;
    return options;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The heap's bytes handed out and not freed: what the game holds, apart from what the allocator
// keeps (under AddressSanitizer, which owns the allocator, the bytes asked for).
double HeapInUseMegabytes() {
#if defined(ORVEL_GAMEPLAYER_ASAN)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#endif
}

// The C library's per-thread caches keep freed blocks that its figures count as in use: some
// kilobytes that come and go with the order of the frees, more than a small leak a level. A run
// that measures the heap starts itself again without them.
void DropThreadCachesOfHeap(char** argv) {
#if defined(__GLIBC__) && !defined(ORVEL_GAMEPLAYER_ASAN)
    constexpr std::string_view kNoCaches = "glibc.malloc.tcache_count=0";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::string value = tunables != nullptr ? tunables : "";
    if (value.find(kNoCaches) != std::string::npos)
        return;
    value += (value.empty() ? "" : ":") + std::string(kNoCaches);
    setenv("GLIBC_TUNABLES", value.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "gameplayer: cannot start again without the heap's thread caches: %s\n", std::strerror(errno));
#else
    static_cast<void>(argv);
#endif
}

// What the live images hold: their software pixels, and their textures with the software
// device's 32-bit sampling copies of them and its tables of their inked tiles.
struct ImageMemory {
    std::size_t images = 0;
    std::size_t textured = 0;
    double pixelMegabytes = 0.0;
    double paletteMegabytes = 0.0; // of pixelMegabytes: the palettised pictures' indices
    double textureMegabytes = 0.0;
    double copyMegabytes = 0.0;             // of textureMegabytes: the 32-bit sampling copies
    double peakFrameTextureMegabytes = 0.0; // the most one frame drew from
};

ImageMemory CountImageMemory(OrvelAppBase& host) {
    ImageMemory memory;
    if (DDInterface* display = host.GetDisplay())
        memory.peakFrameTextureMegabytes =
            static_cast<double>(display->GetRenderer()->PeakFrameTextureBytes()) / (1024.0 * 1024.0);
    std::int64_t pixels = 0;
    std::int64_t palettised = 0;
    std::int64_t textures = 0;
    std::int64_t copies = 0;
    // The loading thread adds and frees images meanwhile.
    const CriticalSectionGuard guard(host.GetDisplayLock());
    for (const MemoryImage* image : host.SnapshotRegistry()) {
        ++memory.images;
        if (image->mBits != nullptr)
            pixels += static_cast<std::int64_t>(image->mWidth) * image->mHeight * 4;
        if (image->mPaletteIndices != nullptr) {
            palettised += static_cast<std::int64_t>(image->mWidth) * image->mHeight + 1024;
            pixels += static_cast<std::int64_t>(image->mWidth) * image->mHeight + 1024;
        }
        if (image->mTextureGrid == nullptr)
            continue;
        ++memory.textured;
        for (const TextureTile& tile : image->mTextureGrid->mTiles)
            if (tile.texture != nullptr) {
                const Direct3DTexture::SamplingCopy& sampling = tile.texture->GetSamplingCopy();
                const auto copy = static_cast<std::int64_t>(sampling.argb.capacity() * 4);
                // The table of its inked tiles is made the first time it is drawn blended.
                textures +=
                    static_cast<std::int64_t>(tile.texture->Texels().size() + sampling.occupancy.HeapBytes()) + copy;
                copies += copy;
            }
    }
    memory.paletteMegabytes = static_cast<double>(palettised) / (1024.0 * 1024.0);
    memory.copyMegabytes = static_cast<double>(copies) / (1024.0 * 1024.0);
    memory.pixelMegabytes = static_cast<double>(pixels) / (1024.0 * 1024.0);
    memory.textureMegabytes = static_cast<double>(textures) / (1024.0 * 1024.0);
    return memory;
}

std::string FormatKilobytes(double kilobytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%g KB", kilobytes);
    return text;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The growth of the heap outside the pictures over the passes of replays: each replayed level is
// compared with itself in the second pass, the levels played in between counted. The first pass
// still meets what a level shows only now and then (a sprite's frame drawn blended, a caption).
struct ReplayGrowth {
    static constexpr std::size_t kMostLevels = 64;
    static constexpr std::int32_t kBasePass = 2;
    std::vector<double> basePass; // megabytes after each level of the base pass
    std::vector<double> lastPass; // and of the latest pass
    std::int32_t pass = 0;
    std::size_t passLevels = 0;

    // Room made before the run: the measurement itself must not grow the heap it measures.
    ReplayGrowth() {
        basePass.reserve(kMostLevels);
        lastPass.reserve(kMostLevels);
    }
    void Add(const PlayedLevel& level, double otherHeap) {
        const auto slot = static_cast<std::size_t>(level.replaySlot);
        if (level.replayPass < kBasePass || slot >= kMostLevels)
            return;
        pass = level.replayPass;
        std::vector<double>& heaps = pass == kBasePass ? basePass : lastPass;
        if (slot == 0 && pass > kBasePass)
            lastPass.clear();
        heaps.push_back(otherHeap);
        passLevels = std::max(passLevels, slot + 1);
    }
    // The levels played from a level in the base pass to the same level in the latest.
    std::int32_t LevelsBetween() const {
        return pass > kBasePass && !lastPass.empty() ? (pass - kBasePass) * static_cast<std::int32_t>(passLevels) : 0;
    }
    double KilobytesPerLevel() const {
        if (LevelsBetween() == 0)
            return 0.0;
        const std::size_t levels = std::min(lastPass.size(), basePass.size());
        double grown = 0.0;
        for (std::size_t i = 0; i < levels; ++i)
            grown += lastPass[i] - basePass[i];
        return grown * 1024.0 / static_cast<double>(levels) / LevelsBetween();
    }
};

// The game, silent, run several updates per loop step and played by the whole-game player; an
// error box fails the run.
class PlayerApp final : public GameApp {
public:
    PlayerApp(AppEnvironment environment, const Options& options, WholeGamePlayer& player)
        : GameApp(std::move(environment)), mOptions(options), mPlayer(player) {}

    std::unique_ptr<SoundManager> MakeSoundManager() override {
        return std::make_unique<DSoundManager>(nullptr, false);
    }
    std::unique_ptr<MusicInterface> MakeMusicInterface() override { return std::make_unique<MusicInterface>(); }

    void RunUpdate() override {
        for (std::int32_t i = 0; i < mOptions.updates; ++i) {
            // A replay's step runs the updates its recording's step ran: the stream's gap fillers
            // between them are played here. Anything else due inside a step was not recorded by
            // this program's loop: the step ends there, and the replay goes its own way.
            if (i > 0 && IsPlaying() && !GetDemoSync()->MayRunUpdate(GetUpdateCount())) {
                GetDemoSync()->PlayDueEvents();
                if (IsShuttingDown() || !GetDemoSync()->MayRunUpdate(GetUpdateCount())) {
                    ++mStepsCut;
                    return;
                }
            }
            // The loading thread's work then takes no game time: its draws of the shared generator
            // come before the main thread's, and a seed makes the same run every time.
            if (mOptions.lockstep)
                WaitForLoadingThread();
            GameApp::RunUpdate();
        }
        // The recording drew its frame right after the step, and its player's input came from that
        // frame: the replay draws it here, before the input recorded at this update is played (a
        // minigame's drawing may draw from the shared generator).
        if (IsPlaying() && !IsShuttingDown())
            DrawFrame();
    }

    std::int32_t ShowMessageBoxWide(const std::u16string& text, const std::u16string& title,
                                    std::uint32_t type) override {
        static_cast<void>(type);
        mErrorBox = Platform::TextConversion::Utf16ToUtf8(title) + ": " + Platform::TextConversion::Utf16ToUtf8(text);
        ShutDownApplication();
        return 1;
    }
    void ShowFatalErrorWide(const std::u16string& text) override {
        mErrorBox = "fatal: " + Platform::TextConversion::Utf16ToUtf8(text);
        ShutDownApplication();
    }

    bool DrawFrame() override {
        if (IsPlaying()) {
            if (mReplayFrameUpdate == GetUpdateCount()) {
                // Drawn at the end of the step already: as a frame too early to present.
                mUpdateSinceDraw = false;
                mLastDrawSkipped = true;
                return false;
            }
            mReplayFrameUpdate = GetUpdateCount();
        }
        const bool presented = GameApp::DrawFrame();
        // A screen that stands still is a frame as the player sees it, though nothing was drawn.
        if (!presented && !LastFrameStoodStill())
            return presented;
        const double cpu = CpuSeconds();
        const double spent = cpu - mLastCpu;
        mLastCpu = cpu;
        if (IsPlaying()) {
            // The recorded input plays the game; the player only watches.
        } else if (mStatus == WholeGamePlayer::Status::Running) {
            // Only frames in which a level's clock went on count as played time.
            if (const cGame* level = LevelAutoPlayer::FindLevel(*this)) {
                if (level->GetClock() != mLastLevelClock)
                    mLevelCpu += spent;
                mLastLevelClock = level->GetClock();
            }
            TakeDueShot();
            mStatus = mPlayer.Step(*this);
            if (mStatus == WholeGamePlayer::Status::Failed)
                ShutDownApplication();
            else if (mStatus == WholeGamePlayer::Status::Done)
                StartIdle(cpu);
        } else if (++mIdleFramesSeen >= mOptions.idleFrames) {
            mIdleCpu = cpu - mIdleCpuStart;
            mIdleUpdates = GetUpdateCount() - mIdleUpdateStart;
            ShutDownApplication();
        }
        return presented;
    }

    // The CPU seconds spent in frames whose level clock moved, since the last call.
    double TakeLevelCpu() {
        const double cpu = mLevelCpu;
        mLevelCpu = 0.0;
        return cpu;
    }

    WholeGamePlayer::Status Status() const { return mStatus; }
    // Replay steps that ended before their updates were all run.
    std::int32_t StepsCut() const { return mStepsCut; }
    const std::string& ErrorBox() const { return mErrorBox; }
    double IdleCpuPerMinute() const {
        return mIdleUpdates > 0 ? mIdleCpu * 6000.0 / static_cast<double>(mIdleUpdates) : 0.0;
    }

private:
    void TakeDueShot() {
        if (mOptions.shots.empty())
            return;
        const std::string name = mPlayer.DueShot(*this);
        if (!name.empty() &&
            !SaveWindowScreenshot(Services().GetWindow(), mOptions.shots + "/" + name + ".png", "gameplayer"))
            mErrorBox = "the picture " + name + " could not be saved";
    }
    void StartIdle(double cpu) {
        mIdleCpuStart = cpu;
        mIdleUpdateStart = GetUpdateCount();
        if (mOptions.idleFrames == 0)
            ShutDownApplication();
    }

    const Options& mOptions;
    WholeGamePlayer& mPlayer;
    WholeGamePlayer::Status mStatus = WholeGamePlayer::Status::Running;
    std::string mErrorBox;
    double mLastCpu = CpuSeconds();
    double mLevelCpu = 0.0;
    std::uint32_t mLastLevelClock = 0;
    std::int32_t mIdleFramesSeen = 0;
    double mIdleCpuStart = 0.0;
    std::int32_t mIdleUpdateStart = 0;
    double mIdleCpu = 0.0;
    std::int32_t mIdleUpdates = 0;
    std::int32_t mStepsCut = 0;
    std::int32_t mReplayFrameUpdate = -1;
};

// What the player's record holds at the end of a run, and a checksum of all of its bytes.
std::string DescribeProfile(const sProfile& profile) {
    std::string text = "profile: at level " + std::to_string(profile.mEpisode + 1) + "-" +
                       std::to_string(profile.mLevel + 1) + ", reached " +
                       std::to_string(profile.mFurthestEpisode + 1) + "-" + std::to_string(profile.mFurthestLevel + 1) +
                       ", money " + std::to_string(profile.mMoney) + ", total " + std::to_string(profile.mTotalScore);
    std::int32_t upgrades = 0;
    for (std::int32_t episode = 0; episode < sProfile::kEpisodes; ++episode) {
        for (std::int32_t level = 0; level < sProfile::kLevels; ++level)
            if (profile.GetLevelGrade(episode, level) != 0)
                text += ", " + std::to_string(episode + 1) + "-" + std::to_string(level + 1) + " grade " +
                        std::to_string(profile.GetLevelGrade(episode, level)) + " score " +
                        std::to_string(profile.GetBestScore(episode, level));
        for (std::int32_t place = 0; place < sProfile::kUpgradePlaces; ++place)
            upgrades += profile.GetUpgradeLevel(episode, place);
    }
    std::array<std::uint8_t, sProfile::kSize> bytes{};
    profile.Serialize(bytes);
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return text + ", upgrade steps " + std::to_string(upgrades) + ", record " + hex;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text.empty() ? "-" : text;
}

} // namespace

int main(int argc, char** argv) {
    if (Tools::HelpAsked(argc, argv))
        return Tools::PrintHelp(kHelp);
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Tools::UsageError(kHelp);
    if (options->replays > 0)
        DropThreadCachesOfHeap(argv);
    if (!PointAtGameData(options->engineArguments, argv[0], "gameplayer"))
        return 1;
    // The game reads its data folder from the working folder, as the game's own program sets it.
    for (const std::string& argument : options->engineArguments)
        if (argument.starts_with("-changedir=")) {
            std::error_code error;
            std::filesystem::current_path(argument.substr(11), error);
            if (error) {
                std::fprintf(stderr, "gameplayer: cannot enter %s: %s\n", argument.c_str() + 11,
                             error.message().c_str());
                return 1;
            }
        }
    InitSpanRoutineTable();
    // A test driver through and through: it never outlives what started it.
    Platform::ParentDeath::EndWithParent();
    const std::unique_ptr<Platform::PlatformServices> services = OpenProgramServices(!options->window, "gameplayer");
    if (!services)
        return 1;
    std::vector<std::string> engineArguments = options->engineArguments;
    if (!options->record.empty())
        engineArguments.insert(engineArguments.end(), {"-record", "-demofile=" + options->record});
    if (!options->replay.empty())
        engineArguments.insert(engineArguments.end(), {"-play", "-demofile=" + options->replay});
    AppEnvironment environment = ProgramEnvironment(*services, engineArguments, argv[0]);
    WholeGamePlayer player(options->seed, options->name, options->levels);
    player.SetReplayPasses(options->replays);
    int exitCode = 0;
    {
        PlayerApp app(std::move(environment), *options, player);
        double firstRss = 0.0;
        double firstOtherHeap = 0.0;
        std::string memoryFailure;
        ReplayGrowth replays;
        // The leak put in on purpose, and its list, which never grows while the levels are measured.
        std::vector<std::vector<std::uint8_t>> injected;
        injected.reserve(1024);
        player.SetLevelReport([&](const PlayedLevel& level) {
            if (options->leakPerLevel > 0 && injected.size() < injected.capacity())
                injected.emplace_back(static_cast<std::size_t>(options->leakPerLevel) << 10, std::uint8_t{1});
            const double rss = ResidentMegabytes();
            if (firstRss == 0.0)
                firstRss = rss;
            const double minutes = static_cast<double>(level.clockMs) / 60000.0;
            const double cpu = app.TakeLevelCpu();
            const ImageMemory images = CountImageMemory(app);
            // The pictures are caches that fill as more of the game is seen (bounded by the game's
            // files and the texture budget); the rest of the heap must not grow from level to level.
            const double heap = HeapInUseMegabytes();
            const double otherHeap = heap - images.pixelMegabytes - images.textureMegabytes;
            if (firstOtherHeap == 0.0)
                firstOtherHeap = otherHeap;
            replays.Add(level, otherHeap);
            char replayed[32] = "";
            if (level.replayPass > 0)
                std::snprintf(replayed, sizeof replayed, ", replay %d.%d", level.replayPass, level.replaySlot + 1);
            std::printf("level %d-%d grade %d score %d money %d time %.0f s minigames %s (%d with wrong moves) "
                        "rss %.1f MB (%+.1f %%) heap %.1f MB, outside the pictures %.3f MB (%+.1f %%%s) "
                        "(images %zu: pixels %.1f MB of which palettised "
                        "%.1f MB, %zu textured %.1f MB of which 32-bit sampling copies %.1f MB, at most %.1f MB "
                        "drawn in a frame; image cache %zu files, %zu scaled copies %.1f MB) "
                        "cpu %.2f s per played minute\n",
                        level.episode + 1, level.level + 1, level.grade, level.score, level.money,
                        static_cast<double>(level.clockMs) / 1000.0, Joined(level.minigames).c_str(),
                        level.gamesWithMistakes, rss, (rss / firstRss - 1.0) * 100.0, heap, otherHeap,
                        (otherHeap / firstOtherHeap - 1.0) * 100.0, replayed, images.images, images.pixelMegabytes,
                        images.paletteMegabytes, images.textured, images.textureMegabytes, images.copyMegabytes,
                        images.peakFrameTextureMegabytes, gImageCache != nullptr ? gImageCache->GetEntryCount() : 0,
                        gImageCache != nullptr ? gImageCache->GetScaledCopyCount() : 0,
                        gImageCache != nullptr ? static_cast<double>(gImageCache->GetScaledCopyBytes()) / 1048576.0
                                               : 0.0,
                        minutes > 0.0 ? cpu / minutes : 0.0);
            std::fflush(stdout);
        });
        app.InitializeApplication();
        if (options->textureBudget >= 0 && app.GetDisplay() != nullptr)
            app.GetDisplay()->GetRenderer()->SetTextureBudget(std::int64_t{options->textureBudget} << 20);
        app.RunApplication();
        if (replays.LevelsBetween() > 0) {
            std::printf("replays: %d passes of %zu levels; after the second the heap outside the pictures grew by "
                        "%.2f KB a level (over %d levels)\n",
                        replays.pass, replays.passLevels, replays.KilobytesPerLevel(), replays.LevelsBetween());
            if (options->maxRepeatGrowth >= 0.0 && replays.KilobytesPerLevel() > options->maxRepeatGrowth)
                memoryFailure = "the heap outside the pictures grew by more than " +
                                FormatKilobytes(options->maxRepeatGrowth) + " a replayed level: a leak";
        } else if (options->maxRepeatGrowth >= 0.0) {
            memoryFailure = "no passes of replays to measure the heap's growth over (--replays 3 or more)";
        }
        if (!options->screenshot.empty() &&
            !SaveWindowScreenshot(services->GetWindow(), options->screenshot, "gameplayer"))
            exitCode = 1;
        if (options->replay.empty())
            std::printf(
                "levels %zu, upgrades bought %d, scenes watched %d, skipped %d, closing scene %s, high scores %s\n",
                player.Levels().size(), player.UpgradesBought(), player.ScenesWatched(), player.ScenesSkipped(),
                player.ClosingSceneSeen() ? "seen" : "not seen", player.HighScoreShown() ? "shown" : "not shown");
        if (options->idleFrames > 0 && app.Status() == WholeGamePlayer::Status::Done)
            std::printf("idle: cpu %.2f s per minute of game time\n", app.IdleCpuPerMinute());
        if (const sProfile* profile = CurrentProfile())
            std::printf("%s\n", DescribeProfile(*profile).c_str());
        std::printf("updates %d, frames drawn %d\n", app.GetUpdateCount(), app.GetDrawCount());
        const auto* demo = dynamic_cast<const DemoRecorder*>(app.GetDemoSync());
        if (!memoryFailure.empty()) {
            std::fprintf(stderr, "gameplayer: %s\n", memoryFailure.c_str());
            exitCode = 1;
        }
        if (!app.ErrorBox().empty()) {
            std::fprintf(stderr, "gameplayer: an error box: %s\n", app.ErrorBox().c_str());
            exitCode = 1;
        } else if (!options->replay.empty()) {
            if (app.StepsCut() > 0) {
                std::fprintf(stderr, "gameplayer: %d steps of the replay met a recorded event inside them\n",
                             app.StepsCut());
                exitCode = 1;
            }
            if (demo == nullptr || demo->GetOutcome() != DemoRecorder::Outcome::Ended) {
                std::fprintf(stderr, "gameplayer: the replay did not reach the recording's end%s%s\n",
                             demo != nullptr && !demo->GetErrorText().empty() ? ": " : "",
                             demo != nullptr ? demo->GetErrorText().c_str() : "");
                exitCode = 1;
            }
        } else if (app.Status() == WholeGamePlayer::Status::Failed) {
            std::fprintf(stderr, "gameplayer: %s\n", player.Failure().c_str());
            exitCode = 1;
        } else if (app.Status() != WholeGamePlayer::Status::Done) {
            std::fprintf(stderr, "gameplayer: the game ended before the run did\n");
            exitCode = 1;
        }
    }
    return exitCode;
}
