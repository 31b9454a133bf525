#pragma once

#include "engine/common/Matrix4x4.h"
#include "engine/display/D3DInterface.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageHost.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/headless/HeadlessWindow.h"

#include <cstdint>
#include <memory>

namespace OrvelBench {

// A headless display on the software Direct3D road, as the game draws its screens: images made
// on it become textures, and frames are drawn with the screen's 2D transforms set.
class Direct3DBenchDisplay {
public:
    Direct3DBenchDisplay(std::int32_t width, std::int32_t height) {
        mDevice = Orvel::Platform::DisplayDevice::MakeHeadless(1280, 1024, Orvel::Platform::PixelFormats::kX8R8G8B8);
        mDisplay = std::make_unique<Orvel::DDInterface>(mHost, *mDevice);
        mHost.display = mDisplay.get();
        mDisplay->Set3DMode(true);
        mDisplay->Settings().mWidth = width;
        mDisplay->Settings().mHeight = height;
        Orvel::Platform::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        mWindow.Create(settings);
        mReady = mDisplay->InitDisplay(&mWindow, true) == Orvel::DDInterface::RESULT_OK && mDisplay->Is3DMode();
        mProjection.SetIdentity();
        mIdentity.SetIdentity();
        mProjection.SetOrtho(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f);
    }
    ~Direct3DBenchDisplay() { mDisplay.reset(); }
    Direct3DBenchDisplay(const Direct3DBenchDisplay&) = delete;
    Direct3DBenchDisplay& operator=(const Direct3DBenchDisplay&) = delete;

    bool Ready() const { return mReady; }
    Orvel::DDInterface& Display() { return *mDisplay; }

    // One frame: draw(graphics) on the screen image, then the scene is ended.
    template <typename Draw>
    void DrawFrame(Draw draw) {
        Orvel::Graphics g(mDisplay->GetScreenImage());
        g.Set3DTransforms(&mIdentity, &mProjection, &mIdentity);
        draw(g);
        g.Restore3DTransforms();
        mDisplay->GetRenderer()->EndSceneIfBegun();
    }

private:
    // The display's images live on this host: 3D on, textures given back to the display.
    class Host : public Orvel::ImageHost {
    public:
        Orvel::DDInterface* display = nullptr;
        bool Is3DModeOn() const override { return true; }
        const Orvel::NativeDisplay& GetDisplayFormat() const override {
            return display != nullptr ? static_cast<const Orvel::NativeDisplay&>(*display) : GetSoftwareFormat();
        }
        void RemoveImageTextures(Orvel::MemoryImage* image) override {
            if (display != nullptr)
                display->RemoveImageTextures(image);
        }

    protected:
        std::unique_ptr<Orvel::MemoryImage> CreateSharedImage(const std::string&) override { return nullptr; }
    };

    Host mHost;
    std::unique_ptr<Orvel::Platform::DisplayDevice> mDevice;
    Orvel::Platform::HeadlessWindow mWindow{{0, 0, 1280, 1024}};
    std::unique_ptr<Orvel::DDInterface> mDisplay;
    bool mReady = false;
    ::Matrix4x4 mIdentity;
    ::Matrix4x4 mProjection;
};

} // namespace OrvelBench
