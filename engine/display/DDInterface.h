#pragma once

#include "engine/common/ReducedRatio.h"
#include "engine/graphics/NativeDisplay.h"
#include "engine/graphics/Rect.h"
#include "platform/ddraw/DirectDrawTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel {

namespace Platform {
class DirectDraw;
class DirectDrawSurface;
class DisplayDevice;
class SettingsStore;
class Window;
} // namespace Platform

class CriticalSectionLock;
class D3DInterface;
class Direct3DDevice;
class D3DTester;
class DDImage;
class Image;
class ImageHost;
class MemoryImage;

// What the display reads of the application: the logical screen, the depth
// asked for full screen, and the flags that steer presentation and the 3D
// capability test. The application keeps it up to date
// (DDInterface::Settings()).
struct DisplaySettings {
    std::int32_t mWidth = 640;
    std::int32_t mHeight = 480;
    std::int32_t mBitDepth = 32;
    bool mFlipAllowed = true;       // full screen presents by flipping
    bool mSystemPopupShown = false; // a system dialog covers full screen: copy, no cursor
    bool mWaitForVSync = false;
    bool mTabletDisplay = false;
    bool m3DTestWanted = false;
    bool m3DTestPending = false;
    std::int32_t mMinVideoMemoryMB = 6;
    std::int32_t mRecommendedVideoMemoryMB = 14;
    std::int32_t mWindowAspectNumerator = 4; // the windowed aspect shown in the trace
    std::int32_t mWindowAspectDenominator = 3;
    // The application's settings: the 3D capability test caches its verdict under
    // "Test3D" and the renderer writes "Test3D\RuntimeError" there. Null: nothing is
    // cached or written.
    Platform::SettingsStore* mSettingsStore = nullptr;
    // The demo's record-or-replay of the capability test's verdict (failure text,
    // warning text, no-cached-verdict flag); while a demo plays back the test does not
    // run. Empty: no demo.
    std::function<bool()> mDemoPlaying;
    std::function<void(std::string& failure, std::string& warning, bool& uncached)> mDemoRecordOrReplay;
    // Where the Direct3D devices come from (the display's and the capability test's).
    // Empty: the software device.
    std::function<std::unique_ptr<Direct3DDevice>()> mDirect3DDeviceFactory;
};

// The engine's display: the DirectDraw objects, the surfaces the game is drawn
// into and shown from, the screen image, the software cursor, and the display's
// pixel format (its NativeDisplay base). One per application; the operations
// the application calls are virtual so that tests can stand in for the display.
//
// Locking: the display lock is the image host's (one re-entrant lock for the
// display, the image registry and the shared images); every operation that
// touches surfaces or cursor state takes it.
//
// The Direct3D side (renderer, device, 3D capability tester) lives in
// DDInterfaceDirect3D.cpp, kept by the Direct3D renderer; a 3D initialisation
// whose draw surface the device cannot render into (16 bits) fails with
// RESULT_3D_FAIL.
class DDInterface : public NativeDisplay {
public:
    enum Result : std::int32_t {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7,
    };
    static constexpr std::int32_t kCursorAreaWidth = 64;
    static constexpr std::int32_t kCursorAreaHeight = 64;
    using CursorPlace = std::pair<std::int32_t, std::int32_t>;

    DDInterface(ImageHost& images, Platform::DisplayDevice& device);
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;
    // Releases the display; the images of the display are not deleted.
    ~DDInterface() override;

