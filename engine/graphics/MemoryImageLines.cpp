// The memory image's fills and lines.
#include "engine/graphics/MemoryImage.h"

#include "engine/graphics/BlitKernels.h"
#include "engine/graphics/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvel {

namespace {

// Truncates toward zero, so -0.5 becomes 0 rather than -1; the line code uses it for pixel
// coordinates, error terms and fixed-point steps alike.
std::int32_t Trunc(double value) {
    // Saturating: a line end far outside any image must not overflow the conversion.
    if (!(value > std::numeric_limits<std::int32_t>::min())) {
        // NaN fails the comparison above and lands here; it alone differs from itself, and it
        // becomes 0.
        return value != value ? 0 : std::numeric_limits<std::int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

// The Bresenham walk shared by the normal and the additive line; plot(x, y) writes one
// pixel. The fractional start correction belongs to the normal line only.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, bool startCorrection, Plot plot) {
    const double minX = std::min(x1, x2);
    const double maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2);
    const double maxY = std::max(y1, y2);
    double dx = x2 - x1;
    double dy = y2 - y1;
    const bool xMajor = std::fabs(dx) > std::fabs(dy);
    // Swapping the ends makes the major coordinate increase, so one upward loop serves each
    // direction and only the minor axis needs a sign.
    if ((xMajor ? dx : dy) < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        dx = -dx;
        dy = -dy;
    }
    double minorDiff = xMajor ? dy : dx;
    std::int32_t minorStep = 1;
    if (minorDiff < 0) {
        minorStep = -1;
        minorDiff = -minorDiff;
    }
    std::int32_t x = Trunc(x1);
    std::int32_t y = Trunc(y1);
    // The first pixel skips the box test, since truncation may put it just outside: a start at 1.5
    // gives pixel 1.
    plot(x, y);
    const double majorDiff = xMajor ? dx : dy;
    const double minorStart = xMajor ? y1 : x1;
    // For (0,0) to (5,2) the error starts at 2*2-5 = -1, with increments 4 and -6. It then runs 3,
    // -3, 1, -5, -1, so y steps at x = 2 and x = 4 and the walk ends on (5,2).
    std::int32_t error = Trunc(2 * minorDiff - majorDiff);
    const std::int32_t incE = Trunc(2 * minorDiff);
    const std::int32_t incNE = Trunc(2 * (minorDiff - majorDiff));
    if (startCorrection) {
        // The fraction of the start's minor coordinate shifts the error: with incE 4, a start at
        // 0.5 adds 2, so the first minor step can come sooner.
        error = Trunc(incE * (minorStart - Trunc(minorStart)) + error);
    }
    const double majorEnd = xMajor ? x2 : y2;
    for (std::int32_t i = Trunc((xMajor ? x1 : y1) + 1); i <= majorEnd; ++i) {
        (xMajor ? x : y) = i;
        if (error > 0) {
            error += incNE;
            (xMajor ? y : x) += minorStep;
            // Tested only after a minor step; leaving the box of the unrounded ends stops the
            // whole walk, not just this pixel.
            if (x < minX || y < minY || x > maxX || y > maxY) {
                return;
            }
        } else {
            error += incE;
        }
        plot(x, y);
    }
}

// Rounded scaling by 255/256: 0 stays 0, 127 and 128 both give 127, and 255 gives 254.
std::uint32_t ToLineChannel(std::uint32_t c) {
    return (255 * c + 127) >> 8;
}

} // namespace

// The rectangle must already lie inside the image, since rows are addressed directly with no
// clipping. Alpha 255 overwrites, 1 to 254 blends through FillRow, and 0 leaves the pixels as they
// are.
void MemoryImage::FillRect(const Rect& rect, const Color& color, std::int32_t) {
    std::uint32_t* const bits = GetPixels();
    const std::uint32_t packed = color.ToInt();
    const auto alpha = static_cast<std::uint32_t>(color.mAlpha);
    if (alpha == 255) {
        for (std::int32_t row = 0; row < rect.mHeight; ++row) {
            std::fill_n(bits + (rect.mY + row) * mWidth + rect.mX, rect.mWidth, packed);
        }
    } else if (alpha >= 1 && alpha < 255) {
        for (std::int32_t row = 0; row < rect.mHeight; ++row) {
            BlitKernels::FillRow(bits + (rect.mY + row) * mWidth + rect.mX, rect.mWidth, packed, alpha);
        }
    }
    MarkPixelsChanged();
}

// Stores zero words, clearing alpha together with colour, which a FillRect with alpha 0 does not
// do. The rectangle must lie inside the image here too.
void MemoryImage::EraseRect(const Rect& rect) {
    std::uint32_t* const bits = GetPixels();
    for (std::int32_t row = 0; row < rect.mHeight; ++row) {
        std::fill_n(bits + (rect.mY + row) * mWidth + rect.mX, rect.mWidth, 0u);
    }
    MarkPixelsChanged();
}

