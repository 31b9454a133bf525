#pragma once

#include "engine/display/D3DTestImage.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DTexture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvel {

namespace Platform {
class SettingsStore;
}

// True when the render tests upload A8R8G8B8 textures, false for A4R4G4B4.
extern bool gTestTextures32;

// Throws the capability test's exception for a failed result: "DXError - call: RESULT_NAME".
void ThrowIfDXError(std::int32_t result, const std::string& callName);

// The display adapter's identity from Direct3D 8, which this platform does not have: always
// false, the outputs untouched, so that the device's own identity is used.
bool ProbeD3D8Adapter(std::array<std::uint8_t, 16>& guid, std::string& driver, std::string& description);

// The 3D capability test: identifies the card, checks its video memory, consults the card
// lists, and renders five small pictures whose read-back must come out right. Its verdict
// (a failure reason and a warning) is cached in the settings under "Test3D".
class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(std::string message) : mMessage(std::move(message)) {}
        TestException(const TestException&) = default;
        ~TestException() override = default;
        std::string mMessage;
    };

    using DeviceFactory = std::function<std::unique_ptr<Direct3DDevice>()>;

    D3DTester();
    virtual ~D3DTester();

    void SetVideoMemoryLimits(std::uint32_t minimumMiB, std::uint32_t recommendedMiB);
    // Where the device under test comes from (the software device by default).
    void SetDeviceFactory(DeviceFactory factory) { mFactory = std::move(factory); }
    // The settings holding the cache; none: nothing is cached.
    void SetSettings(Platform::SettingsStore* settings) { mSettings = settings; }
    // The screen whose memory counts as video memory.
    void SetScreenMetrics(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);
    // The folder of "vhw.dat" and "vhwb.dat" (the working folder by default).
    void SetCardListFolder(std::filesystem::path folder) { mCardListFolder = std::move(folder); }
    // While a demo plays back nothing is tested; the verdict passes through the demo.
    void SetDemoHooks(std::function<bool()> playing,
                      std::function<void(std::string& failure, std::string& warning, bool& uncached)> recordOrReplay);

    void Run();
    bool HasNoFailureOrWarning() const { return mFailureReason.empty() && mWarning.empty(); }
    bool Prepare();
    bool ReadCachedResult();
    void WriteCachedResult();
    bool IsCardSupported(const std::string& description);
    static bool MatchCardList(std::FILE* file, const std::string& description);
    bool Fail(const std::string& text);
    bool Warn(const std::string& text);
    void ReleaseAll();

    void RunRenderTests();
    bool TestAlphaBlend();
    bool TestAdditiveBlend();
    bool TestAlphaAddBlend();
    bool TestAlphaModulatedBlend();
    bool TestClipping();
    void ReadBackRenderTarget();

    const std::string& FailureReason() const { return mFailureReason; }
    const std::string& Warning() const { return mWarning; }
    bool Uncached() const { return mUncached; }
    std::int32_t DriverYear() const { return mDriverYear; }
    const D3DTestImage& ReadBack() const { return mImage; }

private:
    struct BlendTest {
        std::uint32_t sourceBlend;
        const char* sourceName;
        std::uint32_t destBlend;
        const char* destName;
        bool modulateAlpha;
        std::uint32_t first;
        std::uint32_t second;
        std::uint32_t secondDiffuse;
        std::uint32_t expected;
        const char* failure;
        const char* warning;
    };
    bool RunBlendTest(const BlendTest& test);
    void BeginTestScene(std::uint32_t sourceBlend, const char* sourceName, std::uint32_t destBlend,
                        const char* destName);
    std::int32_t ReadDriverYear(const std::string& driver) const;

    DeviceFactory mFactory;
    Platform::SettingsStore* mSettings = nullptr;
    std::unique_ptr<Direct3DDevice> mDevice;
    std::vector<std::uint32_t> mRenderSurface;
    D3D::SurfaceView mRenderView;
    std::shared_ptr<Direct3DTexture> mTexture1;
    std::shared_ptr<Direct3DTexture> mTexture2;
    bool mCacheOpen = false;
    std::array<std::uint8_t, 16> mDisplayGuid{};
    std::string mDriver;
    std::string mDescription;
    D3DTestImage mImage;
    std::string mFailureReason;
    std::string mWarning;
    std::uint32_t mMinVideoMemory = 0;
    std::uint32_t mRecommendedVideoMemory = 0;
    bool mCacheWritePending = false;
    bool mUncached = false;
    std::int32_t mDriverYear = 0;
    std::int32_t mScreenWidth = 1024;
    std::int32_t mScreenHeight = 768;
    std::int32_t mScreenBits = 32;
    std::filesystem::path mCardListFolder;
    std::function<bool()> mDemoPlaying;
    std::function<void(std::string&, std::string&, bool&)> mDemoRecordOrReplay;
};

} // namespace Orvel
