// The running level's cost: the busiest level of the sample data (of the last episode's levels
// with the most tables, the one sending the most guests; the room bought) played whole with a
// fixed seed, as a slow person plays it, on the software Direct3D road at 1024 x 768. Every
// update of the running level and every frame drawn (one each second update, as the game's
// loop draws at 50 frames a second while it updates 100 times) is timed in thread CPU time;
// their median, 99th percentile and worst are printed, and the worst frame after the level's
// first against the median of those frames ("RATIO BusiestLevel/worst-frame-vs-median <r>":
// the level's first seconds stay even). Then the level is played again to its busiest moment
// (tables and door queue full, particles flying, the head-up display shown) and that frame is
// timed beside the floor it can reach: the same draw calls recorded once and replayed with
// every sprite handed over 1:1 (its texel rows unscaled, a mirrored one's reversed once
// beforehand, the same colour and blend), with no game layer. Prints
// "RATIO BusiestLevel/frame-vs-unscaled-blits <r>".
#include "bench/support/AlternatingRounds.h"
#include "bench/support/Direct3DBenchDisplay.h"
#include "bench/support/RatioLine.h"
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
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace Orvel;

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

// A sprite's two triangles as the quad they cover, when it is axis-aligned: its top left corner,
// and the source rectangle its texture coordinates name.
struct SpriteQuad {
    float x = 0.0f;
    float y = 0.0f;
    Rect source;
};

