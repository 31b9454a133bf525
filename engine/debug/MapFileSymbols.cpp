/*
 * Reads a linker map as a stream of lines and rewrites the section:offset addresses of a report
 * into names. ReadLine tells symbol lines, source headers and line-number rows apart, and
 * StoreSymbol and StoreLine file the results. Without KeepOnlyFor they go straight into the two
 * sorted tables; after it they pass through a few slots per wanted address, which FillTables
 * empties into the tables when reading ends. KeepOnlyFor therefore has to come before Read, and
 * Resolve after it.
 */
#include "engine/debug/MapFileSymbols.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace Orvel {

namespace {

constexpr std::size_t kLongestLine = 4095;
constexpr std::size_t kLineNumberLineLength = 80;
// Four entries fill a row of 80. Within an entry, columns 0-5 hold the line number, 7-10 the
// section and 12-19 the offset, as in "    12 0001:00000010".
constexpr std::size_t kLineNumberEntry = 20;

// Skips blanks, takes one optional sign and stops at the first character that is not a digit; a
// field without digits gives 0. The caller passes six characters, so the sum cannot overflow.
std::int32_t ParseLineNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    std::int64_t number = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        number = number * 10 + (field[i] - '0');
    return static_cast<std::int32_t>(negative ? -number : number);
}

} // namespace

// Each digit shifts the value by four bits: "1A" gives 1, then 16 + 10 = 26. After a failure the
// value holds the digits read so far, so use it only when the result is true. More than eight
// digits would push the top ones out.
bool MapFileSymbols::ParseHex(std::string_view text, std::uint32_t& value) {
    value = 0;
    for (const char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else
            return false;
        value = (value << 4) | digit;
    }
    return true;
}

std::string MapFileSymbols::Undecorate(const std::string& decorated) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(decorated.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : decorated;
}

std::optional<std::filesystem::path> MapFileSymbols::FindMapFile(const std::filesystem::path& folder,
                                                                 const std::filesystem::path& program) {
    if (program.filename().empty())
        return std::nullopt;
    std::filesystem::path map = folder / program.filename();
    // Appends to the whole file name and keeps an extension: "game.exe" becomes "game.exe.map".
    map += ".map";
    std::error_code error;
    if (!std::filesystem::is_regular_file(map, error))
        return std::nullopt;
    return map;
}

bool MapFileSymbols::ReadFile(const std::filesystem::path& path) {
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return false;
    // The result tells only that the file was opened; a reading that ends early still returns
    // true.
    Read(input);
    return true;
}

