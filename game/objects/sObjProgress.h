#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/objects/ObjectImage.h"
#include "game/objects/sObjSprite.h"

#include <cstdint>

// A layout progress bar (type code 6): a fill image drawn over a back image up to the shown
// value 0..1, which moves toward the set value by at most the speed per update, with an
// optional handle riding on it. Made draggable it is a slider that follows the pointer along
// its axis and reports every value.
class sObjProgress : public sObj {
public:
    // Reads its keys and computes the axis; no property animations.
    void Init() override;
    void ReleaseImages() override;
    void Draw(Orvel::Graphics& graphics) override;
    void MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    bool MouseUp(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    // No sibling takes the focus while the slider is dragged.
    bool GiveFocusTo(sObj* other) override;
    void UpdateCenter() override;
    // Moves the shown value toward the target, visible or not.
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }

    // The projection of the point on the axis, clamped to 0..1, shown at once and reported.
    virtual void SetValueFromPoint(std::int32_t x, std::int32_t y);
    // The target, clamped to 0..1; nothing is reported.
    virtual void SetValue(float value);
    virtual bool IsFull() const { return mShown == 1.0f; }
    virtual float GetValue() const { return mShown; }

    void SetDraggable(bool draggable) { mDraggable = draggable; }

    float mSpeed = 0.0f;
    ObjectImage mFill;
    ObjectImage mBack;
    sObjSprite mHandle;
    float mTarget = 0.0f;
    Orvel::FloatPoint mAxisStart;
    Orvel::FloatPoint mAxisEnd;
    bool mDragging = false;
    bool mDraggable = false;
    float mShown = 0.0f;

private:
    void UpdateAxis();
    bool IsOnBarOrHandle(std::int32_t x, std::int32_t y) const;
};
