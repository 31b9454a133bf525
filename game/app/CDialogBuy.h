#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

namespace Orvel {

class CShop;
class Image;
class cUpgradePlace;

// The shop's purchase dialog: one level of an upgrade place with its name, description, price,
// rating stars and icon (beside the icon of the level it replaces). It offers the purchase
// ("btnOK", "btnCancel") only when nothing refuses it; otherwise it explains why ("btnDone").
class CDialogBuy : public CBaseDialog {
public:
    // k is the level offered (1-based); flags the place's refusal flags for it.
    CDialogBuy(std::string_view layoutName, std::int32_t dialogId, CShop& shop, cUpgradePlace& place, std::int32_t k,
               std::uint32_t flags);
    ~CDialogBuy() override;

    void Draw(Graphics& g) override;
    void OnButtonAction(std::string name) override;

    Image* Icon() const { return mIcon; }
    std::int32_t Rating() const { return mRating; }

private:
    void SetText(std::string_view object, const std::u16string& text);
    void ShowObject(std::string_view object, bool visible);
    void DrawCentred(Graphics& g, Image* picture, std::string_view object) const;

    CShop& mShop;
    cUpgradePlace& mPlace;
    std::int32_t mLevel;
    Image* mPreviousIcon = nullptr;
    Image* mIcon = nullptr;
    std::int32_t mRating = 0;
};

} // namespace Orvel
