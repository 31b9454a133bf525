/*
 * Checks the effects that code rather than layout data drives: particles, tweened images, letter
 * captions and pooled glows. They share one clock, in which a call to Update stands for 10 ms, so
 * the tests reach a moment by counting updates. An end time is still part of the effect's life,
 * and only the update that passes it ends, wraps or removes something. Most checks read the
 * objects' fields or the calls logged by a RecordingImage. The bounds tests draw into a
 * MemoryImage instead and compare real pixels.
 */
#include "game/objects/EffectTween.h"
#include "game/objects/GameRandom.h"
#include "game/objects/cEffectPool.h"
#include "game/objects/cImageEffect.h"
#include "game/objects/cLetterCaption.h"
#include "game/objects/cPartEffect.h"
#include "game/objects/cParticleSystem.h"
#include "game/objects/cParticleTemplate.h"

#include "engine/common/GlobalRandom.h"
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "support/RecordingImage.h"
#include "support/TempFolder.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Orvel {
namespace {

using Test::RecordingImage;

// ---- Code-driven particles -----------------------------------------------------------------

class ParticleSystemTest : public ::testing::Test {
protected:
    RecordingImage picture{16, 32};
    cParticleTemplate look;
    cParticleSystem system;

    void SetUp() override {
        // A fixed seed makes each run draw the same random numbers.
        SeedGlobalGenerator(7);
        look.Init(&picture, 0x13, 1.0f, 0.1f, {0.0f, 0.0f}, 1);
        // Room for 100 particles and 4 emitters, more than the tests need that do not call Init
        // again.
        system.Init(100, 4);
    }

