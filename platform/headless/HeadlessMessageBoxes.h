#pragma once

#include <deque>
#include <mutex>
#include <ostream>
#include <vector>

#include "platform/MessageBoxes.h"

namespace Orvel::Platform {

// Message boxes without a display: every box is logged and answered from a script the
// test fills; with the script empty a box gets its first button (the default of the
// real box). Safe from any thread.
class HeadlessMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        std::u16string text;
        std::u16string title;
        std::uint32_t type = 0;
        int answer = 0;
    };

    // Each box is also written to the stream given, when there is one.
    explicit HeadlessMessageBoxes(std::ostream* log = nullptr) : mLog(log) {}

    int Show(const std::u16string& text, const std::u16string& title, std::uint32_t type) override;

    void ScriptAnswer(int answer);
    std::vector<Shown> Log() const;

private:
    std::ostream* mLog;
    mutable std::mutex mMutex;
    std::deque<int> mAnswers;
    std::vector<Shown> mShown;
};

} // namespace Orvel::Platform
