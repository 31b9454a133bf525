/*
 * Measures and draws text with bitmap fonts whose glyphs are cut from layer pictures. The loaded
 * data is shared between copies through mFontData, while point size, scale and tags belong to one
 * font and decide which layers are active. Changing them only clears mActiveLayersValid; measuring
 * and drawing go through EnsureActiveLayers, which rebuilds the layers and the metrics when
 * needed. DrawStringWithRects first places the string into the global record table, chained by
 * draw order, and DrawRecordsInOrder then sends the chains out in batches, all under
 * gGlyphDrawLock. DrawStringMatrix skips the table and draws glyph by glyph.
 */
#include "engine/fonts/ImageFont.h"

#include "engine/common/CriticalSectionGuard.h"
#include "engine/common/Matrix3x3.h"
#include "engine/fonts/FontHost.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"

#include <algorithm>
#include <cwctype>

namespace Orvel {

std::array<GlyphDrawRecord, kGlyphDrawTableSize> gGlyphDrawTable;
std::array<GlyphDrawRecord*, 256> gGlyphOrderFirst;
std::array<GlyphDrawRecord*, 256> gGlyphOrderLast;
CriticalSectionLock gGlyphDrawLock;

namespace {

// Where one layer draws a glyph and how far the glyph moves the pen, at the layer's size factor.
struct GlyphPlacement {
    std::int32_t x;
    std::int32_t y;
    std::int32_t advance;
};

// y is the baseline, so the layer's ascent is taken off to reach the glyph's top. next is the
// following mapped character, or 0 at the end of the string, where neither kerning nor mSpacing is
// added.
GlyphPlacement PlaceGlyph(const FontLayerRecord& layer, const GlyphRecord& glyph, double f, std::int32_t cursor,
                          std::int32_t y, char16_t next) {
    if (f == 1.0) {
        const std::int32_t kern = next != 0 ? glyph.GetKerning(next) + layer.mSpacing : 0;
        return {cursor + layer.mOffsetX + glyph.mOffsetX, y - layer.mAscent + layer.mOffsetY + glyph.mOffsetY,
                glyph.mWidth + kern};
    }
    // Each scaled term is truncated on its own: at f 0.5 a width of 15 gives 7 and a kerning plus
    // spacing of 1 gives 0, so the pen moves 7, not 8.
    const std::int32_t kern = next != 0 ? static_cast<std::int32_t>(f * (glyph.GetKerning(next) + layer.mSpacing)) : 0;
    return {cursor + static_cast<std::int32_t>(f * (layer.mOffsetX + glyph.mOffsetX)),
            y - static_cast<std::int32_t>(f * (layer.mAscent - layer.mOffsetY - glyph.mOffsetY)),
            static_cast<std::int32_t>(f * glyph.mWidth) + kern};
}

// Appends a record to the chain of its draw order; the bucket it went to.
size_t AppendInOrder(GlyphDrawRecord& record, std::int32_t order) {
    // Order 0 lands in bucket 128; orders below -128 share bucket 0 and those above 127 share
    // bucket 255. Within a bucket, appending at the tail keeps records in the sequence they were
    // placed.
    const size_t bucket = static_cast<size_t>(std::clamp(order + 128, 0, 255));
    if (gGlyphOrderLast[bucket])
        gGlyphOrderLast[bucket]->mNext = &record;
    else
        gGlyphOrderFirst[bucket] = &record;
    gGlyphOrderLast[bucket] = &record;
    return bucket;
}

} // namespace

ImageFont::ImageFont(FontHost* host, const std::string& descriptorPath) : mFontData(std::make_shared<FontData>()) {
    mFontData->Load(host, descriptorPath);
    FinishConstruction();
}

ImageFont::ImageFont(FontHost* host, const std::string& descriptorPath, std::span<const std::uint8_t> descriptor)
    : mFontData(std::make_shared<FontData>()) {
    mFontData->LoadFromMemory(host, descriptorPath, descriptor);
    FinishConstruction();
}

ImageFont::ImageFont(MemoryImage* image, const std::string& metricsPath) : mFontData(std::make_shared<FontData>()) {
    mFontData->LoadLegacyMetrics(image, metricsPath);
    FinishConstruction();
}

// Runs after the load, since the default point size comes from the loaded data. During
// construction the virtual call reaches ImageFont's own RebuildActiveLayers, even when a derived
// class overrides it. A font that failed to load gets no layers but is still marked valid.
void ImageFont::FinishConstruction() {
    mPointSize = mFontData->mDefaultPointSize;
    RebuildActiveLayers();
    mActiveLayersValid = true;
}

// The active layers point at layer records inside mFontData, and sharing it keeps those records
// alive for the copy. Layers that are out of date are not copied; the copy takes over the cleared
// flag and rebuilds on first use.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTags(other.mTags),
      mActiveLayersValid(other.mActiveLayersValid), mScale(other.mScale) {
    if (other.mActiveLayersValid) {
        mActiveLayers.reserve(other.mActiveLayers.size());
        for (const ActiveFontLayer& layer : other.mActiveLayers)
            mActiveLayers.emplace_back(layer);
    }
}

ImageFont::~ImageFont() = default;

std::unique_ptr<Font> ImageFont::Clone() const {
    return std::make_unique<ImageFont>(*this);
}

std::u16string ImageFont::UpperCase(const std::u16string& text) {
    std::u16string out = text;
    for (auto& ch : out)
        ch = static_cast<char16_t>(std::towupper(static_cast<wint_t>(ch)));
    return out;
}

double ImageFont::LayerFactor(const FontLayerRecord& layer) const {
    return layer.mPointSize != 0 ? static_cast<double>(mPointSize) * mScale / layer.mPointSize : mScale;
}

void ImageFont::RebuildActiveLayers() {
    if (!mFontData->mLoaded)
        return;
    mActiveLayers.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;
    bool first = true;
    FontHost* host = mFontData->mHost;

    for (const auto& owned : mFontData->mLayers) {
        FontLayerRecord& layer = *owned;
        // The size range includes both ends, and a maximum of -1 means no upper limit.
        if (mPointSize < layer.mMinPointSize || (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize))
            continue;
        const auto has = [](const std::vector<std::u16string>& tags, const std::u16string& tag) {
            return std::find(tags.begin(), tags.end(), tag) != tags.end();
        };
        // A layer stays in when mTags holds every required tag and none of the excluded ones; an
        // empty required list passes. The comparison is exact, and mTags holds upper-case text.
        if (!std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(),
                         [&](const std::u16string& tag) { return has(mTags, tag); }) ||
            std::any_of(mTags.begin(), mTags.end(),
                        [&](const std::u16string& tag) { return has(layer.mExcludedTags, tag); }))
            continue;

        ActiveFontLayer& active = mActiveLayers.emplace_back();
        active.mLayer = &layer;
        // Sizes are scaled by n / m. With mPointSize 12, mScale 1.5 and a layer point size of 24,
        // n is 18 and m is 24, so a glyph 10 wide gets 7 pixels (180 / 24 = 7.5, truncated). A
        // layer point size of 0 follows the scale alone.
        double n = mScale;
        double m = 1.0;
        if (layer.mPointSize != 0) {
            n = static_cast<double>(mPointSize) * mScale;
            m = layer.mPointSize;
        }
        // Size and scale are tested apart, so size 12 at scale 2 over a 24-point layer still
        // builds its own sheet although n / m is 1.
        const bool scaled = mScale != 1.0 || (layer.mPointSize != 0 && layer.mPointSize != mPointSize);
        if (scaled) {
            std::int32_t x = 0;
            std::int32_t maxHeight = 0;
            for (const auto& [ch, glyph] : layer.mGlyphs) {
                // A rectangle of negative size (the descriptor's bounds test lets one
                // through) gets no room, so the image cannot come out of negative size.
                const auto w = std::max(0, static_cast<std::int32_t>(n * glyph.mImageRect.mWidth / m));
                const auto h = std::max(0, static_cast<std::int32_t>(glyph.mImageRect.mHeight * n / m));
                active.mGlyphRects[ch] = Rect(x, 0, w, h);
                maxHeight = std::max(maxHeight, h);
                x += w;
            }
            auto image = host ? std::make_unique<MemoryImage>(&host->GetImageHost()) : std::make_unique<MemoryImage>();
            image->InitEmpty(x, maxHeight);
            if (Image* source = layer.mImage.GetImage()) {
                Graphics g(image.get());
                for (const auto& [ch, glyph] : layer.mGlyphs)
                    g.DrawImageStretchedRegion(source, active.mGlyphRects[ch], glyph.mImageRect);
            }
            image->ConvertToPalette();
            active.mImage = image.get();
            active.mOwnedImage = std::move(image);
        } else {
            active.mImage = layer.mImage.GetImage();
            for (const auto& [ch, glyph] : layer.mGlyphs)
                active.mGlyphRects[ch] = glyph.mImageRect;
        }

        active.IndexGlyphRects();
        // Measured while the font is made (on the loading thread), not by the first frame that
        // draws it: a large sheet takes milliseconds.
        active.UpdateInk();
        const std::int32_t baseHeight = layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight;
        mAscent = std::max(mAscent, static_cast<std::int32_t>(layer.mAscent * n / m));
        mHeight = std::max(mHeight, static_cast<std::int32_t>(n * baseHeight / m));
        const auto padding = static_cast<std::int32_t>(layer.mAscentPadding * n / m);
        const auto spacing = static_cast<std::int32_t>(layer.mLineSpacingOffset * n / m);
        // The first active layer sets both values outright. Comparing with the initial 0 would
        // turn paddings 3 and 5 into 0 rather than 3, and a lone spacing of -2 into 0.
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? spacing : std::max(mLineSpacingOffset, spacing);
        first = false;
    }
}

