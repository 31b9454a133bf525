// The Direct3D side of the display: the renderer composing each frame on the draw
// surface, and the 3D capability test run by the first initialisation that asks for it.
#include "engine/display/D3DInterface.h"
#include "engine/display/D3DTester.h"
#include "engine/display/DDInterface.h"
#include "engine/graphics/Direct3DDevice.h"
#include "platform/Window.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "platform/ddraw/DisplayDevice.h"

#include <memory>

namespace Orvel {

struct DDInterface::Direct3DSide {
    std::unique_ptr<D3DInterface> renderer;
    std::unique_ptr<D3DTester> tester;
};

void DDInterface::Direct3DSideDeleter::operator()(Direct3DSide* side) const {
    delete side;
}

D3DInterface* DDInterface::GetRenderer() {
    if (!mDirect3D) {
        mDirect3D.reset(new Direct3DSide());
    }
    if (!mDirect3D->renderer) {
        mDirect3D->renderer = mSettings.mDirect3DDeviceFactory
                                  ? std::make_unique<D3DInterface>(mSettings.mDirect3DDeviceFactory)
                                  : std::make_unique<D3DInterface>();
    }
    return mDirect3D->renderer.get();
}

D3DTester* DDInterface::GetTester() {
    return mDirect3D ? mDirect3D->tester.get() : nullptr;
}

bool DDInterface::Run3DTest(Platform::Window*) {
    GetRenderer();
    if (mDirect3D->tester || !(mSettings.m3DTestWanted || mSettings.m3DTestPending)) {
        return false;
    }
    mDirect3D->tester = std::make_unique<D3DTester>();
    D3DTester& tester = *mDirect3D->tester;
    tester.SetVideoMemoryLimits(static_cast<std::uint32_t>(mSettings.mMinVideoMemoryMB),
                                static_cast<std::uint32_t>(mSettings.mRecommendedVideoMemoryMB));
    tester.SetSettings(mSettings.mSettingsStore);
    if (mSettings.mDirect3DDeviceFactory) {
        tester.SetDeviceFactory(mSettings.mDirect3DDeviceFactory);
    }
    const Platform::DisplayMode desktop = mDevice.Desktop();
    tester.SetScreenMetrics(desktop.width, desktop.height, static_cast<std::int32_t>(desktop.format.bitCount));
    if (mSettings.mDemoPlaying || mSettings.mDemoRecordOrReplay) {
        tester.SetDemoHooks(mSettings.mDemoPlaying, mSettings.mDemoRecordOrReplay);
    }
    tester.Run();
    if (mSettings.m3DTestPending && tester.HasNoFailureOrWarning()) {
        m3DMode = true;
    }
    if (!tester.FailureReason().empty()) {
        m3DMode = false;
    }
    if (tester.Uncached() && !tester.HasNoFailureOrWarning()) {
        m3DMode = false;
    }
    return tester.Uncached();
}

namespace {

// The device renders into 32-bit surfaces with red above green above blue; any other
// layout is handed on as unknown, which the device refuses.
D3D::PixelFormat RenderTargetFormat(const Platform::PixelFormat& format) {
    if (format.bitCount == 32 && format.IsRgbOrder()) {
        return D3D::PixelFormat::X8R8G8B8;
    }
    if (format.bitCount == 16) {
        return format.greenMask == 0x07E0u ? D3D::PixelFormat::R5G6B5 : D3D::PixelFormat::X1R5G5B5;
    }
    return D3D::PixelFormat::Unknown;
}

} // namespace

bool DDInterface::StartDirect3D() {
    D3DInterface& renderer = *GetRenderer();
    Platform::SurfaceDesc desc;
    if (mDrawSurface == nullptr || mDrawSurface->Lock(desc, 0) < 0) {
        mErrorText = "3D init error: Query DrawSurface";
        return false;
    }
    // The surface's memory stays in place while the surface lives, so the device keeps
    // writing into it between presentations.
    static_cast<void>(mDrawSurface->Unlock());
    D3DDisplaySource source;
    source.drawSurface = {desc.surface, desc.width, desc.height, desc.pitch, RenderTargetFormat(desc.pixelFormat)};
    source.drawWidth = mDrawWidth;
    source.drawHeight = mDrawHeight;
    // The viewport is the draw surface: presentation scales it to the window.
    source.clientWidth = mDrawWidth;
    source.clientHeight = mDrawHeight;
    source.displayLock = &GetDisplayLock();
    source.settings = mSettings.mSettingsStore;
    Platform::Window* const window = mWindow;
    source.minimised = [window] { return window != nullptr && window->IsMinimized(); };
    if (!renderer.InitFromDisplay(source)) {
        mErrorText = "3D init error: " + gDirectXErrorText;
        return false;
    }
    return true;
}

bool DDInterface::Direct3DFrameFailed() const {
    return !gDirectXErrorText.empty();
}

void DDInterface::EndDirect3DScene() {
    if (mDirect3D && mDirect3D->renderer) {
        mDirect3D->renderer->EndSceneIfBegun();
    }
}

void DDInterface::ReleaseDirect3D() {
    if (mDirect3D && mDirect3D->renderer) {
        mDirect3D->renderer->ReleaseAll();
    }
}

void DDInterface::RemoveDirect3DTextures(MemoryImage* image) {
    if (mDirect3D && mDirect3D->renderer) {
        mDirect3D->renderer->RemoveImageTextures(image);
    }
}

} // namespace Orvel
