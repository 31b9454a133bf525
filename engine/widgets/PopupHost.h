#pragma once

#include <string>

namespace Orvel {

// What system message boxes need of the application: the screen-saver error log, the
// preparation of a full-screen display for a system box and the recovery afterwards.
class PopupHost {
public:
    virtual ~PopupHost() = default;

    [[nodiscard]] virtual bool IsScreenSaverMode() const = 0;
    virtual void AppendScreensaverErrorLog(const std::string& text) = 0;
    virtual void PrepareForSystemPopup() = 0;
    virtual void RecoverFromSystemPopup() = 0;
    [[nodiscard]] virtual bool IsShuttingDown() const = 0;
    [[nodiscard]] virtual std::u16string GetLocalizedString(const std::string& id,
                                                            const std::u16string& fallback) const = 0;
};

} // namespace Orvel
