#include "platform/Window.h"

namespace Orvel::Platform {

WindowRect Window::FitPicture(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t pictureWidth,
                              std::int32_t pictureHeight) {
    if (clientWidth <= 0 || clientHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {0, 0, 0, 0};
    // Compare clientWidth / clientHeight with pictureWidth / pictureHeight without rounding.
    const std::int64_t widthByHeight = std::int64_t{clientWidth} * pictureHeight;
    const std::int64_t heightByWidth = std::int64_t{clientHeight} * pictureWidth;
    std::int32_t width = clientWidth;
    std::int32_t height = clientHeight;
    if (widthByHeight > heightByWidth)
        width = static_cast<std::int32_t>(std::int64_t{clientHeight} * pictureWidth / pictureHeight);
    else if (widthByHeight < heightByWidth)
        height = static_cast<std::int32_t>(std::int64_t{clientWidth} * pictureHeight / pictureWidth);
    return {(clientWidth - width) / 2, (clientHeight - height) / 2, width, height};
}

} // namespace Orvel::Platform
