#pragma once

#include <cstdint>
#include <string>

namespace Orvel {

namespace Platform {
class Clipboard;
class MessageBoxes;
} // namespace Platform

class PopupHost;
class WidgetManager;

// The application's system message boxes, fatal-error boxes and clipboard text. In
// screen-saver mode no box appears: the text goes to the error log and the answer is OK.
// Narrow texts are UTF-8.
class SystemPopups {
public:
    static constexpr int kScreenSaverAnswer = 1; // IDOK

    SystemPopups(PopupHost& host, Platform::MessageBoxes& boxes) : mHost(host), mBoxes(boxes) {}

    int ShowMessageBoxWide(const std::u16string& text, const std::u16string& title, std::uint32_t type);
    int ShowMessageBox(const std::string& text, const std::string& title, std::uint32_t type);
    // Titled by the localisable "FATAL_ERROR"; nothing is shown while shutting down. The
    // program goes on: callers decide.
    void ShowFatalErrorWide(const std::u16string& text);
    void ShowFatalError(const std::string& text);

    // The manager's part of the recovery after a box: buttons it still thinks are held
    // are released (the box took their releases).
    static void RecoverInput(WidgetManager& manager);
    // The text is set once, as 16-bit text; nothing while a demo plays. False when the
    // clipboard refused it.
    [[nodiscard]] static bool PutTextOnClipboard(Platform::Clipboard& clipboard, const std::string& text,
                                                 bool demoPlaying);

private:
    PopupHost& mHost;
    Platform::MessageBoxes& mBoxes;
};

} // namespace Orvel
