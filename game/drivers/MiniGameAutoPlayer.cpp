/*
 * Turns the state of a running minigame into the next mouse move. Next finds the concrete game by
 * dynamic_cast and hands it to that game's Play method, which reads the game and returns a move,
 * or nothing on a turn to wait. Two counters link the turns: mMade counts the wrong clicks handed
 * out, and mTurn paces the games that point first or pause between clicks. Next resets neither, so
 * a player used on a second game goes on with the mistakes it has left.
 */
#include "game/drivers/MiniGameAutoPlayer.h"

#include "game/minigames/CDialogBento.h"
#include "game/minigames/CDialogBlender.h"
#include "game/minigames/CDialogCookies.h"
#include "game/minigames/CDialogFishtank.h"
#include "game/minigames/CDialogFlowers.h"
#include "game/minigames/CDialogIcecreem.h"
#include "game/minigames/CDialogKaraoke.h"
#include "game/minigames/CDialogMenu.h"
#include "game/minigames/CDialogMoney.h"
#include "game/minigames/CDialogOrigami.h"
#include "game/minigames/CDialogPan.h"
#include "game/minigames/CDialogShashlik.h"
#include "game/minigames/CDialogTea.h"
#include "game/minigames/MiniGameHost.h"
#include "game/minigames/cBentoProto.h"
#include "game/minigames/cBlenderProto.h"
#include "game/minigames/cKaraokeProto.h"
#include "game/minigames/cTeaProto.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGuest.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// The ice-cream game takes one press anywhere: the middle of its counter.
constexpr FloatPoint kIcecreamPress{512.0f, 700.0f};
// An empty spot of the tea table.
constexpr FloatPoint kTeaTableSpot{900.0f, 120.0f};

FloatPoint PointOf(std::int32_t x, std::int32_t y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// How much the menu's customers like a food together.
std::int32_t Liking(const CDialogMenu& menu, std::int32_t food) {
    // Only guests whose kind is a cCustomerProto add to the sum; an empty place or a guest of
    // another kind counts as 0.
    std::int32_t liking = 0;
    for (std::int32_t customer = 0; customer < CDialogMini::kCustomers; ++customer) {
        const cGuest* guest = menu.GetCustomer(customer);
        const auto* kind = guest != nullptr ? dynamic_cast<const cCustomerProto*>(guest->GetGuestKind()) : nullptr;
        if (kind != nullptr)
            liking += kind->GetFoodReaction(food);
    }
    return liking;
}

} // namespace

std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::Next(const CDialogMini& game) {
    // Returning before a Play method runs also keeps mTurn still, so the pacing goes on where it
    // stopped once the game is ready.
    if (game.FadeAlpha() < 255 || game.IsFinished() || game.IsGameOver())
        return std::nullopt;
    if (const auto* menu = dynamic_cast<const CDialogMenu*>(&game))
        return PlayMenu(*menu);
    if (const auto* money = dynamic_cast<const CDialogMoney*>(&game))
        return PlayMoney(*money);
    if (const auto* bento = dynamic_cast<const CDialogBento*>(&game))
        return PlayBento(*bento);
    if (const auto* blender = dynamic_cast<const CDialogBlender*>(&game))
        return PlayBlender(*blender);
    if (const auto* cookies = dynamic_cast<const CDialogCookies*>(&game))
        return PlayCookies(*cookies);
    if (const auto* tank = dynamic_cast<const CDialogFishtank*>(&game))
        return PlayFishtank(*tank);
    if (const auto* figure = dynamic_cast<const CDialogOrigami*>(&game))
        return PlayFigure(*figure);
    if (const auto* pan = dynamic_cast<const CDialogPan*>(&game))
        return PlayPan(*pan);
    if (const auto* skewer = dynamic_cast<const CDialogShashlik*>(&game))
        return PlaySkewer(*skewer);
    if (const auto* flowers = dynamic_cast<const CDialogFlowers*>(&game))
        return PlayFlowers(*flowers);
    if (const auto* icecream = dynamic_cast<const CDialogIcecreem*>(&game))
        return PlayIcecream(*icecream);
    if (const auto* karaoke = dynamic_cast<const CDialogKaraoke*>(&game))
        return PlayKaraoke(*karaoke);
    if (const auto* tea = dynamic_cast<const CDialogTea*>(&game))
        return PlayTea(*tea);
    return std::nullopt;
}

