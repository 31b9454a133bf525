/*
 * Tests whether the 3D device can do the drawing the program needs, and records a failure reason
 * and a warning. Run drives it: Prepare identifies the card, checks video memory, tries the cached
 * verdict and creates the render surface and textures; the render tests then draw small scenes,
 * copy the surface into mImage and compare pixels. Device calls go through ThrowIfDXError, whose
 * TestException is caught in Prepare or in the running test and becomes the failure reason. The
 * device, surface and textures live from Prepare to ReleaseAll, so the render tests need a
 * successful Prepare first.
 */
#include "engine/display/D3DTester.h"

#include "engine/d3d/SoftwareDirect3DDevice.h"
#include "engine/display/DirectXResultName.h"
#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace Orvel {

// Prepare overwrites this from the formats the device lists, before it creates the textures the
// render tests draw with.
bool gTestTextures32 = true;

namespace {

constexpr std::int32_t kRenderSize = 100;
// ReadCachedResult ignores an entry stored under a different number, so raise this when the
// meaning of the cached values changes.
constexpr std::uint32_t kCacheVersion = 2;
// Cached texts of this length or longer make ReadCachedResult reject the entry; 4095 characters is
// the longest accepted.
constexpr std::size_t kCacheTextLimit = 4096;

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    // Text of nothing but white space has no first character to keep; without this return, substr
    // would throw on npos.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// An empty pattern is found at the start of any non-empty text, so callers must filter empty
// patterns out themselves.
bool ContainsIgnoringCase(const std::string& text, const std::string& pattern) {
    return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), [](char a, char b) {
               // The casts matter because tolower is undefined for negative values, which a plain
               // char above 127 can be.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

} // namespace

void ThrowIfDXError(std::int32_t result, const std::string& callName) {
    // As with any HRESULT, only negative values are failures; positive success codes pass.
    if (result < 0) {
        throw D3DTester::TestException("DXError - " + callName + ": " + DirectXResultName(result));
    }
}

bool ProbeD3D8Adapter(std::array<std::uint8_t, 16>&, std::string&, std::string&) {
    return false;
}

D3DTester::D3DTester() : mFactory([] { return std::make_unique<SoftwareDirect3DDevice>(); }) {}

D3DTester::~D3DTester() {
    ReleaseAll();
}

void D3DTester::SetVideoMemoryLimits(std::uint32_t minimumMiB, std::uint32_t recommendedMiB) {
    mMinVideoMemory = minimumMiB;
    mRecommendedVideoMemory = recommendedMiB;
}

void D3DTester::SetScreenMetrics(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
    mScreenWidth = width;
    mScreenHeight = height;
    mScreenBits = bitsPerPixel;
}

// Either hook may be empty; Run tests each one before calling it.
void D3DTester::SetDemoHooks(std::function<bool()> playing,
                             std::function<void(std::string&, std::string&, bool&)> recordOrReplay) {
    mDemoPlaying = std::move(playing);
    mDemoRecordOrReplay = std::move(recordOrReplay);
}

// Returns false so that a caller can record the reason and stop in one statement.
bool D3DTester::Fail(const std::string& text) {
    mFailureReason = text;
    return false;
}

// Returns true because a warning does not stop the tests. The text replaces any earlier warning,
// so the last one given is the one reported.
bool D3DTester::Warn(const std::string& text) {
    mWarning = text;
    return true;
}

void D3DTester::ReleaseAll() {
    // The device goes before the surface memory because its render target is a view into
    // mRenderSurface. mImage is left alone, so ReadBack still works after a run.
    mDevice.reset();
    mRenderSurface.clear();
    mRenderView = {};
    mTexture1.reset();
    mTexture2.reset();
    mCacheOpen = false;
}

void D3DTester::Run() {
    if (!(mDemoPlaying && mDemoPlaying())) {
        mCacheWritePending = false;
        if (Prepare()) {
            RunRenderTests();
        } else if (!mCacheWritePending) {
            // Reached when Prepare stopped before asking for a write: no device, too little
            // memory, or a good cached verdict. The result counts as cached if the store already
            // holds a failure reason, and is then written back.
            mUncached = !(mCacheOpen && mSettings->Get("Test3D\\FailureReason").has_value());
            mCacheWritePending = true;
        }
        if (mCacheWritePending) {
            WriteCachedResult();
        }
        ReleaseAll();
    }
    // The hook gets the verdict by reference, so it can replace it during playback, when no test
    // has run, as well as record it afterwards.
    if (mDemoRecordOrReplay) {
        mDemoRecordOrReplay(mFailureReason, mWarning, mUncached);
    }
}

bool D3DTester::Prepare() {
    ReleaseAll();
    mDriverYear = 0;
    mCacheOpen = mSettings != nullptr;
    try {
        mDevice = mFactory ? mFactory() : nullptr;
        if (mDevice == nullptr) {
            return Fail("No DirectDrawCreateEx");
        }
        const Direct3DCaps& caps = mDevice->GetCaps();
        // The probe's outputs are used only if it succeeds; otherwise the identity comes from the
        // device's own caps, and this GUID is the one the cache is matched against.
        if (!ProbeD3D8Adapter(mDisplayGuid, mDriver, mDescription)) {
            mDisplayGuid = caps.deviceIdentifier;
            mDriver = caps.driver;
            mDescription = caps.description;
        }
        // The visible desktop counts as video memory; 64 bits, so that large cards do not
        // wrap round to a small figure.
        const std::uint64_t desktop = static_cast<std::uint64_t>(std::max(mScreenBits, 0) / 8) *
                                      static_cast<std::uint64_t>(std::max(mScreenWidth, 0)) *
                                      static_cast<std::uint64_t>(std::max(mScreenHeight, 0));
        // The shift turns bytes into whole MiB. A 1024 x 768 desktop at 32 bits adds 3 MiB, so a
        // card reporting 64 MiB counts as 67.
        const std::uint64_t mebibytes = (caps.videoMemoryTotal + desktop) >> 20;
        std::string memoryWarning;
        if (mebibytes < mMinVideoMemory) {
            return Fail("Not enough video memory.");
        }
        if (mebibytes < mRecommendedVideoMemory) {
            Warn("Low video memory.");
            // Kept aside because ReadCachedResult may overwrite mWarning with a stored text even
            // when it then rejects the entry.
            memoryWarning = mWarning;
        }
        if (ReadCachedResult()) {
            // False here means that no tests are needed, not that the card failed; Run tells the
            // cases apart by mCacheWritePending, which is still false.
            return false;
        }
        // From here on the outcome is stored, even if a later step fails. The texts are reset to
        // drop whatever the cache lookup left in them.
        mCacheWritePending = true;
        mFailureReason.clear();
        mWarning = memoryWarning;

        // Must come before IsCardSupported, which falls back on mDriverYear when there is no list
        // to decide.
        mDriverYear = ReadDriverYear(mDriver);
        if (!IsCardSupported(mDescription)) {
            Warn("Unsupported video card: " + mDescription);
        }

        mRenderSurface.assign(static_cast<std::size_t>(kRenderSize * kRenderSize), 0u);
        // The view points into mRenderSurface, so the vector must not be resized while the device
        // uses it. The pitch is in bytes: 100 pixels of 4 bytes make 400.
        mRenderView = {mRenderSurface.data(), kRenderSize, kRenderSize, kRenderSize * 4, D3D::PixelFormat::X8R8G8B8};
        ThrowIfDXError(mDevice->SetRenderTarget(mRenderView), "CreateDevice");
        mImage.Create(kRenderSize, kRenderSize);

        // Format values are combined as bit flags, so one mask answers whether a format was
        // listed.
        std::uint32_t formats = 0;
        for (const D3D::PixelFormat format : mDevice->EnumTextureFormats()) {
            formats |= static_cast<std::uint32_t>(format);
        }
        if ((formats & static_cast<std::uint32_t>(D3D::PixelFormat::A8R8G8B8)) != 0) {
            gTestTextures32 = true;
        } else {
            // Lacking 32-bit textures is a warning as long as the 16-bit format can stand in;
            // lacking both is a failure.
            Warn("A8R8G8B8 texture format not supported.");
            if ((formats & static_cast<std::uint32_t>(D3D::PixelFormat::A4R4G4B4)) == 0) {
                return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
            }
            gTestTextures32 = false;
        }
        const D3D::PixelFormat textureFormat =
            gTestTextures32 ? D3D::PixelFormat::A8R8G8B8 : D3D::PixelFormat::A4R4G4B4;
        ThrowIfDXError(mDevice->CreateTexture(64, 64, textureFormat, mTexture1), "CreateSurface (TextureSurface1)");
        ThrowIfDXError(mDevice->CreateTexture(64, 64, textureFormat, mTexture2), "CreateSurface (TextureSurfacd2)");
        return true;
    } catch (const TestException& e) {
        mFailureReason = e.mMessage;
        return false;
    }
}

std::int32_t D3DTester::ReadDriverYear(const std::string& driver) const {
    if (driver.find_first_of("/\\") == std::string::npos) {
        return 0; // no system folder of drivers here
    }
    // The error_code overload keeps a missing or unreadable driver file from throwing; it yields
    // year 0, which IsCardSupported treats as an old driver.
    std::error_code error;
    const auto written = std::filesystem::last_write_time(driver, error);
    if (error) {
        return 0;
    }
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(system)};
    return static_cast<std::int32_t>(day.year());
}

