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
    const float* timers[4] = {c.wait, c.step, c.run, c.cel};
    for (int t = 0; t < 4; ++t) {
        state.duration[t] = timers[t][0];
        state.remaining[t] = timers[t][1];
        state.step[t] = 0.01f;
    }
    return state;
}

bool SameState(const sTickState& a, const sTickState& b) {
    return std::memcmp(a.duration, b.duration, sizeof a.duration) == 0 &&
           std::memcmp(a.remaining, b.remaining, sizeof a.remaining) == 0 &&
           std::memcmp(a.step, b.step, sizeof a.step) == 0 && a.keyframes == b.keyframes && a.cels == b.cels;
}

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
        sTickState fast = before;
        sTickState plain = before;
        EXPECT_EQ(sTickStep::Run(fast), c.ended) << c.what;
        EXPECT_EQ(sTickStep::RunPlain(plain), c.ended) << c.what;
        for (int t = 0; t < 4; ++t) {
            float expected = before.remaining[t];
            if ((c.counted & (1u << t)) != 0) {
                expected -= 0.01f;
                if (expected < 0.0f)
                    expected = 0.0f;
            }
            EXPECT_EQ(plain.remaining[t], expected) << c.what << ", timer " << t;
        }
        EXPECT_TRUE(SameState(fast, plain)) << c.what;
    }
}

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
    for (int round = 0; round < 20000; ++round) {
        sTickState state;
        for (int t = 0; t < 4; ++t) {
            state.duration[t] = values[random() % kValues];
            state.remaining[t] = values[random() % kValues];
            state.step[t] = random() % 4 == 0 ? values[random() % kValues] : 0.01f;
        }
        state.keyframes = (random() & 1) != 0;
        state.cels = (random() & 1) != 0;
        sTickState plain = state;
        const std::uint32_t fastEnded = sTickStep::Run(state);
        const std::uint32_t plainEnded = sTickStep::RunPlain(plain);
        ASSERT_EQ(fastEnded, plainEnded) << "round " << round;
        ASSERT_TRUE(SameState(state, plain)) << "round " << round;
    }
}

class TickListTest : public Orvel::Test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        AddResource("strip", "img\\16x8.png", false, 4, 2);
    }
};

// A node playing "a" from key 1 to key `keys` at `rate`, in `type` order.
std::unique_ptr<sObj> Playing(const std::string& name, int keys, int rate, const char* type) {
    auto node = std::make_unique<sObj>();
    node->mName = name;
    node->mQuad = FloatQuad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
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
    UpdateObjects(list, 0);
    for (const auto& node : list)
        EXPECT_TRUE(node->TickInList());
    EXPECT_EQ(list.Ticks().SlotCount(), 5u);
    EXPECT_EQ(list.Ticks().RunningCount(), 2u) << "the playing node and the progress bar";
    cels->StartCellAnimation();
    EXPECT_EQ(list.Ticks().RunningCount(), 3u);
    EXPECT_TRUE(cels->Tick().cels);
    int ticks = 0;
    while (once->IsPlaying() && ticks < 100) {
        UpdateObjects(list, ticks);
        ++ticks;
    }
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_FALSE(once->Tick().keyframes);
    EXPECT_EQ(list.Ticks().RunningCount(), 2u) << "the stopped animation left";
    cels->StopCellAnimation();
    EXPECT_EQ(list.Ticks().RunningCount(), 1u);
    once->PlayAnimation("a");
    EXPECT_EQ(list.Ticks().RunningCount(), 2u) << "playing again joins again";
    cels->ReleaseImages();
    cels->StartCellAnimation();
    EXPECT_FALSE(cels->Tick().cels) << "no image, no cel sequence";
}

// The node's state as an update leaves it, for comparing two walks.
std::string Snapshot(const sObj& node) {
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
    if (const auto* sprite = dynamic_cast<const sObjSprite*>(&node))
        out << " cel" << sprite->mCelColumn << "," << sprite->mCelRow << " r" << sprite->mRunning << " v"
            << sprite->mCelDirection;
    if (const auto* bar = dynamic_cast<const sObjProgress*>(&node))
        out << " shown" << bar->GetValue();
    return out.str();
}

