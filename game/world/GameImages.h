#pragma once

#include <cstdint>
#include <span>

namespace Orvel {

// The fixed pictures the game database loads once, by role.
enum class GameImage : std::int32_t {
    // Head-up display
    HeartFull,
    HeartEmpty,
    Click,
    WantEmpty,
    WantOrder,
    Label,
    GreenArrow,
    Bill,
    ProgressBarEmpty,
    ProgressBarFull,
    FillEmpty,
    FillBook,
    FillNotebook,
    FillPhone,
    BankBar,
    Bar,
    MapArrow,
    HudCustomer,
    Score,
    CellGray,
    CellGreen,
    ReverseArrow,
    Wait,
    // Menus and effects
    GreenButtonSmall,
    ResetButton,
    Star3,
    Star2,
    Star1,
    StarPlate,
    HeartRed,
    HeartRedBack,
    HeartBlue,
    HeartLeft,
    HeartRight,
    TipsBubble,
    MoneyBig,
    ShopSmall,
    // Goals
    Board,
    TaskComplete,
    TaskFail,
    GoalComplete,
    GoalFail,
    GoalCustomer,
    TaskLoose,
    TaskCoin,
    Combo,
    Group,
    CustomerBig,
    GroupBig,
    CustomerSmall,
    GroupSmall,
    Rapid,
    CoinSmall,
    // Trophies and map
    TrophyFrame,
    FlagGlow,
    FlagStock,
    FlagSmall,
    RatingBar,
    RatingStarEmpty,
    RatingStarFull,
    // Selection
    Stripe,
    SelectionArrow,
    SelectionGlow,
    RoundBalloon,
    Dance,
    // Tutorial box
    TutorialCornerUpLeft,
    TutorialCornerUpRight,
    TutorialCornerDownRight,
    TutorialCornerDownLeft,
    TutorialMidUp,
    TutorialMidRight,
    TutorialMidDown,
    TutorialMidLeft,
    TutorialCenter,
    TutorialButton,
    TutorialArrowRight,
    TutorialArrowUp,
    TutorialArrowLeft,
    TutorialArrowDown,
    TutorialArrowBase,
    TutorialSkipBox,
    TutorialArrow,
    // Emotions: level 1, 2, 3 of each row
    EmotionBoth,
    EmotionSmile,
    EmotionHappy,
    SmileNormalBig,
    SmileGoodBig,
    SmileHappyBig,
    SmileNormalSmall,
    SmileGoodSmall,
    SmileHappySmall,
    // Further pictures
    InternalHeart1,
    InternalHeart2,
    BonusMoney,
    Clock,
    ClockArrow,
    ClockMask,
    MoneyCloud,
    FillMoney,
    ReactionHappy,
    ReactionGood,
    ReactionNeutral,
    ReactionBad,
    TotalSymbol,
    LocalSymbol,
    RainbowRays,
    Count
};

inline constexpr std::int32_t kGameImageCount = static_cast<std::int32_t>(GameImage::Count);
inline constexpr std::int32_t kTrophyPhotoCount = 12;

// The file and the cel rows of one picture.
struct GameImageFile {
    GameImage role;
    const char* path;
    std::int32_t rows;
};

// Every role's file, in load order.
std::span<const GameImageFile> GameImageFiles();

} // namespace Orvel
