/*
 * Fills in a template with three equal value sets, so its particles keep one look until the caller
 * edits the sets; a further Init wipes such edits.
 */
#include "game/objects/cParticleTemplate.h"

void cParticleTemplate::Init(Orvel::Image* templateImage, std::uint16_t templateFlags, float templateDrag,
                             float templateSplit, const Orvel::FloatPoint& templateGravity,
                             std::int32_t templateCycles) {
    image = templateImage;
    flags = templateFlags;
    drag = templateDrag;
    split = templateSplit;
    gravity = templateGravity;
    cycles = templateCycles;
    for (ValueSet& set : sets)
        set = {1.0f, 0.0f, 255.0f, 255.0f, 255.0f, 255.0f};
}
