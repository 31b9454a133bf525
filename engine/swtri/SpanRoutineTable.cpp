#include "engine/swtri/SpanRoutineTable.h"

#include "engine/swtri/PixelSteps.h"
#include "engine/swtri/PixelSteps16.h"
#include "engine/swtri/TriangleFill.h"

#include <utility>

namespace Orvel {

void SpanEmpty(const FixedVertex*, void*, std::uint32_t, const RasterTexture*, const RasterColor*, const FillWindow*) {}

namespace {

template <class Step>
void Fill(const FixedVertex* triangle, void* pixels, std::uint32_t pitch, const RasterTexture* texture,
          const RasterColor* color, const FillWindow* window) {
    FillTriangle<Step>(triangle, pixels, pitch, texture, color, window);
}

// The drawing flags in the low five bits of a table index.
template <std::size_t kIndex>
struct SpanFlags {
    static constexpr bool kTextured = (kIndex & 16) != 0;
    static constexpr bool kBlend = (kIndex & 8) != 0;
    static constexpr bool kVertexColor = (kIndex & 4) != 0;
    static constexpr bool kTint = (kIndex & 2) != 0;
    static constexpr bool kBilinear = (kIndex & 1) != 0;
};

// The routine of a 16-bit entry, from the bits of its index; flags a routine does not need
// (blend and bilinear without a texture) share it.
template <class Format, std::size_t kIndex>
constexpr SpanRoutine Routine16For() {
    using F = SpanFlags<kIndex>;
    if constexpr (!F::kTextured && !F::kVertexColor) {
        return &SpanEmpty;
    } else if constexpr (!F::kTextured) {
        return &Fill<GouraudStep16<Format, F::kTint>>;
    } else {
        return &Fill<TexturedStep16<Format, F::kBlend, F::kVertexColor, F::kTint, F::kBilinear>>;
    }
}

// The routine of a 32-bit entry, from the bits of its index.
template <std::size_t kIndex, bool kAdditive>
constexpr SpanRoutine Routine32For() {
    constexpr bool kRgb = (kIndex >> 5) == 1;
    constexpr RasterTarget kTarget = kRgb ? RasterTarget::Rgb : RasterTarget::Argb;
    using F = SpanFlags<kIndex>;
    if constexpr (!F::kTextured && !F::kVertexColor) {
        return &SpanEmpty;
    } else if constexpr (!F::kTextured) {
        return &Fill<GouraudStep<kTarget, F::kTint, kAdditive>>;
    } else if constexpr (kRgb && !kAdditive && !F::kBlend && !F::kVertexColor && !F::kTint) {
        // An unmodulated opaque draw never reads the destination and writes its top byte
        // as 0xFF: the ARGB routine serves the RGB format too.
        return &Fill<TexturedStep<RasterTarget::Argb, false, false, false, F::kBilinear, false>>;
    } else {
        return &Fill<TexturedStep<kTarget, F::kBlend, F::kVertexColor, F::kTint, F::kBilinear, kAdditive>>;
    }
}

// The routine of one entry. The 16-bit formats have no additive members: both tables hold
// the same routine there.
template <std::size_t kIndex, bool kAdditive>
constexpr SpanRoutine RoutineFor() {
    if constexpr ((kIndex >> 5) == 2) {
        return Routine16For<Rgb565, kIndex>();
    } else if constexpr ((kIndex >> 5) == 3) {
        return Routine16For<Rgb555, kIndex>();
    } else {
        return Routine32For<kIndex, kAdditive>();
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
                       std::int32_t format, bool bilinear, bool additive, const FillWindow* window) {
    const std::size_t index = SpanRoutineIndex(textured, blend, vertexColor, tint, format, bilinear);
    const SpanRoutine routine = (additive ? gAdditiveSpanRoutines : gSpanRoutines)[index];
    if (routine != nullptr) {
        routine(triangle, pixels, pitch, texture, color, window);
    }
}

} // namespace Orvel
