#pragma once

#include "engine/graphics/Direct3DRenderer.h"

namespace Orvel {

// The display's Direct3D renderer: the drawing API reaches it as a Direct3DRenderer.
class D3DInterface : public Direct3DRenderer {
public:
    using Direct3DRenderer::Direct3DRenderer;
};

} // namespace Orvel
