/*
 * Checks that updating a whole sObjList, whose tick list counts the nodes' timers down in groups
 * of four lanes, gives exactly what updating each node by itself gives. The first tests run the
 * group step on bare timer states against a plain version of it. The later ones build the same
 * nodes twice, once in an sObjList and once in a plain vector or as a single twin, update both
 * tick by tick and compare snapshots, listener logs and the random seed. Hooks that restart, add
 * or delete nodes in the middle of an update are the hard part, because the lanes after such a
 * call must see what it changed.
 */
#include "game/objects/DescriptionData.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/sListener.h"
#include "game/objects/sObjCheck.h"
#include "game/objects/sObjList.h"
#include "game/objects/sObjProgress.h"
#include "game/objects/sObjSprite.h"
#include "game/objects/sObjText.h"
#include "game/objects/sTickStep.h"

#include "tests/game/objects/ObjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

namespace Orvel {
namespace {

// The count-down alone: the one-pass step against the timer-by-timer twin, and both against
// the timer rules (the counted timers lose 0.01 and never go below 0, the others stay).
enum : std::uint32_t { kWaitCounted = 1, kStepCounted = 2, kRunCounted = 4, kCelCounted = 8 };

// One timer state and what a single step should make of it. The bits of counted follow the order
// of the four timers, so bit t speaks of timer t.
struct TickStepCase {
    const char* what;
    bool keyframes;
    bool cels;
    float wait[2]; // duration, remaining; every step is 0.01
    float step[2];
    float run[2];
    float cel[2];
    std::uint32_t counted;
    std::uint32_t ended;
};

sTickState StateOf(const TickStepCase& c) {
    sTickState state;
    state.keyframes = c.keyframes;
    state.cels = c.cels;
    // This order has to match the timer indices of sTickState and the counted bits: wait, step,
    // run, cel.
    const float* timers[4] = {c.wait, c.step, c.run, c.cel};
    for (int t = 0; t < 4; ++t) {
        state.duration[t] = timers[t][0];
        state.remaining[t] = timers[t][1];
        state.step[t] = 0.01f;
    }
    return state;
}

// Compares the floats as bytes, because == would call 0.0 and -0.0 equal and a NaN different from
// itself. The two steps have to agree to the last bit on such values too.
bool SameState(const sTickState& a, const sTickState& b) {
    return std::memcmp(a.duration, b.duration, sizeof a.duration) == 0 &&
           std::memcmp(a.remaining, b.remaining, sizeof a.remaining) == 0 &&
           std::memcmp(a.step, b.step, sizeof a.step) == 0 && a.keyframes == b.keyframes && a.cels == b.cels;
}

// What a group's count-down says of one lane, as RunPlain says it.
std::uint32_t EndedOf(const sTickStep::Lanes& lanes, std::uint32_t lane) {
    // Turns the lane masks into the flags of a single state: with celEnded 0b0100, lane 2 gives
    // kCelEnded and the other lanes give 0.
    return ((lanes.keyEnded >> lane) & 1u) * sTickStep::kKeyEnded |
           ((lanes.celEnded >> lane) & 1u) * sTickStep::kCelEnded;
}

bool SameGroup(const sTickList::Group& a, const sTickList::Group& b) {
    for (std::uint32_t lane = 0; lane < sTickList::Group::kLanes; ++lane) {
        if (!SameState(a.Load(lane), b.Load(lane)))
            return false;
    }
    return true;
}

// While a wait runs, it holds back the step and run timers but not the cel timer. When the key
// step ends, the cel timer is left alone in that pass, even if it was due as well, because the end
// of the key step has to be handled first.
TEST(TickStep, CountsWhatRunsAndReportsWhatEnds) {
    constexpr std::uint32_t kKeys = kStepCounted | kRunCounted;
    const TickStepCase cases[] = {
        {"idle", false, false, {1, 1}, {1, 1}, {1, 1}, {1, 1}, 0, 0},
        {"keys count step and run", true, false, {0, 0}, {1, 1}, {1, 0.5f}, {1, 1}, kKeys, 0},
        {"a wait counts alone, cels on", true, true, {1, 0.5f}, {1, 1}, {1, 1}, {1, 1}, kWaitCounted | kCelCounted, 0},
        {"a wait of no duration is no wait", true, false, {0, 0.5f}, {1, 1}, {1, 1}, {1, 1}, kKeys, 0},
        {"the step ends: the cel waits for the key step",
         true,
         true,
         {0, 0},
         {1, 0.01f},
         {1, 1},
         {1, 0.01f},
         kKeys,
         sTickStep::kKeyEnded},
        {"a step timer that never ran ends at once",
         true,
         false,
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         kKeys,
         sTickStep::kKeyEnded},
        {"the cel ends", false, true, {0, 0}, {1, 0.01f}, {1, 1}, {1, 0.01f}, kCelCounted, sTickStep::kCelEnded},
        {"no animation: wait and step stay", false, true, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {1, 1}, kCelCounted, 0},
        {"never below zero", true, true, {0, 0}, {1, 0.004f}, {1, 0.003f}, {1, 0.002f}, kKeys, sTickStep::kKeyEnded},
        {"both go on", true, true, {0, 0}, {2, 1.5f}, {2, 0.02f}, {0.5f, 0.3f}, kKeys | kCelCounted, 0},
    };
    for (const TickStepCase& c : cases) {
        const sTickState before = StateOf(c);
        // The plain step changes its argument, so it works on a copy; before stays as the base for
        // the expected values.
        sTickState plain = before;
        EXPECT_EQ(sTickStep::RunPlain(plain), c.ended) << c.what;
        // The four-lane step gives the same in every lane, beside another case in the others.
        for (std::uint32_t lane = 0; lane < sTickList::Group::kLanes; ++lane) {
            sTickList::Group group;
            // The neighbours hold the next case, wrapping round after the last one, so a step that
            // mixes up its lanes meets differing values.
            const sTickState other = StateOf(cases[(&c - cases + 1) % std::size(cases)]);
            for (std::uint32_t l = 0; l < sTickList::Group::kLanes; ++l)
                group.Store(l, l == lane ? before : other);
            // Only the lane under test is asked for. It counts as done even when its timer ends;
            // done says that the lane was stepped, not that it goes on.
            const sTickStep::Lanes lanes = sTickStep::Run(group, 1u << lane);
            EXPECT_EQ(EndedOf(lanes, lane), c.ended) << c.what << ", lane " << lane;
            EXPECT_EQ(lanes.done, 1u << lane) << c.what;
            EXPECT_TRUE(SameState(group.Load(lane), plain)) << c.what << ", lane " << lane;
            for (std::uint32_t l = 0; l < sTickList::Group::kLanes; ++l)
                EXPECT_TRUE(l == lane || SameState(group.Load(l), other)) << c.what << ": a lane not asked for counted";
        }
        for (int t = 0; t < 4; ++t) {
            // Works out each timer on its own from the counted bits: 0.5 becomes 0.49, and 0.004
            // becomes 0 instead of -0.006. The comparison is exact, since the step has to do this
            // same float subtraction.
            float expected = before.remaining[t];
            if ((c.counted & (1u << t)) != 0) {
                expected -= 0.01f;
                if (expected < 0.0f)
                    expected = 0.0f;
            }
            EXPECT_EQ(plain.remaining[t], expected) << c.what << ", timer " << t;
        }
    }
}

// Feeds both versions zeros of either sign, a negative, a subnormal (3.0e-39), infinity and NaN,
// where a vector minimum or comparison can easily differ from the plain one. The fixed generator
// seed makes a failing round come back on the next run.
TEST(TickStep, OnePassEqualsTimerByTimerOnOddValues) {
    const float values[] = {0.0f,
                            -0.0f,
                            0.01f,
                            0.005f,
                            1.0f,
                            -1.0f,
                            3.0e-39f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    constexpr std::size_t kValues = std::size(values);
    std::mt19937 random(0);
    std::uint32_t stops = 0;
    for (int round = 0; round < 20000; ++round) {
        // Four lanes of odd states; a random set of them asked for, as the walk asks.
        sTickList::Group group;
        for (std::uint32_t lane = 0; lane < sTickList::Group::kLanes; ++lane) {
            sTickState state;
            for (int t = 0; t < 4; ++t) {
                state.duration[t] = values[random() % kValues];
                state.remaining[t] = values[random() % kValues];
                // About three steps in four are the usual 0.01, so that ordinary counting is
                // covered next to the odd values.
                state.step[t] = random() % 4 == 0 ? values[random() % kValues] : 0.01f;
            }
            state.keyframes = (random() & 1) != 0;
            state.cels = (random() & 1) != 0;
            group.Store(lane, state);
        }
        // Any of the 16 lane masks, including 0, which asks for nothing.
        const std::uint32_t asked = random() % 16;
        // Copied before the run, because both versions step their group in place.
        sTickList::Group plain = group;
        const sTickStep::Lanes fast = sTickStep::Run(group, asked);
        const sTickStep::Lanes slow = sTickStep::RunPlain(plain, asked);
        ASSERT_EQ(fast.done, slow.done) << "round " << round;
        ASSERT_EQ(fast.keyEnded, slow.keyEnded) << "round " << round;
        ASSERT_EQ(fast.celEnded, slow.celEnded) << "round " << round;
        ASSERT_TRUE(SameGroup(group, plain)) << "round " << round;
        // Fewer lanes done than asked for means that a timer ended and stopped the group. The
        // check after the loop makes sure that the random states reach this path at all.
        stops += fast.done != asked ? 1 : 0;
    }
    EXPECT_GT(stops, 0u) << "some rounds stop at a lane whose timer ended, before the lanes after it";
}

// A lane's count-down stops the group there: the lanes after it are left for after the call.
TEST(TickStep, AGroupStopsAfterTheFirstLaneWhoseTimerEnds) {
    struct Case {
        const char* what;
        float celRemaining[4]; // every lane runs cels only, duration 1
        std::uint32_t asked;
        std::uint32_t done;
        std::uint32_t celEnded;
    };
    // Lanes go from the lowest bit up. With 0xF asked and lane 1 ending, done is 0x3 and lanes 2
    // and 3 keep their time, though lane 2 was due as well. With 0xD asked, lane 1 is passed over
    // and its finished timer stops nothing.
    const Case cases[] = {
        {"none ends", {1, 1, 1, 1}, 0xF, 0xF, 0},
        {"lane 1 ends: lanes 2 and 3 wait", {1, 0.01f, 0.01f, 1}, 0xF, 0x3, 0x2},
        {"lane 0 ends", {0.01f, 1, 1, 1}, 0xF, 0x1, 0x1},
        {"the last lane ends", {1, 1, 1, 0.005f}, 0xF, 0xF, 0x8},
        {"an ended lane not asked for", {1, 0.01f, 1, 1}, 0xD, 0xD, 0},
        {"only high lanes asked", {0.01f, 1, 0.01f, 1}, 0xC, 0x4, 0x4},
        {"nothing asked", {0.01f, 0.01f, 0.01f, 0.01f}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        sTickList::Group group;
        for (std::uint32_t lane = 0; lane < sTickList::Group::kLanes; ++lane) {
            sTickState state;
            state.cels = true;
            state.Cel().Start(1.0f);
            // Set after Start, so that the case's value is the time left and not the full
            // duration.
            state.Cel().remaining = c.celRemaining[lane];
            group.Store(lane, state);
        }
        const sTickList::Group before = group;
        const sTickStep::Lanes lanes = sTickStep::Run(group, c.asked);
        EXPECT_EQ(lanes.done, c.done) << c.what;
        EXPECT_EQ(lanes.celEnded, c.celEnded) << c.what;
        EXPECT_EQ(lanes.keyEnded, 0u) << c.what;
        for (std::uint32_t lane = 0; lane < sTickList::Group::kLanes; ++lane) {
            const float was = before.Load(lane).remaining[sTickState::kCel];
            // Only lanes reported as done may have lost time. A lane behind the stop must be
            // untouched, or it would count twice once the walk comes back to it.
            const float expected = ((c.done >> lane) & 1u) != 0 ? std::max(was - 0.01f, 0.0f) : was;
            EXPECT_EQ(group.Load(lane).remaining[sTickState::kCel], expected) << c.what << ", lane " << lane;
        }
    }
}

class TickListTest : public Orvel::Test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // Four columns by two rows make 8 cels, the number that the rate in CelSprite is chosen
        // for.
        AddResource("strip", "img\\16x8.png", false, 4, 2);
    }
};

// A node playing "a" from key 1 to key `keys` at `rate`, in `type` order.
std::unique_ptr<sObj> Playing(const std::string& name, int keys, int rate, const char* type) {
    auto node = std::make_unique<sObj>();
    node->mName = name;
    node->mQuad = FloatQuad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
    // Only the first and the last key get a property, so the 30-pixel move spans the whole
    // animation; with 4 keys the second name is _sAniKey_a_4. The animation named by _sAnimYet is
    // playing when Init returns.
    node->mProperties = {{"_iAniKey_a", std::to_string(keys)},
                         {"_iAniRate_a", std::to_string(rate)},
                         {"_sAnimType_a", type},
                         {"_sAniKey_a_1", "t(0,0)"},
                         {"_sAniKey_a_" + std::to_string(keys), "t(30,0)"},
                         {"_sAnimYet", "a"}};
    node->Init();
    return node;
}

std::unique_ptr<sObjSprite> CelSprite(const std::string& name, const char* type, bool autoplay) {
    auto sprite = std::make_unique<sObjSprite>();
    sprite->mName = name;
    // 8 cels at a rate of 800 give a cel timer of 0.01, so a running sprite moves on one cel per
    // tick.
    sprite->mProperties = {{"_keyImg", "strip"},
                           {"_fRateRenderAni", "800"},
                           {"_sTypeRenderAni", type},
                           {"_iPlayRenderAniYet", autoplay ? "1" : "0"}};
    sprite->Init();
    return sprite;
}

TEST_F(TickListTest, NodesThatStartAndStopRunningJoinAndLeave) {
    sObjList list;
    list.push_back(std::make_unique<sObj>());                  // idle
    list.push_back(Playing("once", 2, 100, "ONCE"));           // 1 key step, then stops
    list.push_back(CelSprite("cels", "RENDER_CIRCLE", false)); // waits for a start
    list.push_back(std::make_unique<sObjProgress>());          // updates itself
    list.push_back(std::make_unique<sObjCheck>());             // its update does nothing
    auto* once = list[1].get();
    auto* cels = static_cast<sObjSprite*>(list[2].get());
    // Nodes get their slots in the first update, not when they are put into the list. A slot is
    // held for each node, running or not; only those with something to count are in the running
    // set.
    UpdateObjects(list, 0);
    for (const auto& node : list)
        EXPECT_TRUE(node->TickInList());
    EXPECT_EQ(list.Ticks().SlotCount(), 5u);
    EXPECT_EQ(list.Ticks().RunningCount(), 2u) << "the playing node and the progress bar";
    // Starting joins the running set at once, without waiting for the next update. A start made
    // from a hook therefore still counts in the same walk if the sprite lies further on.
    cels->StartCellAnimation();
    EXPECT_EQ(list.Ticks().RunningCount(), 3u);
    EXPECT_TRUE(cels->Tick().cels);
    int ticks = 0;
    // The bound of 100 ticks turns an animation that never stops into a failed check instead of an
    // endless loop.
    while (once->IsPlaying() && ticks < 100) {
        UpdateObjects(list, ticks);
        ++ticks;
    }
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_FALSE(once->Tick().keyframes);
    EXPECT_EQ(list.Ticks().RunningCount(), 2u) << "the stopped animation left";
    // The sprite leaves at once, so only the progress bar still runs.
    cels->StopCellAnimation();
    EXPECT_EQ(list.Ticks().RunningCount(), 1u);
    once->PlayAnimation("a");
    EXPECT_EQ(list.Ticks().RunningCount(), 2u) << "playing again joins again";
    // The start after this must be ignored: with the image gone there are no cels to count.
    cels->ReleaseImages();
    cels->StartCellAnimation();
    EXPECT_FALSE(cels->Tick().cels) << "no image, no cel sequence";
}

// The node's state as an update leaves it, for comparing two walks.
std::string Snapshot(const sObj& node) {
    // Tick() answers for a node inside a list and outside one, so both walks can be read the same
    // way. The timers are printed as bit patterns to show the smallest difference, while the
    // corners go through the stream's six digits.
    std::ostringstream out;
    const sTickState& tick = node.Tick();
    out << node.mName << " p" << node.IsPlaying() << " f" << node.mCurrentFrame << " d" << node.mDirection << " m"
        << node.mPlayMode << " k" << tick.keyframes << tick.cels;
    for (int t = 0; t < 4; ++t)
        out << " " << std::bit_cast<std::uint32_t>(tick.duration[t]) << "/"
            << std::bit_cast<std::uint32_t>(tick.remaining[t]) << "/" << std::bit_cast<std::uint32_t>(tick.step[t]);
    for (const FloatPoint& corner : node.mSavedQuad.corners)
        out << " " << corner.x << "," << corner.y;
    out << " c" << node.mRed << "," << node.mGreen << "," << node.mBlue << "," << node.mAlpha;
    // Sprites and progress bars carry state beyond the base node. Without these parts a wrong cel
    // or a wrong shown value would go unnoticed.
    if (const auto* sprite = dynamic_cast<const sObjSprite*>(&node))
        out << " cel" << sprite->mCelColumn << "," << sprite->mCelRow << " r" << sprite->mRunning << " v"
            << sprite->mCelDirection;
    if (const auto* bar = dynamic_cast<const sObjProgress*>(&node))
        out << " shown" << bar->GetValue();
    return out.str();
}

// Ends of animations, in the order they come, and what they set off elsewhere in the tree:
// the node at index * factor + offset plays its animation again, or, for a sprite, starts its
// cels.
class CrossListener : public sListener {
public:
    // Not owned, and kept by hand: a test that removes, moves or replaces nodes must make the same
    // change here, or a later end would reach a dead node.
    std::vector<sObj*> nodes;
    std::string log;
    std::size_t factor = 7;
    std::size_t offset = 3;
    void OnAnimationEnd(std::string object, std::string animation) override {
        log += object + "/" + animation + ";";
        // Names must be one letter and a number, as in "n12"; stoi throws on anything else.
        const auto index = static_cast<std::size_t>(std::stoi(object.substr(1)));
        // With the default 7 and 3 among 60 nodes, the end of n12 reaches (12 * 7 + 3) % 60 = 27,
        // a node far off and usually in another group. The modulo keeps the index valid when the
        // list shrinks.
        sObj* other = nodes[(index * factor + offset) % nodes.size()];
        if (other->HasAnimation("a"))
            other->PlayAnimation("a");
        else if (auto* sprite = dynamic_cast<sObjSprite*>(other))
            sprite->StartCellAnimation();
    }
};

// A tree of every kind of node the walk treats apart, drawn from `seed`: idle nodes,
// animations of every type with and without (random) waits, sprites with cel sequences of
// every type and with animations, a node that updates itself, one whose update does nothing,
// and sound cues that start sprites elsewhere in the tree.
template <typename List>
void BuildMixedTree(List& list, CrossListener& listener, std::uint32_t seed, int nodeCount = 60) {
    // Every choice comes from this local generator, so two calls with the same seed build trees
    // that are alike node by node, whatever type of list they fill. The game's own random seed is
    // a separate one.
    std::mt19937 random(seed);
    const char* const kTypes[] = {"ONCE", "CIRCLE", "PING_PONG"};
    const char* const kCelTypes[] = {"", "RENDER_CIRCLE", "RENDER_PING_PONG"};
    // Random waits draw from this seed, so it is set back to 0 for each tree to give both the same
    // waits from the start.
    SetRandomSeed(0);
    for (int i = 0; i < nodeCount; ++i) {
        const std::string name = "n" + std::to_string(i);
        std::unique_ptr<sObj> node;
        const std::uint32_t kind = random() % 6;
        std::vector<sProperty> animation;
        // Kind 0 is an idle node, 1 a plain node with an animation, 2 a sprite with one, 3 a
        // sprite without, 4 a progress bar or a check, and 5 a text with an animation.
        if (kind == 1 || kind == 2 || kind == 5) {
            const int keys = 2 + static_cast<int>(random() % 5);
            // The parts of a braced list are evaluated from left to right, so the random numbers
            // are drawn in the same order under every compiler. The middle key is 1 + keys / 2,
            // which is 3 for 5 keys.
            animation = {{"_iAniKey_a", std::to_string(keys)},
                         {"_iAniRate_a", std::to_string(20 + random() % 60)},
                         {"_sAnimType_a", kTypes[random() % 3]},
                         {"_sAniKey_a_1", "t(0,0)"},
                         {"_sAniKey_a_" + std::to_string(1 + keys / 2), "r(1)c(100,50,25,200)"},
                         {"_sAniKey_a_" + std::to_string(keys), "t(" + std::to_string(random() % 40) + ",3)"}};
            if (random() % 3 == 0)
                animation.push_back({random() % 2 == 0 ? "_fTimeWait_a" : "_fTimeWaitRnd_a", "0.05"});
            // One animation in four does not play from the start and can only be set off by the
            // listener, so some nodes join the running set late.
            if (random() % 4 != 0)
                animation.push_back({"_sAnimYet", "a"});
        }
        if (kind == 2 || kind == 3) {
            auto sprite = std::make_unique<sObjSprite>();
            sprite->mProperties = {{"_keyImg", "strip"},
                                   {"_fRateRenderAni", std::to_string(100 + random() % 700)},
                                   {"_sTypeRenderAni", kCelTypes[random() % 3]},
                                   {"_iVelRenderAni", random() % 2 == 0 ? "1" : "-1"},
                                   {"_iPlayRenderAniYet", random() % 3 != 0 ? "1" : "0"}};
            node = std::move(sprite);
        } else if (kind == 4) {
            node = random() % 2 == 0 ? std::unique_ptr<sObj>(std::make_unique<sObjProgress>())
                                     : std::unique_ptr<sObj>(std::make_unique<sObjCheck>());
        } else if (kind == 5) {
            node = std::make_unique<sObjText>();
        } else {
            node = std::make_unique<sObj>();
        }
        // Name, quad and properties must all be in place before Init, which reads the properties.
        node->mName = name;
        node->mQuad = FloatQuad{{{{0, 0}, {16, 0}, {16, 16}, {0, 16}}}};
        node->mProperties.insert(node->mProperties.end(), animation.begin(), animation.end());
        node->Init();
        node->SetListener(&listener);
        if (auto* bar = dynamic_cast<sObjProgress*>(node.get())) {
            bar->mSpeed = 0.01f;
            bar->SetValue(1.0f);
        }
        // Noted before the move. Moving the pointer into the list does not move the node, so the
        // address stays good.
        listener.nodes.push_back(node.get());
        list.push_back(std::move(node));
    }
    // Sound cues: an animation's end starts the cels of a sprite elsewhere in the tree.
    for (int i = 0; i < nodeCount; ++i) {
        sObj* node = listener.nodes[static_cast<std::size_t>(i)];
        // A node without animations draws no random number here. The twin tree skips the same
        // nodes, so the two generators stay in step.
        if (node->mAnimations.empty() || random() % 2 != 0)
            continue;
        // A second pass, because the target may come later in the list than the node. A target
        // that is no sprite is dropped, and the cue stays unset.
        sObj* target = listener.nodes[random() % static_cast<std::uint32_t>(nodeCount)];
        if (dynamic_cast<sObjSprite*>(target) != nullptr)
            (random() % 2 == 0 ? node->mAnimations[0].soundEnd : node->mAnimations[0].soundBegin) = target;
    }
}

// The plain walk: every node's own Update in list order, each node keeping its own state.
using PlainList = std::vector<std::unique_ptr<sObj>>;

// Takes an sObjList as a plain list, since releasing images has nothing to do with the tick slots.
void ReleaseAll(PlainList& list, PlainList& plain) {
    for (PlainList* nodes : {&list, &plain})
        for (const auto& node : *nodes)
            node->ReleaseImages();
}

// Updates both lists one tick at a time and compares after each, so a failure names the first tick
// that went wrong. Both lists must have the same length. A failed ASSERT leaves only this
// function; the calling test goes on.
void CompareWalks(sObjList& list, CrossListener& listListener, PlainList& plain, CrossListener& plainListener,
                  int ticks) {
    for (int tick = 0; tick < ticks; ++tick) {
        // Both walks share one global seed. It is put back before the plain walk, so both draw the
        // same numbers, and equal seeds afterwards mean that the walks drew equally often. The
        // plain walk's seed, being equal, carries over to the next tick.
        const std::uint32_t seed = gObjRandomSeed;
        UpdateObjects(list, tick);
        const std::uint32_t listSeed = gObjRandomSeed;
        SetRandomSeed(seed);
        for (const auto& node : plain)
            node->Update(tick);
        ASSERT_EQ(gObjRandomSeed, listSeed) << "tick " << tick << ": the random waits came in another order";
        ASSERT_EQ(listListener.log, plainListener.log) << "tick " << tick;
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ(Snapshot(*list[i]), Snapshot(*plain[i])) << "tick " << tick;
    }
}

TEST_F(TickListTest, MixedTreeUpdatesStepByStepAsThePlainWalk) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        CrossListener listListener;
        CrossListener plainListener;
        sObjList list;
        PlainList plain;
        BuildMixedTree(list, listListener, seed);
        BuildMixedTree(plain, plainListener, seed);
        CompareWalks(list, listListener, plain, plainListener, 400);
        // Two empty logs would be equal as well, so this makes sure that the hooks ran.
        EXPECT_NE(listListener.log.find(';'), std::string::npos) << "the tree's animations end and set others off";
        ReleaseAll(list, plain);
    }
}

