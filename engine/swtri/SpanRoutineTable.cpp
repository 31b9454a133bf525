#include "engine/swtri/SpanRoutineTable.h"

#include "engine/swtri/PixelSteps.h"
#include "engine/swtri/TriangleFill.h"

#include <utility>

namespace Orvel {

void SpanEmpty(const FixedVertex*, void*, std::uint32_t, const RasterTexture*, const RasterColor*) {}

namespace {

template <class Step>
void Fill(const FixedVertex* triangle, void* pixels, std::uint32_t pitch, const RasterTexture* texture,
          const RasterColor* color) {
    FillTriangle<Step>(triangle, pixels, pitch, texture, color);
}

// The routine of one entry, from the bits of its index.
template <std::size_t kIndex, bool kAdditive>
constexpr SpanRoutine RoutineFor() {
    constexpr bool kRgb = (kIndex >> 5) == 1;
    constexpr RasterTarget kTarget = kRgb ? RasterTarget::Rgb : RasterTarget::Argb;
    constexpr bool kTextured = (kIndex & 16) != 0;
    constexpr bool kBlend = (kIndex & 8) != 0;
    constexpr bool kVertexColor = (kIndex & 4) != 0;
    constexpr bool kTint = (kIndex & 2) != 0;
    constexpr bool kBilinear = (kIndex & 1) != 0;
    if constexpr (!kTextured && !kVertexColor) {
        return &SpanEmpty;
    } else if constexpr (!kTextured) {
        return &Fill<GouraudStep<kTarget, kTint, kAdditive>>;
    } else if constexpr (kRgb && !kAdditive && !kBlend && !kVertexColor && !kTint) {
        // An unmodulated opaque draw never reads the destination and writes its top byte
        // as 0xFF: the ARGB routine serves the RGB format too.
        return &Fill<TexturedStep<RasterTarget::Argb, false, false, false, kBilinear, false>>;
    } else {
        return &Fill<TexturedStep<kTarget, kBlend, kVertexColor, kTint, kBilinear, kAdditive>>;
    }
}

template <bool kAdditive, std::size_t... kIndices>
constexpr SpanRoutineTable MakeTable(std::index_sequence<kIndices...>) {
    return SpanRoutineTable{RoutineFor<kIndices, kAdditive>()...};
}

constexpr SpanRoutineTable kNormalRoutines = MakeTable<false>(std::make_index_sequence<kSpanRoutineCount>{});
constexpr SpanRoutineTable kAdditiveRoutines = MakeTable<true>(std::make_index_sequence<kSpanRoutineCount>{});

} // namespace

// Filled at compile time, so an image drawn before start-up has run still draws;
// InitSpanRoutineTable restores them after anything replaced entries.
constinit SpanRoutineTable gSpanRoutines = kNormalRoutines;
constinit SpanRoutineTable gAdditiveSpanRoutines = kAdditiveRoutines;

void InitSpanRoutineTable() {
    gSpanRoutines = kNormalRoutines;
    gAdditiveSpanRoutines = kAdditiveRoutines;
}

const SpanRoutineTable& NormalSpanRoutines() {
    return kNormalRoutines;
}
const SpanRoutineTable& AdditiveSpanRoutines() {
    return kAdditiveRoutines;
}

std::int32_t SpanFormatIndex(std::int32_t format) {
    switch (format) {
        case kFormatRgb888:
            return 1;
        case kFormatRgb565:
            return 2;
        case kFormatRgb555:
            return 3;
        default:
            return 0;
    }
}

std::size_t SpanRoutineIndex(bool textured, bool blend, bool vertexColor, bool tint, std::int32_t format,
                             bool bilinear) {
    return static_cast<std::size_t>(SpanFormatIndex(format)) * kSpanEntriesPerFormat + (textured ? 16u : 0u) +
           (blend ? 8u : 0u) + (vertexColor ? 4u : 0u) + (tint ? 2u : 0u) + (bilinear ? 1u : 0u);
}

void SelectSpanRoutine(bool textured, bool blend, bool vertexColor, bool tint, const FixedVertex* triangle,
                       void* pixels, std::uint32_t pitch, const RasterTexture* texture, const RasterColor* color,
                       std::int32_t format, bool bilinear, bool additive) {
    const std::size_t index = SpanRoutineIndex(textured, blend, vertexColor, tint, format, bilinear);
    if (index >= kSpanRoutineCount) {
        return;
    }
    const SpanRoutine routine = (additive ? gAdditiveSpanRoutines : gSpanRoutines)[index];
    if (routine != nullptr) {
        routine(triangle, pixels, pitch, texture, color);
    }
}

} // namespace Orvel
