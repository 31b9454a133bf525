/*
 * Tests a door that customers pass from two queues, one entering and one leaving. The fixture
 * writes the door's settings to files and builds a door between two wing objects. Each test queues
 * customers, calls Update tick by tick and pops whoever has gone through. The checks follow the
 * door's state, the wing positions, who goes next and who may still join, also for a door saved in
 * mid-movement and read into a second scene. Time passes for the door only through Update, so the
 * tests can count exact ticks.
 */
#include "game/world/cEntrance.h"
#include "game/world/CharacterTypes.h"
#include "game/world/WorldSaveStream.h"
#include "game/world/cCustomer.h"
#include "game/world/cEntranceProto.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"

#include "game/world/WorldFixture.h"

#include <array>

namespace Orvel::Test {
namespace {

// A door at (500, 900) whose wings "left" and "right" stand at (480, 880) and (520, 880).
class EntranceTest : public WorldTest {
protected:
    // The files are written before the prototype and the door read them, and the wings stand in
    // place before OnSceneLoaded. Without wings the two objects still exist, but cafe.obj does not
    // name them.
    void Build(std::int32_t moveTime, bool wings) {
        Write("door.ini", "[main]\nmove_delta=40\nmove_time=" + std::to_string(moveTime) +
                              "\n[slot0]\nname=enter\nway0_x=0\nway0_y=50\n");
        Write("cafe.obj", wings ? "[door]\ntype=entrance\nsub_type=door\ndoor_left=left\ndoor_right=right\n"
                                : "[door]\ntype=entrance\nsub_type=door\n");
        AddProto<cEntranceProto>("door", "door.ini");
        mLeft = &Make<cObject>(cObject::kTypeBase, "", "left");
        mRight = &Make<cObject>(cObject::kTypeBase, "", "right");
        mLeft->SetPosition({480, 880});
        mRight->SetPosition({520, 880});
        mDoor = &Make<cEntrance>(cObject::kTypeEntrance, "door", "door");
        mDoor->ReadIni("cafe.obj", "door");
        mDoor->Init();
        mDoor->SetPosition({500, 900});
        mDoor->OnSceneLoaded();
    }
    // Ticks until the door reaches the state; the ticks taken, or -1.
    int TicksUntil(std::int32_t state) {
        // The tick comes before the check, so the least result is 1. The limit turns a stuck door
        // into -1, which matches no expected count, instead of an endless loop.
        for (int tick = 1; tick <= 1000; ++tick) {
            mDoor->Update();
            if (mDoor->GetDoorState() == state)
                return tick;
        }
        return -1;
    }

