#pragma once

#include "game/world/cItem.h"

namespace Orvel {

class cPlateProto;

// A dish, the money or a served thing lying on a table's plate slot. The table spawns it and
// retires it.
class cPlate : public cItem {
public:
    void Init() override;
    void LoadAnimation(const std::string&, const std::string&) override {}
    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;
    void SaveLinks(cSaveWriter& writer) const override;
    bool LoadLinks(cSaveReader& reader) override;

    // The table slot the plate lies on (null when none).
    void SetSlot(const cItemSlot* slot) { mSlot = slot; }
    const cItemSlot* GetSlot() const { return mSlot; }
    cPlateProto* GetPlateProto() const { return mPlateProto; }

private:
    void TakeClip();

    std::int32_t mIconIndex = -1;
    cPlateProto* mPlateProto = nullptr;
    const cItemSlot* mSlot = nullptr;
};

} // namespace Orvel