    // --- What the application calls
    // ------------------------------------------------- Builds the whole display
    // for the window; a Result code.
    [[nodiscard]] virtual std::int32_t InitDisplay(Platform::Window* window, bool windowed);
    virtual std::string GetResultCodeName(std::int32_t code) const { return ResultCodeName(code); }
    // "RESULT_OK" ... "RESULT_INVALID_COLORDEPTH"; "RESULT_UNKNOWN" for any other
    // code.
    static std::string ResultCodeName(std::int32_t code);
    // Shows the draw surface (area in draw-surface coordinates, or null for all
    // of it) with the software cursor; false on failure, which makes the
    // application recover.
    [[nodiscard]] virtual bool PresentFrame(const Rect* area);
    // The image the widget manager draws into; null before the first
    // initialisation.
    virtual DDImage* GetScreenImage();
    // True when the cursor image changed. Null: no software cursor.
    virtual bool SetCursorImage(Image* image);
    // Called by the cursor thread: keeps the position and, unless a frame is
    // being presented, moves the cursor on the primary surface (shown with the
    // next frame). Where the window is shown straight from the picture the
    // primary holds no picture: the position waits for PresentCursorMove.
    virtual void MoveCursor(std::int32_t x, std::int32_t y);
    // On the main thread, after the cursor thread moved the cursor: where the window is shown
    // straight from the picture, presents the cursor's old and new places (true when it did).
    [[nodiscard]] bool PresentCursorMove();
    // A window shown straight from the draw surface, one copy per part: windowed, the picture
    // 1:1, drawn in system memory. The primary surface then holds no picture.
    bool PresentsStraightFromThePicture() const;
    // Called by the cursor thread when a present is due soon: the next present draws the
    // cursor there.
    void SetPendingCursor(std::int32_t x, std::int32_t y) { mPendingCursor.store(PackCursor(x, y)); }
    virtual void RemoveImageTextures(MemoryImage* image);
    virtual void RecreateScreenImage(bool useVideoBackSurface);
    virtual void ReleaseDisplay();

    virtual std::int32_t GetWidth() const { return mDrawWidth; } // the draw size
    virtual std::int32_t GetHeight() const { return mDrawHeight; }
    virtual std::int32_t GetDisplayWidth() const { return mDisplayWidth; }
    virtual std::int32_t GetDisplayHeight() const { return mDisplayHeight; }
    // Where the picture lies in the client area (or the full-screen mode).
    virtual Rect GetPresentationRect() const { return mPresentationRect; }
    virtual std::uint32_t GetRefreshRate() const { return mRefreshRate; }
    virtual std::uint32_t GetFrameTime() const { return mFrameTime; }
    virtual bool Is3DMode() const { return m3DMode; }
    virtual void Set3DMode(bool on) { m3DMode = on; }
    virtual const std::string& GetErrorText() const { return mErrorText; }
    // True after an initialisation that ran the 3D capability test without a
    // cached verdict (the application then forgets its stored 3D choice).
    virtual bool Tested3DWithoutCache() const { return m3DTestedUncached; }
    // The monitor's rate was unknown or out of 60..100 Hz and was replaced.
    virtual bool IsRefreshSubstituted() const { return mRefreshSubstituted; }
    virtual bool IsReady() const { return mReady; }

    DisplaySettings& Settings() { return mSettings; }
    // Called when the 3D capability test ran without a cached verdict.
    std::function<void()> mOnUncached3DTest;

    // --- What the images, the cursor and the Direct3D renderer use
    // -------------------
    ImageHost& GetImageHost() { return mImages; }
    CriticalSectionLock& GetDisplayLock();
    Platform::DisplayDevice& GetDevice() { return mDevice; }
    Platform::DirectDraw* GetDirectDraw() { return mDirectDraw.get(); }
    const std::shared_ptr<Platform::DirectDrawSurface>& GetDrawSurface() const { return mDrawSurface; }
    // Puts another surface in the draw surface's place and gives the old one back; the
    // caller holds the display lock until it puts the old one back.
    std::shared_ptr<Platform::DirectDrawSurface>
    ExchangeDrawSurface(std::shared_ptr<Platform::DirectDrawSurface> surface) {
        mDrawSurface.swap(surface);
        return surface;
    }
    const std::shared_ptr<Platform::DirectDrawSurface>& GetPrimarySurface() const { return mPrimarySurface; }
    Platform::Window* GetWindow() const { return mWindow; }
    bool IsWindowed() const { return mWindowed; }
    bool IsAspectCorrected() const { return mAspectCorrected; }
    // Full screen shows a frame by flipping: the back surface then holds an older frame, so a
    // frame goes whole to it, and when the game draws straight on it, it is drawn whole too.
    bool PresentsByFlip() const { return !mWindowed && !mSettings.mSystemPopupShown && mSettings.mFlipAllowed; }
    bool DrawsOnFlippedSurface() const { return PresentsByFlip() && mUseVideoBackSurface; }