    // Takes the difference of the emitter's running total around each update, so it shows when
    // particles appear and not just how many there are in the end.
    std::vector<std::int32_t> SpawnsPerUpdate(cParticleEmitter& emitter, int updates) {
        std::vector<std::int32_t> spawns;
        for (int i = 0; i < updates; ++i) {
            const std::int32_t before = emitter.spawned;
            system.Update();
            spawns.push_back(emitter.spawned - before);
        }
        return spawns;
    }
};

TEST_F(ParticleSystemTest, SpawnCountsFollowTheNearestEvenRounding) {
    cParticleEmitter* emitter = system.FindFreeEmitter();
    // 50 particles a second over 100 ms make half a particle for each update. The running total is
    // rounded to the nearest even number at a half: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2, 3.5
    // gives 4. The differences are the 0, 1, 1, 0 pattern below, while rounding halves up would
    // give 1, 0, 1, 0.
    emitter->Start(100, 50.0f, &look, cEmitShape::Point(10, 10), cEmitShape::Point(0, 0), 1000, 0, 0);
    EXPECT_EQ(SpawnsPerUpdate(*emitter, 10), (std::vector<std::int32_t>{0, 1, 1, 0, 0, 1, 1, 0, 0, 1}));
    EXPECT_FALSE(emitter->IsActive());
    // The particles live 1000 ms, far longer than the emitter runs, so all five are still there.
    EXPECT_EQ(system.ActiveParticleCount(), 5);
}

TEST_F(ParticleSystemTest, ABurstSpawnsOnceAndStops) {
    cParticleEmitter* emitter = system.FindFreeEmitter();
    // With a duration of 0 the second argument is a number of particles and not a rate: the first
    // update spawns them all and the emitter stops.
    emitter->Start(0, 1.0f, &look, cEmitShape::Point(0, 0), cEmitShape::Point(0, 0), 200, 0, 0);
    EXPECT_EQ(SpawnsPerUpdate(*emitter, 3), (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_FALSE(emitter->IsActive());
}

TEST_F(ParticleSystemTest, AParticleAtTheEndOfItsLifeIsDrawnOnceMore) {
    picture.mCelRows = 2;
    cParticleEmitter* emitter = system.FindFreeEmitter();
    emitter->Start(0, 1.0f, &look, cEmitShape::Point(50, 60), cEmitShape::Point(0, 0), 30, 0, 0);
    emitter->rotationRange = 0.0f; // no rotation of its own: the plain cel draw
    system.Update();               // spawned at age 0
    RecordingImage screen{200, 200};
    Graphics graphics(&screen);
    std::vector<std::size_t> drawsPerUpdate;
    for (int i = 0; i < 4; ++i) {
        system.Update();
        // Cleared after the update and before the draw, so that the count covers this one draw.
        screen.mCalls.clear();
        system.Draw(graphics);
        drawsPerUpdate.push_back(screen.mCalls.size());
    }
    // Ages 10, 20, 30 (= life) are drawn; at 40 the particle is gone.
    EXPECT_EQ(drawsPerUpdate, (std::vector<std::size_t>{1, 1, 1, 0}));
}

TEST_F(ParticleSystemTest, ALifeOfZeroDrawsWithoutDividing) {
    look.flags = 0x17; // scaled: blends through the sets by age over life
    cParticleEmitter* emitter = system.FindFreeEmitter();
    // Duration and life are both 0: three particles appear in one burst, and age over life would
    // be 0 / 0 in the first draw. They must still be drawn at age 0, and are gone after the next
    // update because age 10 is past the life.
    emitter->Start(0, 3.0f, &look, cEmitShape::Point(0, 0), cEmitShape::Point(0, 0), 0, 0, 0);
    system.Update();
    ASSERT_EQ(system.ActiveParticleCount(), 3);
    RecordingImage screen{64, 64};
    Graphics graphics(&screen);
    system.Draw(graphics);
    EXPECT_EQ(screen.mCalls.size(), 3u);
    system.Update();
    EXPECT_EQ(system.ActiveParticleCount(), 0);
}

TEST_F(ParticleSystemTest, AFullPoolTakesWhatFitsAndTheFullEmitterArrayRestartsTheFirst) {
    system.Init(3, 2);
    cParticleEmitter* first = system.FindFreeEmitter();
    // At 1000 a second each emitter asks for 10 particles in every update, far more than the three
    // places in the pool.
    first->Start(-1, 1000.0f, &look, cEmitShape::Point(0, 0), cEmitShape::Point(0, 0), 5000, 0, 0);
    cParticleEmitter* second = system.FindFreeEmitter();
    EXPECT_NE(first, second);
    second->Start(-1, 1000.0f, &look, cEmitShape::Point(0, 0), cEmitShape::Point(0, 0), 5000, 0, 0);
    // Both emitters are running, so the search finds no free one and hands out the first again.
    // Whoever starts it then replaces what it was doing.
    EXPECT_EQ(system.FindFreeEmitter(), first);
    // Used here just to run three updates; the counts are not looked at.
    SpawnsPerUpdate(*first, 3);
    EXPECT_EQ(system.ActiveParticleCount(), 3);
}

// ---- Tweens and image effects --------------------------------------------------------------

TEST(EffectTweenTest, FormulasGiveTheirValues) {
    // The points are chosen where the result is easy to tell. Ease out at 1/3 and ease in at 2/3
    // both give half the way, as a quarter sine does (sin 30° and 1 - cos 60°). The oscillation
    // makes two turns in the unit time, so 0.125 is its crest, 1 + 0.1, and 0.375 its trough, 1 -
    // 0.1. An unknown kind such as 99 leaves the stored value of 42 as it is.
    struct Case {
        EffectTween tween;
        float t;
        float value;
    };
    const Case cases[] = {
        {{EffectTween::kLinear, 10, 20, 0, 0, 0}, 0.25f, 12.5f},
        {{EffectTween::kEaseOut, 0, 100, 0, 0, 0}, 1.0f / 3.0f, 50.0f},
        {{EffectTween::kEaseIn, 0, 100, 0, 0, 0}, 2.0f / 3.0f, 50.0f},
        {{EffectTween::kEaseBoth, 0, 100, 0, 0, 0}, 0.5f, 50.0f},
        {{EffectTween::kOscillate, 1.0f, 0.1f, 2.0f, 0.0f, 0}, 0.125f, 1.1f},
        {{EffectTween::kOscillate, 1.0f, 0.1f, 2.0f, 0.0f, 0}, 0.375f, 0.9f},
        {{EffectTween::kRamp, 1, 2, 3, 0, 0}, 0.5f, 3.5f},
        {{EffectTween::kConstant, 1, 2, 3, 0, 42}, 0.5f, 42.0f},
        {{99, 1, 2, 3, 0, 42}, 0.5f, 42.0f},
    };
    // Copied for each round, because Evaluate can change the tween it is called on, as the
    // integration below does.
    for (Case c : cases)
        EXPECT_NEAR(c.tween.Evaluate(c.t), c.value, 1e-4f) << "kind " << c.tween.kind << " t " << c.t;
}

TEST(EffectTweenTest, IntegrationDampsItsStep) {
    // Here the time plays no part: each call adds the step to the value and then multiplies the
    // step by 0.9. The value runs 5, 9.5, 13.55, so the steps are 5, 4.5 and 4.05.
    EffectTween tween{EffectTween::kIntegrate, 0, 5, 0, 0.9f, 0};
    std::vector<float> steps;
    float last = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float now = tween.Evaluate(0.0f);
        steps.push_back(now - last);
        last = now;
    }
    EXPECT_NEAR(steps[0], 5.0f, 1e-5f);
    EXPECT_NEAR(steps[1], 4.5f, 1e-5f);
    EXPECT_NEAR(steps[2], 4.05f, 1e-5f);
}

TEST(ImageEffectTest, AnAlphaTweenIsDrawnRoundedHalfwayAndHeldAtTheEnd) {
    RecordingImage picture{8, 8};
    RecordingImage screen{64, 64};
    Graphics graphics(&screen);
    cImageEffect effect;
    // At 500 ms, 25 updates are exactly half the time, which puts the alpha on 127.5.
    effect.Setup(&picture, 0, cImageEffect::kHold, {32, 32}, 500);
    effect.SetColourTweens(EffectTween::Constant(255), EffectTween::Constant(255), EffectTween::Constant(255),
                           EffectTween::Linear(0, 255));
    effect.Start();
    for (int i = 0; i < 25; ++i)
        effect.Update();
    EXPECT_FLOAT_EQ(effect.Tween(cImageEffect::kAlpha).value, 127.5f);
    effect.Draw(graphics, {0, 0});
    ASSERT_FALSE(screen.mCalls.empty());
    // 127.5 has to be drawn as 128, which is 80 in hex; cutting off the fraction would give 7f.
    EXPECT_NE(screen.mCalls.back().find("80ffffff"), std::string::npos) << screen.mCalls.back();
    for (int i = 0; i < 30; ++i)
        effect.Update();
    // 55 updates make 550 ms, past the end, and the hold mode keeps the last value and does not
    // start over.
    EXPECT_FLOAT_EQ(effect.Tween(cImageEffect::kAlpha).value, 255.0f);
}

TEST(ImageEffectTest, PlayModesAtTheEnd) {
    cImageEffect looped;
    // No image is needed as long as the effect is only updated and never drawn.
    looped.Setup(nullptr, 0, cImageEffect::kLoop, {0, 0}, 300);
    looped.Start();
    for (int i = 0; i < 30; ++i)
        looped.Update();
    EXPECT_FALSE(looped.IsFinishedOrChanged());
    looped.Update(); // the 31st passes the end
    EXPECT_TRUE(looped.IsFinishedOrChanged());
    // 310 ms wrap to 310 - 300 = 10, so the part beyond the end is carried into the next round and
    // not lost.
    EXPECT_EQ(looped.Time(), 10u);

    cImageEffect stopping;
    stopping.Setup(nullptr, 0, cImageEffect::kStop, {0, 0}, 100);
    stopping.Start();
    // The result of Update tells whether the effect goes on: it is still true at exactly 100 ms,
    // and false from the update that passes it.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(stopping.Update());
    EXPECT_FALSE(stopping.Update());
    EXPECT_TRUE(stopping.IsFinishedOrChanged());

    // A duration of 0 neither divides nor wraps by zero.
    cImageEffect empty;
    empty.Setup(nullptr, 0, cImageEffect::kLoop, {0, 0}, 0);
    empty.Start();
    EXPECT_TRUE(empty.Update());
    EXPECT_EQ(empty.Time(), 0u);
}

TEST(ImageEffectTest, APartEffectRevealsFromTheBottom) {
    RecordingImage picture{40, 100};
    RecordingImage screen{200, 200};
    Graphics graphics(&screen);
    cPartEffect effect;
    effect.Setup(&picture, 0, cImageEffect::kHold, {100, 100}, 1000);
    effect.Start();
    // 250 of 1000 ms show a quarter of the picture's height, which is 25 of 100 rows.
    for (int i = 0; i < 25; ++i)
        effect.Update();
    effect.Draw(graphics, {0, 0});
    ASSERT_FALSE(screen.mCalls.empty());
    // The bottom 25 rows: source (0, 75, 40, 25).
    EXPECT_NE(screen.mCalls.back().find("(0,75,40,25)"), std::string::npos) << screen.mCalls.back();
}

// ---- Letter captions -----------------------------------------------------------------------

class CaptionTest : public ::testing::Test {
protected:
    RecordingImage strip{100, 20};
    cLetterCaption caption;
    std::vector<std::pair<int, std::int32_t>> sounds; // (ms, sound id)
    int now = 0;

    void SetUp() override {
        // Five letters that all use the same picture, since the tests look at timing and not at
        // glyphs.
        for (int i = 0; i < 5; ++i)
            caption.AddImageLetter(&strip, 0, 0, 0, 0);
        // Notes the test's own clock with each sound, so sounds can be compared with the times at
        // which letters start.
        caption.mPlaySound = [this](std::int32_t id) { sounds.emplace_back(now, id); };
    }
    void Step() {
        // The clock moves before the update, so whatever happens in it is noted with the time at
        // its end.
        now += 10;
        caption.Update();
    }
};

TEST_F(CaptionTest, LettersStartOneAfterAnotherAndSoundOnEverySecond) {
    cCaptionMotion in;
    in.letterDelay = 50;
    in.initialDelay = 100;
    in.duration = 200;
    in.soundId = 9;
    in.soundEvery = 2;
    // Letter k starts at 100 + 50 * k ms. A sound on every second letter falls on letters 0, 2 and
    // 4, which are the times 100, 200 and 300.
    caption.SetMotion(in, cCaptionMotion{}, -1);
    caption.StartFlyIn();
    std::vector<int> starts(5, -1);
    for (int i = 0; i < 60; ++i) {
        Step();
        for (std::size_t k = 0; k < 5; ++k) {
            // A letter's timer is below 0 while it waits, so the first value from 0 upwards marks
            // its start; the -1 in starts means not seen yet.
            if (starts[k] < 0 && caption.Letters()[k].timer >= 0)
                starts[k] = now;
        }
    }
    EXPECT_EQ(starts, (std::vector<int>{100, 150, 200, 250, 300}));
    EXPECT_EQ(sounds, (std::vector<std::pair<int, std::int32_t>>{{100, 9}, {200, 9}, {300, 9}}));
    // The last letter starts at 300 ms and takes 200, so at 600 ms all five have arrived.
    EXPECT_TRUE(caption.IsShown());
}

// The sound belongs to the change from waiting to moving. With no initial delay the first letter
// never makes that change and stays silent, so only the four others are heard, from 50 to 200 ms.
// A soundEvery of 0 must not be used as a divisor and counts as every letter.
TEST_F(CaptionTest, ALetterThatNeverWaitsPlaysNoSoundAndEveryZeroIsEveryLetter) {
    cCaptionMotion in;
    in.letterDelay = 50;
    in.duration = 100;
    in.soundId = 3;
    in.soundEvery = 0;
    caption.SetMotion(in, cCaptionMotion{}, -1);
    caption.StartFlyIn();
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_EQ(sounds, (std::vector<std::pair<int, std::int32_t>>{{50, 3}, {100, 3}, {150, 3}, {200, 3}}));
}

TEST_F(CaptionTest, ScaleFallsThenBounces) {
    cCaptionMotion in;
    in.flags = cCaptionMotion::kScale | cCaptionMotion::kBounce;
    // The bounce takes the last 150 of the 600 ms, which leaves 450 for the fall from 16 to 1.
    // Halfway through the fall the scale is 1 + 15 * 0.5 * 0.5 = 4.75, so it slows down towards
    // the end. The bounce peaks at 1.25 in its middle, at 525, and is back at 1 just before 600.
    in.duration = 600;
    in.bounceTime = 150;
    cCaptionLetter letter;
    const struct {
        float t;
        float scale;
    } cases[] = {{0, 16.0f}, {225, 4.75f}, {450, 1.0f}, {525, 1.25f}, {600 - 1e-3f, 1.0f}};
    for (const auto& c : cases) {
        // One letter serves all rows, so its transform is set back to keep the scale of one row
        // out of the next.
        letter.transform.ResetToIdentity();
        letter.ApplyMotion(c.t, in);
        EXPECT_NEAR(letter.transform.ScaleX(), c.scale, 1e-3f) << "t " << c.t;
    }
}

TEST_F(CaptionTest, HoldStartsTheFlyOutAndFadeOutRunsBackwards) {
    cCaptionMotion in;
    in.duration = 50;
    cCaptionMotion out;
    out.duration = 100;
    out.flags = cCaptionMotion::kFade;
    // The last argument is the hold: the fly-out begins by itself once 200 ms have passed since
    // the start.
    caption.SetMotion(in, out, 200);
    caption.StartFlyIn();
    std::vector<std::int32_t> alphas;
    int flyOutAt = -1;
    for (int i = 0; i < 40; ++i) {
        Step();
        if (flyOutAt < 0 && caption.Letters()[0].state == cCaptionLetter::kFlyingOut)
            flyOutAt = now;
        if (caption.Letters()[0].state == cCaptionLetter::kFlyingOut)
            alphas.push_back(caption.Letters()[0].alpha);
    }
    EXPECT_EQ(flyOutAt, 210); // the update in which elapsed passes 200
    ASSERT_GE(alphas.size(), 3u);
    // Read from the last value to the first the alphas must not fall, which means that they never
    // rise over time.
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
    EXPECT_TRUE(caption.IsGone());
}

TEST(CaptionGlyphTest, TextLettersTakeTheFirstLayersGlyphs) {
    Orvel::Test::TempFolder folder;
    // The strip's 11 pixels are the width of "a" (5) and "b" (6) together, so the letters sit side
    // by side at 0 and 5.
    const auto metrics = folder.Write("metrics.txt", "4 12\na 5\nb 6\n");
    MemoryImage strip;
    strip.InitEmpty(11, 14);
    ImageFont font(&strip, metrics.string());
    ASSERT_TRUE(font.IsLoaded());
    cLetterCaption caption;
    caption.SetText(u"ab", font, 100.0f, 50.0f, -1, cCaptionMotion{}, cCaptionMotion{});
    ASSERT_EQ(caption.Letters().size(), 2u);
    EXPECT_EQ(caption.Width(), 11);
    const cCaptionLetter& a = caption.Letters()[0];
    const cCaptionLetter& b = caption.Letters()[1];
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(b.x, 5);
    EXPECT_EQ(a.rectangle.mWidth, 5);
    EXPECT_EQ(b.rectangle.mWidth, 6);
    EXPECT_NE(a.image, nullptr);
    // Offsets centre the word on the caption's centre: x - width / 2, y - height / 2.
    EXPECT_EQ(a.offset.x, -5.0f);
    // The half width is cut to a whole number, 11 / 2 = 5, so "b" ends up at 5 - 5 = 0 and not at
    // -0.5.
    EXPECT_EQ(b.offset.x, 0.0f);
    EXPECT_EQ(a.offset.y, static_cast<float>(-(a.rectangle.mHeight / 2)));
}

// With no letters there is none left to wait for, so all three questions are answered with yes at
// once, and a caller waiting on one of them goes on.
TEST(CaptionEmptyTest, ACaptionWithoutLettersIsIdleShownAndGone) {
    cLetterCaption caption;
    EXPECT_TRUE(caption.IsIdle());
    EXPECT_TRUE(caption.IsShown());
    EXPECT_TRUE(caption.IsGone());
}

// ---- Effect pool ---------------------------------------------------------------------------

TEST(EffectPoolTest, ALinearEffectScalesAndEndsAfterItsDuration) {
    RecordingImage picture{64, 64};
    cEffectPool pool;
    pool.Init(2);
    cPoolEffect* effect = pool.FindFree();
    // The picture is 64 wide and starts at a width of 32, so the scale is 0.5. The 64 after it is
    // growth and not a final width: after 1000 ms the width is 32 + 64 = 96, a scale of 1.5.
    effect->Start(&picture, {0, 0}, 1000, 0.0f, 1.0f, 32.0f, 64.0f, {0, 0, 0, 0}, {0, 0, 255, 255},
                  cPoolEffect::kLinear);
    EXPECT_FLOAT_EQ(effect->scale, 0.5f);
    for (int i = 0; i < 100; ++i)
        pool.Update();
    EXPECT_FLOAT_EQ(effect->scale, 1.5f);
    EXPECT_EQ(effect->colour[3], 255);
    // 100 updates reach exactly 1000 ms, and the end values are still shown; only the next update
    // switches the effect off.
    EXPECT_EQ(effect->active, 1);
    pool.Update(); // the 101st
    EXPECT_EQ(effect->active, 0);
}

TEST(EffectPoolTest, APulseRisesAndFallsAndAFullPoolGivesItsFirst) {
    RecordingImage picture{10, 10};
    cEffectPool pool;
    pool.Init(1);
    cPoolEffect* effect = pool.FindFree();
    // Without the linear flag the colour goes to its target and back within one duration: 255 at
    // 500 ms, 0 at 1000 ms. The loop flag then starts it again, so 1500 ms gives 255 once more.
    effect->Start(&picture, {0, 0}, 1000, 0.0f, 0.0f, 10.0f, 0.0f, {0, 0, 0, 0}, {0, 0, 0, 255}, cPoolEffect::kLoop);
    std::vector<std::int32_t> alpha;
    for (int i = 1; i <= 150; ++i) {
        pool.Update();
        if (i == 50 || i == 100 || i == 150)
            alpha.push_back(effect->colour[3]);
    }
    EXPECT_EQ(alpha, (std::vector<std::int32_t>{255, 0, 255}));
    // The only place is taken, so the search returns that running effect.
    EXPECT_EQ(pool.FindFree(), effect);
    // Half the duration doubles the turning speed.
    effect->rotationStep = 0.5f;
    effect->FadeTo({1, 2, 3, 4}, 500, 0.0f);
    EXPECT_FLOAT_EQ(effect->rotationStep, 1.0f);
}

// The box of the pixels a started effect's draw changes on a black 300 x 300 screen, and the
// effect's bounds for that draw.
struct DrawnAndBounds {
    Rect drawn;
    Rect bounds;
};

// Turn and colour have the same start and end and the width does not grow, so the one update
// leaves a steady picture. The position lies between whole pixels, which brings the rounding of
// the bounds into play. The widest picture used is about 100 pixels square with a diagonal of
// about 141, so it fits the 300 x 300 screen at every angle.
DrawnAndBounds DrawTurned(MemoryImage& picture, float width, float turn) {
    Orvel::Test::TestImageHost host;
    MemoryImage screen(&host);
    const std::vector<std::uint32_t> black(300 * 300, 0xFF000000u);
    screen.SetPixels(black.data(), 300, 300, true);
    cPoolEffect effect;
    effect.Start(&picture, {150.25f, 149.5f}, 1000, turn, turn, width, 0.0f, {0, 0, 255, 255}, {0, 0, 255, 255},
                 cPoolEffect::kLoop | cPoolEffect::kLinear);
    effect.Update();
    {
        Graphics g(&screen);
        effect.Draw(g);
    }
    // Starts empty, and the union with an empty rectangle has to give the other one alone; counted
    // as a point at (0, 0) it would stretch the box to the corner.
    Rect drawn;
    const std::uint32_t* pixels = screen.GetPixels();
    for (std::int32_t y = 0; y < 300; ++y)
        for (std::int32_t x = 0; x < 300; ++x)
            if (pixels[y * 300 + x] != 0xFF000000u)
                drawn = drawn.Union(Rect(x, y, 1, 1));
    // The effect is not updated between the draw and this call, so the bounds belong to the same
    // frame as the pixels.
    return {drawn, effect.Bounds()};
}

void ExpectHoldsAndHugs(const DrawnAndBounds& r, float scale, bool hugs, const std::string& where) {
    // A draw that changed nothing would have an empty box and could pass the checks below, so it
    // ends the helper here.
    ASSERT_GT(r.drawn.mWidth, 0) << where;
    EXPECT_GE(r.drawn.mX, r.bounds.mX) << where;
    EXPECT_GE(r.drawn.mY, r.bounds.mY) << where;
    EXPECT_LE(r.drawn.mX + r.drawn.mWidth, r.bounds.mX + r.bounds.mWidth) << where;
    EXPECT_LE(r.drawn.mY + r.drawn.mHeight, r.bounds.mY + r.bounds.mHeight) << where;
    if (!hugs)
        return;
    // A texel more on each side, two pixels more and the rounding out.
    const auto slack = static_cast<std::int32_t>(std::ceil(2.0f * scale)) + 9;
    EXPECT_LE(r.bounds.mWidth, r.drawn.mWidth + slack) << where;
    EXPECT_LE(r.bounds.mHeight, r.drawn.mHeight + slack) << where;
}

constexpr std::array<float, 6> kTurns{0.0f, 0.3f, 0.785398f, 1.2f, 2.5f, -0.7f};

// The part redrawn for a turning effect: every pixel its draw touches lies inside its bounds,
// and the bounds hug the turned picture (a box round the circle through its corners would
// redraw up to twice the area each frame).
TEST(EffectPoolTest, BoundsHoldEveryPixelDrawnAndHugTheTurnedPicture) {
    Orvel::Test::TestImageHost host;
    MemoryImage picture(&host);
    const std::vector<std::uint32_t> white(64 * 40, 0xFFFFFFFFu);
    picture.SetPixels(white.data(), 64, 40, true);
    for (const float scale : {0.78f, 1.56f})
        for (const float turn : kTurns)
            ExpectHoldsAndHugs(DrawTurned(picture, 64.0f * scale, turn), scale, true,
                               std::to_string(scale) + " " + std::to_string(turn));
}

// A picture whose ink does not fill it (a glow's disc on black, ink off the centre, a lone faint
// texel in a corner): the part redrawn hugs the turned ink, not the turned picture, and still
// holds every pixel the additive draw changes.
TEST(EffectPoolTest, BoundsHugTheTurnedInkOfThePicture) {
    // The centre 31.5 lies between texels 31 and 32, so the disc is symmetric in the 64 x 64
    // picture and keeps clear of its edges.
    const auto disc = [](std::int32_t x, std::int32_t y) {
        return (x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) <= 24.0 * 24.0 ? 0xFF80C040u : 0xFF000000u;
    };
    // The ink is a block of 16 x 10 texels near the top left corner, so bounds taken round the
    // middle of the picture would miss it or be far too large.
    const auto offCentre = [](std::int32_t x, std::int32_t y) {
        return x >= 4 && x < 20 && y >= 3 && y < 13 ? 0xFFFFFFFFu : 0xFF000000u;
    };
    // A single texel of the lowest blue value outside the disc: bounds that skipped faint ink
    // would leave it out.
    const auto faintCorner = [&disc](std::int32_t x, std::int32_t y) {
        return x == 62 && y == 1 ? 0xFF000001u : disc(x, y);
    };
    struct Case {
        const char* name;
        std::function<std::uint32_t(std::int32_t, std::int32_t)> texel;
        bool hugs; // a faint texel may add nothing once filtered: its bounds only hold the draw
    };
    for (const Case& c :
         {Case{"disc", disc, true}, Case{"off centre", offCentre, true}, Case{"faint corner", faintCorner, false}}) {
        Orvel::Test::TestImageHost host;
        MemoryImage picture(&host);
        std::vector<std::uint32_t> texels;
        for (std::int32_t y = 0; y < 64; ++y)
            for (std::int32_t x = 0; x < 64; ++x)
                texels.push_back(c.texel(x, y));
        picture.SetPixels(texels.data(), 64, 64, true);
        for (const float scale : {0.78f, 1.56f})
            for (const float turn : kTurns)
                ExpectHoldsAndHugs(DrawTurned(picture, 64.0f * scale, turn), scale, c.hugs,
                                   std::string(c.name) + " " + std::to_string(scale) + " " + std::to_string(turn));
    }
}

// Glows as the main menu runs them (a disc of colour on black, growing, turning and fading in
// and out, a new one every half second): each frame drawn only in the box of the pool's bounds
// (their ink) before and now, over the backdrop put back there, leaves the screen a whole redraw
// gives, byte for byte: no pixel they change is left out, and the clip of that box, which cuts
// through their turned pictures, moves no filtered pixel.
TEST(EffectPoolTest, FramesDrawnInTheBoundsEqualWholeFrames) {
    Orvel::Test::TestImageHost host;
    // Each row and column has its own colour, so a filtered sample shifted by a texel would show.
    // The largest value is 40 + 3 * 63 = 229, which stays within its byte.
    MemoryImage picture(&host);
    std::vector<std::uint32_t> texels;
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x)
            texels.push_back((x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) <= 30.0 * 30.0
                                 ? 0xFF600000u | (40u + 3u * y) << 8 | (40u + 3u * x)
                                 : 0xFF000000u);
    picture.SetPixels(texels.data(), 64, 64, true);
    constexpr std::int32_t kWidth = 480;
    constexpr std::int32_t kHeight = 360;
    std::vector<std::uint32_t> backdrop;
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            backdrop.push_back(0xFF203040u + (static_cast<std::uint32_t>(x / 4) << 16) +
                               static_cast<std::uint32_t>(y / 4));
    MemoryImage parts(&host);
    parts.SetPixels(backdrop.data(), kWidth, kHeight, true);
    MemoryImage whole(&host);
    cEffectPool pool;
    // A glow runs for about 400 ticks and a new one comes every 50, so at tick 300 all six places
    // are still taken. From then on a running glow is replaced by a new one, and the bounds must
    // cover that jump too.
    pool.Init(6);
    Rect last;
    std::int32_t frames = 0;
    for (std::int32_t tick = 0; tick < 600; ++tick) {
        if (tick % 50 == 0) {
            const float turn = 0.37f * static_cast<float>(tick / 50);
            pool.FindFree()->Start(&picture, {160.0f, 110.0f}, 4000 + 13 * (tick % 7), turn, turn + 6.2832f, 200.0f,
                                   200.0f, {tick % 255, 128, 128, 0}, {(tick * 7) % 255, 128, 128, 128},
                                   cPoolEffect::kNoFlags);
        }
        pool.Update();
        // Only every second tick is drawn, so the box of the frame before is two updates old.
        if (tick % 2 != 0)
            continue;
        const Rect now = pool.Bounds();
        // The old box is needed to wipe the last frame's glows and the new one to draw the present
        // ones. Growing glows can reach past the screen, so the box is cut to it; the row copies
        // below index the buffers directly and would otherwise run outside them.
        const Rect part = now.Union(last).Intersection(Rect(0, 0, kWidth, kHeight));
        // Must come after the union, or the old box would be lost and traces of the last frame
        // would stay.
        last = now;
        std::uint32_t* screen = parts.GetPixels();
        for (std::int32_t y = part.mY; y < part.mY + part.mHeight; ++y)
            std::copy_n(backdrop.begin() + y * kWidth + part.mX, part.mWidth, screen + y * kWidth + part.mX);
        // The rows were written straight through the pixel pointer, so the image has to be told
        // that its contents are new.
        parts.MarkPixelsChanged();
        {
            Graphics g(&parts);
            g.LimitClip(part); // as the widget manager draws a part
            pool.Draw(g);
        }
        // The reference starts from a fresh backdrop and draws the same pool state without a clip,
        // so only the clip and the box can make a difference.
        whole.SetPixels(backdrop.data(), kWidth, kHeight, true);
        {
            Graphics g(&whole);
            pool.Draw(g);
        }
        const std::uint32_t* drawn = parts.GetPixels();
        const std::uint32_t* expected = whole.GetPixels();
        // Finds the first pixel that differs; equal buffers give the end. The message works out
        // its column and row from the offset.
        const auto [at, unused] = std::mismatch(drawn, drawn + backdrop.size(), expected);
        ASSERT_EQ(at, drawn + backdrop.size())
            << "tick " << tick << ": pixel (" << (at - drawn) % kWidth << ", " << (at - drawn) / kWidth << ") "
            << std::hex << *at << " " << expected[at - drawn] << std::dec << " part " << part.mX << " " << part.mY
            << " " << part.mWidth << " " << part.mHeight;
        frames += part.mWidth > 0 ? 1 : 0;
    }
    // Of the 300 drawn ticks more than 250 must have had something to draw, since two untouched
    // backdrops would also be equal.
    EXPECT_GT(frames, 250) << "the glows were drawn";
}

TEST(EffectPoolTest, ADurationOfZeroEndsAtOnce) {
    RecordingImage picture{10, 10};
    cPoolEffect effect;
    effect.Start(&picture, {0, 0}, 0, 0.0f, 2.0f, 10.0f, 5.0f, {0, 0, 0, 0}, {0, 0, 0, 255}, cPoolEffect::kLinear);
    // With no time to turn in, the end angle of 2 is in place right after the start, before any
    // update.
    EXPECT_EQ(effect.rotation, 2.0f);
    effect.Update();
    EXPECT_EQ(effect.active, 0);
    cPoolEffect looping;
    looping.Start(&picture, {0, 0}, 0, 0.0f, 2.0f, 10.0f, 5.0f, {0, 0, 0, 0}, {0, 0, 0, 255}, cPoolEffect::kLoop);
    looping.Update();
    // A looping effect has no end to pass, so it stays active even when its duration is 0.
    EXPECT_EQ(looping.active, 1);
}

} // namespace
} // namespace Orvel
