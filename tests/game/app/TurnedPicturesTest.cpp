#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/TrophyZoom.h"
#include "game/app/sSparkle.h"
#include "game/level/cTutorialArrow.h"
#include "game/level/cTutorialImages.h"
#include "game/minigames/GameGraphicsScope.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/EffectParticle.h"
#include "game/objects/EffectRecord.h"
#include "game/objects/EffectTween.h"
#include "game/objects/SceneSprite.h"
#include "game/objects/SceneSpriteKey.h"
#include "game/objects/cImageEffect.h"
#include "game/objects/cParticle.h"
#include "game/objects/cParticleSystem.h"
#include "game/objects/cParticleTemplate.h"
#include "game/objects/cPoolEffect.h"
#include "game/services/cImageCache.h"
#include "game/world/cGameData.h"
#include "support/RecordingImage.h"

#include "game/world/LevelDataFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;
constexpr std::int32_t kPictureSize = 96;
constexpr std::int32_t kCanvasSize = 240;
constexpr FloatPoint kPivot{120.0f, 120.0f};

enum class Side { Up, Down, Left, Right };

// A clear picture whose only ink is a red arm six pixels wide from near its middle to the edge
// on one side.
std::unique_ptr<MemoryImage> ArmPicture(Side arm) {
    std::vector<std::uint32_t> pixels(kPictureSize * kPictureSize, 0u);
    const std::int32_t half = kPictureSize / 2;
    for (std::int32_t y = half - 3; y < half + 3; ++y)
        for (std::int32_t x = half + 8; x < kPictureSize; ++x)
            pixels[static_cast<std::size_t>(y * kPictureSize + (arm == Side::Right ? x : kPictureSize - 1 - x))] =
                0xFFFF0000u;
    auto image = std::make_unique<MemoryImage>();
    image->SetPixels(pixels.data(), kPictureSize, kPictureSize, true);
    return image;
}

using DrawTurned = std::function<void(Graphics&, MemoryImage& picture)>;

// One of the game's turned pictures: drawn about the pivot at a known angle, its arm (pointing
// `arm` upright) must land on the `lands` side. A positive angle turns counter-clockwise on
// the screen, whose y axis points down.
struct TurnCase {
    const char* name;
    Side arm;
    Side lands;
    DrawTurned draw;
};

// The menu's background rays and the level's glows.
void MenuEffect(Graphics& g, MemoryImage& picture) {
    cPoolEffect effect;
    effect.Start(&picture, kPivot, 1000, kQuarterTurn, kQuarterTurn, kPictureSize, 0.0f, {0, 0, 255, 255},
                 {0, 0, 255, 255}, cPoolEffect::kLinear);
    effect.Draw(g);
}

// A particle of the level's particle system, turned alone or scaled as well.
void LevelParticle(Graphics& g, MemoryImage& picture, std::uint16_t flags) {
    cParticleTemplate look;
    look.Init(&picture, static_cast<std::uint16_t>(cParticleTemplate::kInUse | flags), 1.0f, 0.5f, {}, 1);
    cParticle particle;
    particle.flags = look.flags;
    particle.position = kPivot;
    particle.rotation = kQuarterTurn;
    particle.life = 1000;
    particle.particleTemplate = &look;
    DrawSystemParticle(g, particle, {});
}

// A particle of an effect file, its rotation from the record's looks.
void FileParticle(Graphics& g, MemoryImage& picture, std::int32_t flags) {
    EffectRecord record;
    record.split = 0.5f;
    record.sets.fill({1.0f, kQuarterTurn, 255.0f, 255.0f, 255.0f, 255.0f});
    EffectParticle particle;
    particle.flags = EffectRecord::kInUse | flags;
    particle.position = kPivot;
    particle.life = 1.0f;
    particle.lifeLeft = 1.0f;
    particle.params = &record;
    particle.image = &picture;
    DrawEffectParticle(g, particle);
}

// A minigame's result sign.
void ImageEffect(Graphics& g, MemoryImage& picture) {
    cImageEffect effect;
    effect.Setup(&picture, kDrawNormal, 0, kPivot, 1000);
    effect.SetRotationTween(EffectTween::Constant(kQuarterTurn));
    effect.Start();
    effect.Draw(g, {});
}

// A coin of the map's coin column.
void MapCoin(Graphics& g, MemoryImage& picture) {
    sSparkle coin;
    coin.position = kPivot;
    coin.image = &picture;
    coin.age = 1000;
    coin.angle = kQuarterTurn;
    coin.Draw(g);
}

// A trophy presented large, three quarters grown: it has turned by 270 degrees.
void TrophyGrowing(Graphics& g, MemoryImage& /*picture*/) {
    TrophyZoom zoom;
    zoom.Init(kPivot, kPivot, kPivot, 0, u"");
    zoom.timer = TrophyZoom::kMoveTime * 3 / 4;
    const GameGraphicsScope scope(g);
    zoom.Draw(g, u"", 255);
}

