/*
 * Runs the commands of a font descriptor to build the font's layers, glyph records and character
 * map. The loaders set the path and error prefix, then the DescParser base passes each command to
 * HandleCommand, which finds its handler in kCommands, checks the element count and turns the
 * returned outcome into a report. Handlers check their arguments and, for layer commands, find the
 * target through mLayerNames before writing to it. Once the commands have run, ReleaseDefines is
 * called and IndexCharMap copies the start of mCharMap into a flat table. LoadLegacyMetrics fills
 * the same structures from a plain list of widths and one image.
 */
#include "engine/fonts/FontData.h"

#include "engine/common/PathHelpers.h"

#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/RegularFile.h"

#include <cctype>
#include <cstdio>
#include <iterator>

namespace Orvel {

namespace {

// Scans like "%d": blanks, an optional sign, digits.
bool ScanInt(const std::string& text, size_t& pos, std::int32_t& out) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    // The number is read through p, and pos moves only on success. For "-x" the call returns false
    // with pos still on the minus sign and out unchanged; only leading blanks have been consumed.
    size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+'))
        negative = text[p++] == '-';
    const size_t digits = p;
    std::int64_t value = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
        value = value * 10 + (text[p++] - '0');
        // Clamping after each digit keeps the 64-bit sum small however long the number is.
        // "99999999999" yields 2147483647 and, with a minus sign, -2147483647, so the negation
        // cannot overflow either.
        if (value > INT32_MAX)
            value = INT32_MAX;
    }
    if (p == digits)
        return false;
    out = static_cast<std::int32_t>(negative ? -value : value);
    pos = p;
    return true;
}

// Scans like "%1s": blanks, then one non-blank byte.
bool ScanChar(const std::string& text, size_t& pos, unsigned char& out) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos >= text.size())
        return false;
    // Just one byte is taken, even a digit, so "712" read by ScanChar and then ScanInt is the
    // character '7' with width 12.
    out = static_cast<unsigned char>(text[pos++]);
    return true;
}

} // namespace

// The number in each row counts the command name itself, so "Define" with a name and a value is 3.
// Handlers index a[1] and up without checking the size, so a row's count must cover the highest
// index its handler uses.
const FontData::Command FontData::kCommands[] = {
    {u"Define", 3, &FontData::CmdDefine},
    {u"CreateHorzSpanRectList", 4, &FontData::CmdCreateHorzSpanRectList},
    {u"SetDefaultPointSize", 2, &FontData::CmdSetDefaultPointSize},
    {u"SetCharMap", 3, &FontData::CmdSetCharMap},
    {u"CreateLayer", 2, &FontData::CmdCreateLayer},
    {u"CreateLayerFrom", 3, &FontData::CmdCreateLayerFrom},
    {u"LayerRequireTags", 3, &FontData::CmdLayerRequireTags},
    {u"LayerExcludeTags", 3, &FontData::CmdLayerExcludeTags},
    {u"LayerPointRange", 4, &FontData::CmdLayerPointRange},
    {u"LayerSetPointSize", 3, &FontData::CmdLayerSetPointSize},
    {u"LayerSetHeight", 3, &FontData::CmdLayerSetHeight},
    {u"LayerSetImage", 3, &FontData::CmdLayerSetImage},
    {u"LayerSetDrawMode", 3, &FontData::CmdLayerSetDrawMode},
    {u"LayerSetColorMult", 3, &FontData::CmdLayerSetColorMult},
    {u"LayerSetColorAdd", 3, &FontData::CmdLayerSetColorAdd},
    {u"LayerSetAscent", 3, &FontData::CmdLayerSetAscent},
    {u"LayerSetAscentPadding", 3, &FontData::CmdLayerSetAscentPadding},
    {u"LayerSetLineSpacingOffset", 3, &FontData::CmdLayerSetLineSpacingOffset},
    {u"LayerSetOffset", 3, &FontData::CmdLayerSetOffset},
    {u"LayerSetCharWidths", 4, &FontData::CmdLayerSetCharWidths},
    {u"LayerSetSpacing", 3, &FontData::CmdLayerSetSpacing},
    {u"LayerSetImageMap", 4, &FontData::CmdLayerSetImageMap},
    {u"LayerSetCharOffsets", 4, &FontData::CmdLayerSetCharOffsets},
    {u"LayerSetKerningPairs", 4, &FontData::CmdLayerSetKerningPairs},
    {u"LayerSetBaseOrder", 3, &FontData::CmdLayerSetBaseOrder},
    {u"LayerSetCharOrders", 4, &FontData::CmdLayerSetCharOrders},
};