bool D3DTester::ReadCachedResult() {
    // Assume a miss until the whole entry has been checked, since the returns below leave early.
    mUncached = true;
    if (!mCacheOpen) {
        return false;
    }
    const Platform::SettingsStore& store = *mSettings;
    // A verdict reached under other memory limits or another cache version does not apply to this
    // run.
    if (store.ReadDword("Test3D\\Version") != kCacheVersion ||
        store.ReadDword("Test3D\\MinVidMemory") != mMinVideoMemory ||
        store.ReadDword("Test3D\\RecVidMemory") != mRecommendedVideoMemory) {
        return false;
    }
    const auto guid = store.Get("Test3D\\DisplayGUID");
    // The size is compared first because std::equal reads as many stored bytes as mDisplayGuid
    // has.
    if (!guid || guid->data.size() != mDisplayGuid.size() ||
        !std::equal(mDisplayGuid.begin(), mDisplayGuid.end(), guid->data.begin())) {
        return false;
    }
    const auto failure = store.ReadString("Test3D\\FailureReason");
    if (!failure || failure->size() >= kCacheTextLimit) {
        return false;
    }
    mFailureReason = *failure;
    const auto warning = store.ReadString("Test3D\\Warning");
    if (!warning || warning->size() >= kCacheTextLimit) {
        return false;
    }
    mWarning = *warning;
    // A stored failure also gets this far, but the function then returns false, so Prepare clears
    // the text and tests the card again. Only an entry without a failure spares the tests.
    mUncached = false;
    return mFailureReason.empty();
}