void ImageFont::EnsureActiveLayers() {
    if (!mActiveLayersValid) {
        RebuildActiveLayers();
        mActiveLayersValid = true;
    }
}

// Only marks the layers as out of date, so several changes in a row cost one rebuild at the next
// measuring or drawing. mAscent and mHeight are refreshed by that same rebuild.
void ImageFont::SetPointSize(std::int32_t pointSize) {
    mPointSize = pointSize;
    mActiveLayersValid = false;
}

std::int32_t ImageFont::GetPointSize() {
    return mPointSize;
}

void ImageFont::SetScale(double scale) {
    mScale = scale;
    mActiveLayersValid = false;
}

std::int32_t ImageFont::GetDefaultPointSize() {
    return mFontData->mDefaultPointSize;
}

bool ImageFont::AddTag(const std::u16string& tag) {
    if (HasTag(tag))
        return false;
    mTags.push_back(UpperCase(tag));
    mActiveLayersValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::u16string& tag) {
    const auto it = std::find(mTags.begin(), mTags.end(), UpperCase(tag));
    if (it == mTags.end())
        return false;
    mTags.erase(it);
    mActiveLayersValid = false;
    return true;
}

bool ImageFont::HasTag(const std::u16string& tag) {
    return std::find(mTags.begin(), mTags.end(), UpperCase(tag)) != mTags.end();
}

