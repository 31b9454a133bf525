// The running level's cost: the busiest level of the sample data (of the last episode's levels
// with the most tables, the one sending the most guests; the room bought) played whole with a
// fixed seed, as a slow person plays it, on the software Direct3D road at 1024 x 768. Every
// update of the running level and every frame drawn (one each second update, as the game's
// loop draws at 50 frames a second while it updates 100 times) is timed in thread CPU time;
// their median, 99th percentile and worst are printed. The level is played so in three fresh
// processes at least (this program started again with --play-once), so every play pays each
// first-use cost (scaled copies, textures, glyphs) as a first start does; the plays must draw
// the same frames at the same ticks. Each frame's least time over the plays is kept: a cost that
// comes at the same moment in every play stays, a slow moment of a shared machine in one play
// does not. The worst of those frames after the level's first against their median is
// "RATIO BusiestLevel/worst-frame-vs-median <r>" (the level's frames stay even); each play's own
// figure and the worst frame's tick are NOTE lines. Then the level is played again to its busiest
// moment (tables and door queue full, particles flying, the head-up display shown) and that
// frame is timed beside the floor it can reach: the same draw calls recorded once and replayed
// with every sprite handed over 1:1 (its texel rows unscaled, a mirrored one's reversed once
// beforehand, the same colour and blend), with no game layer. Prints
// "RATIO BusiestLevel/frame-vs-unscaled-blits <r>".
//
// Command line: --plays=N (fresh processes that play the level, at least and by default 3), and
// AlternatingRounds' options for the frame against the unscaled blits.
#include "bench/support/AlternatingRounds.h"
#include "bench/support/Direct3DBenchDisplay.h"
#include "bench/support/PlayTimes.h"
#include "bench/support/RatioLine.h"
#include "bench/support/RecordingScreen.h"
#include "bench/support/SelfProcess.h"
#include "engine/display/DDImage.h"
#include "engine/files/ImageFiles.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/resources/ResourceManager.h"
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/GameRandom.h"
#include "game/objects/IniReader.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/TextTable.h"
#include "game/services/ResourceId.h"
#include "game/services/cImageCache.h"
#include "game/services/sProfile.h"
#include "game/world/CharacterTypes.h"
#include "game/world/Profiles.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/cCustomerQueue.h"
#include "game/world/cGameData.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"
#include "game/world/cTask.h"
#include "game/world/cUpgradeList.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Orvel;
using OrvelBench::PlayTimes;
using OrvelBench::RecordingScreen;

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr std::int32_t kEpisode = 3;
constexpr std::int32_t kSeed = 20261216;
// Ten minutes of game time at most to fill the cafe.
constexpr std::int32_t kFillTicks = 60000;
// The person serves slowly (a wish every four seconds), so guests pile up.
constexpr std::int32_t kClickEvery = 400;
// The game's loop draws a frame every second update.
constexpr std::int32_t kFrameEvery = 2;

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Median, 99th percentile and worst of a run's times, in ms.
void PrintSpread(const char* what, std::vector<double> times) {
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const auto at = [&times](double q) {
        return times[std::min(times.size() - 1, static_cast<std::size_t>(std::ceil(q * times.size())) - 1)];
    };
    std::printf("%s: %zu timed, median %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n", what, times.size(), at(0.5),
                at(0.99), times.back());
}

// The dialogs stand in as a player who answers each minigame at once with a good result.
class BenchDialogs : public cLevelDialogs {
public:
    void OpenStartLevel(std::int32_t, std::int32_t) override {}
    void OpenGameMenu() override {}
    void OpenGoals() override {}
    void OpenTrophy(std::int32_t trophy) override {
        if (sProfile* player = CurrentProfile())
            player->SetTrophy(trophy, 1);
        trophyOpened = true;
    }
    // Asked to close early at the expert goal, the player keeps the cafe open to the end.
    void OpenLevelUp(bool ask) override {
        if (ask)
            askedToClose = true;
        else
            levelUp = true;
    }
    bool OpenMinigame(const cMinigameLaunch&) override { return true; }
    bool IsMinigameCompleted() const override { return true; }
    void FinishMinigame() override {}