FontData::~FontData() = default;

// Refuses an object that has already loaded. Clearing mCommandText matters for errors raised
// before the first command, such as a file that is too large: ReportError then leaves out the line
// number and command text.
bool FontData::BeginLoad(FontHost* host, const std::string& path) {
    if (mLoaded)
        return false;
    mHost = host;
    mCommandText.clear();
    mErrorPrefix = "Font Descriptor Error in " + path + "\r\n";
    mPath = path;
    return true;
}

// The result only says whether loading was begun. A file that cannot be read or a command that
// fails still returns true, so success has to be read from mLoaded.
bool FontData::Load(FontHost* host, const std::string& path) {
    if (!BeginLoad(host, path))
        return false;
    std::vector<std::uint8_t> bytes;
    if (ReadDescriptor(path, bytes))
        mLoaded = LoadDescriptorBytes(bytes);
    // Both steps also run after a failure. IndexCharMap has to come after the commands because it
    // takes a copy of mCharMap as it stands.
    ReleaseDefines();
    IndexCharMap();
    return true;
}

// Nothing is opened at path here, but it still matters: it appears in error messages and its
// folder is the base for relative image names.
bool FontData::LoadFromMemory(FontHost* host, const std::string& path, std::span<const std::uint8_t> bytes) {
    if (!BeginLoad(host, path))
        return false;
    mLoaded = LoadDescriptorBytes(bytes);
    ReleaseDefines();
    IndexCharMap();
    return true;
}

// Reads the space width, the ascent, then pairs of character and width. The glyphs lie side by
// side in one row as tall as the image. With "4 12 A 7 B 6" the space is 4 wide, the ascent is 12,
// A gets the rectangle at x 0 with width 7 and B the one at x 7 with width 6. Unlike Load, it
// returns false when the file cannot be read; the layer has been added by then, but mLoaded stays
// false.
bool FontData::LoadLegacyMetrics(MemoryImage* image, const std::string& metricsPath) {
    if (mLoaded)
        return false;
    auto owned = std::make_unique<FontLayerRecord>();
    owned->mOwner = this;
    owned->mImage = image; // not owned: the caller keeps the image
    const std::int32_t imageHeight = image ? image->GetHeight() : 0;
    owned->mDefaultHeight = imageHeight;
    owned->mAscent = imageHeight;
    // Ownership moves into mLayers while the reference stays usable, since the record itself does
    // not move.
    FontLayerRecord& layer = AddLayer(u"", std::move(owned));

    // As large as a descriptor may be; never a pipe or a device.
    const std::optional<std::string> read = Platform::ReadRegularFile(metricsPath, DescParser::kMaxFileBytes);
    if (!read)
        return false;
    mPath = metricsPath;
    const std::string& text = *read;
    size_t pos = 0;
    std::int32_t spaceWidth = 0;
    std::int32_t ascent = 0;
    // If either leading number is missing, the glyphs are skipped and the load still succeeds,
    // with the image height kept as ascent.
    if (ScanInt(text, pos, spaceWidth) && ScanInt(text, pos, ascent)) {
        // The space gets a width but takes no room in the image: x still starts at 0 for the first
        // listed character.
        layer.GetGlyph(u' ').mWidth = spaceWidth;
        mCharMap[u' '] = u' ';
        layer.mAscent = ascent;
        std::int32_t x = 0;
        unsigned char byte = 0;
        std::int32_t width = 0;
        // Bytes above 127 stand for the 16-bit character of the same value.
        while (ScanChar(text, pos, byte) && ScanInt(text, pos, width)) {
            const auto ch = static_cast<char16_t>(byte);
            GlyphRecord& glyph = layer.GetGlyph(ch);
            glyph.mImageRect = Rect(x, 0, width, imageHeight);
            glyph.mWidth = width;
            mCharMap[ch] = ch;
            x += width;
        }
    }
    // Looks up with find, so asking about a character adds no glyph. An absent glyph and one of
    // width 0 count alike.
    auto widthOf = [&layer](char16_t ch) {
        const auto it = layer.mGlyphs.find(ch);
        return it == layer.mGlyphs.end() ? 0 : it->second.mWidth;
    };
    // Lets a font with one case serve both. If 'a' is 8 wide and 'A' has no width, 'A' is mapped
    // to 'a'. Only the map changes, not the widths, so this loop cannot affect the tests in the
    // next one, and a letter missing in both cases gains no mapping.
    for (char16_t upper = u'A'; upper <= u'Z'; ++upper) {
        const auto lower = static_cast<char16_t>(upper + 32);
        if (widthOf(upper) == 0 && widthOf(lower) != 0)
            mCharMap[upper] = lower;
    }
    for (char16_t lower = u'a'; lower <= u'z'; ++lower) {
        const auto upper = static_cast<char16_t>(lower - 32);
        if (widthOf(lower) == 0 && widthOf(upper) != 0)
            mCharMap[lower] = upper;
    }
    mLoaded = true;
    IndexCharMap();
    return true;
}

