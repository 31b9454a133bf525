#pragma once

#include "engine/fonts/DescParser.h"
#include "engine/fonts/FontHost.h"
#include "engine/fonts/FontLayerRecord.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

class MemoryImage;

// A parsed font descriptor: the font commands of the descriptor language build its layers,
// glyphs and character map. Image fonts share one and only read it (apart from the empty
// glyph records their lookups add).
class FontData : public DescParser {
public:
    bool mLoaded = false;
    // An error of this descriptor went to the host, which showed it: whoever discards the font
    // need not tell the player again.
    bool mErrorShown = false;
    FontHost* mHost = nullptr; // loads layer images, shows errors; null for legacy metrics
    std::int32_t mDefaultPointSize = 0;
    std::map<char16_t, char16_t> mCharMap;
    std::vector<std::unique_ptr<FontLayerRecord>> mLayers;  // creation order, named or not
    std::map<std::u16string, FontLayerRecord*> mLayerNames; // upper-case names
    std::string mPath;
    std::string mErrorPrefix;

    FontData() = default;
    ~FontData() override;

    // Reads a descriptor once; true whenever it read (the loaded flag tells the outcome).
    bool Load(FontHost* host, const std::string& path);
    // The same over a descriptor already in memory; the path places relative image names.
    bool LoadFromMemory(FontHost* host, const std::string& path, std::span<const std::uint8_t> bytes);
    // One layer over an image the caller keeps alive, cut by a plain metrics text.
    bool LoadLegacyMetrics(MemoryImage* image, const std::string& metricsPath);

    char16_t MapChar(char16_t ch) const {
        return mLowCharMapValid && ch < mLowCharMap.size() ? mLowCharMap[ch] : MapCharSlowly(ch);
    }
    bool ResolveLayer(const DataElement& element, FontLayerRecord*& out);
    bool ResolveColor(const DataElement& element, Color& out);

    bool ReportError(const std::string& text) override;
    bool HandleCommand(ListDataElement& command) override;

private:
    enum class Outcome { Ok, TypeError, SizeMismatch, Failed };
    using Handler = Outcome (FontData::*)(const std::vector<std::unique_ptr<DataElement>>&);
    struct Command {
        const char16_t* name;
        size_t elements; // the command name included
        Handler handler;
    };
    static const Command kCommands[];

    bool BeginLoad(FontHost* host, const std::string& path);
    // After loading the map no longer changes: the first 256 entries go into a table.
    void IndexCharMap();

    char16_t MapCharSlowly(char16_t ch) const;

    std::array<char16_t, 256> mLowCharMap{};
    bool mLowCharMapValid = false;
    static bool ArgName(const DataElement& element, std::u16string& out);
    static bool ArgInt(const DataElement& element, std::int32_t& out);
    static std::optional<char16_t> OneChar(const std::u16string& text);
    std::string ImagePath(const std::u16string& name) const;
    FontLayerRecord& AddLayer(const std::u16string& name, std::unique_ptr<FontLayerRecord> layer);

    using Args = std::vector<std::unique_ptr<DataElement>>;
    Outcome CmdDefine(const Args& a);
    Outcome CmdCreateHorzSpanRectList(const Args& a);
    Outcome CmdSetDefaultPointSize(const Args& a);
    Outcome CmdSetCharMap(const Args& a);
    Outcome CmdCreateLayer(const Args& a);
    Outcome CmdCreateLayerFrom(const Args& a);
    Outcome CmdLayerRequireTags(const Args& a);
    Outcome CmdLayerExcludeTags(const Args& a);
    Outcome CmdLayerPointRange(const Args& a);
    Outcome CmdLayerSetPointSize(const Args& a);
    Outcome CmdLayerSetHeight(const Args& a);
    Outcome CmdLayerSetImage(const Args& a);
    Outcome CmdLayerSetDrawMode(const Args& a);
    Outcome CmdLayerSetColorMult(const Args& a);
    Outcome CmdLayerSetColorAdd(const Args& a);
    Outcome CmdLayerSetAscent(const Args& a);
    Outcome CmdLayerSetAscentPadding(const Args& a);
    Outcome CmdLayerSetLineSpacingOffset(const Args& a);
    Outcome CmdLayerSetOffset(const Args& a);
    Outcome CmdLayerSetCharWidths(const Args& a);
    Outcome CmdLayerSetSpacing(const Args& a);
    Outcome CmdLayerSetImageMap(const Args& a);
    Outcome CmdLayerSetCharOffsets(const Args& a);
    Outcome CmdLayerSetKerningPairs(const Args& a);
    Outcome CmdLayerSetBaseOrder(const Args& a);
    Outcome CmdLayerSetCharOrders(const Args& a);

    Outcome SetLayerInt(const Args& a, std::int32_t FontLayerRecord::*field);
    Outcome AddLayerTags(const Args& a, std::vector<std::u16string> FontLayerRecord::*field);
    Outcome SetLayerColor(const Args& a, Color FontLayerRecord::*field);
    // Layer, characters and per-character integers; the setter sees each valid pair.
    template <typename Setter>
    Outcome ForCharInts(const Args& a, bool pairs, Setter setter);
};

} // namespace Orvel