// Returns true once the line is drawn as a rectangle one pixel thick; FillRect has then already
// marked the pixels changed. The test compares unrounded values, so y = 3.2 and y = 3.4 do not
// match although both truncate to row 3. The ends must lie inside the image.
bool MemoryImage::FillAxisAlignedLine(double x1, double y1, double x2, double y2, const Color& color,
                                      std::int32_t drawMode) {
    if (y1 == y2) {
        const std::int32_t left = Trunc(std::min(x1, x2));
        // Both ends are included: x from 2 to 5 gives a width of 5 - 2 + 1 = 4. A line whose ends
        // coincide takes this branch and fills one pixel.
        FillRect(Rect(left, Trunc(y1), Trunc(std::max(x1, x2)) - left + 1, 1), color, drawMode);
        return true;
    }
    if (x1 == x2) {
        const std::int32_t top = Trunc(std::min(y1, y2));
        FillRect(Rect(Trunc(x1), top, 1, Trunc(std::max(y1, y2)) - top + 1), color, drawMode);
        return true;
    }
    return false;
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, std::int32_t drawMode) {
    if (FillAxisAlignedLine(x1, y1, x2, y2, color, drawMode)) {
        return;
    }
    if (drawMode == 0) {
        PlotLine(x1, y1, x2, y2, color);
    } else if (drawMode == 1) {
        PlotLineAdditive(x1, y1, x2, y2, color);
    }
    MarkPixelsChanged();
}

void MemoryImage::DrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color,
                                      std::int32_t drawMode) {
    // Taking out axis-aligned lines first leaves both differences nonzero when PlotLineAntialiased
    // divides by one of them.
    if (FillAxisAlignedLine(x1, y1, x2, y2, color, drawMode)) {
        return;
    }
    if (drawMode == 0) {
        PlotLineAntialiased(x1, y1, x2, y2, color);
    }
    MarkPixelsChanged();
}

void MemoryImage::PlotLine(double x1, double y1, double x2, double y2, const Color& color) {
    std::uint32_t* const bits = GetPixels();
    const auto alpha = static_cast<std::uint32_t>(color.mAlpha);
    auto convert = [&](std::int32_t channel) {
        auto c = static_cast<std::uint32_t>(channel);
        if (alpha != 255) {
            // Channel 200 at alpha 128 gives (25600 + 128) >> 8 = 100, and ToLineChannel keeps it
            // at 100.
            c = (c * alpha + 128) >> 8;
        }
        return ToLineChannel(c);
    };
    const std::uint32_t r = convert(color.mRed);
    const std::uint32_t g = convert(color.mGreen);
    const std::uint32_t b = convert(color.mBlue);
    const std::uint32_t word = 0xFF000000u | (r << 16) | (g << 8) | b;
    WalkLine(x1, y1, x2, y2, true, [&](std::int32_t x, std::int32_t y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
            return;
        }
        std::uint32_t& pixel = bits[y * mWidth + x];
        if (alpha == 255) {
            pixel = word;
            return;
        }
        // The old pixel's weight and the colour's alpha add up to 256. With channels from 0 to 255
        // the rounded sums stay within a byte, so no channel carries into its neighbour.
        const std::uint32_t inv = 256 - alpha;
        const std::uint32_t nr = ((((pixel >> 16) & 0xFF) * inv + 127) >> 8) + r;
        const std::uint32_t ng = ((((pixel >> 8) & 0xFF) * inv + 127) >> 8) + g;
        const std::uint32_t nb = (((pixel & 0xFF) * inv + 127) >> 8) + b;
        pixel = 0xFF000000u | (nr << 16) | (ng << 8) | nb;
    });
}

// Scales the colour by alpha before the walk, then adds it to each pixel through the clamp table,
// whose index can reach 255 + 255 = 510.
void MemoryImage::PlotLineAdditive(double x1, double y1, double x2, double y2, const Color& color) {
    std::uint32_t* const bits = GetPixels();
    const AddClampTable& clamp = GetAddClampTable();
    const auto alpha = static_cast<std::uint32_t>(color.mAlpha);
    const std::uint32_t r = static_cast<std::uint32_t>(color.mRed) * alpha / 255;
    const std::uint32_t g = static_cast<std::uint32_t>(color.mGreen) * alpha / 255;
    const std::uint32_t b = static_cast<std::uint32_t>(color.mBlue) * alpha / 255;
    WalkLine(x1, y1, x2, y2, false, [&](std::int32_t x, std::int32_t y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
            return;
        }
        std::uint32_t& pixel = bits[y * mWidth + x];
        pixel = 0xFF000000u | (static_cast<std::uint32_t>(clamp[((pixel >> 16) & 0xFF) + r]) << 16) |
                (static_cast<std::uint32_t>(clamp[((pixel >> 8) & 0xFF) + g]) << 8) | clamp[(pixel & 0xFF) + b];
    });
}

