/*
 * Turns SVG text into pixels and writes pixels to picture files. Rendering parses the text with
 * librsvg, draws it on a cairo image surface and converts the result to straight-alpha ARGB in a
 * Pixels value. Writing picks the encoder by the file's extension, with the TGA bytes built here
 * and JPEG and PNG left to the engine. Both report failure by returning false with a message in
 * the error argument, which success leaves untouched.
 */
#include "Raster.h"

#include "engine/files/ImageFiles.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace Artmaker {

namespace {

// The three release types let unique_ptr free C objects on every return path. It skips the call
// for a null pointer, so they need no check.
struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes ownership of the error: the text is copied before the error is freed, and the caller must
// not use the pointer afterwards.
std::string TakeMessage(GError* error) {
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    return message;
}

// Cairo keeps premultiplied pixels in native order; the engine wants straight alpha.
void Unpremultiply(cairo_surface_t* surface, Pixels& out) {
    // Completes any pending drawing before the memory is read directly. The caller must already
    // have set the width and height in out.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped in bytes by the stride, which may be larger than four times the width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            std::uint32_t value = 0;
            if (a == 255) {
                value = p;
            } else if (a != 0) {
                // Adding a / 2 rounds to nearest: c 64 at alpha 128 gives (16320 + 64) / 128 =
                // 128. The cap keeps a colour above its alpha from spilling into the next channel.
                const auto unpremultiply = [a](std::uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
                value = (a << 24) | (unpremultiply((p >> 16) & 0xFF) << 16) | (unpremultiply((p >> 8) & 0xFF) << 8) |
                        unpremultiply(p & 0xFF);
            }
            out.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
                value;
        }
    }
}

// Writes the low byte first, so 800 (0x320) becomes 0x20, 0x03.
void Put16(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace

bool RenderSvg(std::string_view svg, int width, int height, Pixels& out, std::string& error) {
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, HandleRelease> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror));
    if (handle == nullptr) {
        error = "svg: " + TakeMessage(gerror);
        return false;
    }
    rsvg_handle_set_dpi(handle.get(), 96.0);
    // If either size is zero or negative, both are taken from the document. Sizes under one pixel
    // are refused, so rounding cannot give zero.
    if (width <= 0 || height <= 0) {
        gdouble w = 0;
        gdouble h = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h) || w < 1 || h < 1) {
            error = "svg: the document gives no width and height in pixels";
            return false;
        }
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
    }
    // Also bounds a size read from the document; at both limits the pixels take 512 MiB.
    if (width > 8192 || height > 16384) {
        error = "svg: picture too large";
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through the status of the surface it returns, not by a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "cairo: cannot make a surface";
        return false;
    }
    {
        // The inner block releases the context before the pixels are read.
        std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &gerror)) {
            error = "svg: " + TakeMessage(gerror);
            return false;
        }
    }
    // Set only after a successful render, and before Unpremultiply, which reads them.
    out.width = width;
    out.height = height;
    Unpremultiply(surface.get(), out);
    return true;
}

std::vector<std::uint8_t> EncodeTga(const Pixels& pixels) {
    std::vector<std::uint8_t> bytes;
    // The header is 18 bytes: three single bytes, five zeros, four 16-bit values and two closing
    // bytes.
    bytes.reserve(18 + pixels.argb.size() * 4);
    bytes.push_back(0); // no id
    bytes.push_back(0); // no colour map
    bytes.push_back(2); // uncompressed true colour
    for (int i = 0; i < 5; ++i)
        bytes.push_back(0);
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, pixels.width);
    Put16(bytes, pixels.height);
    bytes.push_back(32);
    bytes.push_back(0x28); // 8 alpha bits, top row first
    // TGA stores blue, green, red, alpha, so 0xFF102030 is written as 30 20 10 FF.
    for (const std::uint32_t p : pixels.argb) {
        bytes.push_back(static_cast<std::uint8_t>(p & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((p >> 16) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(p >> 24));
    }
    return bytes;
}

bool WritePicture(const std::string& path, const Pixels& pixels, std::string& error) {
    const std::filesystem::path file(path);
    std::error_code code;
    // The code is not examined here; a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(file.parent_path(), code);
    std::string extension = file.extension().string();
    // Lets ".TGA" match too. The cast matters because tolower is undefined for negative values.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool written = false;
    if (extension == ".tga") {
        const std::vector<std::uint8_t> bytes = EncodeTga(pixels);
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open leaves the stream in a failed state, so this one test covers opening as
        // well as writing.
        written = static_cast<bool>(stream);
    } else if (extension == ".jpg" || extension == ".jpeg") {
        written = Orvel::WriteJpegFile(path, pixels.width, pixels.height, pixels.argb);
    } else {
        // Any other extension, or none, gets PNG data.
        written = Orvel::WritePngFile(path, pixels.width, pixels.height, pixels.argb);
    }
    if (!written)
        error = "cannot write " + path;
    return written;
}

} // namespace Artmaker