// Lists that end in a part of a group, and hooks that restart the next node or the one
// before, often in the same group: a lane after a call counts on what the call left.
TEST_F(TickListTest, PartlyFilledGroupsAndHooksOnNeighboursUpdateAsThePlainWalk) {
    struct Case {
        int nodes;
        std::size_t offset; // the node an end sets off: index + offset
    };
    // The counts leave 1, 2 or 3 nodes in the last group of four. Offset 1 restarts the next node;
    // an offset of one less than the count restarts the one before, as (3 + 5) % 6 = 2. A single
    // node restarts itself.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 1}, {5, 1}, {6, 5}, {7, 1}, {9, 8}, {13, 1}, {14, 2}};
    for (const Case& c : cases) {
        for (const std::uint32_t seed : {4u, 5u}) {
            CrossListener listListener;
            CrossListener plainListener;
            for (CrossListener* listener : {&listListener, &plainListener}) {
                // A factor of 1 keeps the target near its cause; the default 7 would scatter it
                // over the list.
                listener->factor = 1;
                listener->offset = c.offset;
            }
            sObjList list;
            PlainList plain;
            BuildMixedTree(list, listListener, seed, c.nodes);
            BuildMixedTree(plain, plainListener, seed, c.nodes);
            SCOPED_TRACE(::testing::Message() << c.nodes << " nodes, seed " << seed);
            CompareWalks(list, listListener, plain, plainListener, 300);
            // Slots are counted by node and not rounded up to whole groups: 5 nodes give 5, not 8.
            EXPECT_EQ(list.Ticks().SlotCount(), static_cast<std::size_t>(c.nodes));
            ReleaseAll(list, plain);
        }
    }
}