// The table is a snapshot, so a change to mCharMap shows up in it only after another call. Zero
// stands for a character without a mapping, as in MapCharSlowly.
void FontData::IndexCharMap() {
    for (size_t ch = 0; ch < mLowCharMap.size(); ++ch) {
        const auto it = mCharMap.find(static_cast<char16_t>(ch));
        mLowCharMap[ch] = it == mCharMap.end() ? char16_t{0} : it->second;
    }
    mLowCharMapValid = true;
}

char16_t FontData::MapCharSlowly(char16_t ch) const {
    const auto it = mCharMap.find(ch);
    return it == mCharMap.end() ? char16_t{0} : it->second;
}

// A list fails without a message, while an unknown name is reported here. On failure out is null.
// On success it points to a record owned by mLayers, which the caller must not delete.
bool FontData::ResolveLayer(const DataElement& element, FontLayerRecord*& out) {
    out = nullptr;
    if (element.mIsList)
        return false;
    const auto it = mLayerNames.find(UpperCase(static_cast<const SingleDataElement&>(element).mString));
    if (it == mLayerNames.end())
        return ReportError("Undefined Layer");
    out = it->second;
    return true;
}

// Accepts a packed integer, the name of a define that holds a list, or a list of four numbers.
// List channels are scaled by 255 and truncated, so 0.5 becomes 127 and 1.0 becomes 255.
bool FontData::ResolveColor(const DataElement& element, Color& out) {
    if (!element.mIsList) {
        std::int32_t packed = 0;
        // The integer form is tried first, so a token that parses as a number is not looked up as
        // a define. The cast keeps the bit pattern: -1 becomes 0xFFFFFFFF.
        if (ParseInt(static_cast<const SingleDataElement&>(element).mString, packed)) {
            out = Color(static_cast<std::uint32_t>(packed));
            return true;
        }
        const DataElement* define = FindDefine(static_cast<const SingleDataElement&>(element).mString);
        // Only a define holding a list is followed; one that holds a single value is refused, even
        // if that value is a number.
        if (!define || !define->mIsList)
            return false;
    }
    std::vector<double> channels;
    if (!DataToDoubleVector(element, channels) || channels.size() != 4)
        return false;
    out = Color(static_cast<std::int32_t>(channels[0] * 255.0), static_cast<std::int32_t>(channels[1] * 255.0),
                static_cast<std::int32_t>(channels[2] * 255.0), static_cast<std::int32_t>(channels[3] * 255.0));
    return true;
}

