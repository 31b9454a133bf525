/*
 * Parses the input once into a single animation, then plays a copy of it on a fresh square node
 * for each of three modes, updating and drawing 300 ticks onto a 64 by 64 image.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/AnimationFiles.h"
#include "game/objects/sObj.h"
#include "game/objects/sTextLines.h"

// An "*.atxt" animation file, loaded into a node and played for a while in every mode.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sAnimation animation;
    animation.name = "fuzz";
    ApplyAnimationLines(animation, SplitLines(std::span<const std::uint8_t>(data, size)));
    Orvel::Image screen;
    screen.mWidth = 64;
    screen.mHeight = 64;
    Orvel::Graphics graphics(&screen);
    for (std::int32_t mode = 1; mode <= 3; ++mode) {
        sObj node;
        node.mQuad = Orvel::FloatQuad{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
        node.mAnimations.push_back(animation);
        node.UpdateCenter();
        // The quad was assigned directly, so the saved one is set to match before playback starts.
        node.mSavedQuad = node.mQuad;
        // Playback selects by name, so this repeats the animation's name.
        node.PlayAnimationMode("fuzz", mode);
        for (int tick = 0; tick < 300; ++tick) {
            node.Update(tick);
            node.Draw(graphics);
        }
        node.FinishAnimation();
        node.ShowFirstKey("fuzz");
    }
    return 0;
}