TEST_F(TickListTest, NodesAddedRemovedMovedAndReplacedBetweenUpdatesKeepTheirState) {
    CrossListener listListener;
    CrossListener plainListener;
    sObjList list;
    PlainList plain;
    BuildMixedTree(list, listListener, 7);
    BuildMixedTree(plain, plainListener, 7);
    CompareWalks(list, listListener, plain, plainListener, 30);
    // The same change to both lists, then more updates.
    const auto change = [&](auto&& edit) {
        edit(list, listListener);
        edit(plain, plainListener);
        CompareWalks(list, listListener, plain, plainListener, 40);
    };
    // Removed (deleted) from the middle; the listener no longer reaches it.
    change([](auto& nodes, CrossListener& listener) {
        nodes[10]->ReleaseImages();
        nodes.erase(nodes.begin() + 10);
        // The listener's entry goes too, as it would point to the deleted node. From here on names
        // and positions no longer agree, which does no harm: both listeners work out the same
        // target from the name.
        listener.nodes.erase(listener.nodes.begin() + 10);
    });
    // Moved: two nodes change places, and the last one moves to the front.
    change([](auto& nodes, CrossListener& listener) {
        // The nodes stay at their addresses and only change position, so their timers must follow
        // the node and not the index.
        std::swap(nodes[3], nodes[20]);
        std::swap(listener.nodes[3], listener.nodes[20]);
        // The last node comes to the front and all others move one place on, which puts every node
        // into a new lane.
        std::rotate(nodes.begin(), nodes.end() - 1, nodes.end());
        std::rotate(listener.nodes.begin(), listener.nodes.end() - 1, listener.nodes.end());
    });
    // Replaced in place by a new playing node, which may come at the old one's address.
    change([](auto& nodes, CrossListener& listener) {
        nodes[5]->ReleaseImages();
        nodes[5] = Playing("n5", 3, 50, "PING_PONG");
        nodes[5]->SetListener(&listener);
        listener.nodes[5] = nodes[5].get();
    });
    // Added at the end.
    change([](auto& nodes, CrossListener& listener) {
        // The new node is not entered in listener.nodes, so no other node sets it off. An end of
        // its own would still reach one: (99 * 7 + 3) % 59 = 47.
        nodes.push_back(Playing("n99", 4, 40, "CIRCLE"));
        nodes.back()->SetListener(&listener);
    });
    ReleaseAll(list, plain);
}

