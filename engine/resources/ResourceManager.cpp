/*
 * Turns image, sound and font records, grouped in lists, into loaded objects and answers lookups
 * for them by id. A group load starts with BeginGroupLoad, then each LoadGroupStep takes the next
 * unloaded record, runs the loader for its kind outside mLock and publishes the result under it,
 * so other threads can look up finished records or load fonts meanwhile. The maps own the records,
 * while the group lists give the load order, which matters because a font may refer to an earlier
 * one. The first error is kept and stops further steps until BeginGroupLoad clears it.
 */
#include "engine/resources/ResourceManager.h"

#include "engine/common/PathHelpers.h"
#include "engine/common/StringFormatting.h"
#include "engine/common/StringHelpers.h"
#include "engine/common/SystemVersion.h"
#include "engine/display/DDImage.h"
#include "engine/files/ImageFiles.h"
#include "engine/files/XMLParser.h"
#include "engine/fonts/ImageFont.h"
#include "engine/fonts/SysFont.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ResourceManagerException.h"
#include "engine/sound/SoundManager.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Orvel {

namespace {

// Separate bits, ORed into the image's texture flags: a record asking for minimal subdivision and
// A4R4G4B4 adds 1 | 4 = 5.
constexpr std::uint32_t kTextureMinSubdivide = 1;
constexpr std::uint32_t kTextureA4R4G4B4 = 4;
constexpr std::uint32_t kTextureA8R8G8B8 = 8;

} // namespace

// ---- Records --------------------------------------------------------------------------

void ResourceManager::SoundRes::ReleaseLoadedObject() {
    if (mSoundId >= 0 && mSoundManager != nullptr)
        mSoundManager->ReleaseSound(mSoundId);
    // Forgetting the id makes a second release do nothing, which happens when a group is unloaded
    // before the manager is destroyed.
    mSoundId = -1;
}

ResourceManager::FontRes::FontRes() {
    mKind = kFont;
}

// Defined where Font and MemoryImage are complete types, as the owning pointers need to delete
// them.
ResourceManager::FontRes::~FontRes() = default;

void ResourceManager::FontRes::ReleaseLoadedObject() {
    // The font goes first: an ImageFont built from mFontImage was given a raw pointer to it.
    mFont.reset();
    mFontImage.reset();
}

// ---- Manager ----------------------------------------------------------------------------

ResourceManager::ResourceManager(ImageHost& images, FontHost& fonts, SoundManager* sounds)
    : mImages(images), mFonts(fonts), mSounds(sounds) {}

// Releases sound slots as well as memory, so the sound manager must still exist while loaded
// sounds remain. No lock is taken: no other thread may be using the manager by now.
ResourceManager::~ResourceManager() {
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
        for (auto& [id, record] : *map)
            record->ReleaseLoadedObject();
        map->clear();
    }
}

// For callers that do not hold mLock; code already inside the lock calls FailLocked.
bool ResourceManager::Fail(const std::string& text) {
    const std::lock_guard guard(mLock);
    return FailLocked(text);
}

// Needs mLock held. Only the first failure is recorded, so later ones that follow from it do not
// hide the cause. The result is false in both cases, which lets loaders write "return Fail(...)".
bool ResourceManager::FailLocked(const std::string& text) {
    if (mFailed)
        return false;
    mFailed = true;
    mErrorText = text;
    if (mParser != nullptr) {
        if (mParser->GetLineNumber() > 0)
            mErrorText += " on Line " + std::to_string(mParser->GetLineNumber());
        if (!mParser->GetFileName().empty())
            mErrorText += " in File '" + mParser->GetFileName() + "'";
    }
    return false;
}

bool ResourceManager::HasFailed() {
    const std::lock_guard guard(mLock);
    return mFailed;
}

// Returns a copy, so the caller can read it after the lock is gone while another thread records an
// error.
std::string ResourceManager::GetErrorText() {
    const std::lock_guard guard(mLock);
    return mErrorText;
}

bool ResourceManager::IsErrorShown() {
    const std::lock_guard guard(mLock);
    return mFailed && mErrorShown;
}

bool ResourceManager::FailAs(ResourceManager& other) {
    // The other manager is read under its own lock, released before this one's is taken. Holding
    // one lock at a time means two managers copying from each other cannot deadlock.
    const bool shown = other.IsErrorShown();
    const std::string text = other.GetErrorText();
    const std::lock_guard guard(mLock);
    if (mFailed)
        return false;
    // The text is stored as it stands, without FailLocked, because a parser position would
    // otherwise be added to a message that may already carry one. Call this once the other manager
    // has failed: that is not checked here.
    mFailed = true;
    mErrorShown = shown;
    mErrorText = text;
    return false;
}