    bool trophyOpened = false;
    bool askedToClose = false;
    bool levelUp = false;
};

// A screen that draws nothing: frames between the timed ones only publish the view for picking.
class NullScreen : public Image {
public:
    NullScreen() {
        mWidth = kWidth;
        mHeight = kHeight;
    }
};

// A picture's pixels in 0xAARRGGBB, from whichever form holds them; empty when none does.
std::vector<std::uint32_t> PixelsOf(MemoryImage& image) {
    const auto count = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
    if (image.IsPalettized()) {
        std::vector<std::uint32_t> pixels(count);
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = image.mPalette[image.mPaletteIndices[i]];
        return pixels;
    }
    const std::uint32_t* bits = image.GetPixels();
    return bits != nullptr ? std::vector<std::uint32_t>(bits, bits + count) : std::vector<std::uint32_t>();
}

// How full the cafe is.
struct CafeState {
    std::int32_t tables = 0;
    std::int32_t tablesInUse = 0;
    std::int32_t seated = 0;
    std::int32_t queued = 0;
    std::int32_t queueSize = 0;
    std::int32_t particles = 0;
    std::int32_t inside = 0;

    bool Full() const { return tablesInUse == tables && queued >= queueSize && particles > 0; }
    // Orders states by how busy they are: tables in use first, then the queue, then live particles.
    std::int64_t Rank() const {
        return std::int64_t{tablesInUse} * 100000000 + std::int64_t{std::min(queued, queueSize)} * 1000000 +
               std::int64_t{std::min(particles, 9999)} * 100 + seated;
    }
};

class Bench {
public:
    Bench() : mPrevious(std::filesystem::current_path()) {
        mReady = mScreen.Ready();
        if (!mReady)
            return;
        std::filesystem::current_path(ORVEL_BUILD_DATA_ROOT);
        BuildParticleSineTable();
        gParticleManager.Init(4000, 300);
        ObjectServices& services = GetObjectServices();
        // Pictures become textures of the display, as the game's own loader makes them.
        services.loadImage = [this](const std::string& path) -> std::unique_ptr<MemoryImage> {
            const std::unique_ptr<ImageLib::Image> file = LoadImageFile(path, true);
            if (!file)
                return nullptr;
            auto image = std::make_unique<DDImage>(mScreen.Display());
            image->mName = path;
            image->SetPixels(file->GetBits(), file->GetWidth(), file->GetHeight(), true);
            return image;
        };
        // Copies (the level's sprites at its scale) are display images too, as the game's are.
        services.copyImage = [this](MemoryImage& source) -> std::unique_ptr<MemoryImage> {
            const std::uint32_t* pixels = source.GetPixels();
            if (pixels == nullptr)
                return nullptr;
            auto image = std::make_unique<DDImage>(mScreen.Display());
            image->mName = source.mName;
            image->SetPixels(pixels, source.GetWidth(), source.GetHeight(), true);
            return image;
        };
        services.findFont = FindLayoutFont;
        mReady = LoadDataDescription() && LoadTextTable() && mResources.LoadManifestFile("data/data.xml") &&
                 mResources.LoadGroup("Loading") && BindLoadingFonts(mResources);
        if (!mReady) {
            std::fprintf(stderr, "the data folder %s is incomplete\n", ORVEL_BUILD_DATA_ROOT);
            return;
        }
        RegisterWorldObjectTypes();
        RegisterCharacterTypes();
        gImageCache = &mCache;
        mData = std::make_unique<cGameData>(mCache);
        gGameData = mData.get();
        mData->LoadCommon(0.0f, 0.0f);
        mData->LoadEpisode(kEpisode, true, 0.0f, 0.0f);
        mLevel = BusiestLevel();
    }
    ~Bench() {
        mGame.reset();
        gGame = nullptr;
        gProfiles.Clear();
        gGameData = nullptr;
        mData.reset();
        mCache.DeleteAll();
        gImageCache = nullptr;
        ClearSceneObjectTypes();
        ClearProtoTypes();
        IniFileFreeCache();
        UnbindResourceIds();
        mResources.UnloadGroup("");
        FreeDescriptionData();
        GetObjectServices() = {};
        std::filesystem::current_path(mPrevious);
    }

