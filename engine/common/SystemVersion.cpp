/*
 * Answers both questions with constants, without querying the system.
 */
#include "engine/common/SystemVersion.h"

namespace Orvel {

bool RunsOnWindows9x() {
    return false;
}

bool RunsOnVistaOrLater() {
    return true;
}

} // namespace Orvel
