#pragma once

#include "engine/files/XmlParsedElement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

struct PakFileHandle;

enum class XmlEncoding : int {
    Ascii = 0,
    Utf8 = 1,
    Utf16 = 2,
    Utf16LE = 3,
    Utf16BE = 4,
};

// The engine's small pull parser for its own XML files, read through the pak file functions.
class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    void SetEncoding(int encoding);
    bool OpenFile(const std::string& path);
    bool ReadNextElement(XmlParsedElement& element);

    bool HasFailed() const { return mFailed; }
    std::u16string GetErrorText() const { return mErrorText; }
    int GetLineNumber() const { return mLineNumber; }
    std::string GetFileName() const { return mFileName; }

private:
    enum class ReadResult { Char, End, Illegal };
    using CharReader = ReadResult (XMLParser::*)(char16_t&);

    void Fail(const std::u16string& text);
    void Reset();
    bool AddAttribute(XmlParsedElement& element, const std::u16string& name, const std::u16string& value);

    ReadResult ReadCharAscii(char16_t& c);
    ReadResult ReadCharUtf8(char16_t& c);
    ReadResult ReadCharUtf16(char16_t& c);
    ReadResult ReadCharUtf16LE(char16_t& c);
    ReadResult ReadCharUtf16BE(char16_t& c);

    bool ReadByte(std::uint8_t& byte);
    bool ReadUnit(std::uint16_t& unit, bool swap);
    ReadResult ReadUtf16Char(char16_t& c, bool swap);
    // The next character, or false when the input has ended (failing on illegal input).
    bool NextChar(char16_t& c);

    std::string mFileName;
    std::u16string mErrorText;
    std::int32_t mLineNumber = 0;
    PakFileHandle* mFile = nullptr;
    bool mFailed = false;
    bool mKeepComments = false;
    std::vector<char16_t> mPushback;
    std::u16string mSectionPath;
    CharReader mReadChar = &XMLParser::ReadCharUtf8;
    bool mEncodingForced = false;
    bool mBomPending = false;
    bool mSwapBytes = false;
};

} // namespace Orvel
