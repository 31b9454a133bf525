/*
 * Keeps the fixed table that gives each picture role its file path and number of cel rows, and
 * hands it out as a read-only view. The role's enum value doubles as its index in the table, so a
 * caller can go straight from a role to its entry without searching. A compile-time check holds
 * the table and the enum to the same order, so a mismatch stops the build instead of showing the
 * wrong picture. Nothing here opens a file or changes at run time.
 */
#include "game/world/GameImages.h"

#include <array>

namespace Orvel {

namespace {

using enum GameImage;

// To add a picture, put its role before Count in the enum and its entry at the same place here.
// The array's length comes from the enum, so an entry too many does not compile, and one too few
// leaves a zeroed entry at the end for the check below to catch. Roles are unique but paths need
// not be: HudCustomer and GoalCustomer share customer.tga, and InternalHeart1 and InternalHeart2
// share one heart_full.tga. The last field is above 1 only for pictures with several cel rows,
// such as WantOrder with 9 and FlagSmall with 8. RainbowRays is a .gif among .tga files, so the
// extension cannot be assumed.
constexpr std::array<GameImageFile, kGameImageCount> kFiles{{
    {HeartFull, "DATA\\ORDERS\\heart_full.tga", 1},
    {HeartEmpty, "DATA\\ORDERS\\heart_empty.tga", 1},
    {Click, "DATA\\ORDERS\\click.tga", 1},
    {WantEmpty, "DATA\\ORDERS\\want_empty.tga", 1},
    {WantOrder, "DATA\\ORDERS\\want_order.tga", 9},
    {Label, "DATA\\ORDERS\\label.tga", 1},
    {GreenArrow, "DATA\\ORDERS\\green_arrow.tga", 1},
    {Bill, "DATA\\ORDERS\\bill.tga", 1},
    {ProgressBarEmpty, "DATA\\ORDERS\\progressbar_empty.tga", 1},
    {ProgressBarFull, "DATA\\ORDERS\\progressbar_full.tga", 1},
    {FillEmpty, "DATA\\ORDERS\\fill_empty.tga", 1},
    {FillBook, "DATA\\ORDERS\\fill_book.tga", 1},
    {FillNotebook, "DATA\\ORDERS\\fill_notebook.tga", 1},
    {FillPhone, "DATA\\ORDERS\\fill_phone.tga", 1},
    {BankBar, "DATA\\IMAGES\\MAP\\bank_bar.tga", 1},
    {Bar, "DATA\\IMAGES\\MAP\\bar.tga", 1},
    {MapArrow, "DATA\\IMAGES\\MAP\\arrow.tga", 1},
    {HudCustomer, "DATA\\ORDERS\\customer.tga", 1},
    {Score, "DATA\\ORDERS\\score.tga", 1},
    {CellGray, "DATA\\ORDERS\\cell_gray.tga", 1},
    {CellGreen, "DATA\\ORDERS\\cell_green.tga", 1},
    {ReverseArrow, "DATA\\ORDERS\\ReverseArrow.tga", 1},
    {Wait, "DATA\\ORDERS\\wait.tga", 1},
    {GreenButtonSmall, "data\\images\\menu\\green_button_sm.tga", 1},
    {ResetButton, "data\\images\\menu\\reset_button.tga", 4},
    {Star3, "DATA\\IMAGES\\MENU\\star3.tga", 2},
    {Star2, "DATA\\IMAGES\\MENU\\star2.tga", 2},
    {Star1, "DATA\\IMAGES\\MENU\\star1.tga", 2},
    {StarPlate, "DATA\\IMAGES\\MENU\\star_plate.tga", 1},
    {HeartRed, "DATA\\FX\\heart_red.tga", 1},
    {HeartRedBack, "DATA\\FX\\heart_red_back.tga", 1},
    {HeartBlue, "DATA\\FX\\heart_blue.tga", 1},
    {HeartLeft, "DATA\\FX\\heart_left.tga", 1},
    {HeartRight, "DATA\\FX\\heart_right.tga", 1},
    {TipsBubble, "DATA\\FX\\tips_bubble.tga", 1},
    {MoneyBig, "DATA\\FX\\money_big.tga", 1},
    {ShopSmall, "DATA\\IMAGES\\SHOP\\shop_sm.tga", 1},
    {Board, "DATA\\ORDERS\\board.tga", 1},
    {TaskComplete, "DATA\\ORDERS\\task_complete.tga", 1},
    {TaskFail, "DATA\\ORDERS\\task_fail.tga", 1},
    {GoalComplete, "DATA\\IMAGES\\INTERNAL\\goal_complete.tga", 1},
    {GoalFail, "DATA\\IMAGES\\INTERNAL\\goal_fail.tga", 1},
    {GoalCustomer, "DATA\\ORDERS\\customer.tga", 1},
    {TaskLoose, "DATA\\ORDERS\\task_loose.tga", 1},
    {TaskCoin, "DATA\\ORDERS\\task_coin.tga", 1},
    {Combo, "DATA\\ORDERS\\combo.tga", 1},
    {Group, "DATA\\ORDERS\\group.tga", 1},
    {CustomerBig, "DATA\\ORDERS\\customer_big.tga", 1},
    {GroupBig, "DATA\\ORDERS\\group_big.tga", 1},
    {CustomerSmall, "DATA\\ORDERS\\customer_small.tga", 1},
    {GroupSmall, "DATA\\ORDERS\\group_small.tga", 1},
    {Rapid, "DATA\\ORDERS\\rapid.tga", 1},
    {CoinSmall, "DATA\\ORDERS\\coin_small.tga", 1},
    {TrophyFrame, "DATA\\IMAGES\\TROPHY\\ramka.tga", 1},
    {FlagGlow, "DATA\\IMAGES\\MAP\\flag_glow.tga", 1},
    {FlagStock, "DATA\\IMAGES\\MAP\\flag_stock.tga", 1},
    {FlagSmall, "DATA\\IMAGES\\MAP\\flag_small.tga", 8},
    {RatingBar, "DATA\\IMAGES\\SHOP\\rating_bar.tga", 1},
    {RatingStarEmpty, "DATA\\IMAGES\\MENU\\rating_star_empty.tga", 1},
    {RatingStarFull, "DATA\\IMAGES\\MENU\\rating_star_full.tga", 1},
    {Stripe, "DATA\\IMAGES\\MENU\\stripe.tga", 1},
    {SelectionArrow, "DATA\\IMAGES\\INTERNAL\\selection_arrow.tga", 1},
    {SelectionGlow, "DATA\\IMAGES\\INTERNAL\\selection_glow.tga", 1},
    {RoundBalloon, "DATA\\ORDERS\\round_baloon.tga", 1},
    {Dance, "DATA\\ORDERS\\dance.tga", 1},
    {TutorialCornerUpLeft, "DATA\\IMAGES\\TUTORIAL\\corner_up_left.tga", 1},
    {TutorialCornerUpRight, "DATA\\IMAGES\\TUTORIAL\\corner_up_right.tga", 1},
    {TutorialCornerDownRight, "DATA\\IMAGES\\TUTORIAL\\corner_down_right.tga", 1},
    {TutorialCornerDownLeft, "DATA\\IMAGES\\TUTORIAL\\corner_down_left.tga", 1},
    {TutorialMidUp, "DATA\\IMAGES\\TUTORIAL\\mid_up.tga", 1},
    {TutorialMidRight, "DATA\\IMAGES\\TUTORIAL\\mid_right.tga", 1},
    {TutorialMidDown, "DATA\\IMAGES\\TUTORIAL\\mid_down.tga", 1},
    {TutorialMidLeft, "DATA\\IMAGES\\TUTORIAL\\mid_left.tga", 1},
    {TutorialCenter, "DATA\\IMAGES\\TUTORIAL\\center.tga", 1},
    {TutorialButton, "DATA\\IMAGES\\TUTORIAL\\button.tga", 3},
    {TutorialArrowRight, "DATA\\IMAGES\\TUTORIAL\\arr_right.tga", 1},
    {TutorialArrowUp, "DATA\\IMAGES\\TUTORIAL\\arr_up.tga", 1},
    {TutorialArrowLeft, "DATA\\IMAGES\\TUTORIAL\\arr_left.tga", 1},
    {TutorialArrowDown, "DATA\\IMAGES\\TUTORIAL\\arr_down.tga", 1},
    {TutorialArrowBase, "DATA\\IMAGES\\TUTORIAL\\arr_base.tga", 1},
    {TutorialSkipBox, "DATA\\IMAGES\\TUTORIAL\\skip_box.tga", 2},
    {TutorialArrow, "DATA\\IMAGES\\TUTORIAL\\arrow.tga", 1},
    {EmotionBoth, "DATA\\ORDERS\\emotion_both.tga", 1},
    {EmotionSmile, "DATA\\ORDERS\\emotion_smile.tga", 1},
    {EmotionHappy, "DATA\\ORDERS\\emotion_happy.tga", 1},
    {SmileNormalBig, "DATA\\ORDERS\\smile_normal_big.tga", 1},
    {SmileGoodBig, "DATA\\ORDERS\\smile_good_big.tga", 1},
    {SmileHappyBig, "DATA\\ORDERS\\smile_happy_big.tga", 1},
    {SmileNormalSmall, "DATA\\ORDERS\\smile_normal_small.tga", 1},
    {SmileGoodSmall, "DATA\\ORDERS\\smile_good_small.tga", 1},
    {SmileHappySmall, "DATA\\ORDERS\\smile_happy_small.tga", 1},
    {InternalHeart1, "data\\images\\internal\\heart_full.tga", 1},
    {InternalHeart2, "data\\images\\internal\\heart_full.tga", 1},
    {BonusMoney, "DATA\\ORDERS\\bonus_money.tga", 1},
    {Clock, "DATA\\IMAGES\\INTERNAL\\clock.tga", 1},
    {ClockArrow, "DATA\\IMAGES\\INTERNAL\\arr.tga", 1},
    {ClockMask, "DATA\\IMAGES\\INTERNAL\\clock_mask.tga", 1},
    {MoneyCloud, "DATA\\IMAGES\\MAP\\money_cloud.tga", 1},
    {FillMoney, "DATA\\IMAGES\\MAP\\fill_money.tga", 1},
    {ReactionHappy, "DATA\\ORDERS\\reaction_happy.tga", 1},
    {ReactionGood, "DATA\\ORDERS\\reaction_good.tga", 1},
    {ReactionNeutral, "DATA\\ORDERS\\reaction_netral.tga", 1},
    {ReactionBad, "DATA\\ORDERS\\reaction_bad.tga", 1},
    {TotalSymbol, "data\\images\\map\\total_symbol.tga", 1},
    {LocalSymbol, "data\\images\\map\\local_symbol.tga", 1},
    {RainbowRays, "data\\fx\\rainbow_rays.gif", 1},
}};

// Each role appears once, at its own index.
constexpr bool EveryRoleAtItsIndex() {
    // Compares each entry's role with its position. If Click (2) and WantEmpty (3) changed places,
    // index 2 would hold role 3 and the check would fail there. A forgotten entry fails as well:
    // the ones after it move down by one, and the zeroed entry left at the end has role 0, which
    // is HeartFull and belongs only at index 0.
    for (std::size_t i = 0; i < kFiles.size(); ++i)
        if (static_cast<std::size_t>(kFiles[i].role) != i)
            return false;
    return true;
}
// Runs while compiling, so it costs nothing in the game. Moving a role in the enum without moving
// its entry in the table, or the reverse, ends the build here.
static_assert(EveryRoleAtItsIndex());

} // namespace

// The view points at the constant table itself, so it stays valid for the whole run and nobody has
// to free it. Indexing it with a role's value gives that role's entry: WantOrder is 4, and entry 4
// is want_order.tga with 9 rows.
std::span<const GameImageFile> GameImageFiles() {
    return kFiles;
}

} // namespace Orvel
