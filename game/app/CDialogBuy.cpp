/*
 * Fills the purchase dialog's layout once, in the constructor, from the upgrade level and its
 * refusal flags, then draws the icons and rating stars over it each frame. The two icons are
 * borrowed from the global image cache for the dialog's lifetime and released in the destructor. A
 * button press closes the dialog first, and only then buys and gives pointer hover and keyboard
 * focus back to the shop.
 */
#include "game/app/CDialogBuy.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/CShop.h"
#include "game/level/cGame.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjText.h"
#include "game/services/cImageCache.h"
#include "game/world/cGameData.h"
#include "game/world/cUpgradePlace.h"

namespace Orvel {

namespace {

// The layout writes the message in its colour for trouble (why a purchase is refused); an offer
// the player can take reads in dark mint.
constexpr std::int32_t kOfferInk[] = {47, 125, 92};

} // namespace

// Flags of 0 mean that nothing refuses the purchase, which shows OK and Cancel; any other value
// leaves only Done.
CDialogBuy::CDialogBuy(std::string_view layoutName, std::int32_t dialogId, CShop& shop, cUpgradePlace& place,
                       std::int32_t k, std::uint32_t flags)
    : CBaseDialog(layoutName, dialogId, &shop), mShop(shop), mPlace(place), mLevel(k) {
    ShowObject("btnDone", flags != 0);
    ShowObject("btnOK", flags == 0);
    ShowObject("btnCancel", flags == 0);
    SetText("txtItemMessage", GetBuyMessage(place, flags));
    if (sObj* message = Find("txtItemMessage"); message != nullptr && flags == 0) {
        message->mRed = kOfferInk[0];
        message->mGreen = kOfferInk[1];
        message->mBlue = kOfferInk[2];
    }
    if (const cUpgradeLevel* level = place.Level(k)) {
        SetText("txtItemName", GetText(level->NameKey()));
        SetText("txtItemDesc", GetText(level->descriptionKey));
        mRating = level->rating;
        SetText("txtItemPrice", FormatGroupedNumber(level->cost));
        mIcon = LoadShopIcon(level->icon);
    }
    // Level 1 replaces nothing, and kAllBought has no step to show, so both use the single
    // picture. With k = 2 and flags 0, the arrow and both upgrade places appear, and level 1
    // supplies the previous icon.
    const bool single = k == 1 || flags == cUpgradePlace::kAllBought;
    for (const char* name : {"sprArrow", "sprUpgrade0", "sprUpgrade1"})
        ShowObject(name, !single);
    ShowObject("sprBuy", single);
    if (!single) {
        if (const cUpgradeLevel* previous = place.Level(k - 1))
            mPreviousIcon = LoadShopIcon(previous->icon);
    }
}

// The cache global may already be null when the dialog goes, so it is checked before the icons are
// handed back.
CDialogBuy::~CDialogBuy() {
    if (gImageCache != nullptr) {
        if (mIcon != nullptr)
            gImageCache->ReleaseImage(mIcon);
        if (mPreviousIcon != nullptr)
            gImageCache->ReleaseImage(mPreviousIcon);
    }
}

void CDialogBuy::SetText(std::string_view object, const std::u16string& text) {
    if (auto* label = dynamic_cast<sObjText*>(Find(object)))
        label->mText = text;
}

void CDialogBuy::ShowObject(std::string_view object, bool visible) {
    if (sObj* found = Find(object))
        found->SetVisible(visible);
}

// Corners 0 and 2 are opposite, so their mean is the centre of the object. With x values 100 and
// 165 the centre 132.5 rounds to 133, and a picture 64 wide starts at 101.
void CDialogBuy::DrawCentred(Graphics& g, Image* picture, std::string_view object) const {
    const sObj* place = Find(object);
    if (picture == nullptr || place == nullptr)
        return;
    const auto cx =
        static_cast<std::int32_t>(std::lround((place->mQuad.corners[0].x + place->mQuad.corners[2].x) / 2.0f));
    const auto cy =
        static_cast<std::int32_t>(std::lround((place->mQuad.corners[0].y + place->mQuad.corners[2].y) / 2.0f));
    g.DrawImage(picture, cx - picture->GetCelWidth() / 2, cy - picture->GetCelHeight() / 2);
}

void CDialogBuy::Draw(Graphics& g) {
    CBaseDialog::Draw(g);
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, Fader().mAlpha));
    // The previous icon decides the arrangement, so if none was loaded the offered icon goes to
    // the single place.
    if (mPreviousIcon != nullptr) {
        DrawCentred(g, mIcon, "sprUpgrade1");
        DrawCentred(g, mPreviousIcon, "sprUpgrade0");
    } else {
        DrawCentred(g, mIcon, "sprBuy");
    }
    Image* star = gGameData != nullptr ? gGameData->GetImage(GameImage::Star3) : nullptr;
    if (star != nullptr && mRating > 0) {
        const std::int32_t w = star->GetCelWidth();
        const std::int32_t h = star->GetCelHeight();
        // Centres the row of stars on x = 544. With stars 20 wide, a rating of 3 puts their
        // centres at 524, 544 and 564, and a rating of 2 at 534 and 554.
        std::int32_t x = 544 - w * (mRating - 1) / 2;
        for (std::int32_t i = 0; i < mRating; ++i, x += w)
            g.DrawImageCelRC(star, x - w / 2, 160 - h / 2, 0, 0);
    }
    g.SetColorizeImages(false);
}

void CDialogBuy::OnButtonAction(std::string name) {
    // Closing may delete the dialog: keep what the purchase needs.
    CShop& shop = mShop;
    cUpgradePlace& place = mPlace;
    const std::int32_t level = mLevel;
    // The manager is read before Close too, as the member may be gone afterwards; name is a
    // by-value parameter and outlives the dialog.
    WidgetManager* manager = mManager;
    Close();
    if (name == "btnOK")
        shop.Buy(place, level);
    shop.HoverAtPointer();
    if (manager != nullptr)
        manager->SetKeyboardFocus(&shop);
}

} // namespace Orvel
