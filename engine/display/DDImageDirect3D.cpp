// The display image's Direct3D road. Kept by the Direct3D renderer; this form
// belongs to a display without a Direct3D device, where no image is ever on
// that road: the Direct3D-only operations mark their sources as the routing
// says and draw nothing.
#include "engine/display/DDImage.h"

namespace Orvel {

namespace {

void Mark(Image* image) {
    if (image != nullptr) {
        image->mDrawnFlag = true;
    }
}

} // namespace

bool DDImage::D3DFillPolygon(std::span<const IntPoint>, const Rect*, const Color&, std::int32_t, std::int32_t,
                             std::int32_t) {
    return false;
}

void DDImage::D3DFillRect(const Rect&, const Color&, std::int32_t) {}

void DDImage::D3DDrawLine(double, double, double, double, const Color&, std::int32_t) {}

void DDImage::D3DDrawImage(Image*, float, float, const Rect&, const Color&, std::int32_t) {}

void DDImage::D3DDrawImageClipped(Image*, float, float, const Rect&, const Rect&, const Color&, std::int32_t) {}

void DDImage::D3DDrawImageRotated(Image*, float, float, const Rect&, const Color&, std::int32_t, double, float, float,
                                  const Rect&) {}

void DDImage::D3DDrawImageStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, std::int32_t, bool,
                                    bool) {}

void DDImage::D3DDrawImageTransformed(Image*, const Rect*, const Color&, std::int32_t, const Rect&, const Matrix3x3&,
                                      bool, float, float, bool) {}

void DDImage::D3DDrawTexturedTriangles(const RasterVertex*, std::int32_t, const Color&, std::int32_t, Image*, float,
                                       float, bool) {}

void DDImage::D3DDrawImageMirrored(Image*, float, float, const Rect&, const Color&, std::int32_t) {}

void DDImage::DrawImageWithSecondTexture(Image*, std::int32_t, std::int32_t, const Rect&, const Color&, std::int32_t,
                                         Image*, float, float, float, float, bool) {}

void DDImage::FillRectWithTexture(Image*, float, float, float, float, const Color&, std::int32_t, bool, float, float,
                                  float, float) {}

void DDImage::DrawTriangles3D(Image* source, const TexturedVertex3D*, std::int32_t, const Rect&, const Color&,
                              std::int32_t, float, float, bool) {
    if (UsesHardwarePath()) {
        Mark(source);
    }
}

void DDImage::DrawTriangles3DWrapped(Image* source, const TexturedVertex3D*, std::int32_t, const Rect&, const Color&,
                                     std::int32_t, float, float, bool) {
    Mark(source);
}

void DDImage::DrawTriangles3DDirect(Image* source, const TexturedVertex3D*, std::int32_t, const Rect&, const Color&,
                                    std::int32_t, float, float, bool) {
    Mark(source);
}

void DDImage::Set3DTransforms(const ::Matrix4x4*, const ::Matrix4x4*, const ::Matrix4x4*) {}

void DDImage::Restore3DTransforms() {}

void DDImage::FillRect3D(const Rect&, const Color&, std::int32_t) {}

void DDImage::DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D*, std::int32_t, const Rect&,
                                         const Color&, std::int32_t, Image*, float, float, bool) {
    Mark(source);
}

void DDImage::DrawTriangles3DTwoTexturesDirect(Image* source, const TexturedVertex3D*, std::int32_t, const Rect&,
                                               const Color&, std::int32_t, Image*, float, float, bool) {
    Mark(source);
}

} // namespace Orvel
