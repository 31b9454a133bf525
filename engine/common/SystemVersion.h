#pragma once

namespace Orvel {

// Questions the engine asks about the operating system it runs on. On Linux the answers
// are fixed: no 9x-family system (wide text everywhere), and a modern one (per-user
// application-data folder).
bool RunsOnWindows9x();
bool RunsOnVistaOrLater();

} // namespace Orvel
