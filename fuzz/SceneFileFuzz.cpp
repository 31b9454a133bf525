/*
 * Runs the animation widget through a whole life on arbitrary scene bytes: load, start, 200
 * updates each followed by a draw on a 64 by 64 image, then stop and reset.
 */
#include <cstddef>
#include <cstdint>

#include "FuzzInputFile.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/AnimationWidget.h"

// A scene file, loaded into an animation widget, started, played for a while and drawn.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Orvel::Fuzz::InputFile input("scene.xml");
    if (!input.Write(data, size))
        return 0;
    Orvel::AnimationWidget widget{Orvel::SceneServices{}};
    widget.LoadScene(input.Path());
    widget.Root().StartAll();
    Orvel::Image screen;
    screen.mWidth = 64;
    screen.mHeight = 64;
    Orvel::Graphics graphics(&screen);
    for (int tick = 0; tick < 200; ++tick) {
        // Every fiftieth tick jumps 40 units at once, so steps that overshoot are tried too; the
        // run adds up to 196 + 4 * 40 = 356.
        widget.UpdateFraction(tick % 50 == 49 ? 40.0f : 1.0f);
        widget.Draw(graphics);
    }
    widget.Root().StopAll();
    widget.Root().ResetAll();
    return 0;
}
