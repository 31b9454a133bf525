#pragma once

#include "game/objects/cPoolEffect.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Orvel {
class Graphics;
}

// A screen's fixed array of glow effects, updated and drawn every step.
class cEffectPool {
public:
    void Init(std::int32_t count);
    void Free();
    // The first inactive effect; the first of the array when all run (the caller restarts it).
    cPoolEffect* FindFree();
    void Update();
    void Draw(Orvel::Graphics& graphics);
    // What Draw can change now: the union of the running effects' bounds.
    Orvel::Rect Bounds() const;

    std::span<cPoolEffect> Effects() { return mEffects; }

private:
    std::vector<cPoolEffect> mEffects;
};
