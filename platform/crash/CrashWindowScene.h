#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel::Platform {

// One control of a crash window, as the window logic wants it shown. Texts are UTF-8.
struct CrashWindowControl {
    enum class Kind { Text, TextBox, Button };
    Kind kind = Kind::Text;
    std::int32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string text;
    bool enabled = true;
    bool defaultButton = false;
    bool bold = false;
    bool small = false;     // the small font (buttons of the progress window)
    bool monospace = false; // report and user text
    bool border = false;
    bool scrollBar = false;
    bool editable = false;
};

// A whole crash window: its class, title, place and client size, its controls, and the
// "Connection Failed" box when it is up.
struct CrashWindowScene {
    std::string className;
    std::string title;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    std::vector<CrashWindowControl> controls;
    bool retryBoxOpen = false;
    std::string retryText;
    std::string retryCaption;
};

} // namespace Orvel::Platform