    cEntrance* mDoor = nullptr;
    cObject* mLeft = nullptr;
    cObject* mRight = nullptr;
    // The door hands customers back by address, so the tests tell them apart by pointer and they
    // must stay in place while queued.
    std::array<cCustomer, 4> mC;
};

TEST_F(EntranceTest, WingsSlideOpenInMoveTimeAndCloseWhenNobodyWaits) {
    Build(300, true);
    EXPECT_EQ(mDoor->GetLeftWing(), mLeft);
    EXPECT_NE(mDoor->FindSlot("enter"), nullptr);
    mDoor->AddEntering(mC[0]);
    // 30 ticks cover the move_time of 300, so one tick is worth 10. The wings are then the full
    // move_delta out: 480 - 40 = 440 and 520 + 40 = 560, with y unchanged.
    for (int tick = 0; tick < 30; ++tick)
        mDoor->Update();
    EXPECT_EQ(mDoor->GetDoorTime(), 300) << "fully open after 30 ticks";
    EXPECT_FLOAT_EQ(mLeft->GetPosition().x, 440.0f);
    EXPECT_FLOAT_EQ(mRight->GetPosition().x, 560.0f);
    EXPECT_FLOAT_EQ(mRight->GetPosition().y, 880.0f);
    // Being fully out and being open are separate steps: the 31st tick changes the state, the 32nd
    // makes the waiting customer the door's user.
    mDoor->Update();
    EXPECT_EQ(mDoor->GetDoorState(), cEntrance::kOpen);
    mDoor->Update();
    EXPECT_EQ(mDoor->GetDoorUser(), &mC[0]);
    // Popping clears the user at once, but the state changes only with the next Update.
    mDoor->PopEntering();
    EXPECT_EQ(mDoor->GetDoorUser(), nullptr);
    mDoor->Update();
    EXPECT_EQ(mDoor->GetDoorState(), cEntrance::kClosing);
    EXPECT_EQ(TicksUntil(cEntrance::kClosed), 30) << "closed 30 ticks after the lists emptied";
    EXPECT_FLOAT_EQ(mLeft->GetPosition().x, 480.0f);
}

TEST_F(EntranceTest, WithoutWingsOrMoveTimeTheDoorOpensAndClosesAtOnce) {
    struct Case {
        const char* name;
        std::int32_t moveTime;
        bool wings;
        // Ticks to kClosed once the customer is gone; a winged door needs one more even when
        // move_time is 0.
        int closeTicks;
    };
    const Case cases[] = {{"no wings", 300, false, 1}, {"move time 0", 0, true, 2}};
    for (const Case& c : cases) {
        // Each case builds the same names again, so the earlier objects and the "door" prototype
        // go first. Until Build sets them anew, mDoor, mLeft and mRight point to destroyed
        // objects.
        mScene.DestroyAllObjects();
        mData->GetCommonProtos().clear();
        Build(c.moveTime, c.wings);
        mDoor->AddLeaving(mC[1]);
        mDoor->Update();
        EXPECT_EQ(mDoor->GetDoorState(), cEntrance::kOpen) << c.name;
        if (c.wings) {
            EXPECT_FLOAT_EQ(mLeft->GetPosition().x, 440.0f) << c.name << ": fully open, no division by zero";
        }
        mDoor->Update();
        mDoor->PopLeaving();
        EXPECT_EQ(TicksUntil(cEntrance::kClosed), c.closeTicks) << c.name;
        if (c.wings) {
            EXPECT_FLOAT_EQ(mLeft->GetPosition().x, 480.0f) << c.name;
        }
    }
}

TEST_F(EntranceTest, ALoadedDoorMovesItsWingsAsTheSavedOneWould) {
    // Saved at every phase of the door: both doors then run side by side until closed.
    struct Case {
        const char* name;
        int ticksOpen;  // ticks with a customer waiting
        int ticksAfter; // ticks after it went through
        std::int32_t state;
    };
    // The counts follow from the move time of 300: 15 is halfway through opening, 32 is one past
    // the tick that sets kOpen, and 12 more stop within the 30 ticks of closing.
    const Case cases[] = {{"opening", 15, 0, cEntrance::kOpening},
                          {"open", 32, 0, cEntrance::kOpen},
                          {"closing", 32, 12, cEntrance::kClosing},
                          {"closed", 0, 0, cEntrance::kClosed}};
    RegisterCharacterTypes();
    for (const Case& c : cases) {
        mScene.DestroyAllObjects();
        mData->GetCommonProtos().clear();
        Build(300, true);
        if (c.ticksOpen > 0) {
            mDoor->AddEntering(mC[0]);
            for (int tick = 0; tick < c.ticksOpen; ++tick)
                mDoor->Update();
            // The list is emptied before saving, so the door refers to no customer that is absent
            // from the saved objects.
            mDoor->PopEntering();
        }
        for (int tick = 0; tick < c.ticksAfter; ++tick)
            mDoor->Update();
        ASSERT_EQ(mDoor->GetDoorState(), c.state) << c.name;

        cSaveWriter writer;
        // The wings are saved with the door, so the second scene gets a pair of its own to link
        // to.
        const std::vector<cObject*> objects{mLeft, mRight, mDoor};
        WriteWorldObjects(writer, objects);
        cScene other;
        other.SetLevel(&mLevel);
        cSaveReader reader(writer.GetWritten());
        ASSERT_TRUE(ReadWorldObjects(reader, other)) << c.name;
        auto* door = dynamic_cast<cEntrance*>(other.FindObject("door"));
        auto* left = dynamic_cast<cObject*>(other.FindObject("left"));
        auto* right = dynamic_cast<cObject*>(other.FindObject("right"));
        ASSERT_NE(door, nullptr) << c.name;
        // The links must lead to the loaded wings, not to those of the first scene. The offset is
        // compared before any tick, so a difference there comes from saving and loading alone.
        EXPECT_EQ(door->GetLeftWing(), left) << c.name;
        EXPECT_EQ(door->GetRightWing(), right) << c.name;
        EXPECT_FLOAT_EQ(door->GetWingOffset(), mDoor->GetWingOffset()) << c.name;
        // 80 ticks are enough for the longest case: from halfway open at most 15 to finish, two
        // for the changes to open and closing, then 30 to close, 47 in all. The loop ends at the
        // first failure, so a drift reports one tick rather than eighty.
        for (int tick = 1; tick <= 80 && !HasFailure(); ++tick) {
            mDoor->Update();
            door->Update();
            EXPECT_EQ(door->GetDoorState(), mDoor->GetDoorState()) << c.name << " tick " << tick;
            EXPECT_FLOAT_EQ(left->GetPosition().x, mLeft->GetPosition().x) << c.name << " tick " << tick;
            EXPECT_FLOAT_EQ(right->GetPosition().x, mRight->GetPosition().x) << c.name << " tick " << tick;
            // Each wing is move_delta x door time / move_time out from its home.
            const float out = 40.0f * static_cast<float>(door->GetDoorTime()) / 300.0f;
            // At door time 150 out is 40 x 150 / 300 = 20, so the wings stand at 460 and 540.
            // Measuring from the fixed homes also catches both doors being wrong in the same way.
            EXPECT_FLOAT_EQ(left->GetPosition().x, 480.0f - out) << c.name << " tick " << tick;
            EXPECT_FLOAT_EQ(right->GetPosition().x, 520.0f + out) << c.name << " tick " << tick;
        }
        EXPECT_EQ(door->GetDoorState(), cEntrance::kClosed) << c.name;
        EXPECT_FLOAT_EQ(left->GetPosition().x, 480.0f) << c.name << ": home again";
        EXPECT_FLOAT_EQ(right->GetPosition().x, 520.0f) << c.name << ": home again";
        EXPECT_FLOAT_EQ(right->GetPosition().y, 880.0f) << c.name;
        other.DestroyAllObjects();
    }
}

TEST_F(EntranceTest, LeavingCustomersGoFirst) {
    Build(300, false);
    mDoor->AddEntering(mC[0]);
    mDoor->AddLeaving(mC[1]);
    mDoor->AddLeaving(mC[2]);
    std::vector<cCustomer*> order;
    // A door without wings opens on its first tick, so 20 ticks are ample for three customers. If
    // one is never served, the loop still ends and the shorter order fails the comparison.
    for (int tick = 0; tick < 20 && order.size() < 3; ++tick) {
        mDoor->Update();
        cCustomer* user = mDoor->GetDoorUser();
        if (user == nullptr)
            continue;
        order.push_back(user);
        // Only mC[0] is entering, so the user itself tells which list to pop.
        if (user == &mC[0])
            mDoor->PopEntering();
        else
            mDoor->PopLeaving();
    }
    EXPECT_EQ(order, (std::vector<cCustomer*>{&mC[1], &mC[2], &mC[0]}));
}

TEST_F(EntranceTest, APairPassesTogetherAStrangerWaits) {
    Build(300, false);
    mC[0].SetSpawnInfo(0, 0, false);
    mC[1].SetSpawnInfo(1, 0, false);
    mC[0].SetPartner(&mC[1]);
    mC[1].SetPartner(&mC[0]);
    // No Update runs in this test, so the entering list changes only through the calls below.
    EXPECT_TRUE(mDoor->CanEnter(mC[2]));
    mDoor->AddEntering(mC[2]);
    EXPECT_TRUE(mDoor->CanEnter(mC[0])) << "one waits: room for one more";
    mDoor->AddEntering(mC[0]);
    EXPECT_FALSE(mDoor->CanEnter(mC[3])) << "two wait";
    EXPECT_TRUE(mDoor->CanEnter(mC[1])) << "the partner of the last one";
    // The list is now mC[2], mC[0], mC[1]: a partner may make it three, but that gives nobody else
    // room.
    mDoor->AddEntering(mC[1]);
    EXPECT_FALSE(mDoor->CanEnter(mC[3]));
    // Two pops leave mC[1] alone, which is below the limit of two again.
    mDoor->PopEntering();
    mDoor->PopEntering();
    EXPECT_TRUE(mDoor->CanEnter(mC[3])) << "the list shortened";
}

} // namespace
} // namespace Orvel::Test