TEST_F(TickListTest, ANodeKeepsItsStateWhenItMovesToAnotherListOrOutOfOne) {
    sObjList first;
    first.push_back(Playing("p", 3, 20, "CIRCLE"));
    first.push_back(std::make_unique<sObj>());
    auto twin = Playing("p", 3, 20, "CIRCLE");
    for (int tick = 0; tick < 7; ++tick) {
        UpdateObjects(first, tick);
        twin->Update(tick);
    }
    sObjList second;
    // At this moment the node's timers still lie in a slot of the first list. The second list must
    // take them over in mid-count on its next update, before the first list has had a chance to
    // clear up.
    second.push_back(std::move(first[0]));
    // The move left a null pointer behind, which is taken out before the first list is updated
    // again.
    first.erase(first.begin());
    UpdateObjects(second, 7);
    twin->Update(7);
    EXPECT_TRUE(second[0]->TickInList());
    EXPECT_EQ(Snapshot(*second[0]), Snapshot(*twin));
    UpdateObjects(first, 8); // the list it left lets go of the slot
    EXPECT_EQ(first.Ticks().SlotCount(), 1u);
    // Taken out while the second list still holds its slot. The node gets its own state back in
    // that list's next update, and this does not count as a tick: the twin is not updated here and
    // must still match.
    std::unique_ptr<sObj> out = std::move(second[0]);
    second.clear();
    UpdateObjects(second, 8);
    EXPECT_FALSE(out->TickInList()) << "a list that no longer holds the node gives its state back";
    EXPECT_EQ(Snapshot(*out), Snapshot(*twin));
    // A list moved to another keeps its slots; a list destroyed gives the states back.
    sObjList moved;
    moved.push_back(std::move(out));
    UpdateObjects(moved, 8);
    twin->Update(8);
    // The slots go along with the list, so the next update continues the count instead of starting
    // over.
    sObjList taken = std::move(moved);
    UpdateObjects(taken, 9);
    twin->Update(9);
    EXPECT_EQ(Snapshot(*taken[0]), Snapshot(*twin));
    auto survivor = std::move(taken[0]);
    {
        sObjList scoped;
        scoped.push_back(std::move(survivor));
        UpdateObjects(scoped, 10);
        twin->Update(10);
        // The node leaves just before the list is destroyed, with no update in between. The
        // destructor has to hand the timers back to a node that is no longer in the list.
        survivor = std::move(scoped[0]);
    }
    EXPECT_FALSE(survivor->TickInList());
    EXPECT_EQ(Snapshot(*survivor), Snapshot(*twin));
}

