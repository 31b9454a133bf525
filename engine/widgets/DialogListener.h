#pragma once

#include <cstdint>

namespace Orvel {

// Told by engine dialogs about presses and clicks of their buttons (ids 1000 and 1001).
class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void OnDialogButtonDown(std::int32_t dialogId, std::int32_t buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
    virtual void OnDialogButtonClicked(std::int32_t dialogId, std::int32_t buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
};

} // namespace Orvel
