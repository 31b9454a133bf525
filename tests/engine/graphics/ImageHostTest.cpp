/*
 * Checks which host an image joins when it is built without an owner, and that the tie lasts
 * exactly as long as the image.
 */
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvel::Test {
namespace {

TEST(ImageHostProcessTest, ImagesMadeWithoutOwnerBelongToTheProcessHostWhileItLives) {
    // The process host is global, so one left set by an earlier test would give the orphan below
    // an owner.
    ASSERT_EQ(ImageHost::GetProcessHost(), nullptr);
    {
        const MemoryImage orphan;
        EXPECT_EQ(orphan.mOwnerApp, nullptr);
    }
    auto host = std::make_unique<TestImageHost>();
    ImageHost::SetProcessHost(host.get());
    {
        const MemoryImage image;
        EXPECT_EQ(image.mOwnerApp, host.get());
        EXPECT_TRUE(host->IsRegistered(&image));
        EXPECT_EQ(host->CountRegisteredImages(), 1u);
    }
    // The inner scope has ended, and the image's end must take it out of the registry.
    EXPECT_EQ(host->CountRegisteredImages(), 0u);

    // Another host's end leaves the process host alone; its own end clears it.
    { const TestImageHost other; }
    EXPECT_EQ(ImageHost::GetProcessHost(), host.get());
    host.reset();
    EXPECT_EQ(ImageHost::GetProcessHost(), nullptr);
    const MemoryImage after;
    EXPECT_EQ(after.mOwnerApp, nullptr);
}

} // namespace
} // namespace Orvel::Test
