#pragma once

namespace Orvel {

// The engine's test application (the window, drawing, sound, dialog and display checks of
// the engine); the program's arguments, "--engine-test" among them. The process's exit code.
int RunEngineTest(int argc, char** argv);

} // namespace Orvel
