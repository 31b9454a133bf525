/*
 * Keeps a window's state and its last picture in memory instead of on a screen. Present checks a
 * whole frame and hands it to PresentArea, which owns the picture buffer, decides which area has
 * to be written and lets a callback fill it. ReadBack scales that picture into the current bounds,
 * giving the pixels a viewer would see. Presenting, reading back and switching modes have no
 * effect unless the window is open.
 */
#include "platform/headless/HeadlessWindow.h"

#include <cstring>

namespace Orvel::Platform {

bool HeadlessWindow::Create(const WindowSettings& settings) {
    if (settings.width <= 0 || settings.height <= 0)
        return false;
    mOpen = true;
    mShown = false;
    mTitle = settings.title;
    // A refused full screen does not fail creation: the window opens windowed and the refusal is
    // recorded. SetWindowed instead returns false and keeps the mode it had.
    mFullScreenRefused = !settings.windowed && mRefuseFullScreen;
    mWindowed = settings.windowed || mFullScreenRefused;
    mWidth = settings.width;
    mHeight = settings.height;
    // Without a given position the window is centred: 640 pixels on a 1024 wide screen at x 0
    // start at 192.
    mX = settings.x.value_or(mScreen.x + (mScreen.width - mWidth) / 2);
    mY = settings.y.value_or(mScreen.y + (mScreen.height - mHeight) / 2);
    return true;
}

bool HeadlessWindow::SetWindowed(bool windowed) {
    if (!mOpen)
        return false;
    mFullScreenRefused = !windowed && mRefuseFullScreen;
    if (mFullScreenRefused)
        return false;
    mWindowed = windowed;
    return true;
}

WindowRect HeadlessWindow::Bounds() const {
    if (!mWindowed)
        return mScreen;
    return {mX, mY, mWidth, mHeight};
}

bool HeadlessWindow::IsMouseOver() const {
    const WindowRect bounds = Bounds();
    // The cursor position is taken relative to the window's corner, so x 639 is inside a 640 wide
    // window and 640 is not.
    return mOpen && mCursor.first >= 0 && mCursor.second >= 0 && mCursor.first < bounds.width &&
           mCursor.second < bounds.height;
}

void HeadlessWindow::Present(const FrameView& frame) {
    // The last row needs only its width, not its full pitch: 640 x 480 with pitch 700 needs 700 *
    // 479 + 640 = 335,940 pixels.
    if (frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width ||
        frame.pixels.size() < static_cast<std::size_t>(frame.pitch) * static_cast<std::size_t>(frame.height - 1) +
                                  static_cast<std::size_t>(frame.width))
        return;
    // memcpy rather than std::copy: the sanitizer builds copy through memmove byte by byte, and
    // a headless run presents every frame it draws.
    PresentArea(frame.width, frame.height, {0, 0, frame.width, frame.height},
                [&frame](const WindowRect& area, const FrameRows& rows) {
                    // The area's offset applies to the frame alone, because the target rows
                    // already start at the area's first pixel.
                    for (std::int32_t y = 0; y < area.height; ++y)
                        std::memcpy(rows.pixels.data() + static_cast<std::ptrdiff_t>(y) * rows.pitch,
                                    frame.pixels.data() + static_cast<std::ptrdiff_t>(area.y + y) * frame.pitch +
                                        area.x,
                                    static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
                });
}

void HeadlessWindow::PresentArea(std::int32_t width, std::int32_t height, const WindowRect& changed,
                                 const FrameWriter& write) {
    if (!mOpen || width <= 0 || height <= 0)
        return;
    // A new picture size replaces the buffer and loses its old content, so the caller's changed
    // area is then ignored and the whole picture is written.
    const bool fresh = width != mPictureWidth || height != mPictureHeight || mPicture.empty();
    if (fresh) {
        mPictureWidth = width;
        mPictureHeight = height;
        mPicture.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    }
    const WindowRect area = fresh ? WindowRect{0, 0, width, height} : ClipToPicture(changed, width, height);
    mLastWritten = area;
    // An empty area skips the writer but still counts as a present below.
    if (area.width > 0) {
        const std::size_t start =
            static_cast<std::size_t>(area.y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(area.x);
        // The span ends with the area's last pixel. In a 640 wide picture, a 100 x 50 area at 10,
        // 20 starts at 12,810 and spans 640 * 49 + 100 = 31,460 pixels.
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(area.height - 1) +
                                  static_cast<std::size_t>(area.width);
        write(area, FrameRows{std::span<std::uint32_t>(mPicture).subspan(start, count), width});
    }
    ++mPresents;
}

WindowRect HeadlessWindow::PictureRect() const {
    const WindowRect bounds = Bounds();
    // Until something has been presented, the window's own size stands in for the picture's.
    return FitPicture(bounds.width, bounds.height, mPictureWidth != 0 ? mPictureWidth : mWidth,
                      mPictureHeight != 0 ? mPictureHeight : mHeight);
}

bool HeadlessWindow::ReadBack(std::vector<std::uint32_t>& pixels, std::int32_t& width, std::int32_t& height) {
    if (!mOpen)
        return false;
    const WindowRect bounds = Bounds();
    width = bounds.width;
    height = bounds.height;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    // With no picture yet the result is all opaque black and still a success.
    if (mPicture.empty())
        return true;
    // Nearest-neighbour scaling into the picture rectangle, black bars around it.
    const WindowRect fit = PictureRect();
    for (std::int32_t y = 0; y < fit.height; ++y) {
        // The product is 64-bit so that large sizes do not overflow. Division rounds down, which
        // keeps the index in range: 480 rows shown on 960 map row 959 to 479.
        const std::int64_t sy = std::int64_t{y} * mPictureHeight / fit.height;
        for (std::int32_t x = 0; x < fit.width; ++x) {
            const std::int64_t sx = std::int64_t{x} * mPictureWidth / fit.width;
            pixels[static_cast<std::size_t>(fit.y + y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(fit.x + x)] =
                mPicture[static_cast<std::size_t>(sy * mPictureWidth + sx)] | 0xFF000000u;
        }
    }
    return true;
}

} // namespace Orvel::Platform
