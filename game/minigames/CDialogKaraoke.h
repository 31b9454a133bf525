#pragma once

#include "game/minigames/CDialogMini.h"

#include <cstdint>

namespace Orvel {

class cKaraokeProto;

// The karaoke disc: four sectors, one of them the customer's song (never shown). The disc starts
// at a random angle, turns fast and slows to a stop; the sector under the pointer lights up and
// the portrait shows whether it is the song. A press on a sector picks it: the song wins, any
// other shows as wrong and the game goes on.
class CDialogKaraoke : public CDialogMini {
public:
    static constexpr std::int32_t kNoSector = 4;

    CDialogKaraoke(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                   Widget* parentWidget);

    bool IsGameOver() const override { return mPicked == mTarget; }
    bool IsPlayable() const override;
    void Update() override;
    void Draw(Graphics& g) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseDrag(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;

    // The sector under a point, 0..3, or 4 for none: the centre itself and points beyond the
    // radius belong to none.
    std::int32_t GetSectorAt(std::int32_t x, std::int32_t y) const;

    float GetAngle() const { return mAngle; }
    void SetAngle(float angle) { mAngle = angle; }
    std::int32_t GetTarget() const { return mTarget; }
    std::int32_t GetHover() const { return mHover; }
    std::int32_t GetPicked() const { return mPicked; }

    const cKaraokeProto* GetProto() const { return mProto; }

private:
    void Turn();

    std::uint32_t mTimer = 0;
    float mAngle = 0.0f;
    std::int32_t mTarget = 0;
    std::int32_t mHover = kNoSector;
    std::int32_t mPicked = kNoSector;
    const cKaraokeProto* mProto = nullptr;
    std::int32_t mMouseX = 0;
    std::int32_t mMouseY = 0;
};

} // namespace Orvel