    // The one way surfaces are made, for the display and every image: a surface
    // in the primary surface's layout; refused (kInvalidPixelFormat, no surface)
    // when the primary is neither 16 nor 32 bits.
    [[nodiscard]] std::int32_t CreateSurface(const Platform::SurfaceDesc& desc,
                                             std::shared_ptr<Platform::DirectDrawSurface>& out);
    // Zeroes every row of the surface.
    void ClearSurface(Platform::DirectDrawSurface* surface);
    // Stores "call: result name" in the error text for a failure; true when it
    // was one.
    bool CheckResult(std::int32_t result, std::string_view callName);

    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    bool IsCursorAreaImage(const DDImage* image) const {
        return image != nullptr && (image == mOldAreaImage.get() || image == mNewAreaImage.get());
    }

    // Saturation table of a channel (0 red, 1 green, 2 blue): 2 x max + 1
    // entries, entry i = min(i, max) with max the channel's largest value.
    const std::vector<std::int32_t>& GetClampTable(int channel) const { return mClampTables[channel]; }

    // The Direct3D renderer (made on first use, with the settings' device factory)
    // and the 3D capability tester (null until the test ran).
    D3DInterface* GetRenderer();
    D3DTester* GetTester();

    // --- Software cursor (also used by presentation)
    // ---------------------------------
    Image* GetCursorImage() const { return mCursorImage; }
    CursorPlace GetDrawnCursor() const { return {mDrawnCursorX, mDrawnCursorY}; }
    // Both coordinates in one load: the cursor thread never leaves half a move behind.
    CursorPlace GetPendingCursor() const { return UnpackCursor(mPendingCursor.load()); }
    bool IsCursorSaved() const { return mCursorSaved; }
    float GetCursorPhase() const { return mCursorPhase; }
    void DrawCursor(Platform::DirectDrawSurface* surface, bool screen);
    void RestoreCursorBackground(Platform::DirectDrawSurface* surface, bool screen);
    void MoveDrawnCursor(Platform::DirectDrawSurface* surface, bool screen, std::int32_t x, std::int32_t y);

