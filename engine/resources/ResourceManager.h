#pragma once

#include "engine/files/XmlParsedElement.h"
#include "engine/graphics/CelAnimation.h"
#include "engine/graphics/SharedImageHandle.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Orvel {

class Font;
class FontHost;
class ImageHost;
class MemoryImage;
class SoundManager;
class XMLParser;

// Reads the resource manifest into records grouped by section, loads groups whole or one
// resource per step, unloads them, and answers lookups by id. The loading thread may load
// a group step by step while another thread looks resources up: the error state, the load
// cursor and the loaded objects of the records are guarded by one lock.
class ResourceManager {
public:
    enum Kind : std::int32_t { kImage = 0, kSound = 1, kFont = 2 };

    class BaseRes {
    public:
        std::int32_t mKind = kImage;
        std::string mId;
        std::string mGroup;
        std::string mPath;
        XmlParsedElement::AttributeMap mAttributes;
        bool mFromProgram = false;

        BaseRes() = default;
        BaseRes(const BaseRes&) = delete;
        BaseRes& operator=(const BaseRes&) = delete;
        virtual ~BaseRes() = default;
        virtual void ReleaseLoadedObject() {}
        [[nodiscard]] virtual bool IsLoaded() const = 0;
    };

    class ImageRes : public BaseRes {
    public:
        SharedImageHandle mImage;
        std::string mAlphaImage;
        std::string mAlphaGrid;
        std::string mVariant;
        bool mAlpha = true;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mMinSubdivide = false;
        std::int32_t mRows = 1;
        std::int32_t mCols = 1;
        std::uint32_t mAlphaColor = 0x00FFFFFFu;
        CelAnimation mAnimation;

        ImageRes() { mKind = kImage; }
        void ReleaseLoadedObject() override { mImage.Release(); }
        bool IsLoaded() const override { return mImage.GetDDImage() != nullptr; }
    };

    class SoundRes : public BaseRes {
    public:
        std::int32_t mSoundId = -1;
        double mVolume = -1.0;
        std::int32_t mPan = 0;
        SoundManager* mSoundManager = nullptr; // where mSoundId lives

        SoundRes() { mKind = kSound; }
        void ReleaseLoadedObject() override;
        bool IsLoaded() const override { return mSoundId != -1; }
    };

    class FontRes : public BaseRes {
    public:
        std::unique_ptr<Font> mFont;
        std::unique_ptr<MemoryImage> mFontImage;
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        std::int32_t mSize = 0;

        FontRes();
        ~FontRes() override;
        void ReleaseLoadedObject() override;
        bool IsLoaded() const override { return mFont != nullptr; }
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::vector<BaseRes*>;

    // The hosts give shared images, image fonts and sound slots; the sound manager may be
    // null (sound records then fail to load).
    ResourceManager(ImageHost& images, FontHost& fonts, SoundManager* sounds);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    virtual ~ResourceManager();

    // ---- Manifest reading ----
    [[nodiscard]] bool LoadManifestFile(const std::string& fileName);
    bool Fail(const std::string& text);
    [[nodiscard]] bool HasFailed();
    [[nodiscard]] std::string GetErrorText();
    // The failure's cause is already in front of the player (a font descriptor's own message):
    // the failure itself needs no second message.
    [[nodiscard]] bool IsErrorShown();
    // Fails with the other manager's failure, its text as it is and shown if it was.
    bool FailAs(ResourceManager& other);

    virtual bool ReadCommonAttributes(const XmlParsedElement& element, std::unique_ptr<BaseRes> record, ResMap& map);
    virtual bool ReadSoundElement(const XmlParsedElement& element);
    virtual bool ReadImageElement(const XmlParsedElement& element);
    virtual bool ReadFontElement(const XmlParsedElement& element);
    virtual bool ReadDefaultsElement(const XmlParsedElement& element);
    virtual bool ReadGroupSection();
    bool ReadManifestRoot();

    // ---- Loading and unloading ----
    virtual void UnloadGroup(const std::string& group);
    virtual void UnloadGroupFromMap(ResMap& map, const std::string& group);
    virtual bool LoadImageResource(ImageRes& record);
    virtual bool LoadFontResource(FontRes& record);
    virtual bool LoadSoundResource(SoundRes& record);
    virtual bool LoadGroupStep();
    virtual void OnResourceLoaded(BaseRes& record);
    virtual void BeginGroupLoad(const std::string& group);
    virtual bool LoadGroup(const std::string& group);
    // Moves into this group's font records the fonts another manager loaded for records of the
    // same id and path (it read the same manifest ahead); returns how many. A later LoadGroup
    // loads only the rest.
    std::size_t TakeLoadedFonts(ResourceManager& other, const std::string& group);

    // ---- Lookups ----
    virtual SharedImageHandle GetImageOrThrow(const std::string& id);
    virtual std::int32_t GetSoundOrThrow(const std::string& id);
    virtual Font* GetFontOrThrow(const std::string& id);
    [[nodiscard]] SharedImageHandle FindImage(const std::string& id);
    [[nodiscard]] std::int32_t FindSound(const std::string& id);
    [[nodiscard]] Font* FindFont(const std::string& id);

    [[nodiscard]] std::int32_t CountGroupEntries(const std::string& group, const ResMap& map);
    [[nodiscard]] std::int32_t CountGroupSounds(const std::string& group);
    bool ApplyAlphaImage(const ImageRes& record, MemoryImage& image);
    bool ApplyGridAlphaImage(const ImageRes& record, MemoryImage& image);

    [[nodiscard]] bool IsGroupLoaded(const std::string& group);
    // Record lookups for inspection (null when no record has the id).
    [[nodiscard]] const ImageRes* FindImageRecord(const std::string& id);
    [[nodiscard]] const SoundRes* FindSoundRecord(const std::string& id);
    [[nodiscard]] const FontRes* FindFontRecord(const std::string& id);
    [[nodiscard]] const ResList* FindGroupList(const std::string& group);

    ResMap& GetImageMap() { return mImageMap; }
    ResMap& GetSoundMap() { return mSoundMap; }
    ResMap& GetFontMap() { return mFontMap; }

protected:
    ImageHost& mImages;
    FontHost& mFonts;
    SoundManager* mSounds;

private:
    bool FailLocked(const std::string& text);
    // Fail, for a cause that its own message already showed.
    bool FailShownLocked(const std::string& text);
    [[noreturn]] void ThrowLookupFailure(const std::string& text);
    [[nodiscard]] BaseRes* TakeNextRecord();
    bool LoadRecord(BaseRes& record);
    bool ReadImageAttributes(const XmlParsedElement& element, ImageRes& record, bool threeD);
    bool ReadAnimation(const XmlParsedElement& element, ImageRes& record);
    bool ExpectEndTag();
    std::unique_ptr<MemoryImage> ReadAlphaSource(const std::string& path);
    std::unique_ptr<Font> MakeFont(FontRes& record, std::unique_ptr<MemoryImage>& fontImage);

    std::mutex mLock; // error state, load cursor, loaded objects of the records
    std::set<std::string> mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    std::unique_ptr<XMLParser> mParser;
    std::string mErrorText;
    bool mFailed = false;
    bool mErrorShown = false;
    std::string mCurrentGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    std::map<std::string, ResList> mGroupLists;
    ResList* mCurrentList = nullptr;
    std::size_t mLoadPosition = 0;
    // The thread loading step by step: the one that began the load, then the one taking steps;
    // none once the load is over. Failed lookups of other threads meanwhile are not recorded.
    std::thread::id mStepLoader;
};

} // namespace Orvel