bool ResourceManager::FailShownLocked(const std::string& text) {
    // Tested before FailLocked sets mFailed, so the shown mark belongs to the error whose text is
    // kept and not to a later one.
    if (!mFailed)
        mErrorShown = true;
    return FailLocked(text);
}

// ---- Loading ------------------------------------------------------------------------------

void ResourceManager::BeginGroupLoad(const std::string& group) {
    const std::lock_guard guard(mLock);
    mErrorText.clear();
    mFailed = false;
    mErrorShown = false;
    mCurrentGroup = group;
    // An unknown group gets an empty list here, so loading it succeeds with nothing to do.
    mCurrentList = &mGroupLists[group];
    mLoadPosition = 0;
    // Remembers which thread is loading; ThrowLookupFailure uses it to tell the loader's own
    // lookups from those of other threads.
    mStepLoader = std::this_thread::get_id();
}

// Hands out each list position at most once per BeginGroupLoad, holding mLock only for the choice.
// If workers already loaded the first three of five records, the position runs past 0 to 2, the
// record at 3 is returned and 4 is left for the next call.
ResourceManager::BaseRes* ResourceManager::TakeNextRecord() {
    const std::lock_guard guard(mLock);
    if (!mFailed && mCurrentList != nullptr) {
        while (mLoadPosition < mCurrentList->size()) {
            BaseRes* const record = (*mCurrentList)[mLoadPosition++];
            if (!record->mFromProgram && !record->IsLoaded()) {
                mStepLoader = std::this_thread::get_id();
                return record;
            }
        }
    }
    // At the end of the list or after a failure no load is under way, so no thread counts as the
    // loader.
    mStepLoader = std::thread::id();
    return nullptr;
}

bool ResourceManager::LoadRecord(BaseRes& record) {
    switch (record.mKind) {
        case kImage:
            return LoadImageResource(static_cast<ImageRes&>(record));
        case kSound:
            return LoadSoundResource(static_cast<SoundRes&>(record));
        // Everything that is not an image or a sound is cast to FontRes, so a new kind needs its
        // own case above.
        default:
            return LoadFontResource(static_cast<FontRes&>(record));
    }
}

// False means either that nothing is left or that a record failed; HasFailed tells the two apart.
bool ResourceManager::LoadGroupStep() {
    BaseRes* const record = TakeNextRecord();
    if (record == nullptr)
        return false;
    if (LoadRecord(*record))
        return true;
    const std::lock_guard guard(mLock);
    // TakeNextRecord clears the loader only when it finds no record, so a failed load must clear
    // it here.
    mStepLoader = std::thread::id();
    return false;
}

// The three loaders call this after publishing the record and releasing mLock. For fonts it can
// run on a worker thread.
void ResourceManager::OnResourceLoaded(BaseRes&) {}

// Starts by clearing any earlier error, so a caller that loaded records beforehand must check
// HasFailed first, as BackgroundGroupLoad::Finish does. Records already loaded are skipped, and
// the group counts as loaded only if no error was recorded.
bool ResourceManager::LoadGroup(const std::string& group) {
    BeginGroupLoad(group);
    while (LoadGroupStep()) {
    }
    const std::lock_guard guard(mLock);
    mStepLoader = std::thread::id();
    if (mFailed)
        return false;
    mLoadedGroups.insert(group);
    return true;
}

std::size_t ResourceManager::TakeLoadedFonts(ResourceManager& other, const std::string& group) {
    // Must come before the locks: below, the same mutex would be locked twice.
    if (&other == this)
        return 0;
    // scoped_lock takes both mutexes without deadlock, even if another thread moves fonts the
    // opposite way.
    const std::scoped_lock guard(mLock, other.mLock);
    const auto list = mGroupLists.find(group);
    if (list == mGroupLists.end())
        return 0;
    std::size_t taken = 0;
    for (BaseRes* record : list->second) {
        if (record->mKind != kFont || record->IsLoaded())
            continue;
        // The id alone is not enough: the path must match too, so a font of the same name made
        // from another file is not taken.
        const auto found = other.mFontMap.find(record->mId);
        if (found == other.mFontMap.end() || found->second->mPath != record->mPath || !found->second->IsLoaded())
            continue;
        auto& from = static_cast<FontRes&>(*found->second);
        auto& to = static_cast<FontRes&>(*record);
        // Font and image move together because the font may point at the image; moving the owners
        // leaves both objects at their addresses. OnResourceLoaded is not called for fonts taken
        // this way.
        to.mFont = std::move(from.mFont);
        to.mFontImage = std::move(from.mFontImage);
        ++taken;
    }
    return taken;
}

