/*
 * Declares a cursor set over SDL: a map from numeric ids to SDL cursors, with the current id
 * starting at the system arrow's.
 */
#pragma once

#include <map>

#include "platform/Cursors.h"
#include "platform/sdl/SdlVideo.h"

struct SDL_Cursor;

namespace Orvel::Platform {

class SdlCursors final : public Cursors {
public:
    SdlCursors() = default;
    ~SdlCursors() override;

    std::uint32_t CreateColorCursor(const FrameView& picture, std::int32_t hotX, std::int32_t hotY) override;
    void DestroyCursor(std::uint32_t id) override;
    bool SetCursor(std::uint32_t id) override;
    std::uint32_t Current() const override { return mCurrent; }

private:
    SDL_Cursor* Find(std::uint32_t id);

    // Declared before the map, so SDL's video part is given back only after the destructor's body
    // has run.
    SdlVideo mVideo;
    std::map<std::uint32_t, SDL_Cursor*> mCursors;
    std::uint32_t mNextId = 0x100;
    std::uint32_t mCurrent = IdOf(SystemCursor::Arrow);
};

} // namespace Orvel::Platform
