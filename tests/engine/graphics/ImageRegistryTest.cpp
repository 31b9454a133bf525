#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace Orvel::Test {
namespace {

class PassHost : public ImageHost {
protected:
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string&) override { return nullptr; }
};

// Calls back whenever an all-image pass reaches it.
class VisitedImage : public MemoryImage {
public:
    VisitedImage(ImageHost* host, std::function<void()> onVisit) : MemoryImage(host), mOnVisit(std::move(onVisit)) {}
    void DropAllDerivedData() override { mOnVisit(); }
    void DropDisplayFormatTables() override { mOnVisit(); }
    void ReapplyStorageModes() override { mOnVisit(); }

private:
    std::function<void()> mOnVisit;
};

using Pass = void (ImageHost::*)();
constexpr std::array<Pass, 3> kPasses = {&ImageHost::DropAllImageDerivedData, &ImageHost::DropAllDisplayFormatTables,
                                         &ImageHost::ReapplyAllImageModes};

// Two images in one block, so that the registry (in address order) reaches `first` before
// `later`; `later` is ended by hand and its memory overwritten, as a freed block is reused.
struct TwoImages {
    TwoImages(ImageHost* host, std::function<void()> onVisit) : first(host, std::move(onVisit)) {
        later = new (storage.data()) MemoryImage(host);
    }
    void EndLater() {
        later->~MemoryImage();
        storage.fill(std::byte{0xFF});
    }

    VisitedImage first;
    alignas(MemoryImage) std::array<std::byte, sizeof(MemoryImage)> storage;
    MemoryImage* later = nullptr;
};

