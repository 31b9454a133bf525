#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/crash/CrashWindowScene.h"

namespace Orvel::Platform {

// A window that shows crash window scenes and reports what the user does in them.
class CrashWindowView {
public:
    struct Event {
        enum class Kind { Button, Close, TextChanged };
        Kind kind = Kind::Close;
        std::int32_t id = 0;
        std::string text;
    };

    virtual ~CrashWindowView() = default;
    // False when no display can be opened.
    virtual bool Open() = 0;
    // Shows the scene: a new window when the class changes, else the same one redrawn.
    virtual void Show(const CrashWindowScene& scene) = 0;
    // The user's acts that arrive within the time.
    virtual std::vector<Event> WaitForEvents(std::int32_t milliseconds) = 0;
    // The "Connection Failed" box: true for Retry.
    virtual bool AskRetry(const std::string& text, const std::string& caption) = 0;
    // What the window shows, as a BMP file.
    virtual bool SaveScreenshot(const std::string& path) const = 0;

    // The SDL window.
    static std::unique_ptr<CrashWindowView> CreateSdl();
};

} // namespace Orvel::Platform
