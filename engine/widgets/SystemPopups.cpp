/*
 * Shows system message boxes on behalf of the application, with the host preparing the display
 * before a box and recovering it afterwards. In screen-saver mode no box appears and the text goes
 * to the error log instead. The narrow versions convert UTF-8 and pass on to the wide ones.
 */
#include "engine/widgets/SystemPopups.h"

#include "engine/widgets/PopupHost.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Clipboard.h"
#include "platform/MessageBoxes.h"
#include "platform/TextConversion.h"

namespace Orvel {

int SystemPopups::ShowMessageBoxWide(const std::u16string& text, const std::u16string& title, std::uint32_t type) {
    if (mHost.IsScreenSaverMode()) {
        mHost.AppendScreensaverErrorLog(Platform::TextConversion::Utf16ToUtf8(text));
        // Callers get this fixed answer, since nobody was asked.
        return kScreenSaverAnswer;
    }
    mHost.PrepareForSystemPopup();
    const int answer = mBoxes.Show(text, title, type);
    mHost.RecoverFromSystemPopup();
    return answer;
}

int SystemPopups::ShowMessageBox(const std::string& text, const std::string& title, std::uint32_t type) {
    // Checked here as well as in the wide version, so the log receives the original text without a
    // round trip through UTF-16.
    if (mHost.IsScreenSaverMode()) {
        mHost.AppendScreensaverErrorLog(text);
        return kScreenSaverAnswer;
    }
    return ShowMessageBoxWide(Platform::TextConversion::Utf8ToUtf16(text), Platform::TextConversion::Utf8ToUtf16(title),
                              type);
}

void SystemPopups::ShowFatalErrorWide(const std::u16string& text) {
    if (mHost.IsScreenSaverMode()) {
        mHost.AppendScreensaverErrorLog(Platform::TextConversion::Utf16ToUtf8(text));
        return;
    }
    mHost.PrepareForSystemPopup();
    // During shutdown the box is left out, but preparation and recovery still run as a pair.
    if (!mHost.IsShuttingDown()) {
        const std::u16string title = mHost.GetLocalizedString("FATAL_ERROR", u"FATAL ERROR");
        (void)mBoxes.Show(text, title, Platform::MB_ICONERROR);
    }
    mHost.RecoverFromSystemPopup();
}

void SystemPopups::ShowFatalError(const std::string& text) {
    if (mHost.IsScreenSaverMode()) {
        mHost.AppendScreensaverErrorLog(text);
        return;
    }
    ShowFatalErrorWide(Platform::TextConversion::Utf8ToUtf16(text));
}

void SystemPopups::RecoverInput(WidgetManager& manager) {
    if (manager.mCaptureMask != 0) {
        manager.ReleaseHeldButtons();
    }
}

bool SystemPopups::PutTextOnClipboard(Platform::Clipboard& clipboard, const std::string& text, bool demoPlaying) {
    // False means the clipboard was left untouched while a demo plays.
    if (demoPlaying) {
        return false;
    }
    return clipboard.SetText(Platform::TextConversion::Utf8ToUtf16(text));
}

} // namespace Orvel