// Returns false in every case so that callers can report and fail in one statement. Without a host
// nothing is shown and mErrorShown is left alone.
bool FontData::ReportError(const std::string& text) {
    if (!mHost)
        return false;
    std::string message = mErrorPrefix + text;
    if (!mCommandText.empty()) {
        // The longest line number, "-2147483648", takes 11 characters; with the colon, two line
        // breaks and the terminator that makes 17, well within the buffer.
        char line[32];
        std::snprintf(line, sizeof line, "%d:\r\n\r\n", mCommandLineNumber);
        message += " on Line ";
        message += line;
        message += Narrow(mCommandText);
    }
    mErrorShown = true;
    mHost->ShowFontError(message);
    return false;
}

// The command must have at least one element and the first must be a single token, as the cast is
// not checked. Names are compared exactly, including case.
bool FontData::HandleCommand(ListDataElement& command) {
    const auto& name = static_cast<const SingleDataElement&>(*command.mElements.front()).mString;
    for (const Command& entry : kCommands) {
        if (name != entry.name)
            continue;
        if (command.mElements.size() != entry.elements)
            return ReportError("Invalid Number of Parameters");
        // Failed adds no general message here, because a handler such as CmdLayerSetImage has
        // already reported the specific cause before returning it.
        switch ((this->*entry.handler)(command.mElements)) {
            case Outcome::Ok:
                return true;
            case Outcome::TypeError:
                return ReportError("Invalid Paramater Type");
            case Outcome::SizeMismatch:
                return ReportError("List Size Mismatch");
            case Outcome::Failed:
                return false;
        }
    }
    return ReportError("Unknown Command");
}

// Upper-casing here and in ResolveLayer makes layer names independent of case: "Main" and "MAIN"
// are the same layer.
bool FontData::ArgName(const DataElement& element, std::u16string& out) {
    if (element.mIsList)
        return false;
    out = UpperCase(static_cast<const SingleDataElement&>(element).mString);
    return true;
}

// Takes a literal number only. Unlike ResolveColor, it does not look up a define.
bool FontData::ArgInt(const DataElement& element, std::int32_t& out) {
    return !element.mIsList && ParseInt(static_cast<const SingleDataElement&>(element).mString, out);
}

// Counts UTF-16 units, so a character outside the basic plane, which takes two, is refused.
std::optional<char16_t> FontData::OneChar(const std::u16string& text) {
    if (text.size() != 1)
        return std::nullopt;
    return text.front();
}

// Needs mPath, so BeginLoad must have run before a command names an image.
std::string FontData::ImagePath(const std::u16string& name) const {
    return ResolveRelativePath(Narrow(name), PathFolder(mPath, false));
}

// With a name already in use, the error is reported but the new layer still joins mLayers. The
// name keeps pointing to the first layer, so later commands using it change that one. Names must
// arrive upper-cased, or ResolveLayer will not find them.
FontLayerRecord& FontData::AddLayer(const std::u16string& name, std::unique_ptr<FontLayerRecord> layer) {
    FontLayerRecord& added = *layer;
    mLayers.push_back(std::move(layer));
    if (mLayerNames.contains(name))
        ReportError("Layer Already Exists");
    else
        mLayerNames[name] = &added;
    return added;
}