// Ends of animations, in the order they come, and what they set off elsewhere in the tree:
// the node seven places on plays its animation again, or, for a sprite, starts its cels.
class CrossListener : public sListener {
public:
    std::vector<sObj*> nodes;
    std::string log;
    void OnAnimationEnd(std::string object, std::string animation) override {
        log += object + "/" + animation + ";";
        const auto index = static_cast<std::size_t>(std::stoi(object.substr(1)));
        sObj* other = nodes[(index * 7 + 3) % nodes.size()];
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
void BuildMixedTree(List& list, CrossListener& listener, std::uint32_t seed) {
    std::mt19937 random(seed);
    const char* const kTypes[] = {"ONCE", "CIRCLE", "PING_PONG"};
    const char* const kCelTypes[] = {"", "RENDER_CIRCLE", "RENDER_PING_PONG"};
    constexpr int kNodes = 60;
    SetRandomSeed(0);
    for (int i = 0; i < kNodes; ++i) {
        const std::string name = "n" + std::to_string(i);
        std::unique_ptr<sObj> node;
        const std::uint32_t kind = random() % 6;
        std::vector<sProperty> animation;
        if (kind == 1 || kind == 2 || kind == 5) {
            const int keys = 2 + static_cast<int>(random() % 5);
            animation = {{"_iAniKey_a", std::to_string(keys)},
                         {"_iAniRate_a", std::to_string(20 + random() % 60)},
                         {"_sAnimType_a", kTypes[random() % 3]},
                         {"_sAniKey_a_1", "t(0,0)"},
                         {"_sAniKey_a_" + std::to_string(1 + keys / 2), "r(1)c(100,50,25,200)"},
                         {"_sAniKey_a_" + std::to_string(keys), "t(" + std::to_string(random() % 40) + ",3)"}};
            if (random() % 3 == 0)
                animation.push_back({random() % 2 == 0 ? "_fTimeWait_a" : "_fTimeWaitRnd_a", "0.05"});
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
        node->mName = name;
        node->mQuad = FloatQuad{{{{0, 0}, {16, 0}, {16, 16}, {0, 16}}}};
        node->mProperties.insert(node->mProperties.end(), animation.begin(), animation.end());
        node->Init();
        node->SetListener(&listener);
        if (auto* bar = dynamic_cast<sObjProgress*>(node.get())) {
            bar->mSpeed = 0.01f;
            bar->SetValue(1.0f);
        }
        listener.nodes.push_back(node.get());
        list.push_back(std::move(node));
    }
    // Sound cues: an animation's end starts the cels of a sprite elsewhere in the tree.
    for (int i = 0; i < kNodes; ++i) {
        sObj* node = listener.nodes[static_cast<std::size_t>(i)];
        if (node->mAnimations.empty() || random() % 2 != 0)
            continue;
        sObj* target = listener.nodes[random() % kNodes];
        if (dynamic_cast<sObjSprite*>(target) != nullptr)
            (random() % 2 == 0 ? node->mAnimations[0].soundEnd : node->mAnimations[0].soundBegin) = target;
    }
}

// The plain walk: every node's own Update in list order, each node keeping its own state.
using PlainList = std::vector<std::unique_ptr<sObj>>;

void ReleaseAll(PlainList& list, PlainList& plain) {
    for (PlainList* nodes : {&list, &plain})
        for (const auto& node : *nodes)
            node->ReleaseImages();
}

void CompareWalks(sObjList& list, CrossListener& listListener, PlainList& plain, CrossListener& plainListener,
                  int ticks) {
    for (int tick = 0; tick < ticks; ++tick) {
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
        EXPECT_NE(listListener.log.find(';'), std::string::npos) << "the tree's animations end and set others off";
        ReleaseAll(list, plain);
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
        listener.nodes.erase(listener.nodes.begin() + 10);
    });
    // Moved: two nodes change places, and the last one moves to the front.
    change([](auto& nodes, CrossListener& listener) {
        std::swap(nodes[3], nodes[20]);
        std::swap(listener.nodes[3], listener.nodes[20]);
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
    second.push_back(std::move(first[0]));
    first.erase(first.begin());
    UpdateObjects(second, 7);
    twin->Update(7);
    EXPECT_TRUE(second[0]->TickInList());
    EXPECT_EQ(Snapshot(*second[0]), Snapshot(*twin));
    UpdateObjects(first, 8); // the list it left lets go of the slot
    EXPECT_EQ(first.Ticks().SlotCount(), 1u);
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
    const sObj copy(*list[0]);
    EXPECT_FALSE(copy.TickInList());
    EXPECT_EQ(Snapshot(copy), Snapshot(*list[0]));
    sObj assigned;
    assigned = *list[0];
    EXPECT_EQ(Snapshot(assigned), Snapshot(*list[0]));
}

// A hook that deletes nodes while the list updates: the node whose animation ended, or one
// further on. The walk must not reach a deleted node, and must update the rest.
class DeletingListener : public sListener {
public:
    sObjList* list = nullptr;
    std::string victim;
    void OnAnimationEnd(std::string object, std::string /*animation*/) override {
        const std::string name = victim.empty() ? object : victim;
        for (auto it = list->begin(); it != list->end(); ++it) {
            if ((*it)->mName == name) {
                list->erase(it);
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
        list[0]->SetListener(&listener);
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

TEST_F(TickListTest, ATreeBuiltOnAnotherThreadUpdatesOnThisOne) {
    CrossListener listListener;
    CrossListener plainListener;
    sObjList list;
    PlainList plain;
    std::thread loader([&] { BuildMixedTree(list, listListener, 11); });
    loader.join();
    BuildMixedTree(plain, plainListener, 11);
    CompareWalks(list, listListener, plain, plainListener, 100);
    ReleaseAll(list, plain);
}

} // namespace
} // namespace Orvel
