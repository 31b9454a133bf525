#pragma once

#include "engine/d3d/SpanKernels.h"

namespace Orvel {

// The AVX2 forms of the span kernels. They are built into the baseline x86-64 program as
// functions of their own target and chosen only when the CPU has AVX2 (Platform::KernelChoice);
// each gives the same bits as its plain and SSE2 twins. Null where a kernel has no AVX2 form.
// alongRowAvx512: stretched spans along a row go to their AVX-512 form (SpanKernelsAvx512.h).
SampleKernel ChooseSampleKernelAvx2(SampleFilter filter, bool wrapU, bool wrapV, bool alongRowAvx512);
BlendKernel ChooseBlendKernelAvx2(BlendMode mode);
TintedBlendKernel ChooseTintedBlendKernelAvx2(BlendMode mode);
ReverseKernel ChooseReverseKernelAvx2();
// The fused bilinear sampling and tinted alpha-weighted add, clamped across (null for any other
// blend).
SampleTintedBlendKernel ChooseSampleTintedBlendKernelAvx2(BlendMode mode, bool wrapV);
// The same for spans along a texture row, magnified or stretched, clamped across (null for
// Multiply2x).
SampleTintedBlendKernel ChooseAlongRowTintedBlendKernelAvx2(BlendMode mode, bool wrapV);

} // namespace Orvel
