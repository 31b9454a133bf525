#pragma once

namespace Orvel {

class Graphics;

// Points the game's sprite drawing (gGameGraphics) at a dialog's graphics while the dialog
// draws, and back afterwards.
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