// Line by line into a buffer of fixed size, so that neither a line without end nor a file of
// any length costs more memory than the entries kept.
void MapFileSymbols::Read(std::istream& input, const std::uint64_t byteLimit) {
    std::array<char, kLongestLine + 3> buffer{}; // the longest line, its '\r' and the '\n'
    std::uint64_t consumed = 0;
    // The limit is tested between lines, so the last line taken may run past it.
    while (consumed < byteLimit) {
        input.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto count = static_cast<std::size_t>(input.gcount());
        // No line end within the buffer: too long to be read whole, which ends the reading.
        if (input.bad() || (input.fail() && (!input.eof() || count == 0)))
            break;
        consumed += count;
        // The count includes the '\n' that getline removed but did not store; a last line ended by
        // the end of the file has none to subtract.
        std::string_view line(buffer.data(), input.eof() ? count : count - 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The buffer has room for '\r', so a line of 4096 or 4097 characters without one also fits
        // and has to be refused here.
        if (line.size() > kLongestLine)
            break;
        ReadLine(line);
        if (input.eof())
            break;
    }
    // A file that ends exactly at the limit is not cut, which is why the stream is asked for one
    // more character.
    mCut = consumed >= byteLimit && input.peek() != std::char_traits<char>::eof();
    FillTables();
}

void MapFileSymbols::KeepOnlyFor(std::vector<AddressKey> addresses) {
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    mWanted = std::move(addresses);
    // The n sorted addresses divide the key space into n + 1 ranges. An empty list still makes one
    // slot, so the filter stays on and Resolve then rewrites nothing.
    mSlots.assign(mWanted.size() + 1, Slot{});
}

std::vector<MapFileSymbols::AddressKey> MapFileSymbols::ReportAddresses(std::string_view report) {
    std::vector<AddressKey> addresses;
    // A colon needs four digits before it, so the search starts at index 4. In "0001:00001000" the
    // colon is at 4 and the offset takes the next eight characters.
    for (std::size_t position = 4; position < report.size(); ++position) {
        std::uint32_t section = 0;
        std::uint32_t offset = 0;
        if (report[position] == ':' && ParseHex(report.substr(position - 4, 4), section) &&
            ParseHex(report.substr(position + 1, 8), offset))
            addresses.emplace_back(section, offset);
    }
    return addresses;
}

namespace {

// An entry offered to a slot: the new lowest or highest, or a later line of either's key,
// which replaces it as it would in the whole table.
template <typename Entry, typename Value>
void Offer(Entry& low, Entry& high, const MapFileSymbols::AddressKey key, const Value& value) {
    // The first entry fills both ends. Offsets 0x20, 0x10 and 0x30 offered in turn leave 0x10 as
    // the low entry and 0x30 as the high one.
    if (!low || key <= low->first)
        low.emplace(key, value);
    if (!high || key >= high->first)
        high.emplace(key, value);
}

} // namespace

MapFileSymbols::Slot* MapFileSymbols::SlotFor(const AddressKey key) {
    // No slots means no filter: the null result sends the entry to the full table.
    if (mSlots.empty())
        return nullptr;
    // An entry at a wanted address belongs to the slot above it. With 0x100 and 0x200 wanted in
    // one section, 0xFF goes to slot 0, 0x100 to slot 1 and 0x200 to slot 2.
    const auto above = std::upper_bound(mWanted.begin(), mWanted.end(), key);
    return &mSlots[static_cast<std::size_t>(above - mWanted.begin())];
}

// Both branches copy the name, because the view points into Read's buffer, which the next line
// overwrites.
void MapFileSymbols::StoreSymbol(const AddressKey key, const std::string_view name) {
    if (Slot* const slot = SlotFor(key))
        Offer(slot->lowSymbol, slot->highSymbol, key, name);
    else
        mSymbols[key] = std::string(name);
}

// Needs a current source, which ReadLine checks first. A slot shares the source text, while the
// table gets its own copy.
void MapFileSymbols::StoreLine(const AddressKey key, const std::int32_t line) {
    if (Slot* const slot = SlotFor(key))
        Offer(slot->lowLine, slot->highLine, key, KeptLine{mCurrentSource, line});
    else
        mLines[key] = SourceLine{*mCurrentSource, line};
}

void MapFileSymbols::FillTables() {
    const auto line = [](const KeptLine& kept) { return SourceLine{*kept.file, kept.line}; };
    for (Slot& slot : mSlots) {
        for (const Entry<std::string>* entry : {&slot.lowSymbol, &slot.highSymbol}) {
            if (*entry)
                mSymbols[(*entry)->first] = (*entry)->second;
        }
        for (const Entry<KeptLine>* entry : {&slot.lowLine, &slot.highLine}) {
            if (*entry)
                mLines[(*entry)->first] = line((*entry)->second);
        }
        // Empties the slot but leaves the number of slots as it is, since Resolve takes a
        // non-empty mSlots as the sign that the filter is on.
        slot = Slot{};
    }
}

void MapFileSymbols::ReadLine(std::string_view line) {
    // The length test comes first: it covers the fixed columns read here and in ReadPublicSymbol,
    // up to the name at column 21.
    if (line.size() > 22 && line[5] == ':') {
        // A public symbol line is taken or dropped whole, never read as another kind.
        (void)ReadPublicSymbol(line);
        return;
    }
    if (line.starts_with("Line numbers")) {
        const std::size_t open = line.find('(');
        const std::size_t start = open == std::string_view::npos ? 0 : open + 1;
        // The first '(' and the last ')' enclose the source, so "a.obj(x(1).cpp)" gives
        // "x(1).cpp". Without a usable pair the text runs from the line's start or to its end.
        const std::size_t close = line.rfind(')');
        const std::size_t end = close == std::string_view::npos || close < start ? line.size() : close;
        mCurrentSource = std::make_shared<const std::string>(line.substr(start, end - start));
        return;
    }
    // Rows count only under a header with a source name. The exact length keeps the four
    // fixed-width entries inside the line.
    if (mCurrentSource && !mCurrentSource->empty() && line.size() == kLineNumberLineLength)
        ReadLineNumbers(line);
}

bool MapFileSymbols::ReadPublicSymbol(std::string_view line) {
    std::uint32_t section = 0;
    std::uint32_t offset = 0;
    if (!ParseHex(line.substr(1, 4), section) || !ParseHex(line.substr(6, 8), offset) || line[20] != ' ')
        return false;
    // The name ends at the next blank; a line without one after the name is dropped.
    const std::size_t blank = line.find(' ', 21);
    if (blank == std::string_view::npos)
        return false;
    StoreSymbol({section, offset}, line.substr(21, blank - 21));
    return true;
}

void MapFileSymbols::ReadLineNumbers(std::string_view line) {
    for (std::size_t start = 0; start < kLineNumberLineLength; start += kLineNumberEntry) {
        const std::string_view entry = line.substr(start, kLineNumberEntry);
        std::uint32_t section = 0;
        std::uint32_t offset = 0;
        // A bad entry is skipped alone; the others in the row are still read.
        if (!ParseHex(entry.substr(7, 4), section) || !ParseHex(entry.substr(12, 8), offset))
            continue;
        StoreLine({section, offset}, ParseLineNumber(entry.substr(0, 6)));
    }
}

template <typename Value>
std::optional<std::pair<const Value*, std::uint32_t>> MapFileSymbols::Find(const std::map<AddressKey, Value>& table,
                                                                           AddressKey key) {
    auto it = table.lower_bound(key);
    if (it == table.end())
        return std::nullopt;
    // lower_bound finds the first entry at or above the key, so the covering one is usually just
    // before it. With entries at 0x1000 and 0x1200, key 0x1050 finds 0x1200 and steps back to
    // 0x1000, a distance of 0x50.
    if (it != table.begin() && it->first.second != key.second)
        --it;
    // The step back can land in the section before, whose symbols do not cover this key.
    if (it->first.first != key.first)
        return std::nullopt;
    const std::uint32_t displacement = key.second - it->first.second;
    if (displacement == 0xFFFFFFFF)
        return std::nullopt;
    return std::pair{&it->second, displacement};
}

std::optional<std::string> MapFileSymbols::Replacement(AddressKey key) const {
    const auto symbol = Find(mSymbols, key);
    if (!symbol)
        return std::nullopt;
    std::string text = Undecorate(*symbol->first);
    char number[64];
    // An address exactly at the symbol gets the bare name; 0x50 past it gets "+0x50".
    if (symbol->second != 0) {
        std::snprintf(number, sizeof number, "+0x%X", symbol->second);
        text += number;
    }
    // The source line is an addition to a found symbol; an address without a symbol stays as it
    // was.
    if (const auto line = Find(mLines, key)) {
        std::snprintf(number, sizeof number, " line %d +0x%X", line->first->line, line->second);
        text += "\r\n    " + line->first->file + number;
    }
    return text;
}

void MapFileSymbols::Resolve(std::string& report) const {
    for (std::size_t position = 0; position < report.size(); ++position) {
        if (report[position] != ':' || position < 4)
            continue;
        std::uint32_t section = 0;
        std::uint32_t offset = 0;
        // Made anew for each colon, because the replace below may move the report's storage.
        const std::string_view text(report);
        if (!ParseHex(text.substr(position - 4, 4), section) || !ParseHex(text.substr(position + 1, 8), offset))
            continue;
        // Only the wanted addresses have their neighbours in the tables.
        if (!mSlots.empty() && !std::binary_search(mWanted.begin(), mWanted.end(), AddressKey{section, offset}))
            continue;
        const std::optional<std::string> replacement = Replacement({section, offset});
        if (!replacement)
            continue;
        // An address spans 4 + 1 + 8 = 13 characters; the end is clipped when the report stops
        // before the eighth offset digit.
        const std::size_t end = std::min(report.size(), position + 9);
        report.replace(position - 4, end - (position - 4), *replacement);
    }
}

} // namespace Orvel
