#include "game/app/DummyWidget.h"

#include "game/services/CBaseMenu.h"

namespace Orvel {

void DummyWidget::Draw(Graphics& g) {
    // The owner's own draw may be empty: its layout is drawn here instead.
    if (mOwner != nullptr)
        mOwner->CBaseMenu::Draw(g);
}

} // namespace Orvel
