#pragma once

#include "game/services/CBaseDialog.h"

namespace Orvel {

// Dialogs that only show their layout and close on any of its buttons, giving the keyboard
// focus back to the dialog that opened them.
using CDialogEmpty = CBaseDialog;
using CDialogDublicate = CBaseDialog;
using CDialogCredits = CBaseDialog;
using cDialogForceFullScreen = CBaseDialog;
using cDialogLowRating = CBaseDialog;

} // namespace Orvel