void ResourceManager::UnloadGroup(const std::string& group) {
    // The lock is taken anew for each map, so another thread can see the images gone while the
    // fonts are still there.
    UnloadGroupFromMap(mImageMap, group);
    UnloadGroupFromMap(mSoundMap, group);
    UnloadGroupFromMap(mFontMap, group);
    const std::lock_guard guard(mLock);
    mLoadedGroups.erase(group);
}

void ResourceManager::UnloadGroupFromMap(ResMap& map, const std::string& group) {
    const std::lock_guard guard(mLock);
    // An empty group name matches all records of the map. The records stay, so a later load can
    // fill them again, but raw Font pointers handed out by FindFont are dead after this.
    for (auto& [id, record] : map)
        if (group.empty() || record->mGroup == group)
            record->ReleaseLoadedObject();
}

bool ResourceManager::IsGroupLoaded(const std::string& group) {
    const std::lock_guard guard(mLock);
    return mLoadedGroups.contains(group);
}

// Images are shared by path and variant, so several records can end at one MemoryImage. Alpha
// files are merged only by the call that created it, while the settings further down are applied
// by each record, and for those that are assigned the last record loaded wins.
bool ResourceManager::LoadImageResource(ImageRes& record) {
    bool created = false;
    SharedImageHandle handle = mImages.AcquireSharedImage(record.mPath, record.mVariant, &created, record.mAlphaColor);
    MemoryImage* const image = handle.GetDDImage();
    if (image == nullptr)
        return Fail(FormatString("Failed to load image: %s", record.mPath.c_str()));
    if (created) {
        if (!record.mAlphaImage.empty() && !ApplyAlphaImage(record, *image))
            return false;
        if (!record.mAlphaGrid.empty() && !ApplyGridAlphaImage(record, *image))
            return false;
    }
    // Comes after the alpha files are merged, since they can change whether the image has alpha,
    // which the surface choice below depends on.
    image->UpdateAlphaFlags();
    image->mReleaseRequested = record.mPurgeBits;
    auto* const display = dynamic_cast<DDImage*>(image);
    // A display surface is requested only for an image without alpha; its software pixels are then
    // marked for release.
    if (record.mDDSurface) {
        image->UpdateAlphaFlags();
        if (!image->mHasAlpha) {
            if (display != nullptr)
                display->SetSurfaceWanted(true);
            image->mReleaseRequested = true;
        }
    }
    // Without a surface the palette is made at once; with one, only a request is left on the
    // image.
    if (record.mPalletize) {
        if (display == nullptr || display->GetSurface() == nullptr)
            static_cast<void>(image->ConvertToPalette());
        else
            image->mPaletteRequested = true;
    }
    if (record.mA4R4G4B4)
        image->mTextureFlags |= kTextureA4R4G4B4;
    if (record.mA8R8G8B8)
        image->mTextureFlags |= kTextureA8R8G8B8;
    if (record.mMinSubdivide)
        image->mTextureFlags |= kTextureMinSubdivide;
    if (record.mAnimation.mKind != CelAnimation::kNone)
        image->mCelAnimation = std::make_unique<CelAnimation>(record.mAnimation);
    image->mCelRows = record.mRows;
    image->mCelColumns = record.mCols;
    // Kept after the palette and alpha steps, which need the software pixels.
    if (image->mReleaseRequested)
        image->ReleaseSoftwarePixels();
    // Gives up this thread's hold on the image, so it must precede the publishing below, after
    // which other threads can reach it.
    image->HandOver();
    {
        // Published last: a lookup on another thread sees the image only when it is ready.
        const std::lock_guard guard(mLock);
        record.mImage = handle;
    }
    OnResourceLoaded(record);
    return true;
}