    bool Ready() const { return mReady; }

    // Plays the level whole from its start, every update and every frame timed.
    std::optional<PlayTimes> PlayTimed() {
        if (!Build(mLevel))
            return std::nullopt;
        PlayTimes times;
        times.level = mLevel;
        times.busiestTick = Play(-1, &times).second;
        return times;
    }

    // Plays the level again with the same seed and clicks up to the tick given (its busiest
    // moment) and records that frame's calls.
    bool FillTo(std::int32_t tick) {
        if (!Build(mLevel))
            return false;
        Play(tick, nullptr);
        const CafeState state = State();
        std::printf("LEVEL %d-%d after %d s: tables %d of %d in use (%d guests seated), door queue %d of %d, "
                    "%d guests inside, %d live particles, score %d%s\n",
                    kEpisode + 1, mLevel + 1, tick / 100, state.tablesInUse, state.tables, state.seated, state.queued,
                    state.queueSize, state.inside, state.particles, mGame->GetScore(),
                    state.Full() ? "" : " (the fullest the level came)");
        Record();
        return true;
    }

    void DrawLevel() {
        mScreen.DrawFrame([this](Graphics& g) { mGame->Draw(g); });
    }

    // The recorded frame's calls with its sprites unscaled, straight to the screen image.
    void DrawUnscaled() {
        Image& screen = *mScreen.Display().GetScreenImage();
        mScreen.DrawFrame([this, &screen](Graphics&) {
            for (const RecordingScreen::Call& call : mUnscaledCalls)
                call(screen);
        });
    }

    void Update() {
        mGame->Update();
        AnswerDialogs();
    }

private:
    static sProfile& Player() { return *CurrentProfile(); }

    // A fresh player with the room bought, so the whole cafe and its door are in view.
    bool Build(std::int32_t level) {
        mGame.reset();
        gGame = nullptr;
        mDialogs = BenchDialogs{};
        gProfiles.Clear();
        if (!gProfiles.Create(u"Bench", 1, 1))
            return false;
        Player().mFirstPlay = 0;
        Player().mTips = 0;
        Player().SetUpgradeLevel(kEpisode, 0, 1);
        Player().mEpisode = kEpisode;
        Player().mLevel = level;
        gRandomSeed = kSeed;
        mGame = std::make_unique<cGame>("mnGame");
        mGame->SetDialogs(&mDialogs);
        mGame->CreateSceneAndQueues();
        mGame->LoadLevelScene();
        // The level job reads the player's upgrades when it starts, before the thread runs.
        Orvel::ReadCurrentUpgradeLevels();
        if (!mGame->SetupLevel()) {
            std::fprintf(stderr, "level %d-%d refused: %s\n", kEpisode + 1, level + 1, mGame->GetSetupError().c_str());
            return false;
        }
        mGame->MakeRunning();
        return true;
    }

    CafeState State() const {
        CafeState state;
        for (const auto& object : mGame->GetScene()->GetLayer(cScene::kObjectLayer))
            if (const auto* table = dynamic_cast<const cTable*>(object.get())) {
                ++state.tables;
                if (table->GetTableState() != cTable::kFree)
                    ++state.tablesInUse;
                const auto [first, second] = table->GetSeatedCustomers();
                state.seated += (first != nullptr ? 1 : 0) + (second != nullptr ? 1 : 0);
            }
        cCustomerQueue& queue = mGame->GetSeatQueue();
        state.queued = static_cast<std::int32_t>(queue.GetPlaces().size());
        // Spawning stops at the task's queue, so the door is full there.
        state.queueSize = std::min(queue.GetQueueSize(), mGame->GetTask().queue);
        state.particles = mGame->GetLiveParticleCount();
        state.inside = static_cast<std::int32_t>(mGame->GetCustomersInside().size());
        return state;
    }

