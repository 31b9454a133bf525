// Lines straight into a display image's locked surface: stepped lines in normal and
// additive mode, and the antialiased line.
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/display/SurfaceLock.h"

#include <cmath>
#include <utility>

namespace Orvel {

namespace {

// Rounds towards zero, so -0.7 gives 0 and not -1. A fraction taken as v - Trunc(v) is therefore
// negative for negative coordinates.
std::int32_t Trunc(double v) {
    return static_cast<std::int32_t>(v);
}

// Walks the line with a Bresenham error term that weighs in the fraction of the start
// (unless told not to), calling plot(x, y) for each pixel; a step that would leave the
// bounding box of the end points ends the line.
template <class Plot>
void StepLine(double x1, double y1, double x2, double y2, bool startFraction, Plot&& plot) {
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    double dx = x2 - x1;
    double dy = y2 - y1;
    // Compares whole pixels with the unrounded box. The first pixel is plotted without this test,
    // since truncation may put it just outside: a line starting at y 2.6 begins on row 2.
    auto outside = [&](std::int32_t x, std::int32_t y) { return x < minX || y < minY || x > maxX || y > maxY; };
    // The longer axis advances by one pixel per turn and the error term decides when the other
    // follows. Equal lengths go to the second half of the function, and so does a line of no
    // length, which plots its one pixel there.
    if (std::fabs(dx) > std::fabs(dy)) {
        // The ends are swapped so that x always grows. A line and its reverse therefore take the
        // same pixels.
        if (dx < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            dx = -dx;
            dy = -dy;
        }
        std::int32_t yStep = 1;
        if (dy < 0) {
            dy = -dy;
            yStep = -1;
        }
        plot(Trunc(x1), Trunc(y1));
        std::int32_t x = Trunc(x1) + 1;
        std::int32_t y = Trunc(y1);
        const std::int32_t incS = Trunc(2.0 * dy);
        const std::int32_t incD = Trunc((dy - dx) * 2.0);
        // From (0,0) to (4,2), incS is 4, incD is -4 and err starts at 0, which plots (0,0),
        // (1,0), (2,1), (3,1), (4,2). With both ends half a pixel lower the fraction makes err
        // start at 2, and the first step down comes at x = 1 already.
        std::int32_t err = startFraction ? Trunc(incS * (y1 - Trunc(y1)) + Trunc(2.0 * dy - dx)) : Trunc(2.0 * dy - dx);
        for (; x <= x2; ++x) {
            if (err > 0) {
                err += incD;
                y += yStep;
                if (outside(x, y)) {
                    return;
                }
            } else {
                err += incS;
            }
            plot(x, y);
        }
        return;
    }
    // Same walk with the axes exchanged: y grows by one row per turn, after a swap of the ends if
    // needed, and x follows the error.
    if (dy < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        dx = -dx;
        dy = -dy;
    }
    std::int32_t xStep = 1;
    if (dx < 0) {
        dx = -dx;
        xStep = -1;
    }
    plot(Trunc(x1), Trunc(y1));
    std::int32_t y = Trunc(y1 + 1.0);
    std::int32_t x = Trunc(x1);
    const std::int32_t incS = Trunc(2.0 * dx);
    const std::int32_t incD = Trunc((dx - dy) * 2.0);
    std::int32_t err = startFraction ? Trunc(incS * (x1 - Trunc(x1)) + Trunc(2.0 * dx - dy)) : Trunc(2.0 * dx - dy);
    for (; y <= y2; ++y) {
        if (err > 0) {
            err += incD;
            x += xStep;
            if (outside(x, y)) {
                return;
            }
        } else {
            err += incS;
        }
        plot(x, y);
    }
}

// Pixel writes that keep to the surface's rows.
template <class T>
struct PixelGrid {
    const SurfaceLayout& layout;
    std::int32_t width;
    std::int32_t height;

