#pragma once

#include "engine/files/XmlParsedElement.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // Far above anything the engine's files hold; a hostile file fails with a parse error
    // instead of growing without end.
    static constexpr std::size_t kMaxTokenLength = std::size_t{1} << 20;   // characters of one name, value or text
    static constexpr std::size_t kMaxElementLength = std::size_t{1} << 22; // characters read for one element
    static constexpr std::size_t kMaxSectionLength = std::size_t{1} << 20; // characters of the open-tag path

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
    // What one character did to the element being read.
    enum class Step { More, Complete, Failed };
    enum class ScanState : std::uint8_t;
    struct ElementScan;

    void Fail(const std::u16string& text);
    void Reset();
    bool AddAttribute(XmlParsedElement& element, std::u16string name, std::u16string value);

    // The steps of ReadNextElement: one element, character by character, through named states.
    void BeginElement(XmlParsedElement& element);
    void GiveSection(XmlSectionPath& section);
    Step ScanChar(ElementScan& scan, XmlParsedElement& element, char16_t c);
    Step ScanComment(XmlParsedElement& element, char16_t c);
    Step ScanInstruction(XmlParsedElement& element, char16_t c);
    Step ScanMarkup(ElementScan& scan, XmlParsedElement& element, char16_t c);
    Step KeepChar(ElementScan& scan, XmlParsedElement& element, char16_t c, bool quoted);
    void TakeTagRun(ElementScan& scan, XmlParsedElement& element);
    Step KeepTagChar(ElementScan& scan, XmlParsedElement& element, char16_t c, bool quoted);
    Step CompleteStartTag(ElementScan& scan, XmlParsedElement& element);
    Step CompleteEndTag(XmlParsedElement& element);
    void StoreAttribute(ElementScan& scan, XmlParsedElement& element);
    // Appends to one token; false (and failed) when the token would pass its bound.
    bool Append(std::u16string& token, char16_t c);

    ReadResult ReadCharAscii(char16_t& c);
    ReadResult ReadCharUtf8(char16_t& c);
    ReadResult ReadCharUtf16(char16_t& c);
    ReadResult ReadCharUtf16LE(char16_t& c);
    ReadResult ReadCharUtf16BE(char16_t& c);

    bool ReadByte(std::uint8_t& byte) {
        if (mBufferAt == mBufferEnd && !FillBuffer())
            return false;
        byte = mBuffer[mBufferAt++];
        return true;
    }
    // Reads the next block of the file into the buffer; false at its end.
    bool FillBuffer();
    // Drops what was read and goes on reading at the file offset given.
    void ReadFrom(std::int64_t offset);
    bool ReadUnit(std::uint16_t& unit, bool swap);
    ReadResult ReadUtf16Char(char16_t& c, bool swap);
    // The next character, or false when the input has ended (failing on illegal input).
    bool NextChar(char16_t& c);

    std::string mFileName;
    std::u16string mErrorText;
    std::int32_t mLineNumber = 0;
    PakFileHandle* mFile = nullptr;
    // The file is read a block at a time: a read through the pak functions for each byte cost
    // more than the parsing.
    static constexpr std::size_t kBufferSize = 16384;
    std::unique_ptr<std::uint8_t[]> mBuffer = std::make_unique<std::uint8_t[]>(kBufferSize);
    std::size_t mBufferAt = 0;
    std::size_t mBufferEnd = 0;
    std::int64_t mBufferOffset = 0; // the file offset of mBuffer[0]
    bool mFailed = false;
    bool mKeepComments = false;
    std::vector<char16_t> mPushback;
    std::u16string mSectionPath;
    // The record section this parser wrote last, and how much of mSectionPath is unchanged since.
    std::shared_ptr<const void> mIdentity;
    std::uint64_t mSectionWrites = 0;
    std::size_t mSectionKept = 0;
    CharReader mReadChar = &XMLParser::ReadCharUtf8;
    bool mEncodingForced = false;
    bool mBomPending = false;
    bool mSwapBytes = false;
};

} // namespace Orvel