std::u16string ImageFont::GetDefineText(const std::u16string& name) {
    const DataElement* define = mFontData->FindDefine(name);
    return define ? DescParser::DataElementToString(*define) : std::u16string();
}

std::int32_t ImageFont::GetStringWidth(const std::u16string& text) {
    std::int32_t width = 0;
    char16_t previous = 0;
    for (const char16_t ch : text) {
        width += GetCharWidthAfter(ch, previous);
        previous = ch;
    }
    return width;
}

std::int32_t ImageFont::GetCharWidth(char16_t ch) {
    return GetCharWidthAfter(ch, 0);
}

std::int32_t ImageFont::GetCharWidthAfter(char16_t ch, char16_t previous) {
    EnsureActiveLayers();
    const char16_t c = mFontData->MapChar(ch);
    const char16_t p = previous != 0 ? mFontData->MapChar(previous) : char16_t{0};
    // Layers are drawn over one another from the same pen position, so the widest one counts, not
    // the sum. As result starts at 0, a negative kerning larger than the width cannot give a
    // negative answer.
    std::int32_t result = 0;
    for (ActiveFontLayer& active : mActiveLayers) {
        FontLayerRecord& layer = *active.mLayer;
        const GlyphRecord& glyph = active.Glyph(c);
        std::int32_t width = 0;
        double factor = mScale;
        if (layer.mPointSize != 0) {
            factor = static_cast<double>(mPointSize) * mScale / layer.mPointSize;
            width =
                static_cast<std::int32_t>(glyph.mWidth * (static_cast<double>(mPointSize) * mScale) / layer.mPointSize);
        } else {
            width = static_cast<std::int32_t>(glyph.mWidth * mScale);
        }
        const std::int32_t kern =
            p == 0 ? 0 : static_cast<std::int32_t>((active.Glyph(p).GetKerning(c) + layer.mSpacing) * factor);
        result = std::max(result, width + kern);
    }
    return result;
}

void ImageFont::DrawString(Graphics& g, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                           const Rect& clip) {
    DrawStringWithRects(g, x, y, text, color, clip, nullptr, nullptr);
}

