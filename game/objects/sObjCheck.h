#pragma once

#include "game/objects/ObjectImage.h"
#include "game/objects/sObj.h"

#include <array>
#include <cstdint>

// A layout check box (type code 11): toggles on the press while the pointer is over it with
// the focus, and reports each toggle to the listener. It has no animations.
class sObjCheck : public sObj {
public:
    enum State : std::int32_t { kUnchecked = 1, kChecked = 2 };

    // Reads its keys and computes the centre only.
    void Init() override;
    void ReleaseImages() override { mImage.Release(); }
    // Also builds the state-to-cel map from the image's columns.
    void SetListener(sListener* listener) override;
    void Draw(Orvel::Graphics& graphics) override;
    void MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void Update(std::int32_t /*updateCounter*/) override {}
    sTickList::Mode TickMode() const override { return sTickList::Mode::None; }

    virtual void NotifyChange();
    // Shows a stored setting without telling anybody.
    void SetChecked(bool checked) { mState = checked ? kChecked : kUnchecked; }
    bool IsChecked() const { return mState != kUnchecked; }

    // Cel maps by the image's column count: unchecked, checked.
    static std::array<std::int32_t, 2> CelMapForColumns(std::int32_t columns);

    ObjectImage mImage;
    std::array<std::int32_t, 2> mCelMap{1, 1};
    std::int32_t mState = kUnchecked;
    bool mHover = false;
};