// Tests the same types as Next, so a game added to one needs its line in the other. The result is
// a string literal: it stays valid for the whole run and must not be freed.
const char* MiniGameAutoPlayer::NameOf(const CDialogMini& game) {
    if (dynamic_cast<const CDialogMenu*>(&game) != nullptr)
        return "menu";
    if (dynamic_cast<const CDialogMoney*>(&game) != nullptr)
        return "money";
    if (dynamic_cast<const CDialogBento*>(&game) != nullptr)
        return "bento";
    if (dynamic_cast<const CDialogBlender*>(&game) != nullptr)
        return "blender";
    if (dynamic_cast<const CDialogCookies*>(&game) != nullptr)
        return "cookies";
    if (dynamic_cast<const CDialogFishtank*>(&game) != nullptr)
        return "fishtank";
    // Dumplings and carving are the origami game on other data.
    if (dynamic_cast<const CDialogOrigami*>(&game) != nullptr)
        return "origami";
    if (dynamic_cast<const CDialogPan*>(&game) != nullptr)
        return "pan";
    if (dynamic_cast<const CDialogShashlik*>(&game) != nullptr)
        return "shashlik";
    if (dynamic_cast<const CDialogFlowers*>(&game) != nullptr)
        return "flowers";
    if (dynamic_cast<const CDialogIcecreem*>(&game) != nullptr)
        return "icecream";
    if (dynamic_cast<const CDialogKaraoke*>(&game) != nullptr)
        return "karaoke";
    if (dynamic_cast<const CDialogTea*>(&game) != nullptr)
        return "tea";
    return "other";
}

// Books the mistake as the click is handed out, so the caller must post what it gets: a dropped
// click still uses up a mistake.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::Click(FloatPoint at, bool wrong) {
    if (wrong)
        ++mMade;
    return Move{.at = at, .click = true, .wrong = wrong};
}

// mTurn counts the pointing turns: with pointingTurns 3 the calls return points 4, 8 and 12 below
// the target, and the fourth sets mTurn back to 0 and clicks the target itself. Pointing moves
// keep wrong false, even when the click to come is a mistake.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PointThenClick(FloatPoint at, bool wrong,
                                                                           std::int32_t pointingTurns) {
    if (mTurn++ < pointingTurns)
        return Move{.at = {at.x, at.y + static_cast<float>(mTurn) * 4.0f}};
    mTurn = 0;
    return Click(at, wrong);
}

// Right: the food the customers like most, the one the kitchen has furthest along among equals;
// wrong: the one they like least.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayMenu(const CDialogMenu& menu) {
    // mMade changes only with the click, so this answer holds through the pointing turns and the
    // choice does not flip between right and wrong midway.
    const bool wrong = WantMistake();
    const MiniGameHost* host = menu.GetHost();
    std::int32_t chosen = 0;
    std::pair<std::int32_t, std::int32_t> best{};
    for (std::int32_t food = 0; food < CDialogMenu::kFoods; ++food) {
        const std::int32_t liking = Liking(menu, food);
        const std::int32_t kitchen = host != nullptr ? host->GetFoodAvailability(food) : 0;
        // Pairs compare by liking first, then by kitchen. Likings 3, 5, 5 with availability 9, 1,
        // 2 give the third food; for a mistake the scores are -3, -5, -5 and the first wins. A
        // mistake ignores the kitchen, so among equals the lowest index stays.
        const std::pair<std::int32_t, std::int32_t> score = wrong ? std::pair{-liking, 0} : std::pair{liking, kitchen};
        // Food 0 is taken whatever its score, since the starting {0, 0} could otherwise beat foods
        // with a negative liking.
        if (food == 0 || score > best) {
            best = score;
            chosen = food;
        }
    }
    const cMenuItem& item = menu.GetItem(chosen);
    return PointThenClick({item.x, item.y}, wrong, 3);
}

// Right: the hook under the lowest falling piece; wrong: it stays away for the whole game, at
// the bottom of its area, below the band in which pieces fall.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayMoney(const CDialogMoney& money) const {
    // Tests the number given, not WantMistake: this game is played without clicks, so mMade does
    // not move here and the hook stays away on each turn.
    if (mMistakes > 0)
        return Move{.at = money.HasHookArea() ? FloatPoint{money.GetHookMin().x, money.GetHookMax().y}
                                              : FloatPoint{80.0f, 80.0f},
                    .wrong = true};
    const cMoneyPiece* lowest = nullptr;
    // y grows downwards, so the lowest piece has the largest y. Pieces not yet past y 300 are left
    // alone, and so are those in a state other than 0.
    for (const cMoneyPiece& piece : money.GetPieces())
        if (piece.state == 0 && piece.y > 300.0f && (lowest == nullptr || piece.y > lowest->y))
            lowest = &piece;
    if (lowest == nullptr)
        return std::nullopt;
    return Move{.at = {lowest->x, lowest->y + 12.0f}};
}