// Null when the file cannot be read. No error is recorded here, so the callers report it with
// their own text.
std::unique_ptr<MemoryImage> ResourceManager::ReadAlphaSource(const std::string& path) {
    const std::unique_ptr<ImageLib::Image> file = LoadImageFile(path, true);
    if (file == nullptr)
        return nullptr;
    auto image = std::make_unique<MemoryImage>(&mImages);
    // The size is read into locals first, so it does not depend on what TakePixels leaves behind
    // or on the order in which arguments are evaluated.
    const std::int32_t width = file->GetWidth();
    const std::int32_t height = file->GetHeight();
    image->AdoptPixels(file->TakePixels(), width, height, false);
    return image;
}

bool ResourceManager::ApplyAlphaImage(const ImageRes& record, MemoryImage& image) {
    const std::unique_ptr<MemoryImage> alpha = ReadAlphaSource(record.mAlphaImage);
    if (alpha == nullptr)
        return Fail(FormatString("Failed to load image: %s", record.mAlphaImage.c_str()));
    // The loop below walks both buffers with one index, so differing sizes would read the wrong
    // pixels or run past the end.
    if (alpha->GetWidth() != image.GetWidth() || alpha->GetHeight() != image.GetHeight())
        return Fail(FormatString("AlphaImage size mismatch between %s and %s", record.mPath.c_str(),
                                 record.mAlphaImage.c_str()));
    std::uint32_t* const pixels = image.GetPixels();
    const std::uint32_t* const source = alpha->GetPixels();
    const std::size_t count = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
    // The lowest byte of the source replaces the alpha and the colour stays: pixel 0xFF123456 with
    // source 0xFFC0C0C0 gives 0xC0123456.
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | ((source[i] & 0xFFu) << 24);
    image.MarkPixelsChanged();
    return true;
}

// Repeats the alpha of one cel-sized picture over every cel of the image. mCols and mRows must not
// be zero, since they divide the size.
bool ResourceManager::ApplyGridAlphaImage(const ImageRes& record, MemoryImage& image) {
    const std::unique_ptr<MemoryImage> grid = ReadAlphaSource(record.mAlphaGrid);
    if (grid == nullptr)
        return Fail(FormatString("Failed to load image: %s", record.mAlphaGrid.c_str()));
    // Division rounds down: a 100 x 64 image with 3 columns and 2 rows has cels of 33 x 32. The
    // loops then stop at x = 99, so the last pixel column keeps its alpha, and row 40 reads grid
    // row 40 % 32 = 8.
    const std::int32_t celWidth = image.GetWidth() / record.mCols;
    const std::int32_t celHeight = image.GetHeight() / record.mRows;
    if (grid->GetWidth() != celWidth || grid->GetHeight() != celHeight)
        return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", record.mPath.c_str(),
                                 record.mAlphaGrid.c_str()));
    std::uint32_t* const pixels = image.GetPixels();
    const std::uint32_t* const source = grid->GetPixels();
    const auto width = static_cast<std::size_t>(image.GetWidth());
    for (std::int32_t y = 0; y < celHeight * record.mRows; ++y) {
        const std::uint32_t* const gridRow = source + static_cast<std::size_t>(y % celHeight) * celWidth;
        std::uint32_t* const row = pixels + static_cast<std::size_t>(y) * width;
        for (std::int32_t x = 0; x < celWidth * record.mCols; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | ((gridRow[x % celWidth] & 0xFFu) << 24);
    }
    image.MarkPixelsChanged();
    return true;
}

bool ResourceManager::LoadSoundResource(SoundRes& record) {
    // The manager can be built without a sound manager; a group that holds sounds then fails at
    // its first unloaded one.
    if (mSounds == nullptr)
        return Fail(FormatString("Failed to load sound: %s", record.mPath.c_str()));
    const std::int32_t id = mSounds->FindFreeSoundId();
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!mSounds->LoadSoundIntoSlot(id, record.mPath))
        return Fail(FormatString("Failed to load sound: %s", record.mPath.c_str()));
    // A negative volume means the record sets none, and 0 is a real value that silences the sound.
    // A pan of 0 is likewise not passed on.
    if (record.mVolume >= 0.0)
        mSounds->SetSoundVolume(id, record.mVolume);
    if (record.mPan != 0)
        mSounds->SetSoundPan(id, record.mPan);
    {
        const std::lock_guard guard(mLock);
        // Stored together with the id, because ReleaseLoadedObject needs both to free the slot.
        record.mSoundManager = mSounds;
        record.mSoundId = id;
    }
    OnResourceLoaded(record);
    return true;
}