    // Guests the level's schedule sends per minute, rushes and pairs counted.
    static double ArrivalsPerMinute(const cTask& task) {
        const double calm = task.respawn_base + task.respawn_delta / 2.0;
        const double rush = task.respawn_base1 + task.respawn_delta1 / 2.0;
        const bool rushes = task.respawn_count > 0 && task.respawn_count1 > 0;
        const double interval = rushes ? (task.respawn_count * calm + task.respawn_count1 * rush) /
                                             (task.respawn_count + task.respawn_count1)
                                       : calm;
        return interval > 0 ? 60000.0 * (1.0 + task.pair / 100.0) / interval : 0.0;
    }

    // The level of the episode with the most tables, and of those the one sending the most guests.
    std::int32_t BusiestLevel() {
        std::int32_t best = 0;
        std::pair<std::int32_t, double> bestBusy{-1, 0.0};
        for (std::int32_t level = 0; level < 10; ++level) {
            if (!Build(level))
                continue;
            const std::pair<std::int32_t, double> busy{State().tables, ArrivalsPerMinute(mGame->GetTask())};
            if (busy > bestBusy) {
                bestBusy = busy;
                best = level;
            }
        }
        return best;
    }

    void AnswerDialogs() {
        if (mGame->IsMiniGameOpen() && ++mMinigameTicks >= 50) {
            mMinigameTicks = 0;
            mGame->OnMiniGameResult(3, 3, 0, 5);
        }
        if (mDialogs.trophyOpened || mDialogs.askedToClose) {
            mDialogs.trophyOpened = false;
            mDialogs.askedToClose = false;
            mGame->SetDialogPause(false);
        }
    }

    // Plays `ticks` updates (or the whole level when ticks is negative); returns the busiest state
    // seen while the level ran, and its tick. With `timed` every update and every frame (drawn on
    // the screen) is timed into it; else a frame now and then only publishes the view for picking.
    std::pair<CafeState, std::int32_t> Play(std::int32_t ticks, PlayTimes* timed) {
        CafeState best;
        std::int32_t bestTick = 0;
        NullScreen blank;
        const std::int32_t limit = ticks < 0 ? kFillTicks : ticks;
        for (std::int32_t tick = 1; tick <= limit && !mDialogs.levelUp && !mGame->IsLevelOver(); ++tick) {
            const double updateStart = ThreadCpuMilliseconds();
            Update();
            if (timed != nullptr)
                timed->updateMs.push_back(ThreadCpuMilliseconds() - updateStart);
            if (timed != nullptr && tick % kFrameEvery == 0) {
                const double frameStart = ThreadCpuMilliseconds();
                DrawLevel();
                timed->frameMs.push_back(ThreadCpuMilliseconds() - frameStart);
                timed->frameTicks.push_back(tick);
            } else if (timed == nullptr && tick % 10 == 0) {
                Graphics g(&blank);
                mGame->Draw(g);
            }
            if (tick % kClickEvery == 0 && !mGame->IsMiniGameOpen())
                for (cObject* wishing : mGame->FindQueueableWishes())
                    if (const std::optional<IntPoint> at = mGame->FindPointOver(*wishing)) {
                        mGame->OnMouseMove(at->mX, at->mY);
                        mGame->OnMouseDownCode(at->mX, at->mY, 1);
                        mGame->OnMouseUpCode(at->mX, at->mY, 1);
                        break;
                    }
            const CafeState state = State();
            if (state.Rank() > best.Rank()) {
                best = state;
                bestTick = tick;
            }
        }
        return {best, bestTick};
    }

    // A display image of the cel with its rows reversed, made once per picture and cel.
    Image* MirroredCel(Image& source, const Rect& cel) {
        auto* memory = dynamic_cast<MemoryImage*>(&source);
        if (memory == nullptr || cel.mWidth <= 0 || cel.mHeight <= 0 || cel.mX < 0 || cel.mY < 0 ||
            cel.mX + cel.mWidth > memory->GetWidth() || cel.mY + cel.mHeight > memory->GetHeight())
            return nullptr;
        for (const MirroredCelImage& made : mMirroredCels)
            if (made.source == &source && made.cel == cel)
                return made.image.get();
        const std::vector<std::uint32_t> pixels = PixelsOf(*memory);
        if (pixels.empty())
            return nullptr;
        std::vector<std::uint32_t> turned(static_cast<std::size_t>(cel.mWidth) * static_cast<std::size_t>(cel.mHeight));
        for (std::int32_t y = 0; y < cel.mHeight; ++y) {
            const std::uint32_t* row =
                pixels.data() + static_cast<std::ptrdiff_t>(cel.mY + y) * memory->GetWidth() + cel.mX;
            std::reverse_copy(row, row + cel.mWidth, turned.begin() + static_cast<std::ptrdiff_t>(y) * cel.mWidth);
        }
        auto image = std::make_unique<DDImage>(mScreen.Display());
        image->mName = source.mName + "@mirrored";
        image->SetPixels(turned.data(), cel.mWidth, cel.mHeight, true);
        mMirroredCels.push_back({&source, cel, std::move(image)});
        return mMirroredCels.back().image.get();
    }

