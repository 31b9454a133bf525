/*
 * Runs the food-ordering game: six foods stand in a column sorted by what the host's kitchen has,
 * and the player picks one with the mouse. Show fixes the places, while drawing asks the kitchen
 * again on each frame, so a plate can fill or turn green without moving. A mouse move sets the
 * hovered food, the customers' results and the game's value; a press and a release then set
 * mChosen, which tells the base class that the game is over. mHovered and mPressed point into the
 * fixed item array, so items must not be reordered within it.
 */
#include "game/minigames/CDialogMenu.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/level/cTutorial.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/MiniGameHost.h"
#include "game/minigames/cMenuProto.h"
#include "game/services/GameHelpers.h"
#include "game/world/cCook.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGameData.h"
#include "game/world/cGuest.h"

#include <cmath>

namespace Orvel {

// The rounded edges make a whole-pixel box that includes its left and top edges but not its right
// and bottom ones, so two boxes that meet at an edge do not both take a point. With x 100, boxX
// -40.5 and boxWidth 81 the edges round to 60 and 141, and columns 60 to 140 hit.
bool cMenuItem::Contains(std::int32_t px, std::int32_t py) const {
    const float left = std::round(x + boxX);
    const float right = std::round(x + boxX + boxWidth);
    const float top = std::round(y + boxY);
    const float bottom = std::round(y + boxY + boxHeight);
    const auto fx = static_cast<float>(px);
    const auto fy = static_cast<float>(py);
    return left <= fx && fx < right && top <= fy && fy < bottom;
}

CDialogMenu::CDialogMenu(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                         Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cMenuProto*>(FindProto("mini_menu"))) {
    // No food has been hovered yet; the first hover replaces this with an index from 0 to 5.
    mValue = -1;
    for (std::int32_t i = 0; i < kFoods; ++i) {
        cMenuItem& item = mItems[static_cast<std::size_t>(i)];
        item.food = gGameData != nullptr ? gGameData->GetFood(i) : nullptr;
        // Array slot and food number stay equal from here on, since LayOut changes positions only;
        // GetItem relies on that.
        item.index = i;
    }
    // BindPortrait reads these insets during Show, so they must be set by then. Sprite corners at
    // (100, 50) and (300, 350) give a portrait box from (117, 117) to (288, 286).
    mInsetTopLeft = {17.0f, 67.0f};
    mInsetBottomRight = {-12.0f, -64.0f};
}

void CDialogMenu::Show(Widget* ownerScreen) {
    // The kitchen is the host's, which the launcher gives between construction and show.
    LayOut();
    // The places must be set before OnShown offers this dialog to the tutorial, which asks it for
    // plate centres.
    CDialogMini::Show(ownerScreen);
}

bool CDialogMenu::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

// Without a host each food counts as 0, that is, as missing.
std::int32_t CDialogMenu::Availability(std::int32_t food) const {
    return GetHost() != nullptr ? GetHost()->GetFoodAvailability(food) : 0;
}

void CDialogMenu::LayOut() {
    if (mProto == nullptr)
        return;
    const float width = static_cast<float>(CelWidthOf(mProto->redPlate)) * mProto->normalScale;
    const float height = static_cast<float>(CelHeightOf(mProto->redPlate)) * mProto->normalScale;
    // Positions are plate centres, so the first row lies half a step down. With y 100 and stepY 60
    // the six centres fall at 130, 190, 250, 310, 370 and 430.
    float y = mProto->y + mProto->stepY * 0.5f;
    // Ready foods first, then those being cooked, then the missing ones; each pass in food order.
    const auto pass = [](std::int32_t availability) { return availability == kReady ? 0 : (availability > 0 ? 1 : 2); };
    // Three sweeps sort the places without moving the items in the array. Availabilities 0, 1024,
    // 500, 1024, 0, 20 put the foods in the order 1, 3, 2, 5, 0, 4.
    for (std::int32_t p = 0; p < 3; ++p) {
        for (cMenuItem& item : mItems) {
            if (pass(Availability(item.index)) != p)
                continue;
            item.x = mProto->x;
            item.y = y;
            y += mProto->stepY;
        }
    }
    for (cMenuItem& item : mItems) {
        item.boxWidth = width;
        item.boxHeight = height;
        // Minus half the size centres the box on x and y, so BoxCentre gives back the plate's
        // centre.
        item.boxX = -width / 2.0f;
        item.boxY = -height / 2.0f;
    }
}

// Judges the food last hovered, because mValue is kept when the mouse moves off. With two
// customers both must react with 2 or less; a customer without a customer kind counts as 2 and so
// as low.
bool CDialogMenu::IsFoodReactionLow() const {
    const auto low = [this](std::int32_t customer) {
        const cCustomerProto* kind = KindOf(GetCustomer(customer));
        return (kind != nullptr ? kind->GetFoodReaction(mValue) : 2) <= 2;
    };
    if (GetCustomer(1) != nullptr)
        return low(0) && low(1);
    return low(0);
}

void CDialogMenu::OnShown() {
    TriggerTutorial(kTutorialEvent, 0, 0, static_cast<cTutorialMenuTarget*>(this));
}

cMenuItem* CDialogMenu::ItemAt(std::int32_t x, std::int32_t y) {
    for (cMenuItem& item : mItems)
        if (item.Contains(x, y))
            return &item;
    return nullptr;
}

void CDialogMenu::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    if (mChosen || IsFinished())
        return;
    cMenuItem* found = ItemAt(x, y);
    if (found == mHovered)
        return;
    // The old food loses its pressed look too, but mPressed stays set, so the press can be taken
    // up by the next food the mouse reaches.
    if (mHovered != nullptr) {
        mHovered->highlighted = false;
        if (mHovered == mPressed)
            mHovered->pressed = false;
    }
    mHovered = found;
    // Between the plates nothing is highlighted, yet the results and the value of the last food
    // remain.
    if (found == nullptr)
        return;
    found->highlighted = true;
    // A press begun on food 1 and dragged to food 3 therefore orders food 3 on release.
    if (mPressed != nullptr) {
        // The press follows the mouse.
        mPressed = found;
        found->pressed = true;
    }
    for (std::int32_t i = 0; i < kCustomers; ++i)
        if (const cGuest* guest = GetCustomer(i); guest != nullptr) {
            const cCustomerProto* kind = KindOf(guest);
            // The reaction goes straight into the customer's result, so what is stored at the
            // moment of choosing is the reaction to the chosen food.
            SetResult(i, kind != nullptr ? kind->GetFoodReaction(found->index) : 2);
        }
    mValue = found->index;
}

