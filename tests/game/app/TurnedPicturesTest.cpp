#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/TrophyZoom.h"
#include "game/app/sSparkle.h"
#include "game/level/cTutorialArrow.h"
#include "game/level/cTutorialImages.h"
#include "game/minigames/CDialogKaraoke.h"
#include "game/minigames/cKaraokeProto.h"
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
#include "game/services/GameGraphicsScope.h"
#include "game/services/cImageCache.h"
#include "game/world/cGameData.h"
#include "support/RecordingImage.h"
#include "support/TestImageHost.h"

#include "game/minigames/MiniGameFixture.h"

#include <gtest/gtest.h>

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
std::unique_ptr<MemoryImage> ArmPicture(ImageHost& host, Side arm) {
    std::vector<std::uint32_t> pixels(kPictureSize * kPictureSize, 0u);
    const std::int32_t half = kPictureSize / 2;
    for (std::int32_t y = half - 3; y < half + 3; ++y)
        for (std::int32_t x = half + 8; x < kPictureSize; ++x)
            pixels[static_cast<std::size_t>(y * kPictureSize + (arm == Side::Right ? x : kPictureSize - 1 - x))] =
                0xFFFF0000u;
    auto image = std::make_unique<MemoryImage>(&host);
    image->SetPixels(pixels.data(), kPictureSize, kPictureSize, true);
    return image;
}

class TurnedPictures;

// One of the game's turned pictures: drawn about the pivot at a known angle, its arm (pointing
// `arm` upright) must land on the `lands` side. A positive angle turns counter-clockwise on
// the screen, whose y axis points down.
struct TurnCase {
    const char* name;
    Side arm;
    Side lands;
    void (*draw)(TurnedPictures& pictures, Graphics& g);
};

// The pictures are the arm picture wherever a case draws one: the trophy frame in the game
// database, and the karaoke disc and its sector overlays of a disc at the pivot that turns once
// in 1000 s (still, for a test). The database's other pictures draw nothing.
class TurnedPictures : public MiniGameTest, public testing::WithParamInterface<TurnCase> {
public:
    TurnedPictures() : mPicture(ArmPicture(mHost, GetParam().arm)) {
        mCanvas.InitEmpty(kCanvasSize, kCanvasSize);
        Write("DATA\\MAPS\\common.prt", "[mini_karaoke]\ntype=mini_karaoke\npath=data\\mini\\karaoke.ini\n");
        std::string karaoke = "[param]\nperiod=1000000\ntime=1000000\ndisk=disk.tga\nx=120\ny=120\nradius=100\n";
        for (int i = 0; i < 4; ++i)
            karaoke += "[sector" + std::to_string(i) + "]\nright=right.tga\nactive=active.tga\nwrong=wrong.tga\n";
        Write("data\\mini\\karaoke.ini", karaoke);
        mData.LoadCommon(0.0f, 1.0f);
        gGameData = &mData;
    }
    ~TurnedPictures() override {
        app.reset(); // the karaoke dialog goes before the prototype it reads
        gGameData = nullptr;
    }

    MemoryImage& Picture() { return *mPicture; }
    // The karaoke dialog shown and faded in at the angle, the pointer at the point.
    CDialogKaraoke& Karaoke(float angle, FloatPoint pointer) {
        auto* karaoke = new CDialogKaraoke("dlgKaraoke", 110, &mGuest, nullptr, nullptr);
        Open(*karaoke);
        karaoke->SetAngle(angle);
        karaoke->OnMouseMove(static_cast<std::int32_t>(pointer.x), static_cast<std::int32_t>(pointer.y));
        for (int i = 0; i < 200 && karaoke->FadeAlpha() < 255; ++i)
            karaoke->Update();
        return *karaoke;
    }
    cKaraokeProto& KaraokeProto() { return *dynamic_cast<cKaraokeProto*>(FindProto("mini_karaoke")); }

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

    // The pictures live on a host of their own: they outlive the application, which goes first
    // with the dialog it owns.
    TestImageHost mHost;
    std::unique_ptr<MemoryImage> mPicture;
    cImageCache mCache{[this](const std::string& path) -> std::unique_ptr<Image> {
        if (!path.ends_with("ramka.tga"))
            return std::make_unique<RecordingImage>(8, 8);
        return ArmPicture(mHost, GetParam().arm);
    }};
    cGameData mData{mCache};
    MemoryImage mCanvas{&mHost};
    FakeGuest mGuest{3};
};