// Stores the same values ReadCachedResult checks. Write results are discarded, so a store that
// cannot be written does not change the verdict.
void D3DTester::WriteCachedResult() {
    if (!mCacheOpen) {
        return;
    }
    Platform::SettingsStore& store = *mSettings;
    (void)store.WriteDword("Test3D\\Version", kCacheVersion);
    (void)store.WriteDword("Test3D\\MinVidMemory", mMinVideoMemory);
    (void)store.WriteDword("Test3D\\RecVidMemory", mRecommendedVideoMemory);
    (void)store.WriteValue("Test3D\\DisplayGUID", 3, mDisplayGuid);
    (void)store.WriteString("Test3D\\FailureReason", mFailureReason);
    (void)store.WriteString("Test3D\\Warning", mWarning);
}

bool D3DTester::IsCardSupported(const std::string& description) {
    // The block list is read first and wins over everything else. A list that cannot be opened is
    // skipped.
    const std::filesystem::path blocked = mCardListFolder / "vhwb.dat";
    if (std::FILE* file = Platform::OpenRegularStream(blocked, "r")) {
        const bool listed = MatchCardList(file, description);
        std::fclose(file);
        if (listed) {
            return false;
        }
    }
    const std::filesystem::path allowed = mCardListFolder / "vhw.dat";
    if (std::FILE* file = Platform::OpenRegularStream(allowed, "r")) {
        const bool listed = MatchCardList(file, description);
        std::fclose(file);
        // Once the allow list opens, it decides alone: a card missing from it is unsupported,
        // whatever its driver year or name.
        return listed;
    }
    // Without an allow list, a driver file dated 2002 or later is enough; older or undated ones
    // need a known maker's name in the description.
    if (mDriverYear >= 2002) {
        return true;
    }
    return ContainsIgnoringCase(description, "nvidia") || ContainsIgnoringCase(description, "radeon") ||
           ContainsIgnoringCase(description, "ati ");
}