FontData::Outcome FontData::CmdDefine(const Args& a) {
    std::u16string name;
    if (!ArgName(*a[1], name) || IsImmediate(static_cast<const SingleDataElement&>(*a[1]).mString))
        return Outcome::TypeError;
    // The old value goes before the new one is built, so a redefinition cannot draw on its own
    // entry in mDefines, and a failure below leaves the name without one.
    mDefines.erase(name);
    std::unique_ptr<DataElement> value;
    if (a[2]->mIsList) {
        auto list = std::make_unique<ListDataElement>();
        // The list is expanded now rather than on use, so redefining a name it mentions does not
        // change it later.
        if (!Dereference(static_cast<const ListDataElement&>(*a[2]), *list))
            return Outcome::Failed;
        value = std::move(list);
    } else if (const DataElement* define = FindDefine(static_cast<const SingleDataElement&>(*a[2]).mString)) {
        // The copy is charged before it is made, so one past the file's budget is refused before
        // it takes memory.
        if (!ChargeCopy(*define))
            return Outcome::Failed;
        value = define->Clone();
    } else {
        // A token that names no define, such as a number, is stored as it stands and raises no
        // error here.
        value = a[2]->Clone();
    }
    mDefines[name] = std::move(value);
    return Outcome::Ok;
}

// Cuts a strip into adjoining rectangles, ready for use by CmdLayerSetImageMap. The rectangle (0,
// 2, 100, 16) with widths 5 and 7 gives (0, 2, 5, 16) and (5, 2, 7, 16). The third number must be
// present, but the widths alone set how far the spans reach.
FontData::Outcome FontData::CmdCreateHorzSpanRectList(const Args& a) {
    std::u16string name;
    std::vector<std::int32_t> rect;
    std::vector<std::int32_t> widths;
    if (!ArgName(*a[1], name) || !DataToIntVector(*a[2], rect) || rect.size() != 4 || !DataToIntVector(*a[3], widths))
        return Outcome::TypeError;
    auto list = std::make_unique<ListDataElement>();
    std::int32_t x = rect[0];
    for (const std::int32_t width : widths) {
        auto entry = std::make_unique<ListDataElement>();
        for (const std::int32_t value : {x, rect[1], width, rect[3]}) {
            const std::string text = std::to_string(value);
            // Values are stored as text because elements hold tokens; DataToIntVector turns them
            // back into numbers. Widening character by character works since to_string yields only
            // ASCII digits and a minus sign.
            entry->mElements.push_back(std::make_unique<SingleDataElement>(std::u16string(text.begin(), text.end())));
        }
        list->mElements.push_back(std::move(entry));
        x += width;
    }
    mDefines[name] = std::move(list);
    return Outcome::Ok;
}

FontData::Outcome FontData::CmdSetDefaultPointSize(const Args& a) {
    return ArgInt(*a[1], mDefaultPointSize) ? Outcome::Ok : Outcome::TypeError;
}

FontData::Outcome FontData::CmdSetCharMap(const Args& a) {
    std::vector<std::u16string> from;
    std::vector<std::u16string> to;
    if (!DataToStringVector(*a[1], from) || !DataToStringVector(*a[2], to))
        return Outcome::TypeError;
    // Checked before any change, so lists of unequal length leave the map as it was.
    if (from.size() != to.size())
        return Outcome::SizeMismatch;
    bool typeError = false;
    for (size_t i = 0; i < from.size(); ++i) {
        const auto source = OneChar(from[i]);
        const auto target = OneChar(to[i]);
        if (!source || !target) {
            // A bad pair is skipped and the rest still apply; the type error is returned after the
            // loop.
            typeError = true;
            continue;
        }
        mCharMap[*source] = *target;
    }
    return typeError ? Outcome::TypeError : Outcome::Ok;
}

FontData::Outcome FontData::CmdCreateLayer(const Args& a) {
    std::u16string name;
    if (!ArgName(*a[1], name))
        return Outcome::TypeError;
    auto layer = std::make_unique<FontLayerRecord>();
    layer->mOwner = this;
    AddLayer(name, std::move(layer));
    return Outcome::Ok;
}