    // The frame's calls, kept once as the level draws them to the screen.
    void Record() {
        // The screen's transforms are set by the frame; the recorder keeps what the level draws.
        RecordingScreen recorder(*mScreen.Display().GetScreenImage(),
                                 [this](Image& source, const Rect& cel) { return MirroredCel(source, cel); });
        mScreen.DrawFrame([this, &recorder](Graphics&) {
            Graphics through(&recorder);
            mGame->Draw(through);
        });
        mUnscaledCalls = std::move(recorder.unscaled);
        std::printf("FRAME %zu draw calls\n", mUnscaledCalls.size());
    }

    std::filesystem::path mPrevious;
    // The fonts' pictures outlive the display, which lets go of their textures when it closes;
    // the level's pictures, made on the display, go before it.
    StandaloneFontHost mFontHost;
    ResourceManager mResources{mFontHost, mFontHost, nullptr};
    OrvelBench::Direct3DBenchDisplay mScreen{kWidth, kHeight};
    bool mReady = false;
    cImageCache mCache;
    std::unique_ptr<cGameData> mData;
    BenchDialogs mDialogs;
    std::unique_ptr<cGame> mGame;
    std::int32_t mLevel = 0;
    std::int32_t mMinigameTicks = 0;
    std::vector<RecordingScreen::Call> mUnscaledCalls;
    struct MirroredCelImage {
        const Image* source = nullptr;
        Rect cel;
        std::unique_ptr<DDImage> image;
    };
    // The reference's mirrored cels: display images, which go before the display.
    std::vector<MirroredCelImage> mMirroredCels;
};

std::unique_ptr<Bench> gBench;

Bench& TheBench() {
    if (!gBench)
        gBench = std::make_unique<Bench>();
    return *gBench;
}

// The argument that makes this program a fresh process's single timed play.
constexpr std::string_view kPlayOnce = "--play-once";
// The fewest fresh processes that play the timed level.
constexpr std::size_t kPlays = 3;

// A fresh process's part: the timed level played once, its times written to standard output.
int PlayOnce() {
    Bench& bench = TheBench();
    if (!bench.Ready()) {
        std::fprintf(stderr, "no Direct3D display or no level\n");
        return 1;
    }
    const std::optional<PlayTimes> times = bench.PlayTimed();
    if (!times)
        return 1;
    times->Write(stdout);
    gBench.reset();
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The timed level played once in each of `count` fresh processes; nothing when one fails or
// they did not draw the same frames.
std::optional<std::vector<PlayTimes>> PlayInFreshProcesses(std::size_t count) {
    std::vector<PlayTimes> plays;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::string> output = OrvelBench::RunSelf({std::string(kPlayOnce)});
        std::optional<PlayTimes> play = output ? PlayTimes::Read(*output) : std::nullopt;
        if (!play) {
            std::fprintf(stderr, "play %zu of the timed level failed\n", i + 1);
            return std::nullopt;
        }
        if (!plays.empty() && !plays.front().SameFrames(*play)) {
            const PlayTimes& one = plays.front();
            std::fprintf(stderr,
                         "play %zu drew other frames than play 1: level %d, %zu updates, %zu frames, busiest tick %d "
                         "against level %d, %zu, %zu, %d\n",
                         i + 1, play->level + 1, play->updateMs.size(), play->frameMs.size(), play->busiestTick,
                         one.level + 1, one.updateMs.size(), one.frameMs.size(), one.busiestTick);
            return std::nullopt;
        }
        plays.push_back(std::move(*play));
    }
    return plays;
}