bool D3DTester::MatchCardList(std::FILE* file, const std::string& description) {
    std::array<char, 4000> line{};
    // fgets takes at most 3999 characters at a time, so a longer line is matched in pieces, each
    // as its own pattern.
    while (std::fgets(line.data(), static_cast<int>(line.size()), file) != nullptr) {
        const std::string pattern = Trim(line.data());
        // Blank lines must be skipped, as an empty pattern would match any card with a
        // description.
        if (!pattern.empty() && ContainsIgnoringCase(description, pattern)) {
            return true;
        }
    }
    return false;
}

void D3DTester::ReadBackRenderTarget() {
    // The masks tell the copy routines where each channel sits; for R5G6B5 red is the top five
    // bits, 0xF800. Other layouts throw, which the calling test reports as its failure.
    switch (mRenderView.format) {
        case D3D::PixelFormat::X8R8G8B8:
        case D3D::PixelFormat::A8R8G8B8:
            CopySurfaceToTestImage32(mImage, mRenderView, 0xFF0000u, 0xFF00u, 0xFFu);
            break;
        case D3D::PixelFormat::R5G6B5:
            CopySurfaceToTestImage16(mImage, mRenderView, 0xF800u, 0x07E0u, 0x001Fu);
            break;
        case D3D::PixelFormat::X1R5G5B5:
            CopySurfaceToTestImage16(mImage, mRenderView, 0x7C00u, 0x03E0u, 0x001Fu);
            break;
        default:
            throw TestException("Invalid Color Depth");
    }
}