FontData::Outcome FontData::CmdCreateLayerFrom(const Args& a) {
    std::u16string name;
    FontLayerRecord* source = nullptr;
    if (!ArgName(*a[1], name) || !ResolveLayer(*a[2], source))
        return Outcome::TypeError;
    // Copies the source as it stands at this command, so integer settings given to the source
    // afterwards do not reach the new layer.
    AddLayer(name, std::make_unique<FontLayerRecord>(*source));
    return Outcome::Ok;
}

// Tags are appended, so repeated commands add to the list instead of replacing it, and duplicates
// are kept. The member pointer selects the required or the excluded list.
FontData::Outcome FontData::AddLayerTags(const Args& a, std::vector<std::u16string> FontLayerRecord::*field) {
    FontLayerRecord* layer = nullptr;
    std::vector<std::u16string> tags;
    if (!ResolveLayer(*a[1], layer) || !DataToStringVector(*a[2], tags))
        return Outcome::TypeError;
    for (const auto& tag : tags)
        (layer->*field).push_back(UpperCase(tag));
    return Outcome::Ok;
}

FontData::Outcome FontData::CmdLayerRequireTags(const Args& a) {
    return AddLayerTags(a, &FontLayerRecord::mRequiredTags);
}

FontData::Outcome FontData::CmdLayerExcludeTags(const Args& a) {
    return AddLayerTags(a, &FontLayerRecord::mExcludedTags);
}

FontData::Outcome FontData::CmdLayerPointRange(const Args& a) {
    FontLayerRecord* layer = nullptr;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    if (!ResolveLayer(*a[1], layer) || !ArgInt(*a[2], minimum) || !ArgInt(*a[3], maximum))
        return Outcome::TypeError;
    // Both bounds have been parsed by now, so a bad one leaves the whole range unchanged.
    layer->mMinPointSize = minimum;
    layer->mMaxPointSize = maximum;
    return Outcome::Ok;
}

// Shared body of the commands that set one integer on a layer. The value is parsed into a local
// first, so a bad argument leaves the field as it was. No range is checked here; a command that
// needs one, like CmdLayerSetDrawMode, does its own parsing.
FontData::Outcome FontData::SetLayerInt(const Args& a, std::int32_t FontLayerRecord::*field) {
    FontLayerRecord* layer = nullptr;
    std::int32_t value = 0;
    if (!ResolveLayer(*a[1], layer) || !ArgInt(*a[2], value))
        return Outcome::TypeError;
    layer->*field = value;
    return Outcome::Ok;
}

FontData::Outcome FontData::CmdLayerSetPointSize(const Args& a) {
    return SetLayerInt(a, &FontLayerRecord::mPointSize);
}

FontData::Outcome FontData::CmdLayerSetHeight(const Args& a) {
    return SetLayerInt(a, &FontLayerRecord::mHeight);
}

FontData::Outcome FontData::CmdLayerSetAscent(const Args& a) {
    return SetLayerInt(a, &FontLayerRecord::mAscent);
}

FontData::Outcome FontData::CmdLayerSetAscentPadding(const Args& a) {
    return SetLayerInt(a, &FontLayerRecord::mAscentPadding);
}

FontData::Outcome FontData::CmdLayerSetLineSpacingOffset(const Args& a) {
    return SetLayerInt(a, &FontLayerRecord::mLineSpacingOffset);
}

FontData::Outcome FontData::CmdLayerSetSpacing(const Args& a) {
    return SetLayerInt(a, &FontLayerRecord::mSpacing);
}

FontData::Outcome FontData::CmdLayerSetBaseOrder(const Args& a) {
    return SetLayerInt(a, &FontLayerRecord::mBaseOrder);
}