std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayBento(const CDialogBento& bento) {
    const cBentoProto* proto = bento.GetProto();
    // GetFilled serves as the index of the next field, so it must be below the number of fields
    // before the lookup; when all are filled there is nothing to click.
    if (bento.GetState() != CDialogBento::kPlaying || proto == nullptr ||
        bento.GetFilled() >= static_cast<std::int32_t>(proto->fields.size()))
        return std::nullopt;
    const std::int32_t shape = proto->fields[static_cast<std::size_t>(bento.GetFilled())].shape;
    // The first pass looks for a wrong piece if a mistake is due, the second for a right one. When
    // no wrong piece rests, a right move is still made and the mistake stays due for a later turn.
    // With no mistake due both passes look for the same thing.
    for (const bool wrong : {WantMistake(), false})
        for (const auto& piece : bento.GetPieces())
            if (piece->motion == cBentoPiece::kResting && (piece->item->shape == shape) != wrong)
                return Click(piece->position, wrong);
    return std::nullopt;
}

std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayBlender(const CDialogBlender& blender) {
    // Fruits numbered from kFirstWrong up are the wrong ones; the two passes fall back as in
    // PlayBento.
    for (const bool wrong : {WantMistake(), false})
        for (const auto& piece : blender.GetPieces())
            if (piece->motion == cBlenderPiece::kResting && (piece->fruit >= cBlenderProto::kFirstWrong) == wrong)
                return Click(piece->position, wrong);
    return std::nullopt;
}

std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayCookies(const CDialogCookies& cookies) {
    // While a mistake is shown the counter stands still, because || stops at its first true part.
    // Otherwise the turns alternate: mTurn 1 acts, 2 waits, 3 acts.
    if (cookies.IsWrongShown() || ++mTurn % 2 == 0)
        return std::nullopt;
    const std::vector<std::int32_t>& wish = cookies.GetWish();
    for (const bool wrong : {WantMistake(), false})
        for (std::int32_t shape = 0; shape < 5; ++shape) {
            const bool wished = std::find(wish.begin(), wish.end(), shape) != wish.end();
            const cCookieCutter& cutter = cookies.GetCutter(shape);
            // With the wish {1, 3} and all cutters resting, a right move takes cutter 1 and a
            // mistake takes cutter 0.
            if (cutter.motion == cCookieCutter::kResting && wished != wrong)
                return Click(cutter.position, wrong);
        }
    return std::nullopt;
}

// Right: a fish of a kind that a free place of the bag still waits for; wrong: any other.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayFishtank(const CDialogFishtank& tank) {
    // Acts on every third counted turn, at mTurn 3, 6 and 9; turns without any places are not
    // counted.
    if (tank.GetSpots().empty() || ++mTurn % 3 != 0)
        return std::nullopt;
    const auto awaited = [&tank](std::int32_t kind) {
        return std::any_of(tank.GetSpots().begin(), tank.GetSpots().end(), [kind](const cFishSpot& spot) {
            return spot.state == cFishSpot::kFree && spot.kind == kind;
        });
    };
    // A fish is clicked only where no other swims over it.
    const auto onTop = [&tank](const cTankFish& fish) {
        // The search runs from the end of the list, so later fish count as lying over earlier
        // ones. Fish with a target are skipped here just as they are when choosing, so they hide
        // nobody.
        for (auto it = tank.GetFish().rbegin(); it != tank.GetFish().rend(); ++it)
            if ((*it)->target == nullptr && (*it)->Contains(fish.x, fish.y))
                return it->get() == &fish;
        return false;
    };
    for (const bool wrong : {WantMistake(), false})
        for (const auto& fish : tank.GetFish())
            if (fish->target == nullptr && awaited(fish->kind) != wrong && onTop(*fish))
                return Click({fish->x, fish->y}, wrong);
    return std::nullopt;
}

// Right: each glowing point in turn; wrong: a click beside them.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayFigure(const CDialogOrigami& figure) {
    if (figure.ArePressesLocked() || ++mTurn % 3 != 0)
        return std::nullopt;
    if (WantMistake())
        return Click(PointOf(figure.GetBack().mX + 20, figure.GetBack().mY + 20), true);
    // List order is pressing order: the first point still idle is taken.
    for (const auto& point : figure.GetPoints())
        if (point->state == cOrigamiPoint::kIdle)
            return Click(PointOf(point->x, point->y), false);
    return std::nullopt;
}

