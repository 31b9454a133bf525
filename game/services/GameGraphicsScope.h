#pragma once

namespace Orvel {

class Graphics;

// Points the game's sprite drawing (gGameGraphics) at a screen's or dialog's graphics while it
// draws, and back to what it was (null outside every draw) afterwards: a pointer left behind
// would name a Graphics gone with its frame.
class GameGraphicsScope {
public:
    explicit GameGraphicsScope(Graphics& g);
    ~GameGraphicsScope();
    GameGraphicsScope(const GameGraphicsScope&) = delete;
    GameGraphicsScope& operator=(const GameGraphicsScope&) = delete;

private:
    Graphics* mPrevious;
};

} // namespace Orvel