// Tries the sources in a fixed order: system font, separate image file, reference to another font,
// then the font's own descriptor. Null means the error is already recorded; an ImageFont can come
// back not loaded, which LoadFontResource checks.
std::unique_ptr<Font> ResourceManager::MakeFont(FontRes& record, std::unique_ptr<MemoryImage>& fontImage) {
    if (record.mSysFont) {
        bool bold = record.mBold;
        bool simulatedBold = false;
        // On Windows 9x the bold wish is moved from the system font to the simulated kind, so the
        // two are not applied together.
        if (RunsOnWindows9x()) {
            simulatedBold = bold;
            bold = false;
        }
        auto font = std::make_unique<SysFont>(record.mPath, record.mSize, bold, record.mItalic, record.mUnderline);
        font->mDropShadow = record.mShadow;
        font->mSimulatedBold = simulatedBold;
        return font;
    }
    if (!record.mImagePath.empty()) {
        const std::unique_ptr<ImageLib::Image> file = LoadImageFile(record.mImagePath, true);
        if (file == nullptr) {
            Fail(FormatString("Failed to load image: %s", record.mImagePath.c_str()));
            return nullptr;
        }
        fontImage = std::make_unique<MemoryImage>(&mImages);
        fontImage->mName = record.mImagePath;
        const std::int32_t width = file->GetWidth();
        const std::int32_t height = file->GetHeight();
        fontImage->AdoptPixels(file->TakePixels(), width, height, true);
        // The font gets a raw pointer, so the caller must keep fontImage alive as long as the
        // font.
        return std::make_unique<ImageFont>(fontImage.get(), record.mPath);
    }
    if (record.mPath.starts_with("!ref:")) {
        // Drops the five characters of the prefix: "!ref:Title" looks up "Title". The target must
        // already be loaded, so it has to stand earlier in the load order.
        const std::string id = record.mPath.substr(5);
        // Held through Clone, so the target cannot be unloaded while it is copied. This is also
        // why the error goes through FailLocked.
        const std::lock_guard guard(mLock);
        const auto it = mFontMap.find(id);
        const auto* const target = it == mFontMap.end() ? nullptr : static_cast<const FontRes*>(it->second.get());
        if (target == nullptr || target->mFont == nullptr) {
            FailLocked("Ref font not found: " + id);
            return nullptr;
        }
        return target->mFont->Clone();
    }
    return std::make_unique<ImageFont>(&mFonts, record.mPath);
}

// Safe to run for different records on several threads at once only because the font is built in
// locals and mLock is taken just to report or publish.
bool ResourceManager::LoadFontResource(FontRes& record) {
    std::unique_ptr<MemoryImage> fontImage;
    std::unique_ptr<Font> font = MakeFont(record, fontImage);
    if (font == nullptr)
        return false;
    // System fonts skip this block, so their tags have no effect; a cloned ImageFont goes through
    // it like a new one.
    if (auto* const imageFont = dynamic_cast<ImageFont*>(font.get())) {
        if (!imageFont->IsLoaded()) {
            const std::lock_guard guard(mLock);
            const std::string text = FormatString("Failed to load font: %s", record.mPath.c_str());
            // If the font data already showed its error to the user, that is recorded with the
            // text, so IsErrorShown can report it.
            return imageFont->GetFontData().mErrorShown ? FailShownLocked(text) : FailLocked(text);
        }
        // Splits the tags at commas and white space. For "bold, big" the first pass adds "bold"
        // and moves to 5, the second finds the space there and adds nothing, and the third adds
        // "big" from 6 to the end.
        std::size_t start = 0;
        while (start < record.mTags.size()) {
            const std::size_t end = record.mTags.find_first_of(", \r\n\t", start);
            const std::size_t stop = end == std::string::npos ? record.mTags.size() : end;
            if (stop > start) {
                static_cast<void>(imageFont->AddTag(WidenBytes(record.mTags.substr(start, stop - start))));
            }
            start = stop + 1;
        }
        // Done once after the last tag, so the layers are chosen with the complete set.
        if (!record.mTags.empty())
            imageFont->EnsureActiveLayers();
    }
    if (fontImage != nullptr)
        fontImage->HandOver();
    {
        const std::lock_guard guard(mLock);
        // Replacing the font before its image means an earlier font is destroyed while the image
        // it points at still exists.
        record.mFont = std::move(font);
        record.mFontImage = std::move(fontImage);
    }
    OnResourceLoaded(record);
    return true;
}

// ---- Lookups ------------------------------------------------------------------------------

