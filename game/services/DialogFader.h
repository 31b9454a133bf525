#pragma once

#include <cstdint>
#include <string>

#include "game/objects/sObjList.h"

class sListener;

namespace Orvel {

// The fade of a game dialog's objects and of the black backdrop under it: in by 5 alpha
// steps per update when the dialog is shown, out by 5 after a button click, and then the
// listener's action with the clicked name.
struct DialogFader {
    static constexpr std::uint8_t kIdle = 0;
    static constexpr std::uint8_t kDisappearing = 1;
    static constexpr std::uint8_t kAppearing = 255;
    static constexpr std::int32_t kStep = 5;

    sObjList* mObjects = nullptr; // null: inactive
    sListener* mListener = nullptr;
    std::uint8_t mState = kIdle;
    std::int32_t mMode = 0; // 1: the objects' alpha follows the fade
    std::int32_t mAlpha = 0;
    std::int32_t mDim = 0;
    std::int32_t mDimLimit = 0;

    void Reset();
    void Start(sObjList* objects, sListener* listener, std::int32_t mode, bool appear, std::int32_t dimLimit);
    bool IsRunning() const { return mState != kIdle; }
    void ApplyAlpha();
    // One update; at the end of a disappear the listener hears the clicked name.
    void Step(const std::string& clickedName);
};

} // namespace Orvel
