#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel::Data {

// Compiles UTF-8 sources of "key<TAB>text" lines into the game's text table: the bytes FF FE,
// then UTF-16LE lines "key<TAB>text" ending in LF. A backslash and "n" stay as they are: the
// reader turns them into a line break. Lines starting with "#" and empty lines are comments.
class TextTableWriter {
public:
    // Adds the entries of one source; false with "file:line: why" for a line without a TAB, an
    // empty or non-ASCII key, or a key given before.
    bool Add(std::string_view source, const std::string& file, std::string& error);
    std::vector<std::uint8_t> Build() const;

    // The entries in the order added (key, UTF-8 text).
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return mEntries; }

private:
    std::vector<std::pair<std::string, std::string>> mEntries;
    std::map<std::string, std::string> mWhere; // key -> where it was given
};

} // namespace Orvel::Data