// Holds the lock to the end, because every image font fills the same table. On return rects has
// one entry for each placed glyph of each layer, and advance holds the distance the pen moved, 0
// for an unloaded font.
void ImageFont::DrawStringWithRects(Graphics& g, std::int32_t x, std::int32_t y, const std::u16string& text,
                                    const Color& color, const Rect&, std::vector<Rect>* rects, std::int32_t* advance) {
    CriticalSectionGuard guard(gGlyphDrawLock);
    gGlyphOrderFirst.fill(nullptr);
    gGlyphOrderLast.fill(nullptr);
    if (rects)
        rects->clear();
    if (!mFontData->mLoaded) {
        if (advance)
            *advance = 0;
        return;
    }
    EnsureActiveLayers();
    const bool colorize = g.GetColorizeImages();
    g.SetColorizeImages(true);

    // Each layer's size factor and colour hold for the whole string.
    struct LayerPlacing {
        double factor;
        Color mixed;
    };
    std::vector<LayerPlacing> placing;
    placing.reserve(mActiveLayers.size());
    for (ActiveFontLayer& active : mActiveLayers) {
        placing.push_back({LayerFactor(*active.mLayer), active.mLayer->MixColor(color)});
        active.UpdateInk();
    }

    std::int32_t cursor = x;
    size_t used = 0;
    size_t firstBucket = gGlyphOrderFirst.size();
    size_t lastBucket = 0;
    const FontData& data = *mFontData;
    char16_t next = text.empty() ? char16_t{0} : data.MapChar(text[0]);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = next;
        // next slides into c on the following turn, so each character is mapped once; 0 marks the
        // end of the string.
        next = i + 1 < text.size() ? data.MapChar(text[i + 1]) : char16_t{0};
        // The pen moves by the largest advance among the layers and never backwards, since end
        // starts at the cursor: advances of 7 and 9 move it 9, and a lone -2 moves it 0.
        std::int32_t end = cursor;
        for (size_t l = 0; l < mActiveLayers.size(); ++l) {
            ActiveFontLayer& active = mActiveLayers[l];
            FontLayerRecord& layer = *active.mLayer;
            const GlyphRecord& glyph = active.Glyph(c);
            const Rect source = active.GetGlyphRect(c);
            const GlyphPlacement at = PlaceGlyph(layer, glyph, placing[l].factor, cursor, y, next);
            // A full table drops the rest of the string, advances included.
            if (used == gGlyphDrawTable.size())
                break;
            GlyphDrawRecord& record = gGlyphDrawTable[used++];
            // The whole record is replaced, with mNext null, so a link left from an earlier string
            // cannot lead on from the new tail. A layer without an image still gets its record
            // here; DrawRecordsInOrder skips it.
            record = GlyphDrawRecord{active.mImage,     at.x, at.y, source, layer.mDrawMode, placing[l].mixed, nullptr,
                                     active.GlyphInk(c)};
            const size_t bucket = AppendInOrder(record, layer.mBaseOrder + glyph.mOrder);
            firstBucket = std::min(firstBucket, bucket);
            lastBucket = std::max(lastBucket, bucket);
            if (rects)
                rects->emplace_back(at.x, at.y, source.mWidth, source.mHeight);
            end = std::max(end, cursor + at.advance);
        }
        cursor = end;
    }
    if (advance)
        *advance = cursor - x;

    if (used > 0)
        DrawRecordsInOrder(g, firstBucket, lastBucket);
    g.SetColorizeImages(colorize);
}

