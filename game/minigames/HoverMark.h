#pragma once

namespace Orvel {

// Moves a game's hover mark from the piece it was on to the one now under the pointer (either may
// be none): the old piece's flag is cleared, the new one's set.
template <typename Piece, typename Owner>
void MoveHoverMark(Piece*& hovered, Piece* found, bool Owner::*mark) {
    if (found == hovered)
        return;
    if (hovered != nullptr)
        hovered->*mark = false;
    hovered = found;
    if (found != nullptr)
        found->*mark = true;
}

} // namespace Orvel
