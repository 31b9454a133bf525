#include "engine/display/D3DTester.h"
#include "engine/d3d/SoftwareDirect3DDevice.h"
#include "platform/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Orvel::Test {

namespace {

// A tester over the software device with the given capabilities and faults, its cache in a
// settings file of its own and its card lists in a folder of their own.
class D3DTesterFixture : public ::testing::Test {
protected:
    D3DTesterFixture() : settings(folder.Path() / "settings.txt") {}

    void Configure(D3DTester& tester) {
        tester.SetVideoMemoryLimits(6, 14);
        tester.SetSettings(&settings);
        tester.SetCardListFolder(folder.Path());
        tester.SetDeviceFactory([this] {
            auto device = std::make_unique<SoftwareDirect3DDevice>(caps);
            device->SetFaults(faults);
            return device;
        });
    }

    std::unique_ptr<D3DTester> RunTester() {
        auto tester = std::make_unique<D3DTester>();
        Configure(*tester);
        tester->Run();
        return tester;
    }

    void WriteFile(const char* name, const std::string& text) { std::ofstream(folder.Path() / name) << text; }

    TempFolder folder;
    Platform::SettingsStore settings;
    Direct3DCaps caps;
    Direct3DFaults faults;
};

using D3DTesterTest = D3DTesterFixture;

} // namespace

// A clean first start: the five render tests pass, the verdict is cached (version 2, the
// limits, the card's identifier and two empty texts) and is new.
TEST_F(D3DTesterTest, CleanDevicePassesAndCachesItsVerdict) {
    D3DTester tester;
    Configure(tester);
    tester.Run();
    EXPECT_EQ(tester.FailureReason(), "");
    EXPECT_EQ(tester.Warning(), "");
    EXPECT_TRUE(tester.HasNoFailureOrWarning());
    EXPECT_TRUE(tester.Uncached());
    EXPECT_GE(tester.DriverYear(), 2002);
    EXPECT_EQ(settings.ReadDword("Test3D\\Version"), 2u);
    EXPECT_EQ(settings.ReadDword("Test3D\\MinVidMemory"), 6u);
    EXPECT_EQ(settings.ReadDword("Test3D\\RecVidMemory"), 14u);
    const auto guid = settings.Get("Test3D\\DisplayGUID");
    ASSERT_TRUE(guid.has_value());
    EXPECT_EQ(guid->data, std::vector<std::uint8_t>(caps.deviceIdentifier.begin(), caps.deviceIdentifier.end()));
    EXPECT_EQ(settings.ReadString("Test3D\\FailureReason"), "");
    EXPECT_EQ(settings.ReadString("Test3D\\Warning"), "");

    // The second start takes the cached verdict without rendering.
    auto second = RunTester();
    EXPECT_FALSE(second->Uncached());
    EXPECT_TRUE(second->HasNoFailureOrWarning());
    // A changed limit invalidates the cache.
    D3DTester third;
    Configure(third);
    third.SetVideoMemoryLimits(6, 15);
    third.Run();
    EXPECT_TRUE(third.Uncached());
}

// The fault knobs of the device give the render tests' texts.
struct FaultCase {
    const char* name;
    Direct3DFaults faults;
    std::uint32_t formats;
    const char* failure;
    const char* warning;
};

class D3DTesterFaultTest : public D3DTesterFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(D3DTesterFaultTest, GivesThePartsTexts) {
    const FaultCase& c = GetParam();
    faults = c.faults;
    caps.textureFormats = c.formats;
    auto result = RunTester();
    EXPECT_EQ(result->FailureReason(), c.failure);
    EXPECT_EQ(result->Warning(), c.warning);
    EXPECT_EQ(settings.ReadString("Test3D\\FailureReason"), c.failure);
}

constexpr std::uint32_t kAllFormats = 1 | 2 | 4 | 8 | 16;

