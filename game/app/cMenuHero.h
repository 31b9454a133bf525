#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/graphics/Rect.h"
#include "game/world/cAnimClip.h"
#include "game/world/cAnimSprite.h"

namespace Orvel {

class Image;

// The figure on the main menu: it idles for a while, steps into its action, keeps it up for a
// while and steps back, each change waiting for the running pass of its clip to end.
class cMenuHero {
public:
    enum State : std::int32_t { kIdle = 0, kEntering = 1, kAction = 2, kLeaving = 3 };
    enum Clip : std::size_t { kClipIdle = 0, kClipActionIn = 1, kClipAction = 2 };
    static constexpr const char* kFile = "DATA\\IMAGES\\MENU\\HERO\\hero_menu.ini";

    cMenuHero() = default;
    cMenuHero(const cMenuHero&) = delete;
    cMenuHero& operator=(const cMenuHero&) = delete;
    ~cMenuHero();

    // Reads the figure's place, times and clips (kept in the image cache for the whole run).
    void Load(std::string_view file = kFile);
    // One 10 ms tick.
    void Update();
    void Draw() const;
    // The screen pixels Draw touches now (empty when it draws nothing).
    Rect Bounds() const;
    // What Draw shows: two equal looks draw the same pixels, so the figure's place need not be
    // drawn again between them.
    struct Look {
        const Image* image = nullptr;
        std::int32_t frame = 0;
        std::uint8_t flags = 0;
        Rect bounds;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;
    // Gives the clips' pictures back to the image cache.
    void ReleaseImages();

    State GetState() const { return mState; }
    std::int32_t GetCountdown() const { return mCountdown; }
    const cAnimSprite& GetSprite() const { return mSprite; }

private:
    void Play(Clip clip, ClipRun run);

    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mIdleTime = 0;
    std::int32_t mIdleTimeDelta = 0;
    std::int32_t mActionTime = 0;
    std::int32_t mActionTimeDelta = 0;
    std::array<cAnimClip, 3> mClips{};
    cAnimSprite mSprite;
    State mState = kIdle;
    std::int32_t mCountdown = 0;
};

} // namespace Orvel
