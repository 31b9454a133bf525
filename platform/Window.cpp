/*
 * Does the window's rectangle arithmetic, which uses nothing but its arguments and so can run
 * without a window.
 */
#include "platform/Window.h"

#include <algorithm>

namespace Orvel::Platform {

WindowRect Window::FitPicture(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t pictureWidth,
                              std::int32_t pictureHeight) {
    // Also keeps the divisions below from dividing by zero.
    if (clientWidth <= 0 || clientHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {0, 0, 0, 0};
    // Compare clientWidth / clientHeight with pictureWidth / pictureHeight without rounding.
    const std::int64_t widthByHeight = std::int64_t{clientWidth} * pictureHeight;
    const std::int64_t heightByWidth = std::int64_t{clientHeight} * pictureWidth;
    // A 640x480 picture in 1920x1080: 921600 > 691200, so the height stays 1080, the width becomes
    // 1440 and x is 240.
    std::int32_t width = clientWidth;
    std::int32_t height = clientHeight;
    if (widthByHeight > heightByWidth)
        width = static_cast<std::int32_t>(std::int64_t{clientHeight} * pictureWidth / pictureHeight);
    else if (widthByHeight < heightByWidth)
        height = static_cast<std::int32_t>(std::int64_t{clientWidth} * pictureHeight / pictureWidth);
    // An odd leftover pixel goes to the right or bottom bar.
    return {(clientWidth - width) / 2, (clientHeight - height) / 2, width, height};
}

WindowRect Window::ClipToPicture(const WindowRect& changed, std::int32_t width, std::int32_t height) {
    // In a 640x480 picture, {-10, 5, 30, 20} has the edges 0, 5, 20 and 25 and comes out as {0, 5,
    // 20, 20}.
    const std::int32_t left = std::max(changed.x, 0);
    const std::int32_t top = std::max(changed.y, 0);
    const std::int32_t right = std::min(changed.x + changed.width, width);
    const std::int32_t bottom = std::min(changed.y + changed.height, height);
    if (left >= right || top >= bottom)
        return {};
    return {left, top, right - left, bottom - top};
}

} // namespace Orvel::Platform
