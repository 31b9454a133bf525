/*
 * Runs effects from file bytes to live particles and checks what can be seen from outside. The
 * tests parse built files into a CEffect, start it on a particle manager and step that manager,
 * reading its counts, emitters and particle list after the updates. The expected numbers rest on
 * an update of 0.01 s, so a rate of 100 means one particle per update. The later tests put sObjEff
 * on top, which finds its effect by name through a cache and uses the global gParticleManager, so
 * their fixture resets both.
 */
#include "game/objects/CEffect.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/EffectShape.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/sEffectCacheEntry.h"
#include "game/objects/sObjEff.h"

#include "EffectFileBuilder.h"
#include "support/GameDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <span>

namespace Orvel {
namespace {

using Test::EffectFileBuilder;

// The span only views the string. Passing file.Bytes() straight in works because the temporary
// lives until the end of the full expression, which includes the ReadRecords call.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(EffectFileTest, TheHeaderAndTheRecordCountAreChecked) {
    EffectFileBuilder two;
    two.records.resize(2);
    const std::string good = two.Bytes();
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        std::size_t records;
    };
    EffectFileBuilder offset = two;
    offset.recordOffset = 20;
    EffectFileBuilder negative = two;
    // The lowest 32-bit value, which the reader has to refuse rather than take as a huge unsigned
    // count.
    negative.countOverride = static_cast<std::int32_t>(0x80000000u);
    EffectFileBuilder tooMany = two;
    tooMany.countOverride = 3;
    EffectFileBuilder none;
    // Two records make 16 + 2 x 400 = 816 bytes. The cut case has 815, so its second record is one
    // byte short, and the short header has 15 of its 16 bytes. Each refused file must leave no
    // records behind, not even the ones that were complete.
    const Case cases[] = {
        {"two records", good, true, 2},
        {"no records", none.Bytes(), true, 0},
        {"record offset 20", offset.Bytes(), false, 0},
        {"negative count", negative.Bytes(), false, 0},
        {"count beyond the file", tooMany.Bytes(), false, 0},
        {"cut record", good.substr(0, good.size() - 1), false, 0},
        {"short header", good.substr(0, 15), false, 0},
    };
    for (const Case& c : cases) {
        CEffect effect;
        EXPECT_EQ(effect.ReadRecords(AsBytes(c.bytes)), c.loads) << c.what;
        EXPECT_EQ(effect.Records().size(), c.records) << c.what;
    }
}

TEST(EffectFileTest, RecordFieldsAndImageNamesAreRead) {
    EffectFileBuilder file;
    file.records.resize(3);
    file.records[0].rate = 77;
    file.records[0].life = 2.5f;
    file.records[0].positionType = EffectShape::kRing;
    // The builder's array counts from 0 and EffectShape::F from 1, so position[8] is read back as
    // F(9).
    file.records[0].position[8] = 30.0f;
    file.records[0].image = "art\\fx\\sparkle.png";
    file.records[1].image = std::string(200, 'x'); // no NUL in its 128 bytes
    file.records[2].image = "abc";
    CEffect effect;
    ASSERT_TRUE(effect.ReadRecords(AsBytes(file.Bytes())));
    const EffectRecord& first = effect.Records()[0];
    EXPECT_EQ(first.rate, 77);
    EXPECT_EQ(first.life, 2.5f);
    EXPECT_EQ(first.positionShape.type, EffectShape::kRing);
    EXPECT_EQ(first.positionShape.F(9), 30.0f);
    // The key is the name without its folders and without its last four characters. The 128
    // characters of the second record therefore give 124, and "abc", shorter than four, gives an
    // empty key.
    EXPECT_EQ(first.ImageKey(), "sparkle");
    EXPECT_EQ(effect.Records()[1].imageName.size(), 128u);
    EXPECT_EQ(effect.Records()[1].ImageKey(), std::string(124, 'x'));
    EXPECT_EQ(effect.Records()[2].ImageKey(), "");
}

class EmitterTest : public ::testing::Test {
protected:
    // Declared before effect, so it is destroyed after it. An effect that goes away takes its
    // particles out of the manager, which therefore has to outlive it.
    CParticleManager manager;
    CEffect effect;

    void SetUp() override {
        manager.Init(4000, 300);
        // A fixed seed makes the sampled positions and velocities repeat from run to run.
        SetRandomSeed(12345);
    }

    // Returns void because the ASSERT macros can only be used in functions that do.
    void Load(const EffectFileBuilder& file) { ASSERT_TRUE(effect.ReadRecords(AsBytes(file.Bytes()))); }