// The bucket range includes both ends, and both must be below 256. A batch may carry on into the
// next bucket, because only a change of image, mode or colour ends it; the pieces keep the order
// of the chains.
void ImageFont::DrawRecordsInOrder(Graphics& g, const size_t firstBucket, const size_t lastBucket) {
    // Records that follow each other with one image, mode and colour (a layer's glyphs of
    // the string) go to the destination as one draw for every block of them.
    const Color saved = g.GetColor();
    const std::int32_t mode = g.GetDrawMode();
    constexpr size_t kBlock = 64;
    std::array<ImagePiece, kBlock> pieces;
    size_t used = 0;
    const GlyphDrawRecord* batch = nullptr;
    // Sends the gathered pieces with the state of the batch's first record and empties the block,
    // but leaves batch set, so a run of 100 like records goes out as 64 and 36. A draw mode of -1
    // stands for the mode g had on entry.
    const auto flush = [&] {
        if (batch != nullptr && used > 0) {
            g.SetDrawMode(batch->mDrawMode != -1 ? batch->mDrawMode : mode);
            g.SetColor(batch->mColor);
            g.DrawImagePieces(batch->mImage, std::span(pieces.data(), used));
        }
        used = 0;
    };
    for (size_t bucket = firstBucket; bucket <= lastBucket; ++bucket) {
        for (const GlyphDrawRecord* record = gGlyphOrderFirst[bucket]; record; record = record->mNext) {
            if (record->mImage == nullptr)
                continue;
            // Two layers with different images in one bucket alternate for each character, so
            // every piece there becomes a batch of its own; layers in separate buckets give long
            // runs.
            if (batch != nullptr && (record->mImage != batch->mImage || record->mDrawMode != batch->mDrawMode ||
                                     record->mColor != batch->mColor)) {
                flush();
                batch = nullptr;
            }
            if (batch == nullptr)
                batch = record;
            pieces[used++] = {record->mX, record->mY, record->mSource, record->mInk};
            if (used == kBlock)
                flush();
        }
    }
    flush();
    g.SetDrawMode(mode);
    g.SetColor(saved);
}

// Draws each glyph at once, without the record table or its lock, so layers come out in
// mActiveLayers order for each character, and mBaseOrder and mOrder play no part. The text colour
// is the one set in g.
void ImageFont::DrawStringMatrix(Graphics& g, const std::u16string& text, const Matrix3x3& matrix, float x, float y) {
    ImageFont* const font = this;
    if (!IsLoaded())
        return;
    font->EnsureActiveLayers();
    const FontData& data = font->GetFontData();
    const bool colorize = g.GetColorizeImages();
    g.SetColorizeImages(true);

    float cursor = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = data.MapChar(text[i]);
        const char16_t next = i + 1 < text.size() ? data.MapChar(text[i + 1]) : char16_t{0};
        float end = cursor;
        for (const ActiveFontLayer& active : font->GetActiveLayers()) {
            FontLayerRecord& layer = *active.mLayer;
            const GlyphRecord& glyph = layer.GetGlyph(c);
            const Rect r = active.GetGlyphRect(c);
            double f = font->GetScale();
            if (layer.mPointSize != 0)
                f = static_cast<double>(font->GetPointSize()) * font->GetScale() / layer.mPointSize;
            float gx = 0.0f;
            float gy = 0.0f;
            std::int32_t a = 0;
            std::int32_t k = 0;
            if (f == 1.0) {
                gx = cursor + static_cast<float>(layer.mOffsetX + glyph.mOffsetX);
                gy = y - static_cast<float>(layer.mAscent - layer.mOffsetY - glyph.mOffsetY);
                a = glyph.mWidth;
                k = next != 0 ? glyph.GetKerning(next) + layer.mSpacing : 0;
            } else {
                gx = cursor + static_cast<float>(f * (layer.mOffsetX + glyph.mOffsetX));
                gy = y - static_cast<float>(f * (layer.mAscent - layer.mOffsetY - glyph.mOffsetY));
                a = static_cast<std::int32_t>(f * glyph.mWidth);
                k = next != 0 ? static_cast<std::int32_t>(f * (glyph.GetKerning(next) + layer.mSpacing)) : 0;
            }
            // Mixed from g's colour, which is why the saved colour is put back after each layer;
            // otherwise the next layer would mix with an already mixed colour.
            const Color layerColor = layer.MixColor(g.GetColor());
            // Moves the point from the glyph's top left corner to the middle of its rectangle: a
            // width of 9 adds 4, a width of 10 adds 4.5.
            gx += static_cast<float>(r.mWidth - 1) * 0.5f;
            gy += static_cast<float>(r.mHeight - 1) * 0.5f;

            const std::int32_t savedMode = g.GetDrawMode();
            const Color savedColor = g.GetColor();
            if (layer.mDrawMode != -1)
                g.SetDrawMode(layer.mDrawMode);
            g.SetColor(layerColor);
            if (active.mImage) {
                Matrix3x3 place;
                place.Translate(gx, gy);
                g.DrawImageMatrixRegion(active.mImage, matrix.Multiply(place), r, 0.0f, 0.0f);
            }
            g.SetDrawMode(savedMode);
            g.SetColor(savedColor);
            end = std::max(end, cursor + static_cast<float>(a + k));
        }
        cursor = end;
    }
    g.SetColorizeImages(colorize);
}

} // namespace Orvel
