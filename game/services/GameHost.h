#pragma once

#include "engine/common/Matrix4x4.h"

namespace Orvel {

class CFade;

// What the floors below the application use of it: the matrices every screen and dialog draws
// its objects with, the full-screen fader, and the typed cheat words the level passes on. The
// game's application implements it; the lower floors reach it through gGameHost.
class GameHost {
public:
    virtual ~GameHost() = default;

    virtual CFade* GetFader() const = 0;
    virtual bool IsFaderIdle() const = 0;
    // The application's typed words at the end of the typed-character buffer; true on a match.
    virtual bool CheckCheatWords() = 0;

    ::Matrix4x4 mWorldMatrix;
    ::Matrix4x4 mProjectionMatrix;
    ::Matrix4x4 mViewMatrix;
};

// The running game application as the lower floors see it: the same object as gGameApp, set
// and cleared with it (SetGameApp); null outside its lifetime.
extern GameHost* gGameHost;

} // namespace Orvel
