#pragma once

#include "engine/graphics/FloatPoint.h"

#include <cstdint>
#include <optional>

namespace Orvel {

class CDialogBento;
class CDialogBlender;
class CDialogCookies;
class CDialogFishtank;
class CDialogFlowers;
class CDialogIcecreem;
class CDialogKaraoke;
class CDialogMenu;
class CDialogMini;
class CDialogMoney;
class CDialogOrigami;
class CDialogPan;
class CDialogShashlik;
class CDialogTea;

// Plays any open minigame through the mouse as a person would: first the number of wrong moves
// it was given, then right ones. A wrong move is a move the game counts against the player (the
// wrong piece, a click beside the points, the least liked food, the hook kept away from the
// money); in the one-click games (flowers, ice cream) one wrong click decides the game. It only
// says where the mouse goes; the caller posts the input, one turn every few updates.
class MiniGameAutoPlayer {
public:
    struct Move {
        FloatPoint at;
        bool click = false;
        bool wrong = false;
    };

    explicit MiniGameAutoPlayer(std::int32_t mistakes = 0) : mMistakes(mistakes) {}

    // The game's short name ("tea", "origami", ...); "other" for a game this player does not know.
    static const char* NameOf(const CDialogMini& game);

    // The next move on the shown game; none on turns where a person waits (the game fades,
    // shows a mistake, or has ended).
    std::optional<Move> Next(const CDialogMini& game);

private:
    bool WantMistake() const { return mMade < mMistakes; }
    std::optional<Move> Click(FloatPoint at, bool wrong);
    // Points at the spot for a few turns, then clicks it.
    std::optional<Move> PointThenClick(FloatPoint at, bool wrong, std::int32_t pointingTurns);

    std::optional<Move> PlayMenu(const CDialogMenu& menu);
    std::optional<Move> PlayMoney(const CDialogMoney& money) const;
    std::optional<Move> PlayBento(const CDialogBento& bento);
    std::optional<Move> PlayBlender(const CDialogBlender& blender);
    std::optional<Move> PlayCookies(const CDialogCookies& cookies);
    std::optional<Move> PlayFishtank(const CDialogFishtank& tank);
    std::optional<Move> PlayFigure(const CDialogOrigami& figure);
    std::optional<Move> PlayPan(const CDialogPan& pan);
    std::optional<Move> PlaySkewer(const CDialogShashlik& skewer);
    std::optional<Move> PlayFlowers(const CDialogFlowers& flowers);
    std::optional<Move> PlayIcecream(const CDialogIcecreem& icecream);
    std::optional<Move> PlayKaraoke(const CDialogKaraoke& karaoke);
    std::optional<Move> PlayTea(const CDialogTea& tea);

    std::int32_t mMistakes = 0;
    std::int32_t mMade = 0;
    std::int32_t mTurn = 0;
};

} // namespace Orvel
