#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvel {

struct cAction;
class cTutorialMenuTarget;

// One game event offered to the tutorial: its code, three values whose meaning depends on the
// code, and what it is about (the wish for wish events, the menu dialog for the menu event).
struct cTutorialEvent {
    std::int32_t code = 0;
    std::int32_t p1 = 0;
    std::int32_t p2 = 0;
    std::int32_t p3 = 0;
    const cAction* wish = nullptr;
    cTutorialMenuTarget* menu = nullptr;
};

} // namespace Orvel
