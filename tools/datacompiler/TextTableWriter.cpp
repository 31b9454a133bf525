/*
 * Collects key and text pairs from UTF-8 sources and encodes them as one UTF-16 table. Add may be
 * called once per source; entries and the places of their keys pile up across calls, and Build
 * writes them in that order. When Add fails, the lines before the faulty one stay in the table.
 */
#include "tools/datacompiler/TextTableWriter.h"

#include "platform/TextConversion.h"

namespace Orvel::Data {

bool TextTableWriter::Add(std::string_view source, const std::string& file, std::string& error) {
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first line.
    if (source.starts_with("\xEF\xBB\xBF"))
        source.remove_prefix(3);
    int lineNumber = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string line(source.substr(0, end));
        // The last line may lack a line break; then the rest of the source is consumed and the
        // loop ends.
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        ++lineNumber;
        std::erase(line, '\r');
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = file + ":" + std::to_string(lineNumber);
        // Only the first TAB separates; further ones stay in the text.
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            error = where + ": no TAB between key and text";
            return false;
        }
        std::string key = line.substr(0, tab);
        if (key.empty()) {
            error = where + ": empty key";
            return false;
        }
        for (const char c : key) {
            // Space is 0x20 and so refused along with control characters.
            if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) {
                error = where + ": the key \"" + key + "\" is not plain ASCII";
                return false;
            }
        }
        if (const auto it = mWhere.find(key); it != mWhere.end()) {
            error = where + ": the key \"" + key + "\" was given before at " + it->second;
            return false;
        }
        // The key is copied here first because the next statement moves it away.
        mWhere.emplace(key, where);
        mEntries.emplace_back(std::move(key), line.substr(tab + 1));
    }
    return true;
}

std::vector<std::uint8_t> TextTableWriter::Build() const {
    std::vector<std::uint8_t> out{0xFF, 0xFE};
    const auto put = [&out](std::u16string_view text) {
        for (const char16_t unit : text) {
            // Low byte first: U+0410 is written as 10 04.
            out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            out.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    };
    for (const auto& [key, text] : mEntries) {
        put(Platform::TextConversion::Utf8ToUtf16(key));
        put(u"\t");
        put(Platform::TextConversion::Utf8ToUtf16(text));
        put(u"\n");
    }
    return out;
}

} // namespace Orvel::Data