void CDialogMenu::OnGameMouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    if (mChosen || IsFinished())
        return;
    // The press has no use for its own coordinates: it takes the food found by the last mouse
    // move.
    if (mHovered != nullptr && mPressed == nullptr) {
        mHovered->pressed = true;
        mPressed = mHovered;
    }
}

void CDialogMenu::OnGameMouseUp(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    if (mChosen || IsFinished() || mHovered == nullptr)
        return;
    if (mPressed == mHovered) {
        mPressed->pressed = false;
        mChosen = true;
        // A customer who at least accepts the food, with a reaction of 2 or more, brings 10 tips;
        // the others keep the tips they had.
        for (std::int32_t i = 0; i < kCustomers; ++i)
            if (GetCustomer(i) != nullptr && GetResult(i) >= 2)
                SetTips(i, 10);
    }
    mPressed = nullptr;
}

// Both bounds are inclusive, and the search runs in food order, not in the order on the screen.
// The point is left untouched when no food fits.
bool CDialogMenu::FindFoodPoint(IntPoint& point, std::int32_t low, std::int32_t high) const {
    for (const cMenuItem& item : mItems) {
        const std::int32_t availability = Availability(item.index);
        if (availability < low || availability > high)
            continue;
        const FloatPoint centre = item.BoxCentre();
        point = {static_cast<std::int32_t>(std::lround(centre.x)), static_cast<std::int32_t>(std::lround(centre.y))};
        return true;
    }
    return false;
}

// Here 1001 is enough to count as ready, while LayOut and DrawPlate wait for the full 1024.
bool CDialogMenu::FindReadyFoodPoint(IntPoint& point) const {
    return FindFoodPoint(point, 1001, kReady);
}

bool CDialogMenu::FindCookingFoodPoint(IntPoint& point) const {
    return FindFoodPoint(point, 1, 1000);
}

bool CDialogMenu::FindMissingFoodPoint(IntPoint& point) const {
    return FindFoodPoint(point, 0, 0);
}

namespace {

bool SplitPoint(bool found, const IntPoint& point, std::int32_t& x, std::int32_t& y) {
    if (found) {
        x = point.mX;
        y = point.mY;
    }
    return found;
}

} // namespace

bool CDialogMenu::FindReadyFoodPoint(std::int32_t& x, std::int32_t& y) const {
    IntPoint point;
    return SplitPoint(FindReadyFoodPoint(point), point, x, y);
}

bool CDialogMenu::FindCookingFoodPoint(std::int32_t& x, std::int32_t& y) const {
    IntPoint point;
    return SplitPoint(FindCookingFoodPoint(point), point, x, y);
}

