// The program's entry point. "--engine-test" starts the engine's test application (see
// EngineTestApp.cpp); so does a start without it until the game's own start-up is in place.

#include "game/EngineTestApp.h"

int main(int argc, char** argv) {
    return Orvel::RunEngineTest(argc, argv);
}
