/*
 * Checks what a second acquirer gets when the first load of an image is still running, and what is
 * left after a load that throws. The gated host stops the first load inside CreateSharedImage
 * until the test opens the gate. Meanwhile a second thread asks for the same name in other letter
 * case, and must end up with the same entry without loading again, whether or not the file exists.
 */
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/SharedImageEntry.h"
#include "engine/graphics/SharedImageHandle.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace Orvel::Test {
namespace {

// Loads shared images only when the test opens the gate, so a second thread can ask for
// an entry while its first acquirer is still loading it.
class GatedImageHost : public TestImageHost {
public:
    std::promise<void> mLoadStarted;
    std::shared_future<void> mGate;
    std::atomic<std::int32_t> mLoads{0};

protected:
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string& name) override {
        ++mLoads;
        // Announced before waiting, or the test would never learn that the load is under way. A
        // promise can be set only once, so a second load would throw here.
        mLoadStarted.set_value();
        mGate.wait();
        return TestImageHost::CreateSharedImage(name);
    }
};

struct LoadCase {
    const char* name;
    bool fileMissing;
};

class SharedImageLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SharedImageLoadTest, SecondAcquirerWaitsForTheFirstLoadAndGetsItsResult) {
    GatedImageHost host;
    std::promise<void> gate;
    host.mGate = gate.get_future().share();
    if (GetParam().fileMissing) {
        host.mMissingFiles.insert("a.png");
    }

    std::future<SharedImageHandle> first =
        std::async(std::launch::async, [&host] { return host.AcquireSharedImage("a.png", "", nullptr); });
    // Only once the first load is inside the gate does the second thread start, which fixes who
    // creates the entry.
    host.mLoadStarted.get_future().wait();

    std::atomic<bool> secondReturned{false};
    bool secondCreated = true;
    std::future<SharedImageHandle> second = std::async(std::launch::async, [&] {
        SharedImageHandle handle = host.AcquireSharedImage("A.PNG", "", &secondCreated);
        secondReturned = true;
        return handle;
    });
    // The second acquirer must still be waiting while the first one loads.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Failing here must not end the test: with the gate still shut, the destructors of the async
    // futures would block.
    EXPECT_FALSE(secondReturned.load());

    gate.set_value();
    const SharedImageHandle a = first.get();
    const SharedImageHandle b = second.get();

    EXPECT_FALSE(secondCreated);
    EXPECT_EQ(host.mLoads.load(), 1);
    EXPECT_EQ(a.mEntry, b.mEntry);
    EXPECT_EQ(a.GetMemoryImage(), b.GetMemoryImage());
    // A missing file still gives both acquirers one shared entry, only without an image.
    EXPECT_EQ(b.GetMemoryImage() == nullptr, GetParam().fileMissing);
    EXPECT_FALSE(b.mEntry->mLoading.load());
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Loads, SharedImageLoadTest,
                         ::testing::Values(LoadCase{"Loaded", false}, LoadCase{"Missing", true}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

class ThrowingImageHost : public TestImageHost {
protected:
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string&) override {
        throw std::runtime_error("no memory");
    }
};

TEST(SharedImageLoadFailureTest, ALoadThatThrowsLeavesTheEntryUsableForLaterAcquirers) {
    ThrowingImageHost host;
    EXPECT_THROW(static_cast<void>(host.AcquireSharedImage("b.png", "", nullptr)), std::runtime_error);
    bool created = true;
    const SharedImageHandle again = host.AcquireSharedImage("b.png", "", &created);
    // The entry outlived the exception, so this call finds it and returns without an image;
    // another load attempt would have thrown again.
    EXPECT_FALSE(created);
    EXPECT_EQ(again.GetMemoryImage(), nullptr);
}

} // namespace
} // namespace Orvel::Test
