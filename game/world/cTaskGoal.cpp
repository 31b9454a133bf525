/*
 * Turns one ini section into a level goal, builds its sentence from the text table and draws it as
 * a dialog row or a HUD entry. Read fills the fields and ends with BuildText, which picks a text
 * key from the type, mood, combo and plural form and then fills in the placeholders. Both drawing
 * paths let PickIcon choose an image and a scale, then hand them to a const helper that places the
 * icon, combo name, smile and group. The sentence is stored, so a field changed later shows in it
 * only after BuildText runs again.
 */
#include "game/world/cTaskGoal.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/TextTable.h"
#include "game/services/GameHelpers.h"
#include "game/world/OrderKinds.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace Orvel {

namespace {

// A name's position is its Type value, so this table must keep the order of the enum: "food"
// stands at 4, which is kFood. The group and emotion tables below follow their enums in the same
// way.
constexpr std::array<std::string_view, 10> kTypeNames{"",      "score",     "sim_customer", "combo",    "food",
                                                      "order", "not_loose", "dance",        "customer", "group"};
constexpr std::array<std::string_view, 3> kGroupNames{"none", "single", "pair"};
constexpr std::array<std::string_view, 4> kEmotionNames{"", "no_bad", "good", "happy"};
constexpr std::size_t kPostfixListLength = 127;
constexpr float kFoodIconSide = 60.0f;

// An unknown name gives 0, just like the first entry, so a misspelt type becomes kNone and a
// misspelt emotion becomes kAnyMood without any error.
std::int32_t IndexOrZero(std::span<const std::string_view> names, std::string_view name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0 : static_cast<std::int32_t>(found - names.begin());
}

std::u16string Number(std::int32_t n) {
    return MakeWideString(std::to_string(n));
}

std::u16string Text(const std::string& key) {
    return GetText(key);
}

// The last character of a plural text key: 3 gives "0", and a number that fails the plural rule
// gives "1".
std::string Postfix(std::int32_t n) {
    return cTaskGoal::IsPostfixNumber(n) ? "0" : "1";
}

// Text keys by emotion, kAnyMood first.
constexpr std::array<std::string_view, 4> kEmotionKeyParts{"", "NoLoose", "Smile", "Happy"};

// The result indexes kEmotionKeyParts, and emotion is a public field, so a value outside the enum
// falls back to 0, the empty key part.
std::int32_t EmotionIndex(std::int32_t emotion) {
    return emotion >= cTaskGoal::kAnyMood && emotion <= cTaskGoal::kHappy ? emotion : cTaskGoal::kAnyMood;
}

void DrawCentred(Graphics& graphics, Image* image, float x, float y) {
    // The image pickers return null for a part the goal lacks, so callers pass their result on
    // without a check.
    if (image != nullptr)
        graphics.DrawImage(image, static_cast<std::int32_t>(x) - image->GetWidth() / 2,
                           static_cast<std::int32_t>(y) - image->GetHeight() / 2);
}

void DrawScaledCentred(Graphics& graphics, Image* image, float scale, float x, float y) {
    if (image == nullptr)
        return;
    LazyTransform transform;
    transform.Scale(scale, scale);
    // The point goes through unchanged; unlike in DrawCentred, no half size is subtracted here.
    graphics.DrawImageTransform(image, transform, x, y);
}

// Centres only horizontally; y is passed on as it is. The width is measured in the current font,
// so callers check that one is set.
void DrawTextCentred(Graphics& graphics, const std::u16string& text, float x, float y) {
    graphics.DrawString(text, static_cast<std::int32_t>(x) - graphics.StringWidth(text) / 2,
                        static_cast<std::int32_t>(y));
}

Image* SmileImage(const cGameData& data, std::int32_t emotion, bool big) {
    static constexpr std::array<GameImage, 3> kBig{GameImage::SmileNormalBig, GameImage::SmileGoodBig,
                                                   GameImage::SmileHappyBig};
    static constexpr std::array<GameImage, 3> kSmall{GameImage::SmileNormalSmall, GameImage::SmileGoodSmall,
                                                     GameImage::SmileHappySmall};
    // The tables start at kNoBad, hence the subtraction below: kGood is 2 and picks entry 1.
    // kAnyMood has no image.
    if (emotion < cTaskGoal::kNoBad || emotion > cTaskGoal::kHappy)
        return nullptr;
    return data.GetImage((big ? kBig : kSmall)[static_cast<std::size_t>(emotion - cTaskGoal::kNoBad)]);
}

Image* GroupImage(const cGameData& data, std::int32_t group, bool big) {
    if (group == cTaskGoal::kSingle)
        return data.GetImage(big ? GameImage::CustomerBig : GameImage::CustomerSmall);
    if (group == cTaskGoal::kPair)
        return data.GetImage(big ? GameImage::GroupBig : GameImage::GroupSmall);
    return nullptr;
}

// Where the parts of an icon box or a HUD entry stand, as x offsets (and the combo name's y).
struct PartLayout {
    float icon;
    float combo;
    // Already contains the caller's y, while the other members are added to the centre x at
    // drawing time.
    float comboY;
    float emotion;
    float group;
};

// The parts value counts the icon plus each condition the goal sets. Offsets of absent parts don't
// matter because nothing is drawn for them; with two parts, combo, emotion and group share 25
// since just one of them is present.
PartLayout BoxLayout(std::int32_t parts, bool hasCombo, float cy) {
    const float y = cy - 5.0f;
    switch (parts) {
        case 2:
            return {-25.0f, 25.0f, y, 25.0f, 25.0f};
        case 3:
            // With a combo, only one of emotion and group is present, so both can use 45 and the
            // combo name takes the middle. Without one, both are present and need separate places.
            return hasCombo ? PartLayout{-45.0f, 0.0f, y, 45.0f, 45.0f} : PartLayout{-45.0f, 0.0f, y, 45.0f, 0.0f};
        case 4:
            // Four parts share three columns: the combo name moves up to cy - 30 and stands above
            // the group image in the middle.
            return {-45.0f, 0.0f, cy - 30.0f, 45.0f, 0.0f};
        default:
            return {0.0f, 0.0f, y, 0.0f, 0.0f};
    }
}

PartLayout HudLayout(std::int32_t parts, bool hasCombo, float py) {
    switch (parts) {
        case 2:
            return {-15.0f, 24.0f, py - 20.0f, 24.0f, 24.0f};
        case 3:
            // The combo name shares column 24 with the smile or group image, so it is raised by 10
            // compared with the two-part layout.
            return hasCombo ? PartLayout{-15.0f, 24.0f, py - 30.0f, 24.0f, 24.0f}
                            : PartLayout{-15.0f, 0.0f, py - 20.0f, 43.0f, 24.0f};
        case 4:
            return {-15.0f, 34.0f, py - 30.0f, 43.0f, 24.0f};
        default:
            return {0.0f, 0.0f, py - 20.0f, 0.0f, 0.0f};
    }
}

// White with the given alpha fades images and text together. Colorizing stays on afterwards, so
// each drawing method switches it off at its end.
void BeginDrawing(Graphics& graphics, const cGameData& data, std::int32_t alpha) {
    graphics.SetDrawMode(kDrawNormal);
    graphics.SetColorizeImages(true);
    graphics.SetColor(Color(255, 255, 255, alpha));
    // Without a goal font the font already set stays in use, which is why the drawing code tests
    // graphics.GetFont() and not the database's font.
    if (data.GetGoalFont() != nullptr)
        graphics.SetFont(data.GetGoalFont());
}

} // namespace

