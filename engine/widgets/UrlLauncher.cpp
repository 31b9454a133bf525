/*
 * Hands a web address, given directly or held in a shortcut file, to the browser and then judges
 * from focus and elapsed time whether the browser came up. Start records the request before
 * checking it, so a refused address leaves a pending request as well. OnDeactivated and OnTimer
 * only read that state and return a verdict; the request stays pending until Finish is called.
 */
#include "engine/widgets/UrlLauncher.h"

#include "platform/Diagnostics.h"
#include "platform/RegularFile.h"
#include "platform/UrlOpener.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace Orvel {

namespace {

// Shortcut files are small; a larger file is not one.
inline constexpr std::size_t kLongestShortcutFile = 64 * 1024;

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The carriage return goes too, because lines are split at the newline alone and a file with CRLF
// endings would leave it on the address.
std::string_view TrimmedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    return line;
}

} // namespace

bool UrlLauncher::IsShortcutPath(std::string_view path) {
    return path.size() > 4 && EqualsNoCase(path.substr(path.size() - 4), ".url");
}

std::optional<std::string> UrlLauncher::ParseShortcut(std::string_view text) {
    // The address sits in the "[InternetShortcut]" section; a file without sections is
    // read whole.
    bool inShortcutSection = true;
    bool sawSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimmedLine(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.front() == '[') {
            sawSection = true;
            inShortcutSection = EqualsNoCase(line, "[InternetShortcut]");
            continue;
        }
        // An empty "URL=" is passed over and the search goes on. The key matches regardless of
        // case, but not with a blank before the equals sign.
        if ((inShortcutSection || !sawSection) && line.size() > 4 && EqualsNoCase(line.substr(0, 4), "URL=")) {
            return std::string(line.substr(4));
        }
    }
    return std::nullopt;
}

std::optional<std::string> UrlLauncher::ReadShortcutFile(const std::string& path) {
    std::string real = path;
    std::replace(real.begin(), real.end(), '\\', '/');
    const std::optional<std::string> text = Platform::ReadRegularFile(real, kLongestShortcutFile);
    if (!text) {
        return std::nullopt;
    }
    return ParseShortcut(*text);
}

bool UrlLauncher::Start(const std::string& url, bool shutDownAfter, std::uint32_t now) {
    mShutDownAfter = shutDownAfter;
    mPending = true;
    // The request is kept as it was asked for, a shortcut path included, since IsPending compares
    // against that and not against the address found inside.
    mUrl = url;
    mRequestTime = now;
    std::string target = url;
    if (IsShortcutPath(url)) {
        const std::optional<std::string> inFile = ReadShortcutFile(url);
        if (!inFile.has_value()) {
            return Platform::Diagnostics::Fail("OpenUrlInBrowser", "no URL= line readable in " + url);
        }
        target = *inFile;
    }
    // Checked after the shortcut is read, so an address from a file meets the same rule as a
    // direct one.
    if (!Platform::UrlOpener::IsOpenable(target)) {
        return Platform::Diagnostics::Fail("OpenUrlInBrowser", "only http and https addresses are opened: " + target);
    }
    if (!mOpener.Open(target)) {
        return Platform::Diagnostics::Fail("OpenUrlInBrowser", "the browser could not be started for " + target);
    }
    return true;
}

UrlLauncher::Outcome UrlLauncher::OnDeactivated() const {
    return mPending ? Outcome::kLaunched : Outcome::kNone;
}

UrlLauncher::Outcome UrlLauncher::OnTimer(std::uint32_t now, std::uint32_t timerResumeTick, bool active) const {
    // Unsigned subtraction stays right when the tick counter wraps: resumed at 0xFFFFFF00 and now
    // at 0x1400 gives 5376, which is past 5000.
    if (!mPending || now - timerResumeTick <= kSettleMs) {
        return Outcome::kNone;
    }
    // A request 9000 old counts as launched when the application is inactive, but stays undecided
    // while it is active until the age passes 12000.
    const std::uint32_t sinceRequest = now - mRequestTime;
    if (sinceRequest > kLaunchedAfterMs && !active) {
        return Outcome::kLaunched;
    }
    if (sinceRequest > kFailedAfterMs && active) {
        return Outcome::kFailed;
    }
    return Outcome::kNone;
}

} // namespace Orvel
