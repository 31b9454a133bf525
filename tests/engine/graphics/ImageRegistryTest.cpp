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

// A loading thread that keeps creating and deleting images while the main thread runs the
// passes (the thread sanitizer build checks this one for races). It leaves them empty: a
// thread filling an image owns its pixels until it hands the image over, so a pass racing
// with the fill is not part of the contract.
TEST(ImageRegistry, PassesRunWhileImagesComeAndGo) {
    PassHost host;
    std::atomic<bool> stop = false;
    std::atomic<int> made = 0;
    Platform::Thread loader = Platform::Thread::Start(
        [&] {
            while (!stop) {
                const auto image = std::make_unique<MemoryImage>(&host);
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
}

} // namespace
} // namespace Orvel::Test