// Steps along the major axis and splits each step's coverage between two neighbours on the minor
// axis, using a 16-bit fraction in error. From (0,0) to (4,2) the step is 32768: x = 1 gives
// weights 127 and 128 on rows 0 and 1, and x = 2 carries to row 1 with weights 255 and 0.
void MemoryImage::PlotLineAntialiased(double x1, double y1, double x2, double y2, const Color& color) {
    std::uint32_t* const bits = GetPixels();
    const std::uint32_t packed = color.ToInt();
    const auto alpha = static_cast<std::uint32_t>(color.mAlpha);
    auto plot = [&](std::int32_t x, std::int32_t y, std::uint32_t weight) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
            return;
        }
        const std::uint32_t coverage = alpha == 255 ? weight : (weight * (alpha + 1)) >> 8;
        if (coverage == 0) {
            return;
        }
        std::uint32_t& pixel = bits[y * mWidth + x];
        pixel = PixelBlend::CompositeSummed(pixel, packed, coverage);
    };
    std::int32_t ix1 = Trunc(x1);
    std::int32_t iy1 = Trunc(y1);
    std::int32_t ix2 = Trunc(x2);
    std::int32_t iy2 = Trunc(y2);
    // Ordering the ends by row means y only has to increase; xDir carries the remaining direction.
    if (iy1 > iy2) {
        std::swap(ix1, ix2);
        std::swap(iy1, iy2);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    std::int32_t ix = ix2 - ix1;
    const std::int32_t iy = iy2 - iy1;
    double fx = x2 - x1;
    const double fy = y2 - y1;
    std::int32_t xDir = 1;
    if (ix < 0) {
        ix = -ix;
        xDir = -1;
        fx = -fx;
    }
    // The starting fraction is the product of both start fractions, so a whole coordinate on
    // either axis gives 0; 0.5 and 0.5 give 16384 and a first weight of 255 - 64 = 191.
    auto error = static_cast<std::uint32_t>(Trunc(std::fabs(x1 - ix1) * std::fabs(y1 - iy1) * 65536));
    const bool xMajor = ix >= iy;
    const auto step = static_cast<std::uint32_t>(xMajor ? Trunc(fy / fx * 65536) : Trunc(fx / fy * 65536));
    const std::int32_t count = xMajor ? ix : iy;
    plot(ix1, iy1, 255 - ((error >> 8) & 255));
    std::int32_t x = ix1;
    std::int32_t y = iy1;
    for (std::int32_t i = 1; i < count; ++i) {
        error += step;
        if (error >= 65536) {
            error &= 65535;
            if (xMajor) {
                ++y;
            } else {
                x += xDir;
            }
        }
        if (xMajor) {
            x += xDir;
        } else {
            ++y;
        }
        const std::uint32_t weight = (error >> 8) & 255;
        plot(x, y, 255 - weight);
        if (xMajor) {
            if (y < mHeight - 1) {
                plot(x, y + 1, weight);
            }
        } else if (x < mWidth - 1) {
            plot(x + xDir, y, weight);
        }
    }
    plot(ix2, iy2, 255 - ((error >> 8) & 255));
}

// The mask holds one byte per pixel, its first byte belonging to image position (maskX, maskY),
// with maskPitch bytes between rows. Each span must lie inside both the image and the mask,
// because neither pointer is checked.
void MemoryImage::FillSpansThroughMask(std::span<const ScanSpan> spans, const Color& color, std::int32_t,
                                       const std::uint8_t* mask, std::int32_t maskX, std::int32_t maskY,
                                       std::int32_t maskPitch) {
    std::uint32_t* const bits = GetPixels();
    const std::uint32_t packed = color.ToInt();
    const auto alpha = static_cast<std::uint32_t>(color.mAlpha);
    for (const ScanSpan& span : spans) {
        std::uint32_t* pixel = bits + span.mY * mWidth + span.mX;
        const std::uint8_t* coverage = mask + (span.mY - maskY) * maskPitch + (span.mX - maskX);
        for (std::int32_t i = 0; i < span.mWidth; ++i, ++pixel, ++coverage) {
            // Mask value 255 yields exactly alpha, and 0 yields nothing for an alpha up to 255,
            // because 1 * 255 >> 8 is 0.
            const std::uint32_t weight = ((static_cast<std::uint32_t>(*coverage) + 1) * alpha) >> 8;
            if (weight >= 1) {
                *pixel = PixelBlend::CompositeSummed(*pixel, packed, std::min(weight, 255u));
            }
        }
    }
    MarkPixelsChanged();
}

} // namespace Orvel
