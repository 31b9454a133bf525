/*
 * Puts customers straight into a queue and checks the place and the point each one is told. A
 * place holds one customer or a pair, and its point is the front point of the customer's seat plus
 * one step for each place ahead, plus random noise. Removing customers closes empty places and
 * moves the others up. The noise uses the global gRandomSeed, so tests that depend on it set the
 * seed before adding.
 */
#include "game/world/cCustomerQueue.h"
#include "game/objects/GameRandom.h"
#include "game/world/cCustomer.h"

#include "game/world/LevelDataFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace Orvel::Test {
namespace {

// Customers out of any scene: a queue only stores them and tells them their places.
class CustomerQueueTest : public testing::Test {
protected:
    CustomerQueueTest() {
        // In order: front point of seat 0, front point of seat 1, step from place to place,
        // largest noise, and queue size. Without noise the points can be compared exactly.
        mQueue.SetLayout({100, 500}, {130, 500}, {-50, 0}, {0, 0}, 3);
        gRandomSeed = 1;
    }
    // c[0] and c[1] are a pair (seats 0 and 1); the others are single.
    void Pair() {
        mC[0].SetSpawnInfo(0, 0.0f, false);
        mC[1].SetSpawnInfo(1, 0.0f, false);
        mC[0].SetPartner(&mC[1]);
        mC[1].SetPartner(&mC[0]);
    }

    // Declared before the queue, so the queue, which refers to these customers, is destroyed
    // first.
    std::array<cCustomer, 5> mC;
    cCustomerQueue mQueue;
};

TEST_F(CustomerQueueTest, WithoutNoiseThePlacesFormAStraightLine) {
    for (cCustomer& c : mC)
        mQueue.Add(c);
    for (std::size_t i = 0; i < mC.size(); ++i) {
        EXPECT_FLOAT_EQ(mC[i].GetQueuePoint().x, 100.0f - 50.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(mC[i].GetQueuePoint().y, 500.0f) << i;
        EXPECT_EQ(mC[i].GetQueuePlaceIndex(), static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(mQueue.GetPlaces().size(), 5u) << "adding never checks the size: the exit queue takes everyone";
}

TEST_F(CustomerQueueTest, AFullQueueStillTakesThePartnerOfAQueuedCustomer) {
    Pair();
    mQueue.Add(mC[0]);
    mQueue.Add(mC[2]);
    mQueue.Add(mC[3]);
    // The limit is checked by CanJoin, not by Add. A partner needs no new place, so it may join
    // even when all three are taken.
    EXPECT_FALSE(mQueue.CanJoin(mC[4])) << "three places of three";
    EXPECT_TRUE(mQueue.CanJoin(mC[1]));
    mQueue.Add(mC[1]);
    EXPECT_EQ(mQueue.GetPlaces().size(), 3u) << "the partner shares the first place";
    EXPECT_FLOAT_EQ(mC[1].GetQueuePoint().x, 130.0f) << "on seat 1 of the front place";
    EXPECT_EQ(mC[1].GetQueuePlaceIndex(), 0);
}

TEST_F(CustomerQueueTest, ThePlaceClosesOnlyWhenBothSeatsAreEmpty) {
    Pair();
    mQueue.Add(mC[2]);
    mQueue.Add(mC[0]);
    mQueue.Add(mC[1]);
    // Added after the pair, which fills place 1 with two customers, so this one gets place 2 at x
    // 100 - 2 * 50 = 0.
    mQueue.Add(mC[3]);
    ASSERT_EQ(mC[3].GetQueuePlaceIndex(), 2);
    mQueue.Remove(mC[2]);
    EXPECT_EQ(mC[0].GetQueuePlaceIndex(), 0) << "everyone moved up";
    EXPECT_FLOAT_EQ(mC[1].GetQueuePoint().x, 130.0f);
    EXPECT_EQ(mC[3].GetQueuePlaceIndex(), 1);
    EXPECT_FLOAT_EQ(mC[3].GetQueuePoint().x, 50.0f);

    mQueue.Remove(mC[0]);
    EXPECT_EQ(mQueue.GetPlaces().size(), 2u) << "the partner still holds the place";
    EXPECT_EQ(mC[3].GetQueuePlaceIndex(), 1) << "nobody moves";
    mQueue.Remove(mC[1]);
    EXPECT_EQ(mQueue.GetPlaces().size(), 1u);
    EXPECT_EQ(mC[3].GetQueuePlaceIndex(), 0);
    EXPECT_FLOAT_EQ(mC[3].GetQueuePoint().x, 100.0f);
    // Removing a customer that was never added must change nothing.
    mQueue.Remove(mC[4]); // never queued
    EXPECT_EQ(mQueue.GetPlaces().size(), 1u);
}

TEST_F(CustomerQueueTest, NoiseComesFromTwoDrawsYThenX) {
    mQueue.SetLayout({100, 500}, {130, 500}, {-50, 0}, {6, 4}, 3);
    gRandomSeed = 12345;
    // The game's generator, written out: seed x 214013 + 2531011, the signed high half.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        // The signed high half lies between -32768 and 32767, so divided by 32768 it gives a
        // factor from -1 to just below 1.
        return static_cast<float>(static_cast<std::int32_t>(seed) >> 16);
    };
    mQueue.Add(mC[0]);
    mQueue.Add(mC[1]);
    for (std::size_t i = 0; i < 2; ++i) {
        // Both draws come from one sequence, so y must be taken first here too; swapped, each axis
        // would get the other's number.
        const float dy = 4.0f * next() / 32768.0f;
        const float dx = 6.0f * next() / 32768.0f;
        EXPECT_FLOAT_EQ(mC[i].GetQueuePoint().x, 100.0f - 50.0f * static_cast<float>(i) + dx) << i;
        EXPECT_FLOAT_EQ(mC[i].GetQueuePoint().y, 500.0f + dy) << i;
        EXPECT_LE(std::abs(dx), 6.0f);
    }
    // Equal seeds show that each customer used exactly two draws, which matters because other code
    // draws from the same sequence.
    EXPECT_EQ(static_cast<std::uint32_t>(gRandomSeed.load()), seed);
}

using CustomerQueueFile = DataFolderTest;

TEST_F(CustomerQueueFile, KeysOfItsSectionMissingOnesZero) {
    Write("data\\maps\\episode2.map", "[seat_queue]\npos0_x=520\npos0_y=930\npos1_x=560\nstep_x=-70\n"
                                      "queue_size=5\nnoise_x=6\n[exit_queue]\npos0_x=600\n");
    cCustomerQueue queue;
    // Missing keys such as pos1_y and noise_y read as 0, and the pos0_x=600 of the other section
    // must not be picked up. The second customer stands at 520 - 70 = 450, give or take the x
    // noise.
    queue.Read("data\\maps\\episode2.map", "seat_queue");
    EXPECT_EQ(queue.GetQueueSize(), 5);
    EXPECT_FLOAT_EQ(queue.GetFrontPoint(0).y, 930.0f);
    EXPECT_FLOAT_EQ(queue.GetFrontPoint(1).x, 560.0f);
    EXPECT_FLOAT_EQ(queue.GetFrontPoint(1).y, 0.0f);
    gRandomSeed = 7;
    cCustomer one;
    cCustomer two;
    queue.Add(one);
    queue.Add(two);
    EXPECT_NEAR(two.GetQueuePoint().x, 450.0f, 6.0f) << "one step of -70 and at most 6 of noise";
    EXPECT_FLOAT_EQ(two.GetQueuePoint().y, 930.0f) << "no y noise";
}

} // namespace
} // namespace Orvel::Test