std::u16string FormatGoalTime(std::int32_t timeMs, const std::u16string& separator) {
    // Parts of a second are dropped: 125999 ms is 125 s, which leaves 5 here and 2 minutes below,
    // so the result is "2", the separator and "05".
    const std::int32_t seconds = timeMs / 1000 % 60;
    char twoDigits[16];
    std::snprintf(twoDigits, sizeof(twoDigits), "%02d", seconds);
    return Number(timeMs / 60000) + separator + MakeWideString(twoDigits);
}

void cTaskGoal::Read(const std::string& file, const std::string& section, std::int32_t goalNumber,
                     const std::u16string& timeSeparator) {
    type = IndexOrZero(kTypeNames, ReadIniString(file, section, "type"));
    index = ReadIniInt(file, section, "index");
    count = ReadIniInt(file, section, "count");
    // Seconds from 2147484 upwards no longer fit in 32 bits as milliseconds, so the product is
    // made in 64 bits and clamped.
    const std::int64_t milliseconds = static_cast<std::int64_t>(ReadIniInt(file, section, "time")) * 1000;
    time = static_cast<std::int32_t>(std::clamp<std::int64_t>(milliseconds, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
    combo = ReadIniInt(file, section, "combo");
    group = IndexOrZero(kGroupNames, ReadIniString(file, section, "group"));
    emotion = IndexOrZero(kEmotionNames, ReadIniString(file, section, "emotion"));
    order = ReadIniString(file, section, "order");
    // A non-empty order name replaces the index read above, whatever the goal's type is.
    if (!order.empty())
        index = FindNameIndex(OrderKindNames(), order);
    number = goalNumber;
    // Must come last, as the sentence depends on the fields set above.
    BuildText(timeSeparator);
}

bool cTaskGoal::IsPostfixNumber(std::int32_t n) {
    // Numbers beyond a million in either direction skip the list and get the "1" texts.
    if (n < -1000000 || n > 1000000)
        return false;
    std::u16string list = GetText("goalPostfixNumber");
    if (list.size() > kPostfixListLength)
        list.resize(kPostfixListLength);
    const std::u16string decimal = Number(n);
    // Empty entries count (they match every number), except one after a final comma.
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t comma = list.find(u',', start);
        if (comma == std::u16string::npos)
            comma = list.size();
        // An entry matches as a prefix of the decimal digits: "2" accepts 2, 25 and 200.
        if (decimal.starts_with(std::u16string_view(list).substr(start, comma - start)))
            return true;
        start = comma + 1;
    }
    // The list can only add numbers, since 2, 3 and 4 pass here even when no entry matches.
    return n == 2 || n == 3 || n == 4;
}

// A text without the placeholder stays as it is, and a second occurrence of the same placeholder
// is left in place.
void cTaskGoal::ReplaceFirst(std::u16string_view placeholder, std::u16string_view replacement) {
    const std::size_t at = text.find(placeholder);
    if (at != std::u16string::npos)
        text.replace(at, placeholder.size(), replacement);
}

void cTaskGoal::BuildText(const std::u16string& timeSeparator) {
    // Cleared first, so a type without a sentence, or a combo goal without a positive combo, ends
    // with empty text and not the previous one.
    text.clear();
    switch (type) {
        case kScore:
            text = Text("goalScore");
            ReplaceFirst(u"<N>", Number(count));
            break;
        case kCombo: {
            if (combo <= 0)
                break;
            const std::u16string comboName = Text("goalCombo" + std::to_string(combo));
            // For kHappy and a count of 3 the key is "goalComboTaskHappy0".
            text =
                Text("goalComboTask" + std::string(kEmotionKeyParts[static_cast<std::size_t>(EmotionIndex(emotion))]) +
                     Postfix(count));
            ReplaceFirst(u"<C>", comboName);
            ReplaceFirst(u"<N>", Number(count));
            break;
        }
        case kNotLoose:
            text = Text("goalNotLoose");
            ReplaceFirst(u"<T>", FormatGoalTime(time, timeSeparator));
            break;
        case kSimCustomer:
            BuildCountText("Sim");
            break;
        case kFood:
            BuildCountText("Food");
            break;
        case kOrder:
            // Index 1 has its own wording. When the section names an order, this index comes from
            // FindNameIndex, so the order of OrderKindNames matters here.
            BuildCountText(index == 1 ? "Eat" : "Order");
            break;
        case kDance:
            BuildCountText("Dance");
            break;
        case kCustomer:
            BuildCountText("Customer");
            break;
        case kGroup:
            BuildCountText("Group");
            break;
        default:
            break;
    }
}

// Builds keys such as "goalFoodSmile0" for kFood, kGood, no combo and a count of 3. With a combo
// of 2 the key becomes "goalFoodSmileCombo00".
void cTaskGoal::BuildCountText(std::string_view word) {
    const std::string emotionPart(kEmotionKeyParts[static_cast<std::size_t>(EmotionIndex(emotion))]);
    if (combo <= 0) {
        text = Text("goal" + std::string(word) + emotionPart + Postfix(count));
    } else {
        // The first postfix follows the combo number and the second the count, because each number
        // needs its own plural form.
        text = Text("goal" + std::string(word) + emotionPart + "Combo" + Postfix(combo) + Postfix(count));
        // Here <C> takes the combo's number, whereas the kCombo sentence puts the combo's name
        // there.
        ReplaceFirst(u"<C>", Number(combo));
    }
    ReplaceFirst(u"<N>", Number(count));
}

// Not const, because the customer case may correct the stored index; this also keeps DrawIcon and
// DrawHud from being const.
Image* cTaskGoal::PickIcon(const cGameData& data, std::span<const std::string> kinds, float& scale) {
    scale = 1.0f;
    switch (type) {
        case kScore:
            return data.GetImage(GameImage::TaskCoin);
        case kSimCustomer: {
            // The corrected index stays in the goal. The empty list is tested afterwards, since 0
            // is no valid index there either.
            if (index < 0 || static_cast<std::size_t>(index) >= kinds.size())
                index = 0;
            if (kinds.empty())
                return nullptr;
            const cGenericProto* kind = data.FindProto(kinds[static_cast<std::size_t>(index)]);
            return kind != nullptr ? kind->GetIconImage() : nullptr;
        }
        case kCombo:
            return data.GetImage(GameImage::Combo);
        case kFood: {
            // An index outside the six foods has no icon.
            const cEpisodeFood* food = data.GetFood(index);
            if (food == nullptr || food->image == nullptr)
                return nullptr;
            const std::int32_t side = std::max(food->image->GetWidth(), food->image->GetHeight());
            // Fits the longer side to 60 pixels and keeps the proportions: a 120 x 80 image gets
            // 0.5 and appears as 60 x 40. The test for 0 avoids a division by zero.
            scale = side > 0 ? kFoodIconSide / static_cast<float>(side) : 1.0f;
            return food->image;
        }
        case kOrder:
            // The icon is found by the order's name, not by index.
            return data.GetOrderImage(FindNameIndex(OrderKindNames(), order));
        case kNotLoose:
            return data.GetImage(GameImage::TaskLoose);
        case kDance:
            return data.GetImage(GameImage::Dance);
        case kCustomer:
            return data.GetImage(GameImage::GoalCustomer);
        case kGroup:
            return data.GetImage(GameImage::Group);
        default:
            return nullptr;
    }
}

void cTaskGoal::DrawIcon(Graphics& graphics, const cGameData& data, FloatPoint position, std::int32_t width,
                         std::int32_t state, std::int32_t alpha, std::span<const std::string> kinds) {
    Image* board = data.GetImage(GameImage::Board);
    const float boardWidth = board != nullptr ? static_cast<float>(board->GetWidth()) : 0.0f;
    // Halved as an integer to match DrawCentred: for a board 101 wide both use 50, so its left
    // edge lands on a whole position.x.
    const FloatPoint centre{position.x + static_cast<float>(static_cast<std::int32_t>(boardWidth) / 2), position.y};
    // A goal of type kNone gets no box, but its text and badge are still handled below.
    if (type != kNone) {
        float scale = 1.0f;
        Image* icon = PickIcon(data, kinds, scale);
        DrawIconBox(graphics, data, centre, board, icon, scale, alpha);
    }
    // Needed again because DrawIconBox switched colorizing off at its end.
    BeginDrawing(graphics, data, alpha);
    // The text starts 20 pixels right of the board and wraps at position.x + width. With x 100, a
    // board of 80 and width 400, it starts at 200 and has 300 to fill.
    const std::int32_t textX = static_cast<std::int32_t>(centre.x + boardWidth / 2.0f + 20.0f);
    const std::int32_t wrapWidth = static_cast<std::int32_t>(position.x) + width - textX;
    if (graphics.GetFont() != nullptr) {
        const std::int32_t height = graphics.GetWordWrappedHeight(wrapWidth, text);
        // A block 30 high starts at position.y, and a taller one moves up by half the excess: 90
        // high starts 30 higher.
        graphics.DrawStringWordWrapped(text, textX, static_cast<std::int32_t>(position.y) - (height - 30) / 2,
                                       wrapWidth);
    }
    Image* badge =
        state > 0 ? data.GetImage(GameImage::TaskComplete) : (state < 0 ? data.GetImage(GameImage::TaskFail) : nullptr);
    if (badge != nullptr)
        graphics.DrawImage(badge, static_cast<std::int32_t>(position.x) + width,
                           static_cast<std::int32_t>(position.y) - badge->GetWidth() / 2);
    graphics.SetColorizeImages(false);
}

void cTaskGoal::DrawIconBox(Graphics& graphics, const cGameData& data, FloatPoint centre, Image* board, Image* icon,
                            float iconScale, std::int32_t alpha) const {
    BeginDrawing(graphics, data, alpha);
    DrawCentred(graphics, board, centre.x, centre.y);
    Image* smile = SmileImage(data, emotion, true);
    Image* groupImage = GroupImage(data, group, true);
    // These conditions must agree with the ones that draw the parts. Combo 2 with kGood and any
    // guests makes 3, so the combo name stands in the middle and the smile at 45.
    const std::int32_t parts = 1 + (combo > 0 ? 1 : 0) + (emotion != kAnyMood ? 1 : 0) + (group != kAnyGuests ? 1 : 0);
    const PartLayout layout = BoxLayout(parts, combo > 0, centre.y);
    const float y = centre.y - 5.0f;
    DrawScaledCentred(graphics, icon, iconScale, centre.x + layout.icon, y);
    if (graphics.GetFont() != nullptr && combo > 0)
        DrawTextCentred(graphics, Text("goalCombo" + std::to_string(combo)), centre.x + layout.combo,
                        layout.comboY + 6.0f);
    DrawCentred(graphics, smile, centre.x + layout.emotion, y);
    DrawCentred(graphics, groupImage, centre.x + layout.group, y);
    // A goal with a time shows its full time here, and any other goal its count.
    if (graphics.GetFont() != nullptr)
        DrawTextCentred(graphics, time != 0 ? FormatGoalTime(time, data.GetTimeSeparator()) : Number(count), centre.x,
                        centre.y + 35.0f);
    graphics.SetColorizeImages(false);
}

void cTaskGoal::DrawHud(Graphics& graphics, const cGameData& data, FloatPoint position, std::int32_t progress,
                        std::int32_t timeMs, std::int32_t alpha, std::int32_t state,
                        std::span<const std::string> kinds) {
    // Unlike DrawIcon, a kNone goal draws nothing at all.
    if (type == kNone)
        return;
    float scale = 1.0f;
    Image* icon = PickIcon(data, kinds, scale);
    DrawHudIcon(graphics, data, position, icon, scale, progress, timeMs, alpha, state);
}

void cTaskGoal::DrawHudIcon(Graphics& graphics, const cGameData& data, FloatPoint position, Image* icon,
                            float iconScale, std::int32_t progress, std::int32_t timeMs, std::int32_t alpha,
                            std::int32_t state) const {
    BeginDrawing(graphics, data, alpha);
    const std::int32_t parts = 1 + (combo > 0 ? 1 : 0) + (emotion != kAnyMood ? 1 : 0) + (group != kAnyGuests ? 1 : 0);
    const PartLayout layout = HudLayout(parts, combo > 0, position.y);
    DrawScaledCentred(graphics, icon, iconScale, position.x + layout.icon, position.y - 20.0f);
    if (graphics.GetFont() != nullptr && combo > 0)
        DrawTextCentred(graphics, Text("goalCombo" + std::to_string(combo)), position.x + layout.combo,
                        layout.comboY + 6.0f);
    DrawCentred(graphics, SmileImage(data, emotion, false), position.x + layout.emotion, position.y - 10.0f);
    DrawCentred(graphics, GroupImage(data, group, false), position.x + layout.group, position.y - 10.0f);
    // A badge for a reached or failed goal replaces the progress line, which appears only while
    // the goal is open.
    if (state > 0) {
        DrawCentred(graphics, data.GetImage(GameImage::GoalComplete), position.x, position.y + 20.0f);
    } else if (state < 0) {
        DrawCentred(graphics, data.GetImage(GameImage::GoalFail), position.x, position.y + 20.0f);
    } else if (graphics.GetFont() != nullptr) {
        const std::u16string line =
            time != 0 ? FormatGoalTime(timeMs, data.GetTimeSeparator()) : Number(progress) + u" / " + Number(count);
        DrawTextCentred(graphics, line, position.x, position.y + 25.0f);
    }
    graphics.SetColorizeImages(false);
}

} // namespace Orvel