TEST_F(TickListTest, ACopyOfANodeInAListTakesItsKeyframeState) {
    sObjList list;
    list.push_back(Playing("p", 4, 30, "PING_PONG"));
    for (int tick = 0; tick < 12; ++tick)
        UpdateObjects(list, tick);
    // Copied in mid-animation, while the original's timers lie in the list. The copy must take
    // their values but not the slot, or two nodes would count on the same lane.
    const sObj copy(*list[0]);
    EXPECT_FALSE(copy.TickInList());
    EXPECT_EQ(Snapshot(copy), Snapshot(*list[0]));
    // Assignment has to fetch the state from the list just as the copy constructor does.
    sObj assigned;
    assigned = *list[0];
    EXPECT_EQ(Snapshot(assigned), Snapshot(*list[0]));
}

// A hook that deletes nodes while the list updates: the node whose animation ended, or one
// further on. The walk must not reach a deleted node, and must update the rest.
class DeletingListener : public sListener {
public:
    // The list being updated; the erase below happens while UpdateObjects is still walking it.
    sObjList* list = nullptr;
    std::string victim;
    void OnAnimationEnd(std::string object, std::string /*animation*/) override {
        // An empty victim means the node that has just ended, so it is destroyed in its own
        // notification. The name is a copy and outlives the node.
        const std::string name = victim.empty() ? object : victim;
        for (auto it = list->begin(); it != list->end(); ++it) {
            if ((*it)->mName == name) {
                list->erase(it);
                // Returns at once, because the erase has made the iterator invalid.
                return;
            }
        }
    }
};