// When a pass reaches the first image, another thread deletes the image the pass reaches
// next, and is given time to: the pass must never reach the deleted image.
TEST(ImageRegistry, PassesNeverReachAnImageDeletedMeanwhile) {
    for (const Pass pass : kPasses) {
        PassHost host;
        std::atomic<bool> deleteNow = false;
        std::atomic<bool> deleted = false;
        TwoImages images(&host, [&] {
            deleteNow = true;
            // With the registry locked the deletion waits for the pass, so this times out.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (!deleted && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        });
        Platform::Thread loader = Platform::Thread::Start(
            [&] {
                while (!deleteNow)
                    std::this_thread::yield();
                images.EndLater();
                deleted = true;
            },
            "loader");
        (host.*pass)();
        loader.Join();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(host.CountRegisteredImages(), 1u);
    }
}

// A loading thread that keeps making, filling, handing over and deleting images while the
// main thread runs the passes (the thread sanitizer build checks this one for races): the
// fill belongs to the loading thread until the image is handed over.
TEST(ImageRegistry, PassesRunWhileImagesAreFilledAndHandedOver) {
    PassHost host;
    std::atomic<bool> stop = false;
    std::atomic<int> made = 0;
    Platform::Thread loader = Platform::Thread::Start(
        [&] {
            while (!stop) {
                auto image = std::make_unique<MemoryImage>(&host);
                image->InitEmpty(16, 8);
                std::uint32_t* const pixels = image->GetPixels();
                for (std::int32_t i = 0; i < image->PixelCount(); ++i)
                    pixels[i] = 0x80FF0000u + static_cast<std::uint32_t>(i);
                image->MarkPixelsChanged();
                static_cast<void>(image->GetNativeAlpha(ImageHost::GetSoftwareFormat()));
                image->HandOver();
                ++made;
            }
        },
        "loader");
    for (int round = 0; round < 300 || made.load() < 100; ++round) {
        for (const Pass pass : kPasses)
            (host.*pass)();
    }
    stop = true;
    loader.Join();
    EXPECT_EQ(host.CountRegisteredImages(), 0u);
    EXPECT_EQ(host.CountImagesAwaitingHandOver(), 0u);
}

// Counts the display-format passes that reach it.
class CountedImage : public MemoryImage {
public:
    explicit CountedImage(ImageHost* host) : MemoryImage(host) {}
    void DropAllDerivedData() override { ++dropped; }
    void DropDisplayFormatTables() override { ++dropped; }
    void ReapplyStorageModes() override { ++reapplied; }
    std::atomic<int> dropped = 0;
    std::atomic<int> reapplied = 0;
};

class TextureCountingHost : public PassHost {
public:
    void RemoveImageTextures(MemoryImage*) override { ++removed; }
    std::atomic<int> removed = 0;
};

// An image made off the host's thread stays out of the registry, and out of every pass, until
// it is handed over; a format pass it missed meanwhile runs on it once when it joins.
TEST(ImageRegistry, AnImageMadeOnAnotherThreadJoinsWhenHandedOver) {
    const struct {
        const char* name;
        bool passWhileAwaiting;
        int droppedAtHandOver;
    } cases[] = {
        {"no pass meanwhile", false, 0},
        {"a pass meanwhile", true, 1},
    };
    for (const auto& c : cases) {
        PassHost host;
        std::unique_ptr<CountedImage> image;
        Platform::Thread::Start([&] { image = std::make_unique<CountedImage>(&host); }, "loader").Join();
        EXPECT_FALSE(host.IsRegistered(image.get())) << c.name;
        EXPECT_EQ(host.CountImagesAwaitingHandOver(), 1u) << c.name;
        if (c.passWhileAwaiting) {
            for (const Pass pass : kPasses)
                (host.*pass)();
        }
        EXPECT_EQ(image->dropped, 0) << c.name;
        EXPECT_EQ(image->reapplied, 0) << c.name;
        image->HandOver();
        EXPECT_TRUE(host.IsRegistered(image.get())) << c.name;
        EXPECT_EQ(host.CountImagesAwaitingHandOver(), 0u) << c.name;
        EXPECT_EQ(image->dropped, c.droppedAtHandOver) << c.name;
        image->HandOver();
        EXPECT_EQ(image->dropped, c.droppedAtHandOver) << c.name;
        host.DropAllDisplayFormatTables();
        EXPECT_EQ(image->dropped, c.droppedAtHandOver + 1) << c.name;
    }
}

// A thread that ends hands over what it made and kept, and only that; an image deleted before
// it was handed over leaves nothing behind and still has its textures freed.
TEST(ImageRegistry, AThreadHandsOverOnlyItsOwnImages) {
    TextureCountingHost host;
    const auto mine = std::make_unique<MemoryImage>(&host);
    std::unique_ptr<MemoryImage> kept;
    std::unique_ptr<MemoryImage> other;
    // The other thread stays alive meanwhile: an ended thread's id may be given to the next.
    std::atomic<bool> otherMade = false;
    std::atomic<bool> otherMayEnd = false;
    Platform::Thread otherThread = Platform::Thread::Start(
        [&] {
            other = std::make_unique<MemoryImage>(&host);
            otherMade = true;
            while (!otherMayEnd)
                std::this_thread::yield();
        },
        "other");
    while (!otherMade)
        std::this_thread::yield();
    Platform::Thread::Start(
        [&] {
            kept = std::make_unique<MemoryImage>(&host);
            { const auto dropped = std::make_unique<MemoryImage>(&host); }
            host.HandOverImagesOfThisThread();
        },
        "loader")
        .Join();
    EXPECT_TRUE(host.IsRegistered(mine.get()));
    EXPECT_TRUE(host.IsRegistered(kept.get()));
    EXPECT_FALSE(host.IsRegistered(other.get()));
    EXPECT_EQ(host.CountRegisteredImages(), 2u);
    EXPECT_EQ(host.CountImagesAwaitingHandOver(), 1u);
    EXPECT_EQ(host.removed, 1);
    otherMayEnd = true;
    otherThread.Join();
    other.reset();
    EXPECT_EQ(host.CountImagesAwaitingHandOver(), 0u);
    EXPECT_EQ(host.removed, 2);
}

} // namespace
} // namespace Orvel::Test