// Right: the filling of the empty place; wrong: another one.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayPan(const CDialogPan& pan) {
    if (pan.GetPhase() != CDialogPan::kChoosing || ++mTurn % 3 != 0)
        return std::nullopt;
    // The cast turns a negative index into a very large one, so the single size test below catches
    // both ends: -1 is rejected just like an index past the last filling.
    const auto wantedIndex = static_cast<std::size_t>(pan.GetWantedIndex());
    if (wantedIndex >= pan.GetChosen().size())
        return std::nullopt;
    const cPanFilling* wanted = pan.GetChosen()[wantedIndex];
    const bool wrong = WantMistake();
    // Fillings are compared by address, so the items and the chosen list must point to the same
    // cPanFilling objects.
    for (const auto& item : pan.GetItems())
        if ((item->filling == wanted) != wrong)
            return Click(item->position, wrong);
    return std::nullopt;
}

// Right: a bowl whose kind the order still needs; wrong: just above the bowls.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlaySkewer(const CDialogShashlik& skewer) {
    if (skewer.IsWrongShown() || ++mTurn % 3 != 0)
        return std::nullopt;
    if (WantMistake()) {
        const cShashlikItem& bowl = skewer.GetBowls().front();
        // One bowl height up from the first bowl: at y 600 with height 80 the click lands at 520.
        return Click({bowl.position.x, bowl.position.y - bowl.height}, true);
    }
    for (const cShashlikItem& bowl : skewer.GetBowls())
        if (skewer.NeededPlace(bowl.kind) > 0)
            return Click(bowl.position, false);
    return std::nullopt;
}

// Right: the wanted flower; wrong: the next one.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayFlowers(const CDialogFlowers& flowers) {
    const auto count = static_cast<std::int32_t>(flowers.GetFlowers().size());
    if (count == 0)
        return std::nullopt;
    // With a single flower there is no other to pick, so the right one is clicked and the mistake
    // stays due.
    const bool wrong = WantMistake() && count > 1;
    // The modulo wraps past the end: of 4 flowers with number 3 wanted, a mistake takes number 0.
    const std::int32_t kind = wrong ? (flowers.GetWanted() + 1) % count : flowers.GetWanted();
    const cFlower& flower = flowers.GetFlowers()[static_cast<std::size_t>(kind)];
    return PointThenClick(PointOf(flower.x, flower.y), wrong, 3);
}

// Presses while the arrow lights the wished flavour (wrong: another one).
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayIcecream(const CDialogIcecreem& icecream) {
    const bool wished = icecream.GetCurrentFlavour() == icecream.GetTarget();
    const bool wrong = WantMistake();
    // Equal means the lit flavour is not the one sought: the wished one while a mistake is due, or
    // another while none is. The player then waits for the arrow to move on.
    if (wished == wrong)
        return std::nullopt;
    return Click(kIcecreamPress, wrong);
}

// Points at the song's sector (wrong: another one) and picks it; the point is the sector's middle
// at the disc's angle now.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayKaraoke(const CDialogKaraoke& karaoke) {
    const cKaraokeProto* proto = karaoke.GetProto();
    if (proto == nullptr)
        return std::nullopt;
    const bool wrong = WantMistake();
    const std::int32_t sector = wrong ? (karaoke.GetTarget() + 1 + mMade) % 4 : karaoke.GetTarget();
    // A sector spans a quarter turn, 1.5707964 radians, and 0.7853982 is half of that. Sector 1
    // with the disc at angle 0 gives 2.3561946, so for a radius of 100 the point lies about 42
    // left of and 42 below the centre.
    const float middle = static_cast<float>(sector) * 1.5707964f + 0.7853982f - karaoke.GetAngle();
    const FloatPoint at{proto->x + proto->radius * 0.6f * std::cos(middle),
                        proto->y + proto->radius * 0.6f * std::sin(middle)};
    // Three pointing turns, then a click on the fourth. The point is worked out anew each time
    // because the disc's angle may have changed since the last turn.
    if (mTurn++ % 4 != 3)
        return Move{.at = at};
    return Click(at, wrong);
}

// Right: the step's right variant; wrong: the empty table.
std::optional<MiniGameAutoPlayer::Move> MiniGameAutoPlayer::PlayTea(const CDialogTea& tea) {
    // A chosen item blocks further clicks until GetChosen is null again, so one step is not
    // answered twice.
    if (tea.GetState() != CDialogTea::kChoosing || tea.GetChosen() != nullptr)
        return std::nullopt;
    if (WantMistake())
        return Click(kTeaTableSpot, true);
    for (const auto& item : tea.GetItems())
        if (item->state == TeaItem::kIdle && item->variant->index == tea.RightVariant())
            return Click({item->x, item->y}, false);
    return std::nullopt;
}

} // namespace Orvel
