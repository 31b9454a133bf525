/*
 * Models cursors as ids: the system cursors have fixed ones, while colour cursors get theirs from
 * a counter and keep a copied picture in a map. Creating a cursor does not select it; that takes a
 * separate SetCursor call, which refuses unknown ids.
 */
#include "platform/headless/HeadlessCursors.h"

namespace Orvel::Platform {

std::uint32_t HeadlessCursors::CreateColorCursor(const FrameView& picture, std::int32_t hotX, std::int32_t hotY) {
    // The pitch counts pixels, and the data must cover the full pitch of the last row too. The hot
    // spot must lie inside the picture; 0 reports failure.
    if (picture.width <= 0 || picture.height <= 0 || picture.pitch < picture.width ||
        picture.pixels.size() < static_cast<std::size_t>(picture.pitch) * static_cast<std::size_t>(picture.height) ||
        hotX < 0 || hotY < 0 || hotX >= picture.width || hotY >= picture.height)
        return 0;
    ColorCursor cursor{{}, picture.width, picture.height, hotX, hotY};
    // Padding is dropped: with width 32 and pitch 40, row 2 is read from index 80 and stored at
    // 64.
    for (std::int32_t y = 0; y < picture.height; ++y) {
        const auto row = picture.pixels.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.pitch),
                                                static_cast<std::size_t>(picture.width));
        cursor.pixels.insert(cursor.pixels.end(), row.begin(), row.end());
    }
    const std::uint32_t id = mNextId++;
    mCursors.emplace(id, std::move(cursor));
    return id;
}

void HeadlessCursors::DestroyCursor(std::uint32_t id) {
    // Destroying the selected cursor falls back to the arrow, so the current id does not name an
    // erased picture.
    if (mCursors.erase(id) != 0 && mCurrent == id)
        mCurrent = IdOf(SystemCursor::Arrow);
}

bool HeadlessCursors::SetCursor(std::uint32_t id) {
    const bool known =
        id == kHidden || (id >= IdOf(SystemCursor::Arrow) && id <= IdOf(SystemCursor::Wait)) || mCursors.contains(id);
    if (!known)
        return false;
    mCurrent = id;
    return true;
}

const HeadlessCursors::ColorCursor* HeadlessCursors::Find(std::uint32_t id) const {
    const auto it = mCursors.find(id);
    return it == mCursors.end() ? nullptr : &it->second;
}

} // namespace Orvel::Platform
