/*
 * Keeps a fixed number of effects in one array and reuses their slots. Init sets the size, the
 * caller restarts the slot that FindFree returns, and Update, Draw and Bounds skip slots whose
 * active is 0. Init and Free end the use of pointers handed out before.
 */
#include "game/objects/cEffectPool.h"

#include "engine/graphics/Graphics.h"

#include <algorithm>

void cEffectPool::Init(std::int32_t count) {
    // A negative count gives an empty pool. Effects still running are replaced by new ones.
    mEffects.assign(static_cast<std::size_t>(std::max(count, 0)), cPoolEffect{});
}

void cEffectPool::Free() {
    mEffects.clear();
    mEffects.shrink_to_fit();
}

cPoolEffect* cEffectPool::FindFree() {
    // front() below needs at least one element, so callers get null from an empty pool.
    if (mEffects.empty())
        return nullptr;
    for (cPoolEffect& effect : mEffects) {
        if (effect.active == 0)
            return &effect;
    }
    return &mEffects.front();
}

void cEffectPool::Update() {
    for (cPoolEffect& effect : mEffects) {
        if (effect.active != 0)
            effect.Update();
    }
}

void cEffectPool::Draw(Orvel::Graphics& graphics) {
    graphics.SetColorizeImages(true);
    for (const cPoolEffect& effect : mEffects) {
        if (effect.active != 0)
            effect.Draw(graphics);
    }
    graphics.SetColorizeImages(false);
    graphics.SetDrawMode(Orvel::kDrawNormal);
}

Orvel::Rect cEffectPool::Bounds() const {
    Orvel::Rect bounds;
    for (const cPoolEffect& effect : mEffects) {
        if (effect.active != 0)
            bounds = bounds.Union(effect.Bounds());
    }
    return bounds;
}