void ResourceManager::ThrowLookupFailure(const std::string& text) {
    std::string carried;
    {
        const std::lock_guard guard(mLock);
        // A failed lookup from another thread must not stop a step-by-step load under way.
        const std::thread::id loader = mStepLoader;
        // With a load running on thread B, a failed lookup on thread A throws its own text and
        // leaves the manager's state alone. With no load, or on B itself, the failure is recorded.
        if (loader != std::thread::id() && loader != std::this_thread::get_id()) {
            carried = text;
        } else {
            FailLocked(text);
            // May be an earlier error than this lookup's, since FailLocked keeps the first; the
            // exception then names the original cause.
            carried = mErrorText;
        }
    }
    throw ResourceManagerException(carried);
}

SharedImageHandle ResourceManager::FindImage(const std::string& id) {
    const std::lock_guard guard(mLock);
    const auto it = mImageMap.find(id);
    // The handle is copied under the lock. An unknown id gives an empty one, and so does a known
    // record whose image was not loaded.
    return it == mImageMap.end() ? SharedImageHandle() : static_cast<const ImageRes&>(*it->second).mImage;
}

std::int32_t ResourceManager::FindSound(const std::string& id) {
    const std::lock_guard guard(mLock);
    const auto it = mSoundMap.find(id);
    // An unknown id gives -1, the same value a released sound has, so callers cannot tell the two
    // apart.
    return it == mSoundMap.end() ? -1 : static_cast<const SoundRes&>(*it->second).mSoundId;
}

// The record keeps ownership, so the pointer is good only until the font is unloaded.
Font* ResourceManager::FindFont(const std::string& id) {
    const std::lock_guard guard(mLock);
    const auto it = mFontMap.find(id);
    return it == mFontMap.end() ? nullptr : static_cast<const FontRes&>(*it->second).mFont.get();
}

// Does not load on demand: a known image that is not loaded throws just as an unknown id does.
SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id) {
    SharedImageHandle handle = FindImage(id);
    if (handle.GetMemoryImage() == nullptr)
        ThrowLookupFailure(FormatString("Image resource not found: %s", id.c_str()));
    return handle;
}

std::int32_t ResourceManager::GetSoundOrThrow(const std::string& id) {
    const std::int32_t sound = FindSound(id);
    if (sound == -1)
        ThrowLookupFailure(FormatString("Sound resource not found: %s", id.c_str()));
    return sound;
}

Font* ResourceManager::GetFontOrThrow(const std::string& id) {
    Font* const font = FindFont(id);
    if (font == nullptr)
        ThrowLookupFailure(FormatString("Font resource not found: %s", id.c_str()));
    return font;
}

std::int32_t ResourceManager::CountGroupEntries(const std::string& group, const ResMap& map) {
    const std::lock_guard guard(mLock);
    // With no group name the whole map is counted, including records made by the program, which
    // the count for a named group leaves out.
    if (group.empty())
        return static_cast<std::int32_t>(map.size());
    return static_cast<std::int32_t>(std::count_if(map.begin(), map.end(), [&](const auto& entry) {
        return entry.second->mGroup == group && !entry.second->mFromProgram;
    }));
}

std::int32_t ResourceManager::CountGroupSounds(const std::string& group) {
    return CountGroupEntries(group, mSoundMap);
}

// The record lookups from here on take no lock, unlike FindImage and its kin, so no other thread
// may be changing the maps or group lists during the call. The returned pointers remain owned by
// the manager.
const ResourceManager::ImageRes* ResourceManager::FindImageRecord(const std::string& id) {
    const auto it = mImageMap.find(id);
    return it == mImageMap.end() ? nullptr : static_cast<const ImageRes*>(it->second.get());
}

const ResourceManager::SoundRes* ResourceManager::FindSoundRecord(const std::string& id) {
    const auto it = mSoundMap.find(id);
    return it == mSoundMap.end() ? nullptr : static_cast<const SoundRes*>(it->second.get());
}

const ResourceManager::FontRes* ResourceManager::FindFontRecord(const std::string& id) {
    const auto it = mFontMap.find(id);
    return it == mFontMap.end() ? nullptr : static_cast<const FontRes*>(it->second.get());
}

// Null for a group that was never listed; after BeginGroupLoad the list exists, though it may be
// empty.
const ResourceManager::ResList* ResourceManager::FindGroupList(const std::string& group) {
    const auto it = mGroupLists.find(group);
    return it == mGroupLists.end() ? nullptr : &it->second;
}

} // namespace Orvel