// Each frame's least time over the plays: a cost every play pays stays, a slow moment of the
// machine in one play goes.
std::vector<double> LeastPerFrame(std::span<const PlayTimes> plays) {
    std::vector<double> least = plays.front().frameMs;
    for (const PlayTimes& play : plays.subspan(1))
        for (std::size_t i = 0; i < least.size(); ++i)
            least[i] = std::min(least[i], play.frameMs[i]);
    return least;
}

// The frames after the level's first (which shows every picture for the first time): the
// worst of them, its index among all frames, and their median.
struct AfterFirstFrame {
    double worst = 0.0;
    std::size_t worstAt = 0;
    double median = 0.0;
};

std::optional<AfterFirstFrame> SpreadAfterFirst(std::span<const double> frames) {
    if (frames.size() < 3)
        return std::nullopt;
    const std::span<const double> after = frames.subspan(1);
    const auto worst = std::max_element(after.begin(), after.end());
    std::vector<double> sorted(after.begin(), after.end());
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return AfterFirstFrame{*worst, 1 + static_cast<std::size_t>(worst - after.begin()), *middle};
}

// Whether the level's frames after its first stay even, judged on each frame's least time over
// the plays; each play's own figure is a note beside it.
void PrintFrameEvenness(std::span<const PlayTimes> plays) {
    for (std::size_t i = 0; i < plays.size(); ++i)
        if (const std::optional<AfterFirstFrame> own = SpreadAfterFirst(plays[i].frameMs))
            OrvelBench::PrintRatioLine("NOTE", "BusiestLevel/play-" + std::to_string(i + 1) + "-worst-frame-vs-median",
                                       own->worst, own->median);
    const std::vector<double> least = LeastPerFrame(plays);
    const std::optional<AfterFirstFrame> spread = SpreadAfterFirst(least);
    if (!spread)
        return;
    const std::int32_t tick = plays.front().frameTicks[spread->worstAt];
    std::printf("FIRST FRAME %.3f ms, the worst after it %.3f ms (tick %d), their median %.3f ms "
                "(each frame the least of %zu plays)\n",
                least.front(), spread->worst, tick, spread->median, plays.size());
    OrvelBench::PrintRatioLine("RATIO", "BusiestLevel/worst-frame-vs-median", spread->worst, spread->median);
    std::printf("NOTE BusiestLevel/worst-frame-tick %d\n", tick);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == kPlayOnce)
        return PlayOnce();
    std::size_t playCount = kPlays;
    for (int i = 1; i < argc; ++i)
        if (const std::string_view arg(argv[i]); arg.starts_with("--plays="))
            playCount = std::max<std::size_t>(kPlays, static_cast<std::size_t>(std::max(0, std::atoi(argv[i] + 8))));
    OrvelBench::AlternatingRounds rounds(argc, argv);
    const std::optional<std::vector<PlayTimes>> plays = PlayInFreshProcesses(playCount);
    if (!plays)
        return 1;
    const PlayTimes& first = plays->front();
    std::printf("LEVEL %d-%d played whole: %zu updates, %zu times in fresh processes\n", kEpisode + 1, first.level + 1,
                first.updateMs.size(), plays->size());
    PrintSpread("UPDATES of the running level", first.updateMs);
    PrintSpread("FRAMES of the running level", first.frameMs);
    PrintFrameEvenness(*plays);

    Bench& bench = TheBench();
    if (!bench.Ready() || !bench.FillTo(first.busiestTick)) {
        std::fprintf(stderr, "no Direct3D display or no level\n");
        return 1;
    }
    // CPU time: the machine is shared, and the frame is one core's work.
    rounds.Compare("BusiestLevel/frame", {{"LevelFrame", [&bench] { bench.DrawLevel(); }},
                                          {"UnscaledFrame", [&bench] { bench.DrawUnscaled(); }}});
    rounds.PrintRatio("BusiestLevel/frame-vs-unscaled-blits", "LevelFrame", "UnscaledFrame");
    gBench.reset();
    return 0;
}
