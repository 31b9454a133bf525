/*
 * Turns a resource manifest into image, sound and font records; the pictures, sounds and fonts
 * themselves are loaded elsewhere. LoadManifestFile finds the root tag, ReadManifestRoot walks the
 * sections, and ReadGroupSection hands each element to its reader, which files a record through
 * ReadCommonAttributes before filling in the rest. The parser, the current group with its list,
 * and the default path and id prefix are shared members, so defaults affect just the elements
 * after them. A failure is passed up as false and ends the reading, but records filed by then stay
 * in the maps. The maps are filled without mLock, so finish reading before other threads look
 * anything up.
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

// The result points into the element's own map, so it lasts until the element is read into again
// or destroyed. Null means absent, which is not the same as present with an empty value.
const std::u16string* FindAttribute(const XmlParsedElement& element, const char16_t* name) {
    const auto it = element.attributes.find(name);
    return it == element.attributes.end() ? nullptr : &it->second;
}

bool HasAttribute(const XmlParsedElement& element, const char16_t* name) {
    return FindAttribute(element, name) != nullptr;
}

// Absent and empty attributes both give an empty string; callers that must tell them apart ask
// HasAttribute first.
std::string NarrowAttribute(const XmlParsedElement& element, const char16_t* name) {
    const std::u16string* value = FindAttribute(element, name);
    return value == nullptr ? std::string() : WideToNarrow(*value);
}

// The leading decimal number (whitespace and sign first), 0 when there is none.
std::int32_t ReadDecimal(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long has 64 bits, a number beyond the 32-bit range is held at the nearest end instead
    // of wrapping: "3000000000" gives 2147483647.
    return static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Each gap between commas counts as an item: "4,,7" gives 4, 0, 7, and an empty text gives a
// single 0, so the list has at least one item.
std::vector<std::int32_t> ReadDecimalList(const std::string& text) {
    std::vector<std::int32_t> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last item comma is npos, and substr cuts the huge length that results to the
        // rest of the text.
        items.push_back(ReadDecimal(text.substr(start, comma - start)));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

} // namespace

// ---- Manifest reading -----------------------------------------------------------------

bool ResourceManager::LoadManifestFile(const std::string& fileName) {
    mParser = std::make_unique<XMLParser>();
    if (!mParser->OpenFile(fileName))
        Fail("Resource file not found: " + fileName);

    XmlParsedElement element;
    // Elements before the first start tag are passed over; that first start tag decides whether
    // this is a manifest.
    while (!mParser->HasFailed()) {
        if (!mParser->ReadNextElement(element)) {
            Fail(WideToNarrow(mParser->GetErrorText()));
            break;
        }
        if (element.type == XmlElementType::Start) {
            if (element.value == u"ResourceManifest")
                return ReadManifestRoot();
            break;
        }
    }
    Fail("Expecting ResourceManifest tag");
    // With a failure recorded this call reads no element; it drops the parser and returns false.
    return ReadManifestRoot();
}

bool ResourceManager::ReadManifestRoot() {
    XmlParsedElement element;
    bool reading = !mParser->HasFailed() && !HasFailed();
    while (reading && mParser->ReadNextElement(element)) {
        if (element.type == XmlElementType::Start) {
            if (element.value != u"Resources") {
                Fail("Invalid Section '" + WideToNarrow(element.value) + "'");
                break;
            }
            mCurrentGroup = NarrowAttribute(element, u"id");
            // Sections with the same id append to one list, so a group may be spread over several
            // sections. The pointer stays good when further groups are added, because std::map
            // does not move its values.
            mCurrentList = &mGroupLists[mCurrentGroup];
            if (mCurrentGroup.empty()) {
                Fail("No id specified.");
                break;
            }
            reading = ReadGroupSection();
        } else if (element.type == XmlElementType::Text) {
            Fail("Element Not Expected '" + WideToNarrow(element.value) + "'");
            break;
        }
    }
    // The readers return false without recording a text when the parser yields no element; if the
    // parser has an error, it is recorded here.
    if (mParser->HasFailed())
        Fail(WideToNarrow(mParser->GetErrorText()));
    mParser.reset();
    // ReadCommonAttributes writes through this pointer, so image, sound and font elements can be
    // read just while a section is open.
    mCurrentList = nullptr;
    return !HasFailed();
}

// The elements of a section hold no children: after their start tag, comments are skipped and
// anything else before the end tag is a failure.
bool ResourceManager::ExpectEndTag() {
    XmlParsedElement element;
    while (true) {
        if (!mParser->ReadNextElement(element))
            return false;
        if (element.type == XmlElementType::Comment)
            continue;
        if (element.type == XmlElementType::End)
            return true;
        return Fail("Unexpected element found.");
    }
}

bool ResourceManager::ReadGroupSection() {
    XmlParsedElement element;
    while (true) {
        if (!mParser->ReadNextElement(element))
            return false;
        switch (element.type) {
            case XmlElementType::Start: {
                bool read = false;
                if (element.value == u"Image")
                    read = ReadImageElement(element);
                else if (element.value == u"Sound")
                    read = ReadSoundElement(element);
                else if (element.value == u"Font")
                    read = ReadFontElement(element);
                else if (element.value == u"SetDefaults")
                    read = ReadDefaultsElement(element);
                else
                    return Fail("Invalid Section '" + WideToNarrow(element.value) + "'");
                // ExpectEndTag uses up the child's end tag, so an End that reaches this loop
                // closes the section itself.
                if (!read || !ExpectEndTag())
                    return false;
                break;
            }
            case XmlElementType::Text:
                return Fail("Element Not Expected '" + WideToNarrow(element.value) + "'");
            case XmlElementType::End:
                return true;
            default:
                break;
        }
    }
}

// Files the record under its id: the map takes ownership and the group's list keeps a plain
// pointer to it. On an empty path or a duplicate id the record is destroyed, so a caller must not
// touch its own reference after a false result.
bool ResourceManager::ReadCommonAttributes(const XmlParsedElement& element, std::unique_ptr<BaseRes> record,
                                           ResMap& map) {
    const std::string path = NarrowAttribute(element, u"path");
    if (path.empty())
        return Fail("No path specified.");
    record->mAttributes = element.attributes;
    record->mFromProgram = false;
    // A path that starts with '!' is kept as written. With the default path "images/", "a.png"
    // becomes "images/a.png", while "!program" stays "!program".
    if (path.front() == '!') {
        record->mPath = path;
        record->mFromProgram = path == "!program";
    } else {
        record->mPath = mDefaultPath + path;
    }
    if (HasAttribute(element, u"id"))
        record->mId = mDefaultIdPrefix + NarrowAttribute(element, u"id");
    else
        record->mId = mDefaultIdPrefix + PathFileName(record->mPath, true);
    record->mGroup = mCurrentGroup;

    // The plain pointer is taken first because record is empty after a successful move. If the id
    // exists, try_emplace leaves the earlier record in place and the new one unmoved.
    BaseRes* const kept = record.get();
    if (!map.try_emplace(kept->mId, std::move(record)).second)
        return Fail("Resource already defined.");
    mCurrentList->push_back(kept);
    return true;
}

bool ResourceManager::ReadSoundElement(const XmlParsedElement& element) {
    auto owned = std::make_unique<SoundRes>();
    SoundRes& record = *owned;
    record.mSoundManager = mSounds;
    if (!ReadCommonAttributes(element, std::move(owned), mSoundMap))
        return false;
    // A missing or unreadable volume leaves the record's default of -1.0.
    if (const std::u16string* volume = FindAttribute(element, u"volume")) {
        double value = -1.0;
        if (std::sscanf(WideToNarrow(*volume).c_str(), "%lf", &value) == 1)
            record.mVolume = value;
    }
    if (HasAttribute(element, u"pan"))
        record.mPan = ReadDecimal(NarrowAttribute(element, u"pan"));
    return true;
}

bool ResourceManager::ReadImageElement(const XmlParsedElement& element) {
    auto owned = std::make_unique<ImageRes>();
    ImageRes& record = *owned;
    if (!ReadCommonAttributes(element, std::move(owned), mImageMap))
        return false;
    // The 3D mode is sampled now, so a later change of mode does not alter the purge setting of a
    // record already read.
    return ReadImageAttributes(element, record, mImages.Is3DModeOn());
}

bool ResourceManager::ReadImageAttributes(const XmlParsedElement& element, ImageRes& record, bool threeD) {
    // These switches go by the attribute's presence, not its value: nopal="false" still turns
    // mPalletize off.
    record.mPalletize = !HasAttribute(element, u"nopal");
    record.mA4R4G4B4 = HasAttribute(element, u"a4r4g4b4");
    record.mDDSurface = HasAttribute(element, u"ddsurface");
    // Plain nobits counts in both modes, the other two just in their own: with 3D on, nobits2d has
    // no effect.
    record.mPurgeBits = HasAttribute(element, u"nobits") || (threeD && HasAttribute(element, u"nobits3d")) ||
                        (!threeD && HasAttribute(element, u"nobits2d"));
    record.mA8R8G8B8 = HasAttribute(element, u"a8r8g8b8");
    record.mMinSubdivide = HasAttribute(element, u"minsubdivide");
    record.mAlpha = !HasAttribute(element, u"noalpha");
    if (HasAttribute(element, u"alphaimage"))
        record.mAlphaImage = mDefaultPath + NarrowAttribute(element, u"alphaimage");
    if (HasAttribute(element, u"alphacolor")) {
        unsigned int color = 0;
        // The colour is read as hexadecimal, so "ff0000" gives 0xFF0000; text that is not
        // hexadecimal leaves the default.
        if (std::sscanf(NarrowAttribute(element, u"alphacolor").c_str(), "%x", &color) == 1)
            record.mAlphaColor = color;
    }
    record.mVariant = NarrowAttribute(element, u"variant");
    if (HasAttribute(element, u"alphagrid"))
        record.mAlphaGrid = mDefaultPath + NarrowAttribute(element, u"alphagrid");
    // The cel code divides by the grid's size: a grid needs at least one row and column.
    if (HasAttribute(element, u"rows")) {
        // ReadDecimal gives 0 for text without a number, so "abc" is refused just like "0".
        // Without the attribute the default of 1 stands.
        record.mRows = ReadDecimal(NarrowAttribute(element, u"rows"));
        if (record.mRows < 1)
            return Fail("Image rows must be at least 1.");
    }
    if (HasAttribute(element, u"cols")) {
        record.mCols = ReadDecimal(NarrowAttribute(element, u"cols"));
        if (record.mCols < 1)
            return Fail("Image cols must be at least 1.");
    }
    // This comes after rows and cols because the animation's length is taken from them.
    return ReadAnimation(element, record);
}

bool ResourceManager::ReadAnimation(const XmlParsedElement& element, ImageRes& record) {
    if (!HasAttribute(element, u"anim"))
        return true;
    const std::string kind = LowerCaseCopy(NarrowAttribute(element, u"anim"));
    CelAnimation& animation = record.mAnimation;
    if (kind == "none")
        animation.mKind = CelAnimation::kNone;
    else if (kind == "once")
        animation.mKind = CelAnimation::kOnce;
    else if (kind == "loop")
        animation.mKind = CelAnimation::kLoop;
    else if (kind == "pingpong")
        animation.mKind = CelAnimation::kPingPong;
    else
        return Fail("Invalid animation type.");
    // With "none", the delay and frame map attributes are ignored.
    if (animation.mKind == CelAnimation::kNone)
        return true;

    std::int32_t beginDelay = 0;
    std::int32_t endDelay = 0;
    if (HasAttribute(element, u"framedelay"))
        animation.mFrameDelay = ReadDecimal(NarrowAttribute(element, u"framedelay"));
    if (HasAttribute(element, u"begindelay"))
        beginDelay = ReadDecimal(NarrowAttribute(element, u"begindelay"));
    if (HasAttribute(element, u"enddelay"))
        endDelay = ReadDecimal(NarrowAttribute(element, u"enddelay"));
    if (HasAttribute(element, u"perframedelay"))
        animation.mPerFrameDelays = ReadDecimalList(NarrowAttribute(element, u"perframedelay"));
    if (HasAttribute(element, u"framemap"))
        animation.mFrameMap = ReadDecimalList(NarrowAttribute(element, u"framemap"));
    // The length passed is the longer side of the grid, not its number of cells: 1 row by 8
    // columns gives 8, and 2 by 4 gives 4.
    if (!animation.SetUp(std::max(record.mRows, record.mCols), beginDelay, endDelay))
        return Fail("Image animation too long.");
    return true;
}

bool ResourceManager::ReadFontElement(const XmlParsedElement& element) {
    auto owned = std::make_unique<FontRes>();
    FontRes& record = *owned;
    if (!ReadCommonAttributes(element, std::move(owned), mFontMap))
        return false;
    // Unlike the alpha image paths of an image, this path does not get the default path in front.
    record.mImagePath = NarrowAttribute(element, u"image");
    record.mTags = NarrowAttribute(element, u"tags");
    // ReadCommonAttributes puts no default path before a '!', so the marker is still at the front
    // here. "!sys:Sans" is then cut to "Sans", after any id derived from the path was already made
    // from the full text.
    record.mSysFont = record.mPath.compare(0, 5, "!sys:") == 0;
    if (!record.mSysFont)
        return true;
    record.mPath = record.mPath.substr(5);
    // A system font has no default size: a missing, unreadable or zero size ends in the failure
    // below.
    record.mSize = HasAttribute(element, u"size") ? ReadDecimal(NarrowAttribute(element, u"size")) : 0;
    if (record.mSize < 1)
        return Fail("SysFont needs point size");
    record.mBold = HasAttribute(element, u"bold");
    record.mItalic = HasAttribute(element, u"italic");
    record.mShadow = HasAttribute(element, u"shadow");
    record.mUnderline = HasAttribute(element, u"underline");
    return true;
}

// An absent attribute leaves the earlier default, and the end of a section resets neither, so
// defaults carry over into later sections until they are set again.
bool ResourceManager::ReadDefaultsElement(const XmlParsedElement& element) {
    // Paths are joined by plain concatenation, so the slash is put back: "images" is stored as
    // "images/". The id prefix gets no separator, so "IMG_" and "BOARD" make "IMG_BOARD".
    if (HasAttribute(element, u"path"))
        mDefaultPath = StripTrailingSeparator(NarrowAttribute(element, u"path")) + "/";
    if (HasAttribute(element, u"idprefix"))
        mDefaultIdPrefix = StripTrailingSeparator(NarrowAttribute(element, u"idprefix"));
    return true;
}

} // namespace Orvel