TEST_F(TickListTest, NodesDeletedByAHookDuringTheUpdateAreNotReachedAndTheRestGoOn) {
    for (const char* victim : {"", "later"}) {
        DeletingListener listener;
        sObjList list;
        listener.list = &list;
        listener.victim = victim;
        list.push_back(Playing("ends", 2, 100, "ONCE"));
        list.push_back(Playing("later", 3, 50, "CIRCLE"));
        list.push_back(CelSprite("cels", "RENDER_CIRCLE", true));
        // Only the first node reports its end, and it plays once, so exactly one node is deleted.
        list[0]->SetListener(&listener);
        // Runs by itself for the same 20 ticks. If the deletion made the walk skip the sprite once
        // or update it twice, their cels would differ.
        auto twin = CelSprite("cels", "RENDER_CIRCLE", true);
        for (int tick = 0; tick < 20; ++tick) {
            UpdateObjects(list, tick);
            twin->Update(tick);
        }
        ASSERT_EQ(list.size(), 2u) << victim;
        EXPECT_EQ(Snapshot(*list.back()), Snapshot(*twin)) << "the sprite after the deleted node updated every tick";
        list.back()->ReleaseImages();
        twin->ReleaseImages();
    }
}

// A hook that deletes one node when a given node's animation ends; it works on the tick list
// and on a plain list alike.
class EraserListener : public sListener {
public:
    // Held as a plain list, so that the same hook can erase from either kind and the two logs can
    // be compared.
    PlainList* nodes = nullptr;
    std::string ender;
    std::string victim;
    std::string log;
    void OnAnimationEnd(std::string object, std::string animation) override {
        log += object + "/" + animation + ";";
        // All nodes report here and are logged, but only the chosen one deletes.
        if (object != ender)
            return;
        const auto it = std::find_if(nodes->begin(), nodes->end(), [&](const auto& n) { return n->mName == victim; });
        if (it == nodes->end())
            return;
        (*it)->ReleaseImages();
        nodes->erase(it);
    }
};