void D3DTester::BeginTestScene(std::uint32_t sourceBlend, const char* sourceName, std::uint32_t destBlend,
                               const char* destName) {
    ThrowIfDXError(mDevice->BeginScene(), "");
    // Opaque black gives the blend a known background, and culling is switched off below so that
    // the winding of the tiles cannot hide them.
    ThrowIfDXError(mDevice->Clear(D3D::kClearTarget, 0xFF000000u, 1.0f), "Clear");
    ThrowIfDXError(mDevice->SetRenderState(D3D::kAlphaBlendEnable, 1), "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    ThrowIfDXError(mDevice->SetRenderState(D3D::kSourceBlend, sourceBlend), sourceName);
    ThrowIfDXError(mDevice->SetRenderState(D3D::kDestBlend, destBlend), destName);
    ThrowIfDXError(mDevice->SetRenderState(D3D::kCullMode, D3D::kCullNone), "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

bool D3DTester::RunBlendTest(const BlendTest& test) {
    try {
        BeginTestScene(test.sourceBlend, test.sourceName, test.destBlend, test.destName);
        if (test.modulateAlpha) {
            // Lets the diffuse alpha scale the texture's alpha. The setting is not undone, but
            // TestClipping, which follows, draws with full diffuse alpha and is not changed by it.
            ThrowIfDXError(mDevice->SetTextureStageState(0, D3D::kAlphaOp, D3D::kOpModulate),
                           "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
        }
        D3DTestImage layer(64, 64);
        // Both layers cover the same 64 x 64 pixels, so the second is blended over the first.
        layer.FillRect(0, 0, 64, 64, test.first);
        layer.Draw(*mDevice, mTexture1, 0.0f, 0.0f, 0xFFFFFFFFu, gTestTextures32);
        layer.FillRect(0, 0, 64, 64, test.second);
        layer.Draw(*mDevice, mTexture1, 0.0f, 0.0f, test.secondDiffuse, gTestTextures32);
        (void)mDevice->EndScene();
        // The scene is ended before the surface is read, so that the drawing is complete.
        ReadBackRenderTarget();
    } catch (const TestException& e) {
        (void)mDevice->EndScene();
        mFailureReason = e.mMessage;
        return false;
    }
    std::int32_t wrong = 0;
    const bool uniform = mImage.CheckUniform(test.expected, wrong, 10, 10);
    // A colour too far from the expected one fails the test; colours within tolerance that differ
    // among themselves bring only a warning. Just the top left 10 x 10 pixels are judged.
    if (wrong > 0) {
        return Fail(test.failure);
    }
    return uniform ? true : Warn(test.warning);
}

bool D3DTester::TestAlphaBlend() {
    // Half-transparent red over blue: alpha 0x80 is 128/255, which gives red 128 and blue 127,
    // within a step of the expected 0x7F007F.
    return RunBlendTest({D3D::kBlendSourceAlpha, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA",
                         D3D::kBlendInverseSourceAlpha, "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", false,
                         0xFF0000FFu, 0x80FF0000u, 0xFFFFFFFFu, 0x7F007Fu, "Alpha blend Not Supported",
                         "Alpha blend test not uniform."});
}

bool D3DTester::TestAdditiveBlend() {
    // 0x40 + 0x40 gives 0x80 in each channel.
    return RunBlendTest({D3D::kBlendOne, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE", D3D::kBlendOne,
                         "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false, 0xFF404040u, 0xFF404040u, 0xFFFFFFFFu,
                         0x808080u, "Additive blend not supported.", "Additive blend test not uniform."});
}

bool D3DTester::TestAlphaAddBlend() {
    // The second layer's 0x80 is scaled by its alpha, 128/255, to about 0x40, and added to the
    // 0x40 beneath gives 0x80.
    return RunBlendTest({D3D::kBlendSourceAlpha, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3D::kBlendOne,
                         "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false, 0xFF404040u, 0x80808080u, 0xFFFFFFFFu,
                         0x808080u, "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform."});
}

bool D3DTester::TestAlphaModulatedBlend() {
    // The same mix as TestAlphaBlend, but the 0x80 alpha comes from the diffuse colour while the
    // texture itself is opaque.
    return RunBlendTest({D3D::kBlendSourceAlpha, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA",
                         D3D::kBlendInverseSourceAlpha, "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", true,
                         0xFF0000FFu, 0xFFFF0000u, 0x80FFFFFFu, 0x7F007Fu, "AlphaModulated blend not supported.",
                         "AlphaModulated blend test not uniform."});
}

bool D3DTester::TestClipping() {
    try {
        BeginTestScene(D3D::kBlendSourceAlpha, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA",
                       D3D::kBlendInverseSourceAlpha, "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA");
        D3DTestImage stripes(64, 64);
        stripes.FillStripes();
        // Starting two pixels off the top left forces clipping. The shift is even, so column 0
        // shows source column 2 and black stays in the even columns; 64 - 2 leaves the 62 x 62
        // pixels counted below.
        stripes.Draw(*mDevice, mTexture1, -2.0f, -2.0f, 0xFFFFFFFFu, gTestTextures32);
        (void)mDevice->EndScene();
        ReadBackRenderTarget();
    } catch (const TestException& e) {
        (void)mDevice->EndScene();
        mFailureReason = e.mMessage;
        return false;
    }
    if (mImage.CountStripeErrors(62, 62, 0, 0) > 0) {
        // Wrong stripes bring a warning only; this test fails just when a call throws.
        Warn("Clip problem detected.");
    }
    return true;
}

// The && chain stops at the first test that returns false, so its reason is not overwritten; tests
// that merely warn let the next one run.
void D3DTester::RunRenderTests() {
    (void)(TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulatedBlend() &&
           TestClipping());
}

} // namespace Orvel
