#pragma once

#include "engine/swtri/BlendSpans.h"

namespace Orvel {

// BlendSpanPlain in SSE2, four pixels at a time: the texels are fetched one by one and mixed
// together. Four ARGB pixels of which one is not opaque go to the plain twin.
class BlendSpanSse2 {
public:
#if defined(__SSE2__)
    static BlendSpanFunction Argb;
    static BlendSpanFunction Rgb;
#endif
};

} // namespace Orvel