    // Entry i is the number of live particles after update i + 1 of this call; the manager keeps
    // its state between calls.
    std::vector<std::int32_t> CountsOver(int updates) {
        std::vector<std::int32_t> counts;
        for (int i = 0; i < updates; ++i) {
            manager.Update();
            counts.push_back(manager.ActiveParticleCount());
        }
        return counts;
    }
};

TEST_F(EmitterTest, RateFiftySpawnsOneParticleEverySecondUpdate) {
    EffectFileBuilder file;
    file.records.resize(1);
    file.records[0].rate = 50;
    file.records[0].duration = 1.0f;
    file.records[0].life = 5.0f;
    Load(file);
    effect.StartAt({100, 100}, manager);
    // 50 a second at 0.01 s is half a particle per update. The first update adds nothing, so after
    // n updates there are (n - 1) / 2 rounded down: 1 after three, 4 after ten.
    EXPECT_EQ(CountsOver(10), (std::vector<std::int32_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
    CountsOver(200);
    // One second of emission gives 1.0 x 50 particles. Only 210 updates, about 2.1 s, have passed,
    // so with a life of 5 s none has died yet, while the emitter has finished and is free again.
    EXPECT_NEAR(manager.ActiveParticleCount(), 50, 1);
    EXPECT_EQ(manager.FindFreeEmitter(), &manager.Emitters()[0]);
}

TEST_F(EmitterTest, DurationZeroSpawnsNothing) {
    EffectFileBuilder file;
    file.records.resize(1);
    file.records[0].duration = 0.0f;
    file.records[0].rate = 1000;
    Load(file);
    effect.StartAt({0, 0}, manager);
    // Starting claims the emitter even when it has no time to emit; the updates are what give it
    // back.
    EXPECT_TRUE(manager.Emitters()[0].IsActive());
    EXPECT_EQ(CountsOver(3), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_FALSE(manager.Emitters()[0].IsActive());
}

TEST_F(EmitterTest, AimAtOriginSendsEveryParticleToTheStartPoint) {
    EffectFileBuilder file;
    file.records.resize(1);
    auto& record = file.records[0];
    // Adds 64, the flag under test, to the builder's default of 1.
    record.flags = 1 | 64;
    record.rate = 1000;
    record.positionType = EffectShape::kRing;
    record.position[8] = 50.0f; // f9 = f10 = 50: every particle 50 from the centre
    record.position[9] = 50.0f;
    record.velocity[0] = 3.0f; // point (3, 4): speed 5
    record.velocity[1] = 4.0f;
    Load(file);
    const FloatPoint origin{200, 300};
    effect.StartAt(origin, manager);
    CountsOver(3);
    ASSERT_GT(manager.ActiveParticleCount(), 5);
    for (const EffectParticle* p = manager.Oldest(); p != nullptr; p = p->next) {
        const FloatPoint toOrigin{origin.x - p->position.x, origin.y - p->position.y};
        // The cosine of the angle between the velocity and the way to the start point: the dot
        // product over both lengths. 1 means straight at it, and the tolerance of 0.01 allows
        // about 8 degrees. Starting 50 away keeps the distance well above zero, so the division
        // holds.
        const float along = (toOrigin.x * p->velocity.x + toOrigin.y * p->velocity.y) /
                            (std::hypot(toOrigin.x, toOrigin.y) * std::hypot(p->velocity.x, p->velocity.y));
        EXPECT_NEAR(along, 1.0f, 0.01f);
        EXPECT_NEAR(std::hypot(p->velocity.x, p->velocity.y), 5.0f, 0.1f);
    }
}

TEST_F(EmitterTest, ParticlesOfARecordWithoutTheInUseBitAreInUse) {
    EffectFileBuilder file;
    file.records.resize(1);
    file.records[0].flags = 0;
    file.records[0].rate = 300; // three a step
    Load(file);
    effect.StartAt({0, 0}, manager);
    CountsOver(4);
    // Insertion fails for a particle met twice in the list, and the final size comparison shows
    // that the list and the manager's count agree.
    std::set<const EffectParticle*> seen;
    for (const EffectParticle* p = manager.Oldest(); p != nullptr; p = p->next) {
        EXPECT_FALSE(p->IsFree());
        EXPECT_TRUE(seen.insert(p).second);
    }
    EXPECT_EQ(static_cast<std::int32_t>(seen.size()), manager.ActiveParticleCount());
}

TEST_F(EmitterTest, RepeatsRestartALifeAndDeadParticlesAreFreed) {
    EffectFileBuilder file;
    file.records.resize(1);
    file.records[0].rate = 100; // one a step for the emitter's 0.01 s
    file.records[0].duration = 0.02f;
    // Five updates of 0.01 s. Two repeats after the first life make three lives, or about 18
    // updates at six each; the bounds of 15 and 21 allow five to seven per life.
    file.records[0].life = 0.05f;
    file.records[0].repeats = 2;
    Load(file);
    effect.StartAt({0, 0}, manager);
    const std::vector<std::int32_t> counts = CountsOver(40);
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 1);
    // One particle: 3 lives of about 6 steps each, then freed.
    const auto alive = std::count(counts.begin(), counts.end(), 1);
    EXPECT_GE(alive, 15);
    EXPECT_LE(alive, 21);
    EXPECT_EQ(counts.back(), 0);
}

TEST_F(EmitterTest, AnEffectGoingAwayTakesItsParticlesAlong) {
    EffectFileBuilder file;
    file.records.resize(1);
    file.records[0].rate = 1000;
    // Far longer than the few updates run here, so the particles cannot have disappeared through
    // age when the count is checked.
    file.records[0].life = 10.0f;
    // Held by pointer so that the effect can be destroyed in mid-test while the manager lives on.
    auto doomed = std::make_unique<CEffect>();
    ASSERT_TRUE(doomed->ReadRecords(AsBytes(file.Bytes())));
    doomed->StartAt({0, 0}, manager);
    CountsOver(3);
    ASSERT_GT(manager.ActiveParticleCount(), 0);
    doomed.reset();
    EXPECT_EQ(manager.ActiveParticleCount(), 0);
    EXPECT_FALSE(manager.Emitters()[0].IsActive());
    // Has no expectation of its own: it steps the manager once more after the effect's records are
    // gone, which must work without them.
    CountsOver(2);
}

TEST_F(EmitterTest, StartingWithBusyEmittersStartsOnlyWhatFits) {
    // Replaces the fixture's setup with room for two emitters, one fewer than the file's three
    // records. The first two records still start; the third finds no emitter.
    manager.Init(100, 2);
    EffectFileBuilder file;
    file.records.resize(3);
    Load(file);
    effect.StartAt({0, 0}, manager);
    EXPECT_TRUE(manager.Emitters()[0].IsActive());
    EXPECT_TRUE(manager.Emitters()[1].IsActive());
    EXPECT_EQ(manager.FindFreeEmitter(), nullptr);
}

TEST(EffectShapeTest, ShapesSampleInsideThemselves) {
    SetRandomSeed(99);
    EffectShape arc;
    arc.type = EffectShape::kArc;
    arc.F(1) = 10;
    arc.F(2) = 20;
    // Values 7 and 8 bound the angle in radians, 9 and 10 the radius, around the centre in 1 and
    // 2. Setup puts the larger radius first, turning 5 and 15 into 15 and 5.
    arc.F(7) = 1.5f; // given in reverse order: Setup sorts them
    arc.F(8) = 0.5f;
    arc.F(9) = 5;
    arc.F(10) = 15;
    EffectShape ready = arc.Setup();
    EXPECT_EQ(ready.F(9), 15.0f);
    EXPECT_EQ(ready.F(10), 5.0f);
    EffectShape rectangle;
    rectangle.type = EffectShape::kRectangle;
    // Two opposite corners, the larger first: the box spans -4 to 4 across and -8 to 8 down.
    rectangle.f = {4, 8, -4, -8, 0, 0, 0, 0, 0, 0};
    const EffectShape box = rectangle.Setup();
    for (int i = 0; i < 200; ++i) {
        const FloatPoint p = ready.Sample();
        const float r = std::hypot(p.x - 10, p.y - 20);
        const float angle = std::atan2(p.y - 20, p.x - 10);
        // The margins of 0.01 absorb float rounding. The angles from 0.5 to 1.5 lie far from the
        // jump of atan2 at pi, so they can be compared directly.
        EXPECT_GE(r, 4.99f);
        EXPECT_LE(r, 15.01f);
        EXPECT_GE(angle, 0.49f);
        EXPECT_LE(angle, 1.51f);
        const FloatPoint q = box.Sample();
        EXPECT_TRUE(q.x >= -4 && q.x <= 4 && q.y >= -8 && q.y <= 8);
    }
}

// ---- Effect objects ------------------------------------------------------------------------

class EffectObjectTest : public ::testing::Test {
protected:
    Orvel::Test::GameDataFolder data;

    void SetUp() override {
        gParticleManager.Init(4000, 300);
        EffectFileBuilder file;
        file.records.resize(1);
        file.records[0].rate = 100;
        file.records[0].duration = 0.05f;
        data.Write("data/effect/stars.eff", file.Bytes());
    }
    // Stops the emitters before the cache lets go of the effects they were started from. Both are
    // global and would otherwise carry over into the next test.
    void TearDown() override {
        gParticleManager.StopAll();
        ClearEffectCache();
    }

    // Builds an object in the order it depends on: the centre is computed from the quad, and the
    // properties must be in place before Init, which looks up the effect and may start it.
    static std::unique_ptr<sObjEff> Effect(std::vector<sProperty> properties) {
        auto object = std::make_unique<sObjEff>();
        object->mQuad = FloatQuad{{{{0, 0}, {20, 0}, {20, 20}, {0, 20}}}};
        object->UpdateCenter();
        object->mProperties = std::move(properties);
        object->Init();
        return object;
    }
    // The test file has one record, so one running effect counts as one emitter.
    static int ActiveEmitters() {
        return static_cast<int>(std::count_if(gParticleManager.Emitters().begin(), gParticleManager.Emitters().end(),
                                              [](const CEmmiter& e) { return e.IsActive(); }));
    }
};

TEST_F(EffectObjectTest, TwoObjectsShareOneLoadAndTheOwnersReleaseLeavesTheOther) {
    auto owner = Effect({{"_keyEff", "stars"}});
    auto sharer = Effect({{"_keyEff", "stars"}});
    ASSERT_NE(owner->Entry(), nullptr);
    EXPECT_EQ(owner->Entry(), sharer->Entry());
    EXPECT_FALSE(owner->IsShared());
    EXPECT_TRUE(sharer->IsShared());
    EXPECT_EQ(CachedEffectCount(), 1u);
    // The owner's release empties the cache, yet the sharer's entry stays usable: its records are
    // still there and it can still start.
    owner->ReleaseImages();
    EXPECT_EQ(CachedEffectCount(), 0u);
    ASSERT_NE(sharer->Entry(), nullptr);
    EXPECT_EQ(sharer->Entry()->effect.Records().size(), 1u);
    sharer->StartEffect();
    EXPECT_EQ(ActiveEmitters(), 1);
    sharer->ReleaseImages();
}

TEST_F(EffectObjectTest, StartedUnlessTheValueIsExactlyZero) {
    const struct {
        const char* value;
        int emitters;
    } cases[] = {{"0", 0}, {"1", 1}, {"yes", 1}, {"", 1}};
    for (const auto& c : cases) {
        // Clears emitters from the case before, so that the count belongs to this object alone.
        gParticleManager.StopAll();
        auto object = Effect({{"_keyEff", "stars"}, {"_iStarted", c.value}});
        EXPECT_EQ(ActiveEmitters(), c.emitters) << '"' << c.value << '"';
        object->ReleaseImages();
    }
}

TEST_F(EffectObjectTest, WithoutAnEffectNameStartingDoesNothing) {
    // Thirty updates cover 0.3 s, three periods of 0.1 s, so a repeat that ran without an effect
    // would have had time to show.
    auto object = Effect({{"_iStarted", "1"}, {"_fTimeRepeat", "0.1"}});
    EXPECT_EQ(object->Entry(), nullptr);
    object->StartEffect();
    object->StartEffectAt({5, 5});
    for (int i = 0; i < 30; ++i)
        object->Update(i);
    EXPECT_EQ(ActiveEmitters(), 0);
    EXPECT_FALSE(object->IsRepeating());
}

TEST_F(EffectObjectTest, APeriodOfHalfASecondRestartsEveryFiftyUpdates) {
    gParticleManager.Init(4000, 1); // one emitter: a restart shows as the emitter active again
    auto object = Effect({{"_keyEff", "stars"}, {"_fTimeRepeat", "0.5"}});
    object->StartEffect();
    std::vector<int> starts;
    // The emitter is already running from StartEffect, so that first start is not counted as a
    // restart.
    bool wasActive = true;
    // The emitter runs for 0.05 s, about five updates, and then rests until the next period, which
    // gives a clear change from idle to active. At 50 updates a period, 160 updates have room for
    // three restarts. The gaps are compared rather than the first restart's exact update.
    for (int update = 1; update <= 160; ++update) {
        object->Update(update);
        gParticleManager.Update();
        const bool active = ActiveEmitters() == 1;
        if (active && !wasActive)
            starts.push_back(update);
        wasActive = active;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[1] - starts[0], 50, 1);
    EXPECT_NEAR(starts[2] - starts[1], 50, 1);
    object->StopEffect();
    object->ReleaseImages();
}

} // namespace
} // namespace Orvel