INSTANTIATE_TEST_SUITE_P(
    Faults, D3DTesterFaultTest,
    ::testing::Values(FaultCase{"NoBlending", {true, 0, 0}, kAllFormats, "Alpha blend Not Supported", ""},
                      FaultCase{"Noise", {false, 3, 0}, kAllFormats, "", "AlphaModulated blend test not uniform."},
                      FaultCase{"ShiftedStripes", {false, 0, 1}, kAllFormats, "", "Clip problem detected."},
                      FaultCase{"No8888", {}, 2 | 4, "", "A8R8G8B8 texture format not supported."},
                      FaultCase{"NoAlphaFormats",
                                {},
                                4 | 8,
                                "A4R4G4B4 and A8R8G8B8 texture formats not supported.",
                                "A8R8G8B8 texture format not supported."}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// Noise small enough for the tolerance but uneven warns instead of failing; the last warning
// given is the one that remains.
TEST_F(D3DTesterTest, NoiseWithinToleranceWarnsNotUniform) {
    faults.noise = 3;
    D3DTester tester;
    Configure(tester);
    ASSERT_TRUE(tester.Prepare());
    EXPECT_TRUE(tester.TestAlphaBlend());
    EXPECT_EQ(tester.Warning(), "Alpha blend test not uniform.");
    EXPECT_EQ(tester.FailureReason(), "");
}

// Video memory: the desktop counts, the figure is computed in 64 bits, and the limits fail
// or warn.
TEST_F(D3DTesterTest, VideoMemoryLimits) {
    caps.videoMemoryTotal = (std::uint64_t{4} << 20) - 1024u * 768u * 4u;
    auto small = RunTester();
    EXPECT_EQ(small->FailureReason(), "Not enough video memory.");
    EXPECT_EQ(settings.ReadString("Test3D\\FailureReason"), "Not enough video memory.");

    // Each start below is a new card as far as the cache goes.
    (void)settings.DeleteKey("Test3D");
    caps.videoMemoryTotal = std::uint64_t{10} << 20;
    auto low = RunTester();
    EXPECT_EQ(low->FailureReason(), "");
    EXPECT_EQ(low->Warning(), "Low video memory.");

    // 4 GiB plus the desktop would wrap to 3 MiB in 32 bits.
    (void)settings.DeleteKey("Test3D");
    caps.videoMemoryTotal = std::uint64_t{4} << 30;
    auto large = RunTester();
    EXPECT_EQ(large->FailureReason(), "");
    EXPECT_EQ(large->Warning(), "");
}

// Card lists: the blocking list wins over the allowing one; without lists an old driver needs
// a known vendor in the description.
TEST_F(D3DTesterTest, CardLists) {
    caps.description = "Orvel Radeon-like adapter";
    WriteFile("vhwb.dat", "  \n  radeon-LIKE \n");
    WriteFile("vhw.dat", "Orvel\n");
    auto blocked = RunTester();
    EXPECT_EQ(blocked->Warning(), "Unsupported video card: Orvel Radeon-like adapter");

    D3DTester lists;
    lists.SetCardListFolder(folder.Path() / "none");
    EXPECT_TRUE(lists.IsCardSupported("ATI Rage")); // driver year 0, vendor word with its space
    EXPECT_TRUE(lists.IsCardSupported("RADEON 9000"));
    EXPECT_FALSE(lists.IsCardSupported("ATIX"));
    EXPECT_FALSE(lists.IsCardSupported("Generic VGA"));
}

// A failure reason in the cache makes the test run again->
TEST_F(D3DTesterTest, CachedFailureRunsAgain) {
    faults.ignoreBlending = true;
    auto failed = RunTester();
    EXPECT_EQ(failed->FailureReason(), "Alpha blend Not Supported");
    faults.ignoreBlending = false;
    auto again = RunTester();
    EXPECT_EQ(again->FailureReason(), "");
    EXPECT_FALSE(again->Uncached());
    EXPECT_EQ(settings.ReadString("Test3D\\FailureReason"), "");
}

// During demo playback nothing is tested or written; the recorded verdict comes back.
TEST_F(D3DTesterTest, DemoPlaybackUsesTheRecordedVerdict) {
    D3DTester tester;
    Configure(tester);
    tester.SetDemoHooks([] { return true; },
                        [](std::string& failure, std::string& warning, bool& uncached) {
                            failure = "recorded";
                            warning = "";
                            uncached = false;
                        });
    tester.Run();
    EXPECT_EQ(tester.FailureReason(), "recorded");
    EXPECT_FALSE(settings.ReadDword("Test3D\\Version").has_value());
}

TEST(D3DTestImageTest, ReadBackConvertsChannelMasks) {
    struct Case {
        std::uint32_t pixel;
        bool sixteen;
        std::uint32_t red, green, blue;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0xFFFFu, true, 0xF800u, 0x07E0u, 0x001Fu, 0xFFF8FCF8u},
        {0x7FFFu, true, 0x7C00u, 0x03E0u, 0x001Fu, 0xFFF8F8F8u},
        {0x12345678u, false, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF345678u},
    };
    for (const Case& c : cases) {
        D3DTestImage image(1, 2);
        std::uint32_t surface[8] = {c.pixel, 0xDEADBEEFu, 0, 0, c.pixel, 0, 0, 0};
        const D3D::SurfaceView view{surface, 4, 2, 16, D3D::PixelFormat::Unknown};
        if (c.sixteen) {
            std::uint16_t half[16] = {static_cast<std::uint16_t>(c.pixel)};
            half[8] = static_cast<std::uint16_t>(c.pixel);
            const D3D::SurfaceView halfView{half, 8, 2, 16, D3D::PixelFormat::R5G6B5};
            CopySurfaceToTestImage16(image, halfView, c.red, c.green, c.blue);
        } else {
            CopySurfaceToTestImage32(image, view, c.red, c.green, c.blue);
        }
        EXPECT_EQ(image.At(0, 0), c.expected) << std::hex << c.pixel;
        EXPECT_EQ(image.At(0, 1), c.expected) << "pitch";
    }
    EXPECT_EQ(HighestSetBit(0u), 0);
    EXPECT_EQ(HighestSetBit(1u), 0);
    EXPECT_EQ(HighestSetBit(0xF800u), 15);
}

TEST(D3DTestImageTest, UniformityAndStripeChecks) {
    D3DTestImage image(10, 10);
    image.FillRect(0, 0, 10, 10, 0xFF800080u);
    std::int32_t wrong = -1;
    EXPECT_TRUE(image.CheckUniform(0x7F007Fu, wrong, 10, 10));
    EXPECT_EQ(wrong, 0);
    // 16 in each channel is a distance of exactly 768: still right.
    EXPECT_TRUE(image.CheckUniform(0x901090u, wrong, 10, 10));
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(image.CheckUniform(0x911090u, wrong, 10, 10));
    EXPECT_EQ(wrong, 100);
    image.FillRect(3, 3, 1, 1, 0xFF810080u);
    EXPECT_FALSE(image.CheckUniform(0x7F007Fu, wrong, 10, 10));
    EXPECT_EQ(wrong, 0);
    image.FillStripes();
    EXPECT_EQ(image.CountStripeErrors(10, 10, 0, 0), 0);
    EXPECT_EQ(image.CountStripeErrors(9, 10, 1, 0), 90);
    EXPECT_EQ(ColorDistanceSquared(0xFF000000u, 0x00101010u), 768);
}

TEST(D3DTesterExceptionTest, DXErrorsName) {
    try {
        ThrowIfDXError(D3D::kErrSceneInScene, "");
        FAIL();
    } catch (const D3DTester::TestException& e) {
        EXPECT_EQ(e.mMessage, "DXError - : D3DERR_SCENE_IN_SCENE");
    }
    EXPECT_NO_THROW(ThrowIfDXError(0, "Clear"));
}

} // namespace Orvel::Test