// The tutorial's plain arrow (its picture points left) from the pivot to a point above it.
void TutorialArrowUp(Graphics& g, MemoryImage& picture) {
    cTutorialArrow arrow;
    arrow.SetPoints(static_cast<std::int32_t>(kPivot.x), static_cast<std::int32_t>(kPivot.y),
                    static_cast<std::int32_t>(kPivot.x), static_cast<std::int32_t>(kPivot.y) - 50);
    cTutorialImages images;
    images.arrow = &picture;
    arrow.Draw(g, images, 0);
}

// A sprite node of a story scene, its angle from its key.
void SceneNode(Graphics& g, MemoryImage& picture) {
    constexpr float kHalf = kPictureSize / 2.0f;
    SceneSprite sprite;
    sprite.mImage = &picture;
    SceneSpriteKey key;
    key.mQuad = FloatQuad{{{{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}}}};
    key.mPosition = kPivot;
    key.mAngle = kQuarterTurn;
    sprite.ApplyKey(key);
    sprite.UpdateAll(0.0f);
    sprite.DrawAll(g);
}

const TurnCase kCases[] = {
    {"MenuEffect", Side::Right, Side::Up, MenuEffect},
    {"LevelParticleTurned", Side::Right, Side::Up,
     [](Graphics& g, MemoryImage& p) { LevelParticle(g, p, cParticleTemplate::kRotate); }},
    {"LevelParticleScaledAndTurned", Side::Right, Side::Up,
     [](Graphics& g, MemoryImage& p) { LevelParticle(g, p, cParticleTemplate::kRotate | cParticleTemplate::kScale); }},
    {"FileParticleTurned", Side::Right, Side::Up,
     [](Graphics& g, MemoryImage& p) { FileParticle(g, p, EffectRecord::kRotate); }},
    {"FileParticleScaledAndTurned", Side::Right, Side::Up,
     [](Graphics& g, MemoryImage& p) { FileParticle(g, p, EffectRecord::kRotate | EffectRecord::kScale); }},
    {"MinigameImageEffect", Side::Right, Side::Up, ImageEffect},
    {"MapCoin", Side::Right, Side::Up, MapCoin},
    {"TrophyGrowing", Side::Right, Side::Down, TrophyGrowing},
    {"TutorialArrow", Side::Left, Side::Up, TutorialArrowUp},
    {"SceneNode", Side::Right, Side::Up, SceneNode},
};

// The trophy frame is the arm picture; the game database holds it as the game loads it.
class TurnedPictures : public DataFolderTest, public testing::WithParamInterface<TurnCase> {
protected:
    TurnedPictures() : mPicture(ArmPicture(GetParam().arm)) {
        mCanvas.InitEmpty(kCanvasSize, kCanvasSize);
        mData.LoadCommon(0.0f, 1.0f);
        gGameData = &mData;
    }
    ~TurnedPictures() override { gGameData = nullptr; }

    // The middle of the arm's drawn pixels (red well above green and blue), from the pivot.
    FloatPoint InkFromPivot() {
        const std::uint32_t* pixels = mCanvas.GetPixels();
        double sumX = 0.0;
        double sumY = 0.0;
        std::int32_t count = 0;
        for (std::int32_t y = 0; y < kCanvasSize; ++y)
            for (std::int32_t x = 0; x < kCanvasSize; ++x) {
                const std::uint32_t p = pixels[y * kCanvasSize + x];
                const auto red = static_cast<std::int32_t>((p >> 16) & 0xFF);
                const auto green = static_cast<std::int32_t>((p >> 8) & 0xFF);
                const auto blue = static_cast<std::int32_t>(p & 0xFF);
                if (red >= green + 100 && red >= blue + 100) {
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++count;
                }
            }
        if (count == 0)
            return {0.0f, 0.0f};
        return {static_cast<float>(sumX / count) - kPivot.x, static_cast<float>(sumY / count) - kPivot.y};
    }

    std::unique_ptr<MemoryImage> mPicture;
    cImageCache mCache{[this](const std::string& path) -> std::unique_ptr<Image> {
        if (!path.ends_with("ramka.tga"))
            return std::make_unique<RecordingImage>(8, 8);
        return ArmPicture(GetParam().arm);
    }};
    cGameData mData{mCache};
    MemoryImage mCanvas;
};

TEST_P(TurnedPictures, TheArmLandsOnTheSideTheAngleTurnsItTo) {
    Graphics graphics(&mCanvas);
    GetParam().draw(graphics, *mPicture);
    const FloatPoint ink = InkFromPivot();
    // The arm's middle lies some 30 pixels out (fewer for a shrunken picture), across it none.
    const float along = GetParam().lands == Side::Up     ? -ink.y
                        : GetParam().lands == Side::Down ? ink.y
                        : GetParam().lands == Side::Left ? -ink.x
                                                         : ink.x;
    const float across = GetParam().lands == Side::Up || GetParam().lands == Side::Down ? ink.x : ink.y;
    EXPECT_GT(along, 12.0f) << "ink at " << ink.x << "," << ink.y << " from the pivot";
    EXPECT_NEAR(across, 0.0f, 2.0f) << "ink at " << ink.x << "," << ink.y << " from the pivot";
}

INSTANTIATE_TEST_SUITE_P(Drawn, TurnedPictures, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Orvel::Test
