/*
 * Holds one string in memory under a mutex and copies it in and out, so text already fetched does
 * not change when another is set.
 */
#pragma once

#include <mutex>

#include "platform/Clipboard.h"

namespace Orvel::Platform {

// A clipboard of the process's own.
class HeadlessClipboard final : public Clipboard {
public:
    std::u16string GetText() const override {
        const std::lock_guard lock(mMutex);
        return mText;
    }
    bool SetText(const std::u16string& text) override {
        const std::lock_guard lock(mMutex);
        mText = text;
        return true;
    }

private:
    mutable std::mutex mMutex;
    std::u16string mText;
};

} // namespace Orvel::Platform
