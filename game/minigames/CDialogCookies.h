#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/minigames/CDialogMini.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvel {

class CDialogCookies;
class cCookiesProto;

// One cookie cutter: it rests on the dough; a wished one sends its cookie to the plate in
// 300 ms, an unwished one shakes for 400 ms.
struct cCookieCutter {
    enum Motion : std::int32_t { kResting = 0, kFlying = 2, kOnPlate = 3, kShaking = 4 };
    static constexpr std::int32_t kFlightMs = 300;
    static constexpr std::int32_t kShakeMs = 400;

    std::int32_t shape = 0;
    FloatPoint position; // the centre
    FloatPoint start;
    bool hovered = false;
    std::int32_t moveTimer = 0;
    FloatPoint target;
    FloatPoint offset;
    float width = 0.0f;
    float height = 0.0f;
    std::int32_t motion = kResting;
    std::int32_t savedMotion = kResting;

    bool HitTest(std::int32_t x, std::int32_t y) const;
};

// A hole a cookie left in the dough.
struct cCookieHole {
    std::int32_t x = 0;
    std::int32_t y = 0;
    Image* image = nullptr;
    std::int32_t shape = 0;
};

// The cookie cutters: the wish bubble shows the shapes wanted; a click on a wished cutter cuts
// a cookie that flies onto the plate, any other cutter shakes and counts a miss. When every
// wished shape is on the plate the result follows the misses.
class CDialogCookies : public CDialogMini {
public:
    enum State : std::int32_t { kPlaying = 0, kLastPlaced = 1, kDone = 2 };
    static constexpr std::int32_t kLastMs = 500;
    static constexpr std::int32_t kWrongMs = 600;
    static constexpr std::int32_t kTutorialEvent = 14;

    CDialogCookies(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                   Widget* parentWidget);

    bool IsGameOver() const override { return mOutcome != 0; }
    bool CanShowResults() const override { return mState == kDone; }
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const std::vector<std::int32_t>& GetWish() const { return mWish; }
    const cCookieCutter& GetCutter(std::int32_t shape) const { return mCutters.at(static_cast<std::size_t>(shape)); }
    const std::vector<cCookieHole>& GetHoles() const { return mHoles; }
    const cCookieCutter* GetHovered() const { return mHovered; }
    bool IsWrongShown() const { return mWrongShown; }
    std::int32_t GetState() const { return mState; }
    std::int32_t GetOutcome() const { return mOutcome; }
    std::int32_t GetMisses() const { return mMisses; }

private:
    void Setup();
    bool IsWished(std::int32_t shape) const;
    void UpdateCutter(cCookieCutter& cutter);
    void CookieDone(const cCookieCutter& cutter);
    void DrawWish(std::int32_t alpha) const;
    void DrawCutter(const cCookieCutter& cutter, std::int32_t alpha) const;

    std::vector<std::int32_t> mWish;
    std::array<cCookieCutter, 5> mCutters{};
    std::vector<cCookieHole> mHoles;
    const cCookiesProto* mProto = nullptr;
    cCookieCutter* mHovered = nullptr;
    IntPoint mWrongPoint;
    bool mWrongShown = false;
    std::int32_t mTimer = 0;
    std::int32_t mOutcome = 0;
    std::int32_t mMisses = 0;
    std::int32_t mState = kPlaying;
};

} // namespace Orvel
