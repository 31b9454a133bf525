#pragma once

#include "engine/widgets/DialogRegistry.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Orvel::Test {

// An application stand-in for widget tests: records cursor requests and hook calls, runs
// a scripted loop step, and keeps the deferred deletions as the application does (by
// loop nesting depth) so tests can run deletion passes.
class FakeWidgetHost : public WidgetHost {
public:
    struct QueuedDeletion {
        std::int32_t mDepth;
        Widget* mWidget;
    };

    std::vector<std::int32_t> mCursorKinds;
    bool m3DMode = false;
    std::int32_t mAppWidth = 800;
    std::int32_t mAppHeight = 600;
    std::int32_t mModalOpened = 0;
    std::int32_t mModalClosed = 0;
    std::int32_t mLoopDepth = 0;
    std::vector<QueuedDeletion> mDeletions;
    std::vector<Widget*> mDeleted; // addresses only; never dereferenced
    DialogRegistry* mRegistry = nullptr;
    // One loop step; the default ends the loop.
    std::function<bool(bool*)> mLoopStep = [](bool*) { return false; };

    ~FakeWidgetHost() override {
        for (const QueuedDeletion& entry : mDeletions) {
            delete entry.mWidget;
        }
    }

    void SetCursorKind(std::int32_t kind) override { mCursorKinds.push_back(kind); }
    bool Is3DModeOn() const override { return m3DMode; }
    bool RunLoopStep(bool* updated) override {
        ++mLoopDepth;
        const bool result = mLoopStep(updated);
        --mLoopDepth;
        return result;
    }
    void QueueWidgetDeletion(Widget* widget) override { mDeletions.push_back({mLoopDepth, widget}); }
    bool CloseDialogById(std::int32_t id) override {
        return mRegistry != nullptr && mRegistry->RemoveDialogById(id, true, true);
    }
    void OnModalDialogOpened() override { ++mModalOpened; }
    void OnModalDialogClosed() override { ++mModalClosed; }
    std::int32_t GetAppWidth() const override { return mAppWidth; }
    std::int32_t GetAppHeight() const override { return mAppHeight; }

    // The application's deletion pass at the current depth: entries queued at this depth
    // or deeper are deleted.
    void ProcessDeletions() {
        std::vector<QueuedDeletion> kept;
        for (const QueuedDeletion& entry : mDeletions) {
            if (entry.mDepth < mLoopDepth) {
                kept.push_back(entry);
            } else {
                mDeleted.push_back(entry.mWidget);
                delete entry.mWidget;
            }
        }
        mDeletions = kept;
    }
    [[nodiscard]] bool IsQueued(const Widget* widget) const {
        for (const QueuedDeletion& entry : mDeletions) {
            if (entry.mWidget == widget) {
                return true;
            }
        }
        return false;
    }
};

} // namespace Orvel::Test
