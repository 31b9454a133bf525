#pragma once

#include "engine/swtri/SpanRoutine.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Orvel {

// Destination format codes: the hexadecimal digits are the channel widths.
inline constexpr std::int32_t kFormatArgb8888 = 0x8888;
inline constexpr std::int32_t kFormatRgb888 = 0x888;
inline constexpr std::int32_t kFormatRgb565 = 0x565;
inline constexpr std::int32_t kFormatRgb555 = 0x555;

// Table index: format * 32 + textured * 16 + blend * 8 + vertex colour * 4 + tint * 2 +
// bilinear, with format 0 for 0x8888 (and any unknown code), 1 for 0x888, 2 for 0x565 and
// 3 for 0x555. The 32-bit formats own entries 0 to 63, the 16-bit formats 64 to 127.
inline constexpr std::size_t kSpanEntriesPerFormat = 32;
inline constexpr std::size_t kFirst16BitSpanEntry = 64;
inline constexpr std::size_t kSpanRoutineCount = 128;

using SpanRoutineTable = std::array<SpanRoutine, kSpanRoutineCount>;

// Normal drawing (draw mode 0 and every mode but additive). Filled from the start;
// an empty entry draws nothing.
extern SpanRoutineTable gSpanRoutines;
// Additive drawing (draw mode 1), same index; it matches the Direct3D road, which adds the
// source weighted by its alpha. 16-bit targets have no additive routines: their entries
// hold the normal ones, so additive drawing there looks like normal drawing.
extern SpanRoutineTable gAdditiveSpanRoutines;

// Fills both tables again with the built-in routines (start-up calls it once).
void InitSpanRoutineTable();

// The routines every entry holds once the table is filled, for inspection.
const SpanRoutineTable& NormalSpanRoutines();
const SpanRoutineTable& AdditiveSpanRoutines();

// The table's format number of a destination format code (0 to 3).
std::int32_t SpanFormatIndex(std::int32_t format);

// The entry for a format code and the five flags.
std::size_t SpanRoutineIndex(bool textured, bool blend, bool vertexColor, bool tint, std::int32_t format,
                             bool bilinear);

// Calls the entry for the flags and format with the triangle and records, within the window
// when one is given. Empty entries draw nothing.
void SelectSpanRoutine(bool textured, bool blend, bool vertexColor, bool tint, const FixedVertex* triangle,
                       void* pixels, std::uint32_t pitch, const RasterTexture* texture, const RasterColor* color,
                       std::int32_t format, bool bilinear, bool additive = false, const FillWindow* window = nullptr);

// The routine that draws nothing (untextured drawing without vertex colours), shared by
// every format.
void SpanEmpty(const FixedVertex* triangle, void* pixels, std::uint32_t pitch, const RasterTexture* texture,
               const RasterColor* color, const FillWindow* window);

} // namespace Orvel
