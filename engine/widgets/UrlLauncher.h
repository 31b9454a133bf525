#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel {

namespace Platform {
class UrlOpener;
}

// Hands web addresses to the browser and watches whether it took over: the application
// losing the focus soon after counts as launched, staying in front for long as failed.
// Only http and https addresses are opened; an Internet shortcut file (".url") is read
// and the address on its "URL=" line opened the same way.
class UrlLauncher {
public:
    enum class Outcome { kNone, kLaunched, kFailed };

    static constexpr std::uint32_t kSettleMs = 5000;
    static constexpr std::uint32_t kLaunchedAfterMs = 8000;
    static constexpr std::uint32_t kFailedAfterMs = 12000;

    explicit UrlLauncher(const Platform::UrlOpener& opener) : mOpener(opener) {}

    // True when the request is the URL already pending.
    [[nodiscard]] bool IsPending(std::string_view url) const { return mPending && mUrl == url; }
    [[nodiscard]] bool IsPending() const { return mPending; }
    [[nodiscard]] bool ShutDownAfter() const { return mShutDownAfter; }
    [[nodiscard]] const std::string& Url() const { return mUrl; }

    // Records the request (pending from now) and hands the address over; false when it
    // was refused or could not be handed over (the caller reports the failure).
    [[nodiscard]] bool Start(const std::string& url, bool shutDownAfter, std::uint32_t now);
    // Launched or failed: the request is over.
    void Finish() { mPending = false; }

    // The application was deactivated: a pending request counts as launched.
    [[nodiscard]] Outcome OnDeactivated() const;
    // The periodic timer, which last resumed after a stall at timerResumeTick: decides a pending
    // request once the timer ran steadily for a while.
    [[nodiscard]] Outcome OnTimer(std::uint32_t now, std::uint32_t timerResumeTick, bool active) const;

    // The address an Internet shortcut file holds on its "URL=" line, none when the file
    // cannot be read or holds none.
    [[nodiscard]] static std::optional<std::string> ReadShortcutFile(const std::string& path);
    // The text of such a file.
    [[nodiscard]] static std::optional<std::string> ParseShortcut(std::string_view text);
    [[nodiscard]] static bool IsShortcutPath(std::string_view path);

private:
    const Platform::UrlOpener& mOpener;
    bool mPending = false;
    bool mShutDownAfter = false;
    std::string mUrl;
    std::uint32_t mRequestTime = 0;
};

} // namespace Orvel
