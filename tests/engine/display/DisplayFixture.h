#pragma once

#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/headless/HeadlessWindow.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvel::Test {

// A display initialised windowed on a headless machine whose desktop has the given
// layout, with the images of the test registered at its host.
class DisplayFixture {
public:
    TestImageHost mHost;
    std::unique_ptr<Platform::DisplayDevice> mDevice;
    Platform::HeadlessWindow mWindow{{0, 0, 1280, 1024}};
    std::unique_ptr<DDInterface> mDisplay;

    void Start(Platform::PixelFormat desktop, std::int32_t width = 64, std::int32_t height = 48, bool threeD = false) {
        mDevice = Platform::DisplayDevice::MakeHeadless(1280, 1024, desktop);
        mDisplay = std::make_unique<DDInterface>(mHost, *mDevice);
        mDisplay->Set3DMode(threeD);
        mHost.m3DMode = threeD;
        mHost.mOnRemoveTextures = [this](MemoryImage* image) {
            if (mDisplay != nullptr) {
                mDisplay->RemoveImageTextures(image);
            }
        };
        mDisplay->Settings().mWidth = width;
        mDisplay->Settings().mHeight = height;
        Platform::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        mWindow.Create(settings);
        ASSERT_EQ(mDisplay->InitDisplay(&mWindow, true), DDInterface::RESULT_OK) << mDisplay->GetErrorText();
        mHost.mFormat = mDisplay.get();
    }

    ~DisplayFixture() {
        mImages.clear();
        mDisplay.reset();
        mHost.mOnRemoveTextures = nullptr;
    }

    // A display image of one ARGB colour (or the given pixels).
    DDImage& MakeImage(std::int32_t width, std::int32_t height, std::uint32_t argb) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
        return MakeImage(width, height, pixels);
    }
    DDImage& MakeImage(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels) {
        auto image = std::make_unique<DDImage>(*mDisplay);
        image->SetPixels(pixels.data(), width, height, true);
        mImages.push_back(std::move(image));
        return *mImages.back();
    }

    // The surface pixel of an image that has a surface.
    static std::uint32_t SurfacePixel(const DDImage& image, std::int32_t x, std::int32_t y) {
        return image.GetSurface()->PixelAt(x, y);
    }

    std::vector<std::unique_ptr<DDImage>> mImages;
};

} // namespace Orvel::Test
