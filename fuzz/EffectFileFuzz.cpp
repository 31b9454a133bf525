#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/CEffect.h"
#include "game/objects/CParticleManager.h"

// An ".eff" effect file: read, started twice in a small pool, run and drawn for a while.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The pool outlives the effect, whose end frees what still runs from it.
    Orvel::CParticleManager manager;
    manager.Init(300, 8);
    Orvel::CEffect effect;
    if (!effect.ReadRecords(std::span<const std::uint8_t>(data, size)))
        return 0;
    effect.StartAt({32.0f, 32.0f}, manager);
    effect.StartAt({-5.0f, 70.0f}, manager);
    Orvel::Image screen;
    screen.mWidth = 64;
    screen.mHeight = 64;
    Orvel::Image picture;
    picture.mWidth = 8;
    picture.mHeight = 8;
    Orvel::Graphics graphics(&screen);
    for (int tick = 0; tick < 150; ++tick) {
        manager.Update();
        // The records name no loaded picture here: each particle is drawn with a stand-in.
        for (const Orvel::EffectParticle* particle = manager.Oldest(); particle != nullptr; particle = particle->next) {
            Orvel::EffectParticle drawn = *particle;
            drawn.image = &picture;
            Orvel::DrawEffectParticle(graphics, drawn);
        }
    }
    return 0;
}