std::optional<SpriteQuad> AxisAlignedSprite(const Image& source, std::span<const RasterVertex> v) {
    if (v.size() != 6)
        return std::nullopt;
    float left = v[0].mX, right = v[0].mX, top = v[0].mY, bottom = v[0].mY;
    float u0 = v[0].mU, u1 = v[0].mU, v0 = v[0].mV, v1 = v[0].mV;
    for (const RasterVertex& p : v) {
        left = std::min(left, p.mX);
        right = std::max(right, p.mX);
        top = std::min(top, p.mY);
        bottom = std::max(bottom, p.mY);
        u0 = std::min(u0, p.mU);
        u1 = std::max(u1, p.mU);
        v0 = std::min(v0, p.mV);
        v1 = std::max(v1, p.mV);
    }
    for (const RasterVertex& p : v)
        if ((p.mX != left && p.mX != right) || (p.mY != top && p.mY != bottom))
            return std::nullopt;
    const float w = static_cast<float>(source.mWidth);
    const float h = static_cast<float>(source.mHeight);
    const auto sx = static_cast<std::int32_t>(std::lround(u0 * w));
    const auto sy = static_cast<std::int32_t>(std::lround(v0 * h));
    return SpriteQuad{left, top,
                      Rect(sx, sy, static_cast<std::int32_t>(std::lround(u1 * w)) - sx,
                           static_cast<std::int32_t>(std::lround(v1 * h)) - sy)};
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

// Stands in front of the screen image: every drawing call reaches the screen and is kept, so
// the frame can be drawn again with no game code in between.
class RecordingScreen : public Image {
public:
    using Call = std::function<void(Image&)>;
    // A display image holding a picture's cel with its rows reversed; null when the picture has
    // no pixels to read.
    using MirrorCel = std::function<Image*(Image& source, const Rect& cel)>;

    RecordingScreen(Image& target, MirrorCel mirrorCel) : mTarget(target), mMirrorCel(std::move(mirrorCel)) {
        mWidth = target.mWidth;
        mHeight = target.mHeight;
    }

    std::vector<Call> calls;
    // The same calls with every axis-aligned sprite drawn unscaled.
    std::vector<Call> unscaled;

    bool FillPolygon(std::span<const IntPoint> points, const Rect* clip, const Color& color, std::int32_t drawMode,
                     std::int32_t offsetX, std::int32_t offsetY) override {
        std::optional<Rect> clipCopy;
        if (clip != nullptr)
            clipCopy = *clip;
        Keep([p = std::vector<IntPoint>(points.begin(), points.end()), clipCopy, color, drawMode, offsetX, offsetY](
                 Image& s) { s.FillPolygon(p, clipCopy ? &*clipCopy : nullptr, color, drawMode, offsetX, offsetY); });
        return mTarget.FillPolygon(points, clip, color, drawMode, offsetX, offsetY);
    }
    void FillRect(const Rect& rect, const Color& color, std::int32_t drawMode) override {
        Forward([=](Image& s) { s.FillRect(rect, color, drawMode); });
    }
    void DrawRectOutline(const Rect& rect, const Color& color, std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawRectOutline(rect, color, drawMode); });
    }
    void EraseRect(const Rect& rect) override {
        Forward([=](Image& s) { s.EraseRect(rect); });
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawLine(x1, y1, x2, y2, color, drawMode); });
    }
    void DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                             std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawLineAntialiased(x1, y1, x2, y2, color, drawMode); });
    }
    void FillSpans(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode) override {
        Forward([v = std::vector<ScanSpan>(spans.begin(), spans.end()), color, drawMode](Image& s) {
            s.FillSpans(v, color, drawMode);
        });
    }
    void FillSpansThroughMask(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode,
                              const std::uint8_t* mask, std::int32_t maskX, std::int32_t maskY,
                              std::int32_t maskPitch) override {
        Forward([v = std::vector<ScanSpan>(spans.begin(), spans.end()), color, drawMode, mask, maskX, maskY,
                 maskPitch](Image& s) { s.FillSpansThroughMask(v, color, drawMode, mask, maskX, maskY, maskPitch); });
    }
    void DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                   std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawImage(source, x, y, sourceRect, color, drawMode); });
    }
    void DrawImagePieces(Image* source, std::span<const ImagePiece> pieces, const Color& color,
                         std::int32_t drawMode) override {
        Forward([source, v = std::vector<ImagePiece>(pieces.begin(), pieces.end()), color, drawMode](Image& s) {
            s.DrawImagePieces(source, v, color, drawMode);
        });
    }
    void DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode) override {
        Forward([=](Image& s) { s.DrawImageAtFloat(source, x, y, sourceRect, clip, color, drawMode); });
    }
    void DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                          std::int32_t drawMode, double angle, float centerX, float centerY) override {
        Forward([=](Image& s) {
            s.DrawImageRotated(source, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY);
        });
    }
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& color, std::int32_t drawMode, bool fast) override {
        Forward([=](Image& s) { s.DrawImageStretched(source, destRect, sourceRect, clip, color, drawMode, fast); });
    }
    void DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                              const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth) override {
        Forward([=, m = matrix](Image& s) {
            s.DrawImageTransformed(source, x, y, m, clip, color, drawMode, sourceRect, smooth);
        });
    }
    void DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                               const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                               float offsetY, bool smooth) override {
        std::vector<RasterVertex> v(vertices, vertices + 3 * triangleCount);
        const bool oneColour =
            std::all_of(v.begin(), v.end(), [&v](const RasterVertex& p) { return p.mColor == v[0].mColor; });
        const std::optional<SpriteQuad> quad =
            source != nullptr && oneColour ? AxisAlignedSprite(*source, v) : std::nullopt;
        Call call = [=](Image& s) {
            s.DrawTexturedTriangles(source, v.data(), triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
        };
        call(mTarget);
        calls.push_back(call);
        if (!quad) {
            unscaled.push_back(std::move(call));
            return;
        }
        // The same sprite's texel rows handed over 1:1 at its corner, in its colour and blend.
        const std::uint32_t c = v[0].mColor;
        const Color tint(static_cast<std::int32_t>((c >> 16) & 0xFF), static_cast<std::int32_t>((c >> 8) & 0xFF),
                         static_cast<std::int32_t>(c & 0xFF), static_cast<std::int32_t>(c >> 24));
        const auto x = static_cast<std::int32_t>(std::lround(quad->x + offsetX));
        const auto y = static_cast<std::int32_t>(std::lround(quad->y + offsetY));
        const Rect from = quad->source;
        unscaled.push_back([=](Image& s) { s.DrawImage(source, x, y, from, tint, drawMode); });
    }
    void DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                           std::int32_t drawMode) override {
        Call call = [=](Image& s) { s.DrawImageMirrored(source, x, y, sourceRect, color, drawMode); };
        call(mTarget);
        calls.push_back(call);
        // The floor of a mirrored sprite at 1:1: its cel's rows reversed once, then handed over
        // as an upright sprite's, in its colour and blend.
        Image* turned = source != nullptr ? mMirrorCel(*source, sourceRect) : nullptr;
        if (turned == nullptr) {
            unscaled.push_back(std::move(call));
            return;
        }
        const Rect whole(0, 0, sourceRect.mWidth, sourceRect.mHeight);
        unscaled.push_back([=](Image& s) { s.DrawImage(turned, x, y, whole, color, drawMode); });
    }
    void DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                    const Color& color, std::int32_t drawMode, bool fast) override {
        Forward(
            [=](Image& s) { s.DrawImageStretchedMirrored(source, destRect, sourceRect, clip, color, drawMode, fast); });
    }
    void DrawImageWithSecondTexture(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                    const Color& color, std::int32_t drawMode, Image* second, float leftU, float topV,
                                    float rightU, float bottomV, bool smooth) override {
        Forward([=](Image& s) {
            s.DrawImageWithSecondTexture(source, x, y, sourceRect, color, drawMode, second, leftU, topV, rightU,
                                         bottomV, smooth);
        });
    }
    void FillRectWithTexture(Image* image, float x, float y, float width, float height, const Color& color,
                             std::int32_t drawMode, bool smooth, float leftU, float topV, float rightU,
                             float bottomV) override {
        Forward([=](Image& s) {
            s.FillRectWithTexture(image, x, y, width, height, color, drawMode, smooth, leftU, topV, rightU, bottomV);
        });
    }
    void DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount, const Rect& clip,
                         const Color& color, std::int32_t drawMode, float offsetX, float offsetY,
                         bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(strip, strip + triangleCount + 2)](Image& s) {
            s.DrawTriangles3D(source, v.data(), triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
        });
    }
    void DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                float offsetY, bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(strip, strip + triangleCount + 2)](Image& s) {
            s.DrawTriangles3DWrapped(source, v.data(), triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
        });
    }
    void DrawTriangles3DDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                               const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                               float offsetY, bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(list, list + 3 * triangleCount)](Image& s) {
            s.DrawTriangles3DDirect(source, v.data(), triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
        });
    }
    void Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view) override {
        const auto copy = [](const ::Matrix4x4* m) {
            return m != nullptr ? std::optional<::Matrix4x4>(*m) : std::nullopt;
        };
        Forward([w = copy(world), p = copy(projection), v = copy(view)](Image& s) {
            s.Set3DTransforms(w ? &*w : nullptr, p ? &*p : nullptr, v ? &*v : nullptr);
        });
    }
    void Restore3DTransforms() override {
        Forward([](Image& s) { s.Restore3DTransforms(); });
    }
    void FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) override {
        Forward([=](Image& s) { s.FillRect3D(rect, color, drawMode); });
    }
    void DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                    const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                    float offsetX, float offsetY, bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(strip, strip + triangleCount + 2)](Image& s) {
            s.DrawTriangles3DTwoTextures(source, v.data(), triangleCount, clip, color, drawMode, second, offsetX,
                                         offsetY, smooth);
        });
    }
    void DrawTriangles3DTwoTexturesDirect(Image* source, const TexturedVertex3D* list, std::int32_t triangleCount,
                                          const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                          float offsetX, float offsetY, bool smooth) override {
        Forward([=, v = std::vector<TexturedVertex3D>(list, list + 3 * triangleCount)](Image& s) {
            s.DrawTriangles3DTwoTexturesDirect(source, v.data(), triangleCount, clip, color, drawMode, second, offsetX,
                                               offsetY, smooth);
        });
    }
    bool UsesHardwarePath() const override { return mTarget.UsesHardwarePath(); }

