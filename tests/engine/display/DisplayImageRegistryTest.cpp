#include "DisplayFixture.h"

#include <memory>
#include <vector>

namespace Orvel::Test {
namespace {

class DisplayImageRegistry : public ::testing::Test, public DisplayFixture {};

// A display image leaves the registry before it lets go of its surface, so an all-image pass
// on another thread never reaches one whose display part is already gone.
TEST_F(DisplayImageRegistry, ImageLeavesTheRegistryBeforeItsSurfaceGoes) {
    Start(Platform::PixelFormats::kX8R8G8B8);
    const std::size_t displayImages = mHost.CountRegisteredImages();
    auto image = std::make_unique<DDImage>(*mDisplay);
    const std::vector<std::uint32_t> pixels(16 * 16, 0xFF336699u);
    image->SetPixels(pixels.data(), 16, 16, true);
    ASSERT_TRUE(image->CreateSurfaceFromPixels());
    ASSERT_TRUE(mHost.IsRegistered(image.get()));

    const DDImage* const raw = image.get();
    const auto fixtureHook = mHost.mOnRemoveTextures;
    bool seen = false;
    bool surfaceWhenUnregistered = false;
    bool registeredWhenUnregistered = true;
    mHost.mOnRemoveTextures = [&](MemoryImage* leaving) {
        if (leaving == raw && !seen) {
            seen = true;
            surfaceWhenUnregistered = raw->GetSurface() != nullptr;
            registeredWhenUnregistered = mHost.IsRegistered(leaving);
        }
        mDisplay->RemoveImageTextures(leaving);
    };
    image.reset();
    mHost.mOnRemoveTextures = fixtureHook;
    EXPECT_TRUE(seen);
    EXPECT_TRUE(surfaceWhenUnregistered);
    EXPECT_FALSE(registeredWhenUnregistered);
    EXPECT_EQ(mHost.CountRegisteredImages(), displayImages);
}

} // namespace
} // namespace Orvel::Test
