/*
 * Keeps SDL cursors under numeric ids in one map, both system shapes and cursors made from
 * pictures. System shapes are created when first looked up, while coloured ones are added by
 * CreateColorCursor and live until DestroyCursor or the destructor. SetCursor finds the cursor by
 * id and records it in mCurrent.
 */
#include "platform/sdl/SdlCursors.h"

#include "platform/Diagnostics.h"

#include <SDL2/SDL.h>

namespace Orvel::Platform {

namespace {

SDL_SystemCursor SdlShape(SystemCursor shape) {
    switch (shape) {
        case SystemCursor::Hand:
            return SDL_SYSTEM_CURSOR_HAND;
        case SystemCursor::IBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case SystemCursor::No:
            return SDL_SYSTEM_CURSOR_NO;
        case SystemCursor::SizeAll:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case SystemCursor::SizeNESW:
            return SDL_SYSTEM_CURSOR_SIZENESW;
        case SystemCursor::SizeNS:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case SystemCursor::SizeNWSE:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case SystemCursor::SizeWE:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case SystemCursor::Wait:
            return SDL_SYSTEM_CURSOR_WAIT;
        case SystemCursor::Arrow:
            break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

} // namespace

SdlCursors::~SdlCursors() {
    // mVideo is a member and is destroyed after this body, so it still exists while the cursors
    // are freed.
    for (const auto& [id, cursor] : mCursors)
        SDL_FreeCursor(cursor);
}

SDL_Cursor* SdlCursors::Find(std::uint32_t id) {
    if (const auto it = mCursors.find(id); it != mCursors.end())
        return it->second;
    // Only ids in the system range may be cast to a shape; an unknown id gives null.
    if (id < IdOf(SystemCursor::Arrow) || id > IdOf(SystemCursor::Wait))
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateSystemCursor(SdlShape(static_cast<SystemCursor>(id)));
    if (cursor == nullptr) {
        Diagnostics::Fail("SDL_CreateSystemCursor", SDL_GetError());
        return nullptr;
    }
    // Stored only on success, so a failed creation is tried again at the next lookup.
    mCursors[id] = cursor;
    return cursor;
}

std::uint32_t SdlCursors::CreateColorCursor(const FrameView& picture, std::int32_t hotX, std::int32_t hotY) {
    // The pitch counts pixels, and the last row must be complete too: 32 by 32 with a pitch of 40
    // needs 1280 pixels. An id of 0 reports failure.
    if (!mVideo.Ok() || picture.width <= 0 || picture.height <= 0 || picture.pitch < picture.width ||
        picture.pixels.size() < static_cast<std::size_t>(picture.pitch) * static_cast<std::size_t>(picture.height))
        return 0;
    // SDL copies the pixels into the cursor, so the surface may borrow them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels.data()), picture.width,
                                           picture.height, 32, picture.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        Diagnostics::Fail("SDL_CreateRGBSurfaceWithFormatFrom", SDL_GetError());
        return 0;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (cursor == nullptr) {
        Diagnostics::Fail("SDL_CreateColorCursor", SDL_GetError());
        return 0;
    }
    const std::uint32_t id = mNextId++;
    mCursors[id] = cursor;
    return id;
}

void SdlCursors::DestroyCursor(std::uint32_t id) {
    if (id < 0x100)
        return; // system shapes stay
    const auto it = mCursors.find(id);
    if (it == mCursors.end())
        return;
    // Switching to the arrow first moves mCurrent off an id that is about to vanish.
    if (mCurrent == id)
        SetCursor(IdOf(SystemCursor::Arrow));
    SDL_FreeCursor(it->second);
    mCursors.erase(it);
}

bool SdlCursors::SetCursor(std::uint32_t id) {
    if (!mVideo.Ok())
        return false;
    // Hiding needs no entry in the map; choosing a real cursor below shows it again.
    if (id == kHidden) {
        SDL_ShowCursor(SDL_DISABLE);
        mCurrent = id;
        return true;
    }
    SDL_Cursor* cursor = Find(id);
    // An unknown id changes neither the cursor on screen nor mCurrent.
    if (cursor == nullptr)
        return false;
    SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
    mCurrent = id;
    return true;
}

} // namespace Orvel::Platform
