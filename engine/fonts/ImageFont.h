#pragma once

#include "engine/common/CriticalSectionLock.h"
#include "engine/fonts/ActiveFontLayer.h"
#include "engine/fonts/FontData.h"
#include "engine/fonts/GlyphDrawRecord.h"
#include "engine/graphics/Font.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvel {

class FontHost;
class MemoryImage;

// Scratch space of one image-font draw, shared by every image font under gGlyphDrawLock.
inline constexpr size_t kGlyphDrawTableSize = 4096;
extern std::array<GlyphDrawRecord, kGlyphDrawTableSize> gGlyphDrawTable;
extern std::array<GlyphDrawRecord*, 256> gGlyphOrderFirst;
extern std::array<GlyphDrawRecord*, 256> gGlyphOrderLast;
extern CriticalSectionLock gGlyphDrawLock;

// The bitmap font: the layers of a font descriptor chosen by point size, scale and tags,
// each prepared once, then measured and drawn layer by layer in order buckets.
class ImageFont : public Font {
public:
    ImageFont(FontHost* host, const std::string& descriptorPath);
    // A font over a descriptor already read into memory (the path places its images).
    ImageFont(FontHost* host, const std::string& descriptorPath, std::span<const std::uint8_t> descriptor);
    // One layer over an image the caller keeps alive, cut by a plain metrics text.
    ImageFont(MemoryImage* image, const std::string& metricsPath);
    ImageFont(const ImageFont& other);
    ~ImageFont() override;

    std::int32_t GetStringWidth(const std::u16string& text) override;
    std::int32_t GetCharWidth(char16_t ch) override;
    std::int32_t GetCharWidthAfter(char16_t ch, char16_t previous) override;
    void DrawString(Graphics& g, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                    const Rect& clip) override;
    std::unique_ptr<Font> Clone() const override;

    virtual void RebuildActiveLayers();
    // The clip is the graphics object's own; rectangles receive one per glyph drawn.
    void DrawStringMatrix(Graphics& g, const std::u16string& text, const Matrix3x3& matrix, float x, float y) override;
    virtual void DrawStringWithRects(Graphics& g, std::int32_t x, std::int32_t y, const std::u16string& text,
                                     const Color& color, const Rect& clip, std::vector<Rect>* rects,
                                     std::int32_t* advance);
    virtual void SetPointSize(std::int32_t pointSize);
    virtual std::int32_t GetPointSize();
    virtual void SetScale(double scale);
    virtual std::int32_t GetDefaultPointSize();
    virtual bool AddTag(const std::u16string& tag);
    virtual bool RemoveTag(const std::u16string& tag);
    virtual bool HasTag(const std::u16string& tag);
    virtual std::u16string GetDefineText(const std::u16string& name);
    virtual void EnsureActiveLayers();

    // Read-only views for the object layer.
    const FontData& GetFontData() const { return *mFontData; }
    bool IsLoaded() const { return mFontData->mLoaded; }
    double GetScale() const { return mScale; }
    const std::vector<std::u16string>& GetTags() const { return mTags; }
    bool AreActiveLayersValid() const { return mActiveLayersValid; }
    const std::vector<ActiveFontLayer>& GetActiveLayers() const { return mActiveLayers; }

private:
    void FinishConstruction();
    // Draws the records chained in the order buckets from first to last, bucket by bucket.
    void DrawRecordsInOrder(Graphics& g, size_t firstBucket, size_t lastBucket);
    // The layer's size factor: point size times scale over the layer's point size, or the scale.
    double LayerFactor(const FontLayerRecord& layer) const;
    static std::u16string UpperCase(const std::u16string& text);

    std::shared_ptr<FontData> mFontData; // shared with every copy of this font
    std::int32_t mPointSize = 0;
    std::vector<std::u16string> mTags; // upper case, in insertion order
    bool mActiveLayersValid = false;
    std::vector<ActiveFontLayer> mActiveLayers;
    double mScale = 1.0;
};

} // namespace Orvel