bool CDialogMenu::FindMissingFoodPoint(std::int32_t& x, std::int32_t& y) const {
    IntPoint point;
    return SplitPoint(FindMissingFoodPoint(point), point, x, y);
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogMenu::RenderGame(Graphics& g) {
    CDialogMini::RenderGame(g);
    const std::int32_t alpha = FadeAlpha();
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, alpha));
    if (mProto != nullptr)
        for (const cMenuItem& item : mItems)
            DrawItem(item, alpha);
    DrawResults(g, alpha);
    g.SetColorizeImages(false);
}

void CDialogMenu::DrawPlate(const cMenuItem& item, FloatPoint centre, float scale, std::int32_t alpha) const {
    const Color white(255, 255, 255, alpha);
    const std::int32_t availability = Availability(item.index);
    // Only a food strictly between 0 and kReady needs two pictures. Without a green plate there is
    // nothing to measure the split by, so a food being cooked gets the red one.
    if (availability <= 0 || availability >= kReady || mProto->greenPlate == nullptr) {
        DrawCentred(availability >= kReady ? mProto->greenPlate : mProto->redPlate, centre, scale, white, kDrawNormal);
        return;
    }
    // A food being cooked: the green plate fills from the left in proportion, the rest is yellow.
    Image* green = mProto->greenPlate;
    const FloatQuad quad = CentredQuad(*green, centre, scale);
    const float left = quad.corners[0].x;
    const float top = quad.corners[0].y;
    const float height = quad.corners[2].y - top;
    const std::int32_t width = green->GetCelWidth();
    // Widening to 64 bits keeps the product from overflowing. A plate 200 wide at availability 512
    // gives 200 * 512 / 1024 = 100 filled columns.
    const auto filled = static_cast<std::int32_t>(static_cast<std::int64_t>(width) * availability / kReady);
    const QuadColors colours{white, white, white, white};
    if (filled > 0)
        DrawSpriteRegion(green, BoxQuad({left, top}, static_cast<float>(filled) * scale, height), colours, kNoFlip,
                         kDrawNormal, 0.0f, 0, static_cast<float>(filled), static_cast<float>(green->GetCelHeight()));
    // The yellow part starts at the source column where the green one stopped, so the two pictures
    // join without a shift; its width is measured by the green plate.
    if (filled < width && mProto->yellowPlate != nullptr)
        DrawSpriteRegion(mProto->yellowPlate,
                         BoxQuad({left + static_cast<float>(filled) * scale, top},
                                 static_cast<float>(width - filled) * scale, height),
                         colours, kNoFlip, kDrawNormal, static_cast<float>(filled), 0, static_cast<float>(width),
                         static_cast<float>(mProto->yellowPlate->GetCelHeight()));
}

void CDialogMenu::DrawItem(const cMenuItem& item, std::int32_t alpha) const {
    const cMenuProto& p = *mProto;
    const float scale = item.pressed ? p.pressScale : (item.highlighted ? p.selectScale : p.normalScale);
    const FloatPoint at{item.x + (item.pressed ? p.pressX : 0.0f), item.y + (item.pressed ? p.pressY : 0.0f)};
    DrawPlate(item, at, scale, alpha);
    Image* picture = item.food != nullptr ? item.food->image : nullptr;
    const float foodScale = p.foodScale * scale;
    // The shadow has an eighth of the opacity, 31 at full 255, and vanishes below alpha 8. It is
    // placed from the resting position and at half the distance while pressed, so the food seems
    // to sink towards it.
    if (alpha / 8 > 0) {
        const float shadowX = item.pressed ? p.shadX / 2.0f : p.shadX;
        const float shadowY = item.pressed ? p.shadY / 2.0f : p.shadY;
        DrawCentred(picture, {item.x + shadowX, item.y + shadowY - p.offsetY}, foodScale, Color(0, 0, 0, alpha / 8),
                    kDrawShadow);
    }
    const FloatPoint foodAt{at.x, at.y - p.offsetY};
    DrawCentred(picture, foodAt, foodScale, Color(255, 255, 255, alpha), kDrawNormal);
    if (item.highlighted)
        DrawCentred(picture, foodAt, foodScale, Color(64, 64, 64, alpha), kDrawHighlight);
    // The icon's frame 0 marks a food that has a place in the food plan, frame 1 one that has not.
    const bool preOrdered = gFoodPlan[static_cast<std::size_t>(item.index)] != 0;
    DrawCentred(p.cookIcon, {at.x + p.starOffsetX, at.y}, 1.0f, Color(255, 255, 255, alpha), kDrawNormal,
                preOrdered ? 0 : 1);
}

} // namespace Orvel
