#pragma once

#include "engine/fonts/DataElement.h"
#include "engine/fonts/ListDataElement.h"
#include "engine/fonts/SingleDataElement.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

// Reader of descriptor scripts: cuts a UTF-16LE file into commands, tokenises each into
// a tree of elements and hands it to HandleCommand. Subclasses supply the commands.
class DescParser {
public:
    static constexpr std::int32_t kOptionSemicolonEnds = 1;
    static constexpr std::int32_t kOptionUnindentedLineStarts = 2;
    // Far above any real descriptor: a hostile file fails with an error on its line instead of
    // running out of stack or memory.
    static constexpr std::size_t kMaxListDepth = 256;                         // lists inside lists
    static constexpr std::size_t kMaxExpandedElements = std::size_t{1} << 18; // elements copied from defines, per file
    // Far above any real descriptor (a few kilobytes): a larger file is damaged and is refused
    // with an error before it fills memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    std::int32_t mOptions = kOptionSemicolonEnds;
    std::string mErrorText;
    std::int32_t mCommandLineNumber = 0;
    std::u16string mCommandText;
    std::map<std::u16string, std::unique_ptr<DataElement>> mDefines;

    DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;
    virtual ~DescParser();

    virtual bool ReportError(const std::string& text);
    virtual DataElement* FindDefine(const std::u16string& name);
    virtual bool HandleCommand(ListDataElement& command) = 0;

    // Reads and runs a whole file; false when it cannot be opened (no report), is larger than
    // kMaxFileBytes (reported) or a command fails.
    bool LoadDescriptorFile(const std::string& path);
    // The same over the bytes of a file already in memory.
    bool LoadDescriptorBytes(std::span<const std::uint8_t> bytes);

    bool ProcessCommandText(const std::u16string& text);
    bool ParseToList(const std::u16string& text, ListDataElement& list, bool insideList, size_t* position);

    static bool IsImmediate(const std::u16string& token);
    static std::u16string Unquote(const std::u16string& token);
    static std::u16string DataElementToString(const DataElement& element);

    bool Dereference(const ListDataElement& list, ListDataElement& out);
    bool DataToString(const DataElement& element, std::u16string& out);
    bool DataToStringVector(const DataElement& element, std::vector<std::u16string>& out);
    bool DataToList(const DataElement& element, ListDataElement& out);
    bool DataToIntVector(const DataElement& element, std::vector<std::int32_t>& out);
    bool DataToDoubleVector(const DataElement& element, std::vector<double>& out);

    void ReleaseDefines();

protected:
    static std::u16string UpperCase(const std::u16string& text);
    static bool ParseInt(const std::u16string& text, std::int32_t& out);
    static bool ParseDouble(const std::u16string& text, double& out);
    static std::string Narrow(const std::u16string& text);
    bool ReportUndefined(const std::u16string& name);
    // Counts a copy of the element against the file's budget; false, reported, past it.
    bool ChargeCopy(const DataElement& element);
    enum class FileRead { Read, NotOpened, TooLarge };
    // The whole file, archive entry first, loose file second; nothing past kMaxFileBytes.
    static FileRead ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
    // The file's bytes, or false: silently when it cannot be opened, reported when too large.
    bool ReadDescriptor(const std::string& path, std::vector<std::uint8_t>& bytes);

private:
    // Dereference of a list that will stand at the given depth (1 for the outermost list).
    bool DereferenceAt(const ListDataElement& list, ListDataElement& out, std::size_t depth);
    bool Charge(std::size_t elements);

    std::size_t mListDepth = 0;        // lists open in ParseToList
    std::size_t mExpandedElements = 0; // copied so far in this file
};

} // namespace Orvel