// The menu's background rays and the level's glows.
void MenuEffect(TurnedPictures& t, Graphics& g) {
    MemoryImage& picture = t.Picture();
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
void ImageEffect(TurnedPictures& t, Graphics& g) {
    MemoryImage& picture = t.Picture();
    cImageEffect effect;
    effect.Setup(&picture, kDrawNormal, 0, kPivot, 1000);
    effect.SetRotationTween(EffectTween::Constant(kQuarterTurn));
    effect.Start();
    effect.Draw(g, {});
}

// A coin of the map's coin column.
void MapCoin(TurnedPictures& t, Graphics& g) {
    sSparkle coin;
    coin.position = kPivot;
    coin.image = &t.Picture();
    coin.age = 1000;
    coin.angle = kQuarterTurn;
    coin.Draw(g);
}

// A trophy presented large, three quarters grown: it has turned by 270 degrees.
void TrophyGrowing(TurnedPictures& /*t*/, Graphics& g) {
    TrophyZoom zoom;
    zoom.Init(kPivot, kPivot, kPivot, 0, u"");
    zoom.timer = TrophyZoom::kMoveTime * 3 / 4;
    const GameGraphicsScope scope(g);
    zoom.Draw(g, u"", 255);
}

// The tutorial's plain arrow (its picture points left) from the pivot to a point above it.
void TutorialArrowUp(TurnedPictures& t, Graphics& g) {
    cTutorialArrow arrow;
    arrow.SetPoints(static_cast<std::int32_t>(kPivot.x), static_cast<std::int32_t>(kPivot.y),
                    static_cast<std::int32_t>(kPivot.x), static_cast<std::int32_t>(kPivot.y) - 50);
    cTutorialImages images;
    images.arrow = &t.Picture();
    arrow.Draw(g, images, 0);
}

// A sprite node of a story scene, its angle from its key.
void SceneNode(TurnedPictures& t, Graphics& g) {
    constexpr float kHalf = kPictureSize / 2.0f;
    SceneSprite sprite;
    sprite.mImage = &t.Picture();
    SceneSpriteKey key;
    key.mQuad = FloatQuad{{{{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}}}};
    key.mPosition = kPivot;
    key.mAngle = kQuarterTurn;
    sprite.ApplyKey(key);
    sprite.UpdateAll(0.0f);
    sprite.DrawAll(g);
}

// The karaoke disc turned by its angle.
void KaraokeDisc(TurnedPictures& t, Graphics& g) {
    t.KaraokeProto().disk = &t.Picture();
    t.Karaoke(kQuarterTurn, {0.0f, 0.0f}).Draw(g);
}

// The lit sector of the karaoke disc, turned with it: with the pointer up and right of the
// middle, a quarter turn puts sector 0 (from the right clockwise to straight down on the upright
// disc) there, and its overlay's right edge lands straight up.
void KaraokeLitSector(TurnedPictures& t, Graphics& g) {
    t.KaraokeProto().active[0] = &t.Picture();
    CDialogKaraoke& karaoke = t.Karaoke(kQuarterTurn, {kPivot.x + 35.0f, kPivot.y - 35.0f});
    ASSERT_EQ(karaoke.GetHover(), 0);
    karaoke.Draw(g);
}

const TurnCase kCases[] = {
    {"MenuEffect", Side::Right, Side::Up, MenuEffect},
    {"LevelParticleTurned", Side::Right, Side::Up,
     [](TurnedPictures& t, Graphics& g) { LevelParticle(g, t.Picture(), cParticleTemplate::kRotate); }},
    {"LevelParticleScaledAndTurned", Side::Right, Side::Up,
     [](TurnedPictures& t, Graphics& g) {
         LevelParticle(g, t.Picture(), cParticleTemplate::kRotate | cParticleTemplate::kScale);
     }},
    {"FileParticleTurned", Side::Right, Side::Up,
     [](TurnedPictures& t, Graphics& g) { FileParticle(g, t.Picture(), EffectRecord::kRotate); }},
    {"FileParticleScaledAndTurned", Side::Right, Side::Up,
     [](TurnedPictures& t, Graphics& g) {
         FileParticle(g, t.Picture(), EffectRecord::kRotate | EffectRecord::kScale);
     }},
    {"MinigameImageEffect", Side::Right, Side::Up, ImageEffect},
    {"MapCoin", Side::Right, Side::Up, MapCoin},
    {"TrophyGrowing", Side::Right, Side::Down, TrophyGrowing},
    {"TutorialArrow", Side::Left, Side::Up, TutorialArrowUp},
    {"SceneNode", Side::Right, Side::Up, SceneNode},
    {"KaraokeDisc", Side::Right, Side::Up, KaraokeDisc},
    {"KaraokeLitSector", Side::Right, Side::Up, KaraokeLitSector},
};

TEST_P(TurnedPictures, TheArmLandsOnTheSideTheAngleTurnsItTo) {
    Graphics graphics(&mCanvas);
    GetParam().draw(*this, graphics);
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