private:
    void Keep(Call call) {
        unscaled.push_back(call);
        calls.push_back(std::move(call));
    }
    void Forward(Call call) {
        call(mTarget);
        Keep(std::move(call));
    }

    Image& mTarget;
    MirrorCel mMirrorCel;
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
        mReady = Fill();
        if (mReady)
            Record();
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
    // the screen) is timed; else a frame now and then only publishes the view for picking.
    std::pair<CafeState, std::int32_t> Play(std::int32_t ticks, bool timed) {
        CafeState best;
        std::int32_t bestTick = 0;
        NullScreen blank;
        const std::int32_t limit = ticks < 0 ? kFillTicks : ticks;
        for (std::int32_t tick = 1; tick <= limit && !mDialogs.levelUp && !mGame->IsLevelOver(); ++tick) {
            const double updateStart = ThreadCpuMilliseconds();
            Update();
            if (timed)
                mUpdateTimes.push_back(ThreadCpuMilliseconds() - updateStart);
            if (timed && tick % kFrameEvery == 0) {
                const double frameStart = ThreadCpuMilliseconds();
                DrawLevel();
                mFrameTimes.push_back(ThreadCpuMilliseconds() - frameStart);
            } else if (!timed && tick % 10 == 0) {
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

    // Plays the level through, timed, then again with the same seed and clicks up to its busiest
    // moment.
    bool Fill() {
        if (!Build(mLevel))
            return false;
        mBusiestTick = Play(-1, true).second;
        std::printf("LEVEL %d-%d played whole: %zu updates\n", kEpisode + 1, mLevel + 1, mUpdateTimes.size());
        PrintSpread("UPDATES of the running level", mUpdateTimes);
        PrintSpread("FRAMES of the running level", mFrameTimes);
        PrintWorstFrame();
        if (!Build(mLevel))
            return false;
        Play(mBusiestTick, false);
        const std::int32_t tick = mBusiestTick;
        const CafeState state = State();
        std::printf("LEVEL %d-%d after %d s: tables %d of %d in use (%d guests seated), door queue %d of %d, "
                    "%d guests inside, %d live particles, score %d%s\n",
                    kEpisode + 1, mLevel + 1, tick / 100, state.tablesInUse, state.tables, state.seated, state.queued,
                    state.queueSize, state.inside, state.particles, mGame->GetScore(),
                    state.Full() ? "" : " (the fullest the level came)");
        return true;
    }

    // Whether the level's frames after its first stay even: the worst of them against their
    // median. The first frame shows every picture for the first time.
    void PrintWorstFrame() const {
        if (mFrameTimes.size() < 3)
            return;
        std::vector<double> after(mFrameTimes.begin() + 1, mFrameTimes.end());
        const double worst = *std::max_element(after.begin(), after.end());
        std::nth_element(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(after.size() / 2), after.end());
        const double median = after[after.size() / 2];
        std::printf("FIRST FRAME %.3f ms, the worst after it %.3f ms, their median %.3f ms\n", mFrameTimes.front(),
                    worst, median);
        OrvelBench::PrintRatioLine("RATIO", "BusiestLevel/worst-frame-vs-median", worst, median);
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
    std::int32_t mBusiestTick = 0;
    std::int32_t mMinigameTicks = 0;
    std::vector<RecordingScreen::Call> mUnscaledCalls;
    struct MirroredCelImage {
        const Image* source = nullptr;
        Rect cel;
        std::unique_ptr<DDImage> image;
    };
    // The reference's mirrored cels: display images, which go before the display.
    std::vector<MirroredCelImage> mMirroredCels;
    std::vector<double> mUpdateTimes;
    std::vector<double> mFrameTimes;
};

std::unique_ptr<Bench> gBench;

Bench& TheBench() {
    if (!gBench)
        gBench = std::make_unique<Bench>();
    return *gBench;
}

} // namespace

int main(int argc, char** argv) {
    OrvelBench::AlternatingRounds rounds(argc, argv);
    Bench& bench = TheBench();
    if (!bench.Ready()) {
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
