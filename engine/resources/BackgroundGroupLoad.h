#pragma once

#include "engine/resources/ResourceManager.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace Orvel {

class ImageHost;

namespace Platform {
class MainThreadCalls;
}

// Loads a group of the manager while the thread that starts it goes on with other work: the
// image fonts at the head of the group (read from their own files, needing no other record) on
// worker threads; Finish loads the rest in the group's order once they are done, so the group
// ends as LoadGroup would leave it. Workers stop taking fonts after the first failure.
//
// A worker's message box goes to the main thread: Finish and the destructor run those calls
// while they wait, so a damaged file reports and does not hang the start. The starter must not
// wait on anything a worker holds before it calls Finish.
class BackgroundGroupLoad {
public:
    // Starts up to threads workers (none for a group without such fonts). The manager, the
    // host and the calls must outlive this object.
    BackgroundGroupLoad(ResourceManager& manager, ImageHost& images, Platform::MainThreadCalls& calls,
                        std::string group, std::size_t threads);
    BackgroundGroupLoad(const BackgroundGroupLoad&) = delete;
    BackgroundGroupLoad& operator=(const BackgroundGroupLoad&) = delete;
    // Waits for the workers as Finish does, without loading the rest.
    ~BackgroundGroupLoad();

    // Waits for the workers, then loads what they left on this thread. True when the whole
    // group loaded; else the manager holds the error.
    [[nodiscard]] bool Finish();
    // Only waits for the workers (the fonts they did not take stay unloaded).
    void WaitForWorkers();

    [[nodiscard]] std::size_t WorkerCount() const { return mWorkers.size(); }

private:
    void TakeFonts();

    ResourceManager& mManager;
    ImageHost& mImages;
    Platform::MainThreadCalls& mCalls;
    std::string mGroup;
    std::vector<ResourceManager::FontRes*> mFonts; // the group's head of image fonts
    std::atomic<std::size_t> mNext{0};
    std::atomic<std::size_t> mRunning{0};
    std::vector<Platform::Thread> mWorkers;
};

} // namespace Orvel