FontData::Outcome FontData::CmdLayerSetImage(const Args& a) {
    FontLayerRecord* layer = nullptr;
    std::u16string name;
    if (!ResolveLayer(*a[1], layer) || !DataToString(*a[2], name))
        return Outcome::TypeError;
    bool created = false;
    SharedImageHandle handle;
    if (mHost)
        handle = mHost->GetImageHost().AcquireSharedImage(ImagePath(name), "", &created);
    // Having no host ends here too, as the handle was never filled. Returning Failed rather than
    // TypeError avoids a second message from HandleCommand.
    if (!handle.GetImage()) {
        ReportError("Failed to Load Image");
        return Outcome::Failed;
    }
    // Conversion is tied to the created flag, so a layer that receives an already shared image
    // does not convert it again.
    if (created) {
        handle.GetMemoryImage()->ConvertToPalette();
        handle.GetMemoryImage()->HandOver();
    }
    // Assigned last, so a failed load leaves the layer with its previous image.
    layer->mImage = handle;
    return Outcome::Ok;
}

FontData::Outcome FontData::CmdLayerSetDrawMode(const Args& a) {
    FontLayerRecord* layer = nullptr;
    std::int32_t mode = 0;
    if (!ResolveLayer(*a[1], layer) || !ArgInt(*a[2], mode) || (mode != 0 && mode != 1))
        return Outcome::TypeError;
    layer->mDrawMode = mode;
    return Outcome::Ok;
}

FontData::Outcome FontData::SetLayerColor(const Args& a, Color FontLayerRecord::*field) {
    FontLayerRecord* layer = nullptr;
    Color color;
    if (!ResolveLayer(*a[1], layer) || !ResolveColor(*a[2], color))
        return Outcome::TypeError;
    layer->*field = color;
    return Outcome::Ok;
}

FontData::Outcome FontData::CmdLayerSetColorMult(const Args& a) {
    return SetLayerColor(a, &FontLayerRecord::mColorMult);
}

FontData::Outcome FontData::CmdLayerSetColorAdd(const Args& a) {
    return SetLayerColor(a, &FontLayerRecord::mColorAdd);
}

FontData::Outcome FontData::CmdLayerSetOffset(const Args& a) {
    FontLayerRecord* layer = nullptr;
    std::vector<std::int32_t> offset;
    if (!ResolveLayer(*a[1], layer) || !DataToIntVector(*a[2], offset) || offset.size() != 2)
        return Outcome::TypeError;
    layer->mOffsetX = offset[0];
    layer->mOffsetY = offset[1];
    return Outcome::Ok;
}

// Shared loop of the width, kerning and order commands, which pair a list of strings with a list
// of integers. Lists of unequal length change nothing. A string of the wrong length is skipped
// while the others apply: "A", "BC", "D" with 5, 6, 7 and pairs false sets A to 5 and D to 7, then
// returns TypeError.
template <typename Setter>
FontData::Outcome FontData::ForCharInts(const Args& a, bool pairs, Setter setter) {
    FontLayerRecord* layer = nullptr;
    std::vector<std::u16string> chars;
    std::vector<std::int32_t> values;
    if (!ResolveLayer(*a[1], layer) || !DataToStringVector(*a[2], chars) || !DataToIntVector(*a[3], values))
        return Outcome::TypeError;
    if (chars.size() != values.size())
        return Outcome::SizeMismatch;
    bool typeError = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        // This check is what lets the setters index ch[0] and pair[1] without testing the length
        // themselves.
        if (chars[i].size() != (pairs ? 2u : 1u)) {
            typeError = true;
            continue;
        }
        setter(*layer, chars[i], values[i]);
    }
    return typeError ? Outcome::TypeError : Outcome::Ok;
}

FontData::Outcome FontData::CmdLayerSetCharWidths(const Args& a) {
    return ForCharInts(a, false, [this](FontLayerRecord& layer, const std::u16string& ch, std::int32_t value) {
        layer.GetGlyph(ch[0]).mWidth = value;
        // Giving a character a width also maps it to itself, replacing an earlier SetCharMap
        // entry. A descriptor that redirects such a character must do so after this command.
        mCharMap[ch[0]] = ch[0];
    });
}

