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

    // Reads and runs a whole file; false when it cannot be opened or a command fails.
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
    // The whole file, archive entry first, loose file second.
    static bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
};

} // namespace Orvel
