/*
 * Pins down how handles count references on a shared entry, and when the image behind it goes
 * away. Copies and assignments raise the entry's count and releases lower it; the drop to zero
 * only flags the host, and DeleteUnusedSharedImages does the deleting later. A handle can instead
 * point at an unshared image, which it deletes on release when mOwnsUnshared is set. The tests
 * read the handle's fields directly as well as through its getters.
 */
#include "engine/graphics/SharedImageHandle.h"

#include "engine/graphics/SharedImageEntry.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <thread>

namespace Orvel::Test {
namespace {

using Test::TestImageHost;

class SharedImageHandleTest : public ::testing::Test {
protected:
    TestImageHost mHost;
};

TEST_F(SharedImageHandleTest, CopyShowsAnOwnedUnsharedImageWithoutOwningIt) {
    SharedImageHandle owner;
    owner = new MemoryImage(&mHost);
    owner.mOwnsUnshared = true;
    MemoryImage* const image = owner.GetMemoryImage();
    {
        // The copy's destructor runs at the end of this scope, so the registration check after it
        // shows that a non-owning copy leaves the image alone.
        const SharedImageHandle copy(owner);
        EXPECT_EQ(copy.GetImage(), image);
        EXPECT_FALSE(copy.mOwnsUnshared);
    }
    EXPECT_TRUE(mHost.IsRegistered(image));
    // Assigning the same image again must not delete it.
    owner = image;
    EXPECT_TRUE(mHost.IsRegistered(image));
    owner.Release();
    EXPECT_FALSE(mHost.IsRegistered(image));
    // Release deletes the image but leaves the ownership flag as it was.
    EXPECT_TRUE(owner.mOwnsUnshared);
}

TEST_F(SharedImageHandleTest, GettersOfEntryAndUnsharedImage) {
    SharedImageHandle handle = mHost.AcquireSharedImage("a.png", "", nullptr);
    MemoryImage unshared(&mHost);
    EXPECT_EQ(handle.GetImage(), handle.GetDDImage());
    // Set directly, so the entry stays in place: GetImage and GetMemoryImage now prefer the
    // unshared image, while GetDDImage still answers from the entry.
    handle.mUnshared = &unshared;
    EXPECT_EQ(handle.GetImage(), &unshared);
    EXPECT_EQ(handle.GetMemoryImage(), &unshared);
    ASSERT_NE(handle.GetDDImage(), nullptr);
    EXPECT_EQ(handle.GetDDImage()->mName, "a.png");
    // The local image is destroyed before the handle, being declared after it, so the pointer is
    // cleared before it can dangle.
    handle.mUnshared = nullptr;

    const SharedImageHandle empty;
    EXPECT_EQ(empty.GetImage(), nullptr);
    EXPECT_EQ(empty.GetMemoryImage(), nullptr);
    EXPECT_EQ(empty.GetDDImage(), nullptr);
    SharedImageHandle fromNull;
    // The cast picks the entry overload, as a handle can be assigned a MemoryImage pointer too.
    fromNull = static_cast<SharedImageEntry*>(nullptr);
    EXPECT_EQ(fromNull.mEntry, nullptr);
}

TEST_F(SharedImageHandleTest, SelfAssignmentKeepsTheEntry) {
    SharedImageHandle handle = mHost.AcquireSharedImage("a.png", "", nullptr);
    SharedImageEntry* const entry = handle.mEntry;
    SharedImageHandle& alias = handle;
    handle = alias;
    EXPECT_EQ(handle.mEntry, entry);
    EXPECT_EQ(entry->mCount.load(), 1);
    mHost.DeleteUnusedSharedImages();
    EXPECT_EQ(mHost.CountSharedImages(), 1u);
    // Assigning the raw entry already held must neither add a second reference nor drop the only
    // one.
    handle = entry;
    EXPECT_EQ(entry->mCount.load(), 1);
}

TEST_F(SharedImageHandleTest, LastReleaseAsksForCleanUpWhichWaitsForTheUpdate) {
    SharedImageHandle first = mHost.AcquireSharedImage("a.png", "", nullptr);
    SharedImageHandle second(first);
    SharedImageHandle third;
    third = second;
    EXPECT_EQ(first.mEntry->mCount.load(), 3);
    MemoryImage* const image = first.GetDDImage();
    first.Release();
    second.Release();
    // Two of three references are gone, so the count is 1 and nothing is asked for yet.
    EXPECT_FALSE(mHost.IsSharedCleanupNeeded());
    third.Release();
    EXPECT_TRUE(mHost.IsSharedCleanupNeeded());
    // The image stays until the clean-up runs.
    EXPECT_TRUE(mHost.IsRegistered(image));
    mHost.DeleteUnusedSharedImages();
    EXPECT_FALSE(mHost.IsRegistered(image));
    EXPECT_FALSE(mHost.IsSharedCleanupNeeded());
    EXPECT_EQ(mHost.CountSharedImages(), 0u);
}

TEST_F(SharedImageHandleTest, AcquireFindsEntriesWhateverTheCase) {
    struct Case {
        const char* name;
        const char* variant;
        bool created;
    };
    const Case cases[] = {
        {"Images/Box.png", "", true},     {"IMAGES/box.PNG", "", false}, {"images/box.png", "red", true},
        {"images/box.png", "RED", false}, {"!placeholder", "", true},    {"missing.png", "", true},
        {"Missing.png", "", false},
    };
    mHost.mMissingFiles.insert("missing.png");
    std::vector<SharedImageHandle> handles;
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that never writes the flag fails
        // too.
        bool created = !c.created;
        handles.push_back(mHost.AcquireSharedImage(c.name, c.variant, &created));
        EXPECT_EQ(created, c.created) << c.name << " " << c.variant;
    }
    EXPECT_EQ(handles[0].mEntry, handles[1].mEntry);
    EXPECT_NE(handles[0].mEntry, handles[2].mEntry);
    // Rows 0 and 1 share this entry. The count of 2 also shows that handles moved about by the
    // growing vector leave no stray references.
    EXPECT_EQ(handles[0].mEntry->mCount.load(), 2);
    // Files are looked up with the name as given; "!" names never reach the files.
    EXPECT_EQ(mHost.mLoadedFiles, (std::vector<std::string>{"Images/Box.png", "images/box.png", "missing.png"}));
    EXPECT_NE(handles[4].GetDDImage(), nullptr);
    EXPECT_EQ(handles[5].GetDDImage(), nullptr);
    EXPECT_EQ(handles[6].mEntry, handles[5].mEntry);
}

TEST_F(SharedImageHandleTest, HandlesOnTwoThreadsNeverLoseAnImageInUse) {
    SharedImageHandle keeper = mHost.AcquireSharedImage("a.png", "", nullptr);
    SharedImageEntry* const entry = keeper.mEntry;
    auto churn = [&] {
        for (int i = 0; i < 20000; ++i) {
            SharedImageHandle copy(keeper);
            SharedImageHandle other;
            other = copy;
            other = copy;
        }
    };
    std::thread a(churn);
    std::thread b(churn);
    // The churning threads never bring the count to zero, because keeper holds one reference
    // throughout. The request is therefore raised by hand to run the clean-up against moving
    // counts.
    for (int i = 0; i < 2000; ++i) {
        mHost.MarkSharedCleanupNeeded();
        mHost.DeleteUnusedSharedImages();
    }
    a.join();
    b.join();
    EXPECT_EQ(entry->mCount.load(), 1);
    EXPECT_EQ(mHost.CountSharedImages(), 1u);
}

} // namespace
} // namespace Orvel::Test