FontData::Outcome FontData::CmdLayerSetKerningPairs(const Args& a) {
    return ForCharInts(a, true, [](FontLayerRecord& layer, const std::u16string& pair, std::int32_t value) {
        // Kerning is kept with the first character and keyed by the second: "AV" with -1 stores -1
        // in the glyph of A under V.
        layer.GetGlyph(pair[0]).mKerning[pair[1]] = value;
    });
}

FontData::Outcome FontData::CmdLayerSetCharOrders(const Args& a) {
    return ForCharInts(a, false, [](FontLayerRecord& layer, const std::u16string& ch, std::int32_t value) {
        layer.GetGlyph(ch[0]).mOrder = value;
    });
}

FontData::Outcome FontData::CmdLayerSetImageMap(const Args& a) {
    FontLayerRecord* layer = nullptr;
    std::vector<std::u16string> chars;
    ListDataElement rects;
    if (!ResolveLayer(*a[1], layer) || !DataToStringVector(*a[2], chars) || !DataToList(*a[3], rects))
        return Outcome::TypeError;
    if (chars.size() != rects.mElements.size())
        return Outcome::SizeMismatch;
    // The rectangles are checked against the layer's image, so LayerSetImage has to come before
    // this command.
    const Image* image = layer->mImage.GetImage();
    if (!image) {
        ReportError("Layer image not set");
        return Outcome::Failed;
    }
    const std::int32_t imageWidth = image->GetWidth();
    const std::int32_t imageHeight = image->GetHeight();
    bool typeError = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::vector<std::int32_t> r;
        const auto ch = OneChar(chars[i]);
        if (!ch || !DataToIntVector(*rects.mElements[i], r) || r.size() != 4) {
            typeError = true;
            continue;
        }
        // Sums in 64 bits so that huge values cannot wrap past the bounds test.
        if (r[0] < 0 || r[1] < 0 || std::int64_t{r[0]} + r[2] > imageWidth || std::int64_t{r[1]} + r[3] > imageHeight) {
            // Touching the edge is allowed: in an image 100 wide, x 90 with width 10 passes and
            // width 11 does not. Unlike a malformed entry, this stops the command at once;
            // rectangles set earlier in the loop remain and mDefaultHeight is not updated.
            ReportError("Image rectangle out of bounds");
            return Outcome::Failed;
        }
        layer->GetGlyph(*ch).mImageRect = Rect(r[0], r[1], r[2], r[3]);
    }
    // Takes the lowest edge over all glyphs of the layer, not just those named in this command.
    // Heights 12 and 14 with vertical offsets 3 and 0 give 15. Starting from 0 keeps the result
    // from being negative.
    std::int32_t height = 0;
    for (const auto& [c, glyph] : layer->mGlyphs)
        height = std::max(height, glyph.mImageRect.mHeight + glyph.mOffsetY);
    layer->mDefaultHeight = height;
    return typeError ? Outcome::TypeError : Outcome::Ok;
}

// Each entry is a pair of x and y. mDefaultHeight is not recomputed here, so only offsets already
// in place when CmdLayerSetImageMap runs count towards it.
FontData::Outcome FontData::CmdLayerSetCharOffsets(const Args& a) {
    FontLayerRecord* layer = nullptr;
    std::vector<std::u16string> chars;
    ListDataElement offsets;
    if (!ResolveLayer(*a[1], layer) || !DataToStringVector(*a[2], chars) || !DataToList(*a[3], offsets))
        return Outcome::TypeError;
    if (chars.size() != offsets.mElements.size())
        return Outcome::SizeMismatch;
    bool typeError = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::vector<std::int32_t> offset;
        const auto ch = OneChar(chars[i]);
        if (!ch || !DataToIntVector(*offsets.mElements[i], offset) || offset.size() != 2) {
            typeError = true;
            continue;
        }
        GlyphRecord& glyph = layer->GetGlyph(*ch);
        glyph.mOffsetX = offset[0];
        glyph.mOffsetY = offset[1];
    }
    return typeError ? Outcome::TypeError : Outcome::Ok;
}

} // namespace Orvel
