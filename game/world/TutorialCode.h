#pragma once

#include <cstdint>

namespace Orvel {

// The game events offered to the tutorial (the first argument of TriggerTutorial); the tutorial's
// steps wait for them. The minigame dialogs raise their own codes, 4 to 17, on opening.
enum TutorialCode : std::int32_t {
    kTutorialNextPressed = 0,
    kTutorialStartDialogOpened = 1,
    kTutorialLevelStarted = 2,
    kTutorialShopOpened = 3,
    kTutorialReaction = 18,        // a: above 0 good (2 very happy), 0 neutral, below 0 bad (-2 leaving)
    kTutorialWishShown = 19,       // a: the order
    kTutorialWishUnqueueable = 20, // a: the order
    kTutorialWishQueued = 21,      // a: the order
    kTutorialWishDone = 22,        // a: the order
    kTutorialWishItemDone = 23,    // a: the order
    kTutorialDanceStarted = 24,    // a, b: the guest's bubble
    kTutorialComboGrew = 25,       // a: the combo's length, b: its order
    kTutorialComboServed = 26,     // a: the combo's length, b: its order
    kTutorialPortionAdded = 27,    // a: the food, b: the portions left
    kTutorialPortionRemoved = 28,  // a: the food, b: the portions left
    kTutorialStartPressed = 29,
    kTutorialPortraitHovered = 30,
    kTutorialPlaceClicked = 31,
    kTutorialLocationOffered = 32,
    kTutorialLocationClicked = 33,
};

} // namespace Orvel
