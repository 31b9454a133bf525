#pragma once

#include "engine/widgets/ButtonWidget.h"

namespace Orvel {

// The button of the engine dialog: its looks are nine-slice boxes cut from one component
// image stretched to the button's size; without a component image it is a bevelled
// button.
class DialogButton : public ButtonWidget {
public:
    Image* mComponentImage; // not owned
    std::int32_t mPressOffsetX = 1;
    std::int32_t mPressOffsetY = 1;
    std::int32_t mDialogLabelOffsetX = 0;
    std::int32_t mDialogLabelOffsetY = 0;

    DialogButton(Image* componentImage, std::int32_t id, ButtonListener* listener);

    void Draw(Graphics& g) override;

private:
    void DrawLooks(Graphics& g, bool pressed);
};

} // namespace Orvel
