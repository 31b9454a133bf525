#pragma once

#include "engine/widgets/Widget.h"

namespace Orvel {

class CBaseMenu;

// A child widget that draws its owner's layout at its own place in the tree, so a screen's
// buttons can stand above another child of the screen.
class DummyWidget : public Widget {
public:
    void SetOwner(CBaseMenu* owner) { mOwner = owner; }
    void Draw(Graphics& g) override;

private:
    CBaseMenu* mOwner = nullptr;
};

} // namespace Orvel
