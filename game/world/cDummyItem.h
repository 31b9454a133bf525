#pragma once

#include "game/world/cItem.h"

namespace Orvel {

// An invisible item that only provides places (walk places, standing places) through its slots.
class cDummyItem : public cItem {
public:
    void LoadAnimation(const std::string&, const std::string&) override {}
};

} // namespace Orvel
