/*
 * Binds the shared wide kernels to four-pixel SSE2 registers, passing arguments through unchanged;
 * without `__SSE2__` none of these definitions is compiled.
 */
#include "engine/graphics/BlitKernelsSse2.h"

#if defined(__SSE2__)
#include "engine/graphics/BlitKernelsWide.h"
#include "engine/graphics/Sse2Vector.h"

namespace Orvel {

void BlitKernelsSse2::CompositeRows(std::span<const BlitRow> rows, const Color& tint) {
    BlitKernelsWide<Sse2Vector>::CompositeRows(rows, tint);
}

void BlitKernelsSse2::BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint) {
    BlitKernelsWide<Sse2Vector>::BlendOntoOpaqueRows(rows, tint);
}

void BlitKernelsSse2::AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha) {
    // Tint factors round down first: alpha 128 with red 200 gives 100.
    BlitKernelsWide<Sse2Vector>::AddRows(rows, tint, sourceHasAlpha);
}

void BlitKernelsSse2::StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                                 std::int32_t count) {
    // Gathers at most 256 words per pass, so 600 columns take passes of 256, 256 and 88.
    BlitKernelsWide<Sse2Vector>::StretchRow(out, row, columns, count);
}

void BlitKernelsSse2::StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step,
                                      std::int32_t count, std::int32_t readable) {
    // With step 2, count 10 and readable 19, registers cover eight pixels and the plain twin two.
    BlitKernelsWide<Sse2Vector>::StretchRowEvery(out, row, step, count, readable);
}

void BlitKernelsSse2::FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha) {
    // One non-opaque pixel sends its whole group of four to the plain twin.
    BlitKernelsWide<Sse2Vector>::FillRow(out, count, colour, alpha);
}

} // namespace Orvel

#endif
