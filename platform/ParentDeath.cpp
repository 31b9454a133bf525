#include "platform/ParentDeath.h"

#include "platform/Diagnostics.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#if defined(__linux__)
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace Orvel::Platform {

bool ParentDeath::EndWithParent() {
#if defined(__linux__)
    const pid_t parent = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        Diagnostics::Fail("prctl PR_SET_PDEATHSIG", std::strerror(errno));
        return false;
    }
    // The parent may have gone between the two calls: this process was handed to another one.
    if (getppid() != parent)
        raise(SIGKILL);
    return true;
#else
    Diagnostics::Fail("ParentDeath::EndWithParent", "no parent-death signal on this system");
    return false;
#endif
}

} // namespace Orvel::Platform