    // The Direct3D side's state, defined by DDInterfaceDirect3D.cpp.
    struct Direct3DSide;
    struct Direct3DSideDeleter {
        void operator()(Direct3DSide* side) const;
    };

protected:
    std::string mErrorText;

private:
    void Trace(const char* format, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
    std::uint32_t DrawSurfaceCaps() const;
    std::int32_t AttachClipper(const char* callName);
    void ReadApplicationSize(Platform::Window* window, bool windowed);
    void ApplyPillarBox();
    std::int32_t InitWindowed();
    std::int32_t InitFullScreen();
    void ReadRefreshRate();
    std::int32_t CreateCursorAreas();
    std::int32_t ReadPixelFormat();
    void BuildFormatTables();
    std::pair<std::int32_t, std::int32_t> ClientOrigin() const;
    // PresentFrame's windowed part: the cursor drawn, the picture shown; a Result code.
    std::int32_t PresentWindowed(const Platform::SurfaceRect& from, const Platform::SurfaceRect& to,
                                 const Platform::BltFx& fx, CursorPlace cursor);
    // Full screen, a part: copied onto the front; with the cursor it goes through the back surface,
    // where the cursor is drawn over it, so that the screen never shows the part without the
    // cursor. Nothing is flipped, so the back surface needs no whole picture. A Result code.
    std::int32_t PresentPartThroughBack(const Platform::SurfaceRect& from, const Platform::SurfaceRect& to,
                                        const Platform::BltFx& fx, bool withCursor, CursorPlace cursor);
    // The picture's part a present of `area` shows and where it goes on the screen's surfaces.
    // The cursor's old and new places go along when it changes, and, `throughBack`, also when
    // the part meets it where it stands (true when they do). Stretched into the presentation
    // rectangle, the part is widened to whole steps of the stretch, so that it lands pixel for
    // pixel as in the whole picture's stretch.
    bool PresentedPart(const Rect& area, bool throughBack, CursorPlace cursor, Rect& source, Rect& dest) const;
    // The screen's rectangle showing the picture's part `source`, widened to whole steps of the
    // stretch where the picture is stretched.
    Rect StretchedPart(Rect& source) const;
    // The picture's pixels a rectangle of the screen's surfaces shows.
    Rect PictureUnder(const Rect& screen) const;
    // Cursor helpers.
    Rect CursorRect(std::int32_t x, std::int32_t y) const;
    Rect CursorRectOn(bool screen, std::int32_t x, std::int32_t y) const;
    void DrawCursorImage(DDImage& target, std::int32_t x, std::int32_t y, bool advancePhase);
    std::int32_t SaveCursorArea(Platform::DirectDrawSurface& surface, Platform::DirectDrawSurface& area, Rect& clip,
                                Rect& areaPart, const Rect& screen);

    // The Direct3D side (DDInterfaceDirect3D.cpp).
    bool Run3DTest(Platform::Window* window); // true when it ran without a cached verdict
    bool StartDirect3D();                     // false with the error text set
    bool Direct3DFrameFailed() const;
    void EndDirect3DScene();
    void ReleaseDirect3D();
    void RemoveDirect3DTextures(MemoryImage* image);

    ImageHost& mImages;
    Platform::DisplayDevice& mDevice;
    DisplaySettings mSettings;
    std::unique_ptr<Direct3DSide, Direct3DSideDeleter> mDirect3D;
    bool m3DMode = false;
    bool m3DTestedUncached = false;
    std::atomic<bool> mPresenting{false};
    std::shared_ptr<Platform::DirectDraw> mDirectDraw;
    std::shared_ptr<Platform::DirectDrawSurface> mPrimarySurface;
    std::shared_ptr<Platform::DirectDrawSurface> mBackSurface;
    std::shared_ptr<Platform::DirectDrawSurface> mDrawSurface;
    std::int32_t mDrawWidth = 0;
    std::int32_t mDrawHeight = 0;
    ReducedRatio mDrawAspect;
    std::int32_t mDesktopWidth = 0;
    std::int32_t mDesktopHeight = 0;
    ReducedRatio mDesktopAspect;
    bool mAspectCorrected = false;
    std::int32_t mDisplayWidth = 0;
    std::int32_t mDisplayHeight = 0;
    ReducedRatio mDisplayAspect;
    Rect mPresentationRect;
    std::int32_t mDisplayDepth = 32;
    std::string mTraceText;
    std::uint32_t mRefreshRate = 60;
    std::uint32_t mFrameTime = 1000 / 60;
    bool mRefreshSubstituted = false;
    bool mWindowRefused = false;
    std::array<std::vector<std::int32_t>, 3> mClampTables;
    std::array<std::array<std::uint32_t, 256>, 3> mChannelTables{};
    bool mReady = false;
    Platform::Window* mWindow = nullptr;
    bool mWindowed = true;
    std::unique_ptr<DDImage> mScreenImage;
    std::set<DDImage*> mDDImages;
    bool mUseVideoBackSurface = false;
    // Software cursor.
    static std::uint64_t PackCursor(std::int32_t x, std::int32_t y) {
        return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
    }
    static CursorPlace UnpackCursor(std::uint64_t packed) {
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(packed >> 32)),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(packed))};
    }
    std::atomic<std::uint64_t> mPendingCursor{0};
    std::int32_t mDrawnCursorX = 0;
    std::int32_t mDrawnCursorY = 0;
    Image* mCursorImage = nullptr;
    float mCursorPhase = 0.0f;
    bool mCursorSaved = false;
    std::shared_ptr<Platform::DirectDrawSurface> mOldCursorArea;
    std::shared_ptr<Platform::DirectDrawSurface> mNewCursorArea;
    std::unique_ptr<DDImage> mOldAreaImage;
    std::unique_ptr<DDImage> mNewAreaImage;
};

// The display's channel order flag: blue below green below red in the primary
// surface; set by every surface creation, read by the surface blitters.
extern std::atomic<bool> gDisplayRgbOrder;

} // namespace Orvel
