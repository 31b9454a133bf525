/*
 * Checks that deferred deletion goes by nesting depth: a pass frees what was queued at its depth
 * or deeper, in queue order, and leaves shallower objects alive.
 */
#include "engine/app/DeferredDeletions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// The destructor writes the name to a vector the test owns, so the order of deletion can be read
// afterwards; that vector must outlive the list.
struct Tracked {
    std::vector<std::string>* deleted;
    std::string name;
    ~Tracked() { deleted->push_back(name); }
};

TEST(DeferredDeletionsTest, ObjectsQueuedInANestedStepWaitForAPassAtTheirDepth) {
    std::vector<std::string> deleted;
    DeferredDeletions<Tracked> list;
    list.Queue(1, new Tracked{&deleted, "outer"});
    list.Queue(2, new Tracked{&deleted, "modal"});
    list.Queue(3, new Tracked{&deleted, "deeper"});

    list.Process(2); // the modal loop's step
    EXPECT_EQ(deleted, (std::vector<std::string>{"modal", "deeper"}));
    EXPECT_EQ(list.Size(), 1u) << "the outer step still runs and may use its widget";

    list.Process(0); // after the loop: everything left
    EXPECT_EQ(deleted, (std::vector<std::string>{"modal", "deeper", "outer"}));
    EXPECT_EQ(list.Size(), 0u);
}

} // namespace
} // namespace Orvel::Test