    // The clipping for all line kinds: a null result means the pixel lies off the image and is
    // skipped. The row address is worked out after the test, so Row never sees a row outside the
    // grid.
    T* At(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return nullptr;
        }
        return layout.Row<T>(y) + x;
    }
};

template <class T>
void NormalLine(const PixelGrid<T>& grid, double x1, double y1, double x2, double y2, const Color& color) {
    const SurfaceLayout& layout = grid.layout;
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
    std::uint32_t c = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const std::uint32_t m = layout.mask[ch];
        const std::uint32_t v = alpha == 255 ? ChannelValue(color, ch) : (ChannelValue(color, ch) * alpha + 128) >> 8;
        // Rounds with half the mask, where FillNormal adds the whole mask or nothing. An opaque
        // white line on a 5-bit channel comes out as 30, while the 16-bit fill reaches 31, so a
        // line and a fill of one colour can differ by a step.
        c += ((v * m + (m >> 1)) >> 8) & m;
    }
    const std::uint32_t keep = 256 - alpha;
    StepLine(x1, y1, x2, y2, true, [&](std::int32_t x, std::int32_t y) {
        T* const p = grid.At(x, y);
        if (p == nullptr) {
            return;
        }
        // An opaque line stores the packed colour without reading the pixel. Going through the
        // blend instead would leave keep = 1 and let a trace of the old pixel in.
        if (alpha == 255) {
            *p = static_cast<T>(c);
            return;
        }
        std::uint32_t result = c;
        for (int ch = 0; ch < 3; ++ch) {
            const std::uint32_t m = layout.mask[ch];
            result += (((*p & m) * keep + (m >> 1)) >> 8) & m;
        }
        *p = static_cast<T>(result);
    });
}

template <class T>
void AdditiveLine(const PixelGrid<T>& grid, const DDInterface& display, double x1, double y1, double x2, double y2,
                  const Color& color) {
    const SurfaceLayout& layout = grid.layout;
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
    std::array<std::uint32_t, 3> add{};
    for (int ch = 0; ch < 3; ++ch) {
        // The same scaling as in FillAdditive, which keeps field + add[ch] within the clamp table
        // that is looked up for each pixel.
        add[ch] = ((ChannelValue(color, ch) * alpha) / 255) >> (8 - layout.width[ch]);
    }
    // The 32-bit additive line starts its error term without the start's fraction.
    StepLine(x1, y1, x2, y2, sizeof(T) == 2, [&](std::int32_t x, std::int32_t y) {
        T* const p = grid.At(x, y);
        if (p == nullptr) {
            return;
        }
        std::uint32_t result = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const std::uint32_t field = (*p & layout.mask[ch]) >> layout.shift[ch];
            result |= static_cast<std::uint32_t>(display.GetClampTable(ch)[field + add[ch]]) << layout.shift[ch];
        }
        *p = static_cast<T>(result);
    });
}

// Blends the antialiased line's colour into one pixel with weight w (0..255).
template <class T>
struct CoverageBlend {
    const SurfaceLayout& layout;
    std::uint32_t color;
    std::uint32_t alpha;

    std::uint32_t operator()(std::uint32_t d, std::uint32_t w) const {
        // Combines coverage with the colour's alpha: full weight 255 at alpha 127 gives 255 * 128
        // >> 8 = 127. Opaque colours skip the product and keep w exact.
        const std::uint32_t ws = alpha == 255 ? w : (w * (alpha + 1)) >> 8;
        const std::uint32_t wd = 256 - ws;
        if constexpr (sizeof(T) == 4) {
            // Red and blue are scaled in one multiply and green in another. The weights add up to
            // 256, so a channel's product stays below the next channel's bits. This relies on
            // 8-bit channels in the low 24 bits, and the top byte becomes zero.
            return ((((color & 0xFF00FFu) * ws + (d & 0xFF00FFu) * wd) >> 8) & 0xFF00FFu) |
                   ((((color & 0xFF00u) * ws + (d & 0xFF00u) * wd) >> 8) & 0xFF00u);
        } else {
            if (layout.kind != SurfaceLayout::Kind::kOther16) {
                // The pixel is doubled into both halves and masked, so that one multiply scales
                // all three fields; layout.spread must leave five free bits above each field for
                // that. The weights drop to steps of 8 and add up to 31 or 32, never more, so the
                // final sum cannot carry.
                const std::uint32_t sp = layout.spread;
                const std::uint32_t s = ((((color << 16) | color) & sp) * (ws >> 3) >> 5) & sp;
                const std::uint32_t t = ((((d << 16) | d) & sp) * (wd >> 3) >> 5) & sp;
                return (((s >> 16) | s) + ((t >> 16) | t)) & 0xFFFFu;
            }
            std::uint32_t result = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const std::uint32_t m = layout.mask[ch];
                result |= (((color & m) * ws + (d & m) * wd) >> 8) & m;
            }
            return result;
        }
    }
};

