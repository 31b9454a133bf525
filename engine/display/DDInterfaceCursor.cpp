// The display's software cursor: drawn into the picture at presentation, moved
// on the primary surface between presentations, with the screen under it kept
// in the old cursor area so that it can be taken away again.
#include "engine/common/CriticalSectionGuard.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "platform/ddraw/DirectDrawSurface.h"

namespace Orvel {

namespace {

Platform::SurfaceRect ToSurfaceRect(const Rect& r) {
    // Rect holds an origin and a size, while a surface rectangle holds edges, so (10, 20, 30, 40)
    // becomes left 10, top 20, right 40, bottom 60.
    return {r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
}

bool IsEmpty(const Rect& r) {
    return r.mWidth <= 0 || r.mHeight <= 0;
}

} // namespace

// Returns whether the image changed. Nothing is redrawn here: the new image shows the next time
// one of the drawing methods runs.
bool DDInterface::SetCursorImage(Image* image) {
    CriticalSectionGuard guard(GetDisplayLock());
    if (image == mCursorImage) {
        return false;
    }
    mCursorImage = image;
    return true;
}

void DDInterface::MoveCursor(std::int32_t x, std::int32_t y) {
    // The position is recorded before any early return, so a move that draws nothing here is still
    // kept as pending.
    SetPendingCursor(x, y);
    // Tested before the display lock is taken, so a move during a presentation returns without
    // waiting for that lock.
    if (mPresenting.load()) {
        return;
    }
    CriticalSectionGuard guard(GetDisplayLock());
    if (!mReady || PresentsStraightFromThePicture()) {
        return;
    }
    // Without a saved background there is no old place to put back, so the cursor is only drawn.
    // DrawCursor takes its position from mDrawnCursorX and mDrawnCursorY, which must therefore be
    // set first.
    if (mCursorSaved) {
        MoveDrawnCursor(mPrimarySurface.get(), true, x, y);
    } else {
        mDrawnCursorX = x;
        mDrawnCursorY = y;
        DrawCursor(mPrimarySurface.get(), true);
    }
}

Rect DDInterface::CursorRect(std::int32_t x, std::int32_t y) const {
    // The area has a fixed size and is centred on the pointer, whatever the size of the image.
    return Rect(x - kCursorAreaWidth / 2, y - kCursorAreaHeight / 2, kCursorAreaWidth, kCursorAreaHeight);
}

// The cursor's area on a surface. The pointer is in the picture's coordinates; where full screen
// corrects the aspect, the screen's surfaces show the picture stretched into the presentation
// rectangle, and the cursor must sit where its point shows there.
Rect DDInterface::CursorRectOn(bool screen, std::int32_t x, std::int32_t y) const {
    // The size checks also keep the divisions below from dividing by zero.
    if (!screen || !mAspectCorrected || mDrawWidth <= 0 || mDrawHeight <= 0) {
        return CursorRect(x, y);
    }
    const auto scale = [](std::int32_t v, std::int32_t to, std::int32_t from) {
        // The product is formed in 64 bits so that it cannot overflow before the division. With a
        // draw width of 800 shown 1200 wide from x 360, pointer x 400 gives 400 * 1200 / 800 =
        // 600, and so 960 on the screen. Only the centre is scaled; the cursor area keeps its
        // size.
        return static_cast<std::int32_t>(std::int64_t{v} * to / from);
    };
    return CursorRect(mPresentationRect.mX + scale(x, mPresentationRect.mWidth, mDrawWidth),
                      mPresentationRect.mY + scale(y, mPresentationRect.mHeight, mDrawHeight));
}

// Copies the surface's pixels under clip into areaPart of the given area. Both rectangles may come
// back narrowed, and callers must use them as returned so that later copies match what was saved.
std::int32_t DDInterface::SaveCursorArea(Platform::DirectDrawSurface& surface, Platform::DirectDrawSurface& area,
                                         Rect& clip, Rect& areaPart, const Rect& screen) {
    if (IsEmpty(clip)) {
        return Platform::DDResult::kInvalidRect;
    }
    Platform::SurfaceRect to = ToSurfaceRect(areaPart);
    Platform::SurfaceRect from = ToSurfaceRect(clip);
    std::int32_t result = area.Blt(&to, &surface, &from, Platform::DDBlt::kWait, nullptr);
    if (result == Platform::DDResult::kOk) {
        return result;
    }
    // The window lies partly off the surface: save the part on it.
    const Rect cut = clip.Intersection(screen);
    if (IsEmpty(cut)) {
        return result;
    }
    // The area part moves by as much as the clip's corner did: a clip from x -10, 40 wide, cut to
    // x 0, 30 wide, moves the part from x 0 to x 10. This needs the old clip, so clip is replaced
    // only afterwards.
    areaPart = Rect(areaPart.mX + cut.mX - clip.mX, areaPart.mY + cut.mY - clip.mY, cut.mWidth, cut.mHeight);
    clip = cut;
    to = ToSurfaceRect(areaPart);
    from = ToSurfaceRect(clip);
    return area.Blt(&to, &surface, &from, Platform::DDBlt::kWait, nullptr);
}

// Centres the image, or one cel of it, in a cursor area whose top left corner is at x, y. An image
// with at most one cel row is drawn whole and leaves the phase alone.
void DDInterface::DrawCursorImage(DDImage& target, std::int32_t x, std::int32_t y, bool advancePhase) {
    Graphics g(&target);
    const std::int32_t rows = mCursorImage->mCelRows;
    if (rows <= 1) {
        g.DrawImage(mCursorImage, x + (kCursorAreaWidth - mCursorImage->GetWidth()) / 2,
                    y + (kCursorAreaHeight - mCursorImage->GetHeight()) / 2);
        return;
    }
    if (advancePhase) {
        // The whole part of the phase is the cel row, so a cel lasts three or four advancing
        // draws. The phase returns to zero when its whole part reaches the row count, which keeps
        // the row inside the image.
        mCursorPhase += 0.3f;
        if (static_cast<std::int32_t>(mCursorPhase) >= rows) {
            mCursorPhase = 0.0f;
        }
    }
    const std::int32_t celHeight = mCursorImage->GetHeight() / rows;
    g.DrawImageCel(mCursorImage, x + ((kCursorAreaWidth - mCursorImage->GetWidth()) >> 1),
                   y + ((kCursorAreaHeight - celHeight) >> 1), static_cast<std::int32_t>(mCursorPhase));
}

// Saves the background at the drawn position and puts the cursor over it. The screen flag says
// that the surface is in screen coordinates, so the client origin has to be added.
void DDInterface::DrawCursor(Platform::DirectDrawSurface* surface, bool screen) {
    if (mCursorImage == nullptr || mPrimarySurface == nullptr || mOldCursorArea == nullptr || surface == nullptr) {
        mCursorSaved = false;
        return;
    }
    const Rect screenRect(0, 0, mPrimarySurface->Width(), mPrimarySurface->Height());
    const Rect cursor = CursorRectOn(screen, mDrawnCursorX, mDrawnCursorY);
    Rect clip = cursor.Intersection(mPresentationRect);
    // The visible part in the area's own coordinates: a cursor area starting at x -6 and clipped
    // at 0 gives a part starting at 6. It is taken before the client origin is added, as that
    // shift must not enter it.
    Rect areaPart(clip.mX - cursor.mX, clip.mY - cursor.mY, clip.mWidth, clip.mHeight);
    if (screen) {
        const auto [ox, oy] = ClientOrigin();
        clip.mX += ox;
        clip.mY += oy;
    }
    mCursorSaved = SaveCursorArea(*surface, *mOldCursorArea, clip, areaPart, screenRect) == Platform::DDResult::kOk;
    if (IsEmpty(clip)) {
        return;
    }
    // The cursor's unclipped corner is passed here, since drawing into the picture does not go
    // through the clipped area part.
    if (surface == mDrawSurface.get() && !m3DMode && mScreenImage != nullptr) {
        // Straight into the picture.
        DrawCursorImage(*mScreenImage, cursor.mX, cursor.mY, true);
        return;
    }
    const Platform::SurfaceRect part = ToSurfaceRect(areaPart);
    // Background and cursor are put together in the new cursor area and reach the surface in one
    // copy, so the bare background is not shown in between. The old area keeps the background
    // without the cursor for the later restore.
    static_cast<void>(mNewCursorArea->Blt(&part, mOldCursorArea.get(), &part, Platform::DDBlt::kWait, nullptr));
    DrawCursorImage(*mNewAreaImage, 0, 0, true);
    const Platform::SurfaceRect to = ToSurfaceRect(clip);
    static_cast<void>(surface->Blt(&to, mNewCursorArea.get(), &part, Platform::DDBlt::kWait, nullptr));
}

// Puts the saved background back at the drawn position, so it has to run before mDrawnCursorX and
// mDrawnCursorY change.
void DDInterface::RestoreCursorBackground(Platform::DirectDrawSurface* surface, bool screen) {
    if (!mCursorSaved || mPrimarySurface == nullptr || surface == nullptr) {
        return;
    }
    const Rect cursor = CursorRectOn(screen, mDrawnCursorX, mDrawnCursorY);
    Rect clip =
        cursor.Intersection(screen && mAspectCorrected ? mPresentationRect : Rect(0, 0, mDrawWidth, mDrawHeight));
    const Rect areaPart(clip.mX - cursor.mX, clip.mY - cursor.mY, clip.mWidth, clip.mHeight);
    if (screen) {
        const auto [ox, oy] = ClientOrigin();
        clip.mX += ox;
        clip.mY += oy;
    }
    if (!IsEmpty(clip)) {
        const Platform::SurfaceRect to = ToSurfaceRect(clip);
        const Platform::SurfaceRect from = ToSurfaceRect(areaPart);
        static_cast<void>(surface->Blt(&to, mOldCursorArea.get(), &from, Platform::DDBlt::kWait, nullptr));
    }
    // The save is used up, so a second call does nothing until the cursor is drawn again.
    mCursorSaved = false;
}

// Moves a cursor whose background is already saved, without first wiping it from the surface. Both
// saved areas are prepared off the surface, then the old place and the new place are each written
// with one copy.
void DDInterface::MoveDrawnCursor(Platform::DirectDrawSurface* surface, bool screen, std::int32_t x, std::int32_t y) {
    if (mCursorImage == nullptr || mPrimarySurface == nullptr || surface == nullptr) {
        mCursorSaved = false;
        return;
    }
    const Rect screenRect(0, 0, mPrimarySurface->Width(), mPrimarySurface->Height());
    const Rect oldCursor = CursorRectOn(screen, mDrawnCursorX, mDrawnCursorY);
    const Rect newCursor = CursorRectOn(screen, x, y);
    Rect oldClip = oldCursor.Intersection(mPresentationRect);
    Rect oldPart(oldClip.mX - oldCursor.mX, oldClip.mY - oldCursor.mY, oldClip.mWidth, oldClip.mHeight);
    Rect newClip = newCursor.Intersection(mPresentationRect);
    Rect newPart(newClip.mX - newCursor.mX, newClip.mY - newCursor.mY, newClip.mWidth, newClip.mHeight);
    if (screen) {
        const auto [ox, oy] = ClientOrigin();
        oldClip.mX += ox;
        oldClip.mY += oy;
        newClip.mX += ox;
        newClip.mY += oy;
    }
    // The background at the new place.
    static_cast<void>(SaveCursorArea(*surface, *mNewCursorArea, newClip, newPart, screenRect));
    // Where the places overlap the screen shows the old cursor; the true
    // background is in the old save. Then the old save gets the cursor at its new
    // place.
    const std::int32_t dx = newCursor.mX - oldCursor.mX;
    const std::int32_t dy = newCursor.mY - oldCursor.mY;
    // The overlap is in the old area's coordinates; subtracting dx and dy gives the same pixels in
    // the new area. For a move of 5 to the right, column 5 of the old area is column 0 of the new
    // one. A move of a whole area width or more leaves no overlap.
    const Rect overlap =
        Rect(dx, dy, kCursorAreaWidth, kCursorAreaHeight).Intersection(Rect(0, 0, kCursorAreaWidth, kCursorAreaHeight));
    if (overlap.mWidth > 0 || overlap.mHeight > 0) {
        const Platform::SurfaceRect to{overlap.mX - dx, overlap.mY - dy, overlap.mX - dx + overlap.mWidth,
                                       overlap.mY - dy + overlap.mHeight};
        const Platform::SurfaceRect from = ToSurfaceRect(overlap);
        static_cast<void>(mNewCursorArea->Blt(&to, mOldCursorArea.get(), &from, Platform::DDBlt::kWait, nullptr));
        // Drawn only after the clean overlap has been copied out, as this overwrites it in the old
        // area. The phase stands still because the cursor is drawn twice in a move and both
        // drawings must show the same cel.
        DrawCursorImage(*mOldAreaImage, dx, dy, false);
    }
    // The old place gets its background back (and the cursor where the places
    // overlap).
    if (!IsEmpty(oldClip)) {
        const Platform::SurfaceRect to = ToSurfaceRect(oldClip);
        const Platform::SurfaceRect from = ToSurfaceRect(oldPart);
        static_cast<void>(surface->Blt(&to, mOldCursorArea.get(), &from, Platform::DDBlt::kWait, nullptr));
    }
    // The background at the new place becomes the saved one; draw the cursor
    // there.
    static_cast<void>(mOldCursorArea->Blt(nullptr, mNewCursorArea.get(), nullptr, Platform::DDBlt::kWait, nullptr));
    // The copy above must come first: the old area has to receive the new background before the
    // cursor is drawn over it here.
    DrawCursorImage(*mNewAreaImage, 0, 0, false);
    if (!IsEmpty(newClip)) {
        const Platform::SurfaceRect to = ToSurfaceRect(newClip);
        const Platform::SurfaceRect from = ToSurfaceRect(newPart);
        static_cast<void>(surface->Blt(&to, mNewCursorArea.get(), &from, Platform::DDBlt::kWait, nullptr));
    }
    // Updated last, since the old rectangle was worked out from the previous values.
    mDrawnCursorX = x;
    mDrawnCursorY = y;
}

} // namespace Orvel
