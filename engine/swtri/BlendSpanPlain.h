#pragma once

#include "engine/swtri/BlendSpans.h"

namespace Orvel {

// The blended spans in plain C++: the reference the SIMD twin is checked against, and what
// runs when the plain kernels are forced.
class BlendSpanPlain {
public:
    static BlendSpanFunction Argb;
    static BlendSpanFunction Rgb;
};

} // namespace Orvel