template <class T>
void AntialiasedLine(const PixelGrid<T>& grid, double x1, double y1, double x2, double y2, const Color& color) {
    const SurfaceLayout& layout = grid.layout;
    std::uint32_t c = 0;
    for (int ch = 0; ch < 3; ++ch) {
        c |= ((ChannelValue(color, ch) * layout.mask[ch]) >> 8) & layout.mask[ch];
    }
    const CoverageBlend<T> blend{layout, c, static_cast<std::uint32_t>(color.mAlpha) & 0xFFu};
    auto plot = [&](std::int32_t x, std::int32_t y, std::uint32_t w) {
        if (T* const p = grid.At(x, y)) {
            *p = static_cast<T>(blend(*p, w));
        }
    };
    std::int32_t x1i = Trunc(x1), y1i = Trunc(y1), x2i = Trunc(x2), y2i = Trunc(y2);
    // Ordering the ends by row means y only ever grows, and a direction is needed for x alone.
    if (y1i > y2i) {
        std::swap(x1i, x2i);
        std::swap(y1i, y2i);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    std::int32_t dxi = x2i - x1i;
    const std::int32_t dyi = y2i - y1i;
    double dxf = x2 - x1;
    const double dyf = y2 - y1;
    std::int32_t xStep = 1;
    if (dxi < 0) {
        dxi = -dxi;
        xStep = -1;
        dxf = -dxf;
    }
    // A line within one pixel has no direction to walk.
    if (dxi == 0 && dyi == 0) {
        return;
    }
    std::int32_t x = x1i;
    std::int32_t y = y1i;
    // err is the distance from the pixel in 1/65536ths, and its high byte is the coverage given
    // away to the neighbour. A start at fractions (0.5, 0.5) gives 16384, so the first pixel gets
    // weight 255 - 64 = 191. The fabs calls keep the product positive for negative coordinates.
    auto err =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fabs(x1 - x1i) * std::fabs(y1 - y1i) * 65536.0));
    auto weight = [&] { return 255 - ((err >> 8) & 255); };
    // A walk against the line's direction (a flat line whose fractions fall) would wrap the
    // error and leave the image: such a line keeps to its row or column.
    if (dxi >= dyi) {
        // dxi is at least 1 here, so the truncated ends differ and dxf cannot be zero. From (0,0)
        // to (4,1) the slope is 16384: column 1 gets weight 191 on row 0 and 64 on row 1, column 2
        // gets 127 and 128.
        const std::int32_t slope = std::max(Trunc(dyf / dxf * 65536.0), 0);
        plot(x, y, weight());
        // Runs over the columns between the two ends; the last pixel is plotted after the
        // branches, at the truncated end point.
        for (std::int32_t i = 0; i < dxi - 1; ++i) {
            err += static_cast<std::uint32_t>(slope);
            if (err >= 65536) {
                err &= 0xFFFFu;
                ++y;
            }
            x += xStep;
            plot(x, y, weight());
            if (y < grid.height - 1) {
                plot(x, y + 1, 255 - weight());
            }
        }
    } else {
        const std::int32_t slope = std::max(Trunc(dxf / dyf * 65536.0), 0);
        plot(x, y, weight());
        for (std::int32_t i = 0; i < dyi - 1; ++i) {
            err += static_cast<std::uint32_t>(slope);
            if (err >= 65536) {
                err &= 0xFFFFu;
                x += xStep;
            }
            ++y;
            plot(x, y, weight());
            // The neighbour lies on the side towards which x steps, so it may be to the left or to
            // the right.
            if (x + xStep >= 0 && x + xStep < grid.width) {
                plot(x + xStep, y, 255 - weight());
            }
        }
    }
    plot(x2i, y2i, weight());
}

} // namespace

void DDImage::SurfaceDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    const SurfaceLock lock(*this);
    if (const SurfaceLayout* layout = lock.Layout()) {
        ForPixelType(*layout, [&]<class T>(T) {
            // The coordinates may run off the image, because the grid made from mWidth and mHeight
            // drops such pixels one by one.
            NormalLine(PixelGrid<T>{*layout, mWidth, mHeight}, x1, y1, x2, y2, color);
        });
    }
}

void DDImage::SurfaceDrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color) {
    const SurfaceLock lock(*this);
    if (const SurfaceLayout* layout = lock.Layout()) {
        ForPixelType(*layout, [&]<class T>(T) {
            // The clamp tables come from mDisplay, so its pixel format must have been read before
            // an additive line is drawn.
            AdditiveLine(PixelGrid<T>{*layout, mWidth, mHeight}, mDisplay, x1, y1, x2, y2, color);
        });
    }
}

void DDImage::SurfaceDrawLineAntialiased(double x1, double y1, double x2, double y2, const Color& color) {
    const SurfaceLock lock(*this);
    if (const SurfaceLayout* layout = lock.Layout()) {
        ForPixelType(*layout, [&]<class T>(T) {
            AntialiasedLine(PixelGrid<T>{*layout, mWidth, mHeight}, x1, y1, x2, y2, color);
        });
    }
}

void DDImage::SurfaceDrawLineAntialiasedAdditive(double, double, double, double, const Color&) {}

} // namespace Orvel