// Ten nodes in groups of four, four and two: one ends and its hook deletes a node before it
// in its group, after it, itself, or one in another group. The plain walk goes by index, as
// the list goes on after a change: the node now after the place of the call comes next.
TEST_F(TickListTest, SlotsFreedMidGroupByAHookLeaveTheRestAsThePlainWalk) {
    struct Case {
        int ender;
        int victim;
    };
    // Nodes 0 to 3, 4 to 7 and 8 to 9 share groups. {5, 7} deletes the progress bar, which updates
    // itself, {6, 9} reaches into a later group, and {9, 8} stays in the part-filled last one.
    const Case cases[] = {{1, 0}, {1, 2}, {1, 1}, {2, 3}, {5, 4}, {5, 7}, {6, 9}, {9, 8}, {3, 0}};
    const auto build = [](PlainList& nodes, EraserListener& listener, const Case& c) {
        for (int i = 0; i < 10; ++i) {
            const std::string name = "n" + std::to_string(i);
            std::unique_ptr<sObj> node;
            // Tested first, so the node that ends is a plain one that plays once, even at 3, 6 and
            // 9, where a sprite would stand otherwise. The others get differing key counts and
            // rates: n5 has 3 keys at a rate of 65.
            if (i == c.ender)
                node = Playing(name, 3, 40, "ONCE");
            else if (i % 3 == 0)
                node = CelSprite(name, i % 2 == 0 ? "RENDER_CIRCLE" : "RENDER_PING_PONG", true);
            else if (i == 7)
                node = std::make_unique<sObjProgress>();
            else
                node = Playing(name, 2 + i % 4, 30 + 7 * i, i % 2 == 0 ? "CIRCLE" : "PING_PONG");
            node->mName = name;
            if (auto* bar = dynamic_cast<sObjProgress*>(node.get())) {
                bar->mSpeed = 0.01f;
                bar->SetValue(1.0f);
            }
            node->SetListener(&listener);
            nodes.push_back(std::move(node));
        }
        // Keeps the address of the caller's list, which therefore must not be moved while the hook
        // is in use.
        listener.nodes = &nodes;
        listener.ender = "n" + std::to_string(c.ender);
        listener.victim = "n" + std::to_string(c.victim);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n" << c.ender << " deletes n" << c.victim);
        sObjList list;
        PlainList plain;
        EraserListener listListener;
        EraserListener plainListener;
        build(list, listListener, c);
        build(plain, plainListener, c);
        for (int tick = 0; tick < 120; ++tick) {
            UpdateObjects(list, tick);
            // Goes by index and reads the size again each time, as a hook may erase during the
            // call. When n1 deletes n0, n2 moves to index 1 and the loop goes on at index 2 with
            // n3, so n2 misses this tick. The tick list has to leave out the same node.
            for (std::size_t i = 0; i < plain.size(); ++i)
                plain[i]->Update(tick);
            ASSERT_EQ(listListener.log, plainListener.log) << "tick " << tick;
            ASSERT_EQ(list.size(), plain.size()) << "tick " << tick;
            for (std::size_t i = 0; i < plain.size(); ++i)
                ASSERT_EQ(Snapshot(*list[i]), Snapshot(*plain[i])) << "tick " << tick;
        }
        // One node fewer shows that the deletion really took place. The slots must have shrunk
        // with the list and leave no gap for the deleted node.
        EXPECT_EQ(list.size(), 9u) << "the hook ran";
        EXPECT_EQ(list.Ticks().SlotCount(), 9u);
        ReleaseAll(list, plain);
    }
}

TEST_F(TickListTest, ATreeBuiltOnAnotherThreadUpdatesOnThisOne) {
    CrossListener listListener;
    CrossListener plainListener;
    sObjList list;
    PlainList plain;
    // Nodes may be built on a loading thread: nothing in their state or slots may depend on the
    // thread that made them.
    std::thread loader([&] { BuildMixedTree(list, listListener, 11); });
    // Joined before the second build, which also calls SetRandomSeed. The join also makes
    // everything the loader wrote visible to this thread.
    loader.join();
    BuildMixedTree(plain, plainListener, 11);
    CompareWalks(list, listListener, plain, plainListener, 100);
    ReleaseAll(list, plain);
}

} // namespace
} // namespace Orvel
