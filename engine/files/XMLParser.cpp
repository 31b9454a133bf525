#include "engine/files/XMLParser.h"

#include "engine/common/StringHelpers.h"
#include "engine/files/PakInterface.h"

#include <cwctype>

namespace Orvel {

namespace {

bool IsWhitespace(char16_t c) {
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

bool EndsWith(const std::u16string& text, char16_t c) {
    return !text.empty() && text.back() == c;
}

} // namespace

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() {
    if (mFile != nullptr)
        PakCloseFile(mFile);
}

void XMLParser::SetEncoding(int encoding) {
    static constexpr CharReader kReaders[] = {&XMLParser::ReadCharAscii, &XMLParser::ReadCharUtf8,
                                              &XMLParser::ReadCharUtf16, &XMLParser::ReadCharUtf16LE,
                                              &XMLParser::ReadCharUtf16BE};
    if (encoding < 0 || encoding > 4)
        return;
    mReadChar = kReaders[encoding];
    mEncodingForced = true;
}

bool XMLParser::OpenFile(const std::string& path) {
    PakFileHandle* file = PakOpenFile(path, "r");
    if (file == nullptr) {
        mLineNumber = 0;
        Fail(u"Unable to open file " + WidenString(path));
        return false;
    }
    if (mFile != nullptr)
        PakCloseFile(mFile);
    mFile = file;

    if (!mEncodingForced) {
        PakSeek(mFile, 0, SEEK_END);
        const std::int32_t size = PakTell(mFile);
        PakSeek(mFile, 0, SEEK_SET);
        mReadChar = &XMLParser::ReadCharAscii;
        std::uint8_t mark[3] = {};
        bool utf16 = false;
        if (size >= 2 && PakRead(mark, 1, 2, mFile) == 2) {
            utf16 = (mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF);
            if (utf16)
                mReadChar = &XMLParser::ReadCharUtf16;
        }
        PakSeek(mFile, 0, SEEK_SET);
        if (!utf16 && size >= 3 && PakRead(mark, 1, 3, mFile) == 3 && mark[0] == 0xEF && mark[1] == 0xBB &&
            mark[2] == 0xBF)
            mReadChar = &XMLParser::ReadCharUtf8;
        // The mark itself is consumed by the reader.
        PakSeek(mFile, 0, SEEK_SET);
    }
    mFileName = path;
    Reset();
    return true;
}

void XMLParser::Fail(const std::u16string& text) {
    mFailed = true;
    mErrorText = text;
}

void XMLParser::Reset() {
    mSectionPath.clear();
    mErrorText.clear();
    mLineNumber = 1;
    mFailed = false;
    mSwapBytes = false;
    mBomPending = true;
}

bool XMLParser::AddAttribute(XmlParsedElement& element, const std::u16string& name, const std::u16string& value) {
    auto [entry, inserted] = element.attributes.insert_or_assign(name, value);
    if (name != u"/")
        element.attributeOrder.push_back(entry);
    return inserted;
}

bool XMLParser::ReadByte(std::uint8_t& byte) {
    return mFile != nullptr && PakRead(&byte, 1, 1, mFile) == 1;
}

bool XMLParser::ReadUnit(std::uint16_t& unit, bool swap) {
    std::uint8_t bytes[2];
    if (mFile == nullptr || PakRead(bytes, 2, 1, mFile) != 1)
        return false;
    unit = swap ? static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1])
                : static_cast<std::uint16_t>(bytes[1] << 8 | bytes[0]);
    return true;
}

XMLParser::ReadResult XMLParser::ReadCharAscii(char16_t& c) {
    std::uint8_t byte;
    if (!ReadByte(byte))
        return ReadResult::End;
    c = byte;
    return ReadResult::Char;
}

XMLParser::ReadResult XMLParser::ReadCharUtf8(char16_t& c) {
    for (;;) {
        std::uint8_t lead;
        if (!ReadByte(lead))
            return ReadResult::End;
        std::uint32_t value = lead;
        if (lead >= 0x80) {
            int extra;
            if ((lead & 0xE0) == 0xC0) {
                extra = 1;
                value = lead & 0x1F;
            } else if ((lead & 0xF0) == 0xE0) {
                extra = 2;
                value = lead & 0x0F;
            } else if ((lead & 0xF8) == 0xF0) {
                extra = 3;
                value = lead & 0x07;
            } else if ((lead & 0xFC) == 0xF8) {
                extra = 4;
                value = lead & 0x03;
            } else {
                return ReadResult::Illegal; // a continuation byte or FC..FF
            }
            std::uint8_t second = 0;
            for (int i = 0; i < extra; ++i) {
                std::uint8_t next;
                if (!ReadByte(next) || (next & 0xC0) != 0x80)
                    return ReadResult::Illegal;
                if (i == 0)
                    second = next;
                value = value << 6 | (next & 0x3F);
            }
            // Overlong forms: the payload would have fitted a shorter sequence.
            static constexpr std::uint8_t kSecondTopBits[] = {0, 0x20, 0x30, 0x38};
            const bool overlong = extra == 1 ? (lead & 0x1E) == 0
                                             : (value >> (6 * extra)) == 0 && (second & kSecondTopBits[extra - 1]) == 0;
            if (overlong)
                return ReadResult::Illegal;
            if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
                return ReadResult::Illegal;
        }
        if (value == 0xFEFF && mBomPending) {
            mBomPending = false;
            continue;
        }
        c = static_cast<char16_t>(value & 0xFFFF);
        return ReadResult::Char;
    }
}

XMLParser::ReadResult XMLParser::ReadUtf16Char(char16_t& c, bool swap) {
    std::uint16_t unit;
    if (!ReadUnit(unit, swap))
        return ReadResult::End;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        std::uint16_t low;
        if (!ReadUnit(low, swap) || low < 0xDC00 || low > 0xDFFF)
            return ReadResult::End;
        const std::uint32_t value = ((static_cast<std::uint32_t>(unit & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
        c = static_cast<char16_t>(value & 0xFFFF);
        return ReadResult::Char;
    }
    c = static_cast<char16_t>(unit);
    return ReadResult::Char;
}

XMLParser::ReadResult XMLParser::ReadCharUtf16(char16_t& c) {
    if (mBomPending) {
        mBomPending = false;
        std::uint16_t unit;
        if (!ReadUnit(unit, false))
            return ReadResult::End;
        if (unit == 0xFFFE) {
            mSwapBytes = true;
        } else if (unit != 0xFEFF) {
            // No mark: the unit is the first character, little-endian.
            PakSeek(mFile, -2, SEEK_CUR);
        }
    }
    return ReadUtf16Char(c, mSwapBytes);
}

XMLParser::ReadResult XMLParser::ReadCharUtf16LE(char16_t& c) {
    return ReadUtf16Char(c, false);
}

XMLParser::ReadResult XMLParser::ReadCharUtf16BE(char16_t& c) {
    return ReadUtf16Char(c, true);
}

bool XMLParser::NextChar(char16_t& c) {
    if (!mPushback.empty()) {
        c = mPushback.back();
        mPushback.pop_back();
        return true;
    }
    if (mFile == nullptr)
        return false;
    switch ((this->*mReadChar)(c)) {
        case ReadResult::Char:
            return true;
        case ReadResult::Illegal:
            Fail(u"Illegal Character");
            return false;
        case ReadResult::End:
            break;
    }
    return false;
}

bool XMLParser::ReadNextElement(XmlParsedElement& element) {
    for (;;) {
        element.type = XmlElementType::None;
        element.section = mSectionPath;
        element.value.clear();
        element.instructionText.clear();
        element.attributeOrder.clear();
        element.attributes.clear();

        std::u16string name;
        std::u16string value;
        bool inQuotes = false;
        bool pendingSpace = false;
        bool inAttributes = false;
        bool afterEquals = false;
        bool valueQuoted = false;
        // The last character kept in a tag was a '/' outside quotes: only such a slash
        // right before '>' can close the element on the spot.
        bool unquotedSlashLast = false;
        bool complete = false;

        const auto storeAttribute = [&] {
            AddAttribute(element, DecodeXmlEntities(name), DecodeXmlEntities(value));
            name.clear();
            value.clear();
        };

        while (!complete) {
            char16_t c;
            if (!NextChar(c)) {
                if (element.type != XmlElementType::None)
                    Fail(u"Unexpected End of File");
                return false;
            }
            if (c == u'\n')
                ++mLineNumber;

            if (element.type == XmlElementType::Comment) {
                std::u16string& text = element.instructionText;
                text.push_back(c);
                const std::size_t n = text.size();
                if (c == u'>' && n >= 3 && text[n - 2] == u'-' && text[n - 3] == u'-') {
                    text.resize(n - 3);
                    complete = true;
                }
                continue;
            }
            if (element.type == XmlElementType::Instruction) {
                std::u16string& target =
                    element.instructionText.empty() && !IsWhitespace(c) ? element.value : element.instructionText;
                target.push_back(c);
                const std::size_t n = target.size();
                if (c == u'>' && n >= 2 && target[n - 2] == u'?') {
                    target.resize(n - 2);
                    complete = true;
                }
                continue;
            }

            const bool quotedChar = inQuotes;
            if (c == u'"') {
                inQuotes = !inQuotes;
                if (!inQuotes)
                    valueQuoted = true;
                unquotedSlashLast = false;
                if (element.type != XmlElementType::None && element.type != XmlElementType::Text)
                    continue;
            } else if (!inQuotes) {
                bool keep = false;
                switch (c) {
                    case u'<':
                        if (element.type == XmlElementType::Text) {
                            mPushback.push_back(c);
                            complete = true;
                        } else if (element.type == XmlElementType::None) {
                            element.type = XmlElementType::Start;
                        } else {
                            Fail(u"Unexpected '<'");
                            return false;
                        }
                        break;
                    case u'>':
                        if (element.type == XmlElementType::Start) {
                            bool selfClosing = false;
                            bool stored = false;
                            if (name == u"/") {
                                selfClosing = unquotedSlashLast;
                            } else if (!name.empty()) {
                                std::u16string decodedValue = DecodeXmlEntities(value);
                                if (unquotedSlashLast && EndsWith(decodedValue, u'/')) {
                                    selfClosing = true;
                                    decodedValue.pop_back();
                                }
                                AddAttribute(element, DecodeXmlEntities(name), decodedValue);
                                name.clear();
                                value.clear();
                                stored = true;
                            }
                            if (!stored && !selfClosing && unquotedSlashLast && EndsWith(element.value, u'/')) {
                                selfClosing = true;
                                element.value.pop_back();
                            }
                            if (selfClosing) {
                                mPushback.push_back(u'>');
                                for (auto it = element.value.rbegin(); it != element.value.rend(); ++it)
                                    mPushback.push_back(*it);
                                mPushback.push_back(u'/');
                                mPushback.push_back(u'<');
                                name.clear();
                            }
                            if (!mSectionPath.empty())
                                mSectionPath.push_back(u'/');
                            mSectionPath += element.value;
                            complete = true;
                        } else if (element.type == XmlElementType::End) {
                            const std::size_t slash = mSectionPath.rfind(u'/');
                            if (slash == std::u16string::npos && mSectionPath.empty()) {
                                Fail(u"Unexpected End");
                                return false;
                            }
                            const std::u16string open =
                                slash == std::u16string::npos ? mSectionPath : mSectionPath.substr(slash + 1);
                            if (open != element.value) {
                                Fail(u"End '" + element.value + u"' Doesn't Match Start '" + open + u"'");
                                return false;
                            }
                            mSectionPath.resize(slash == std::u16string::npos ? 0 : slash);
                            complete = true;
                        } else {
                            Fail(u"Unexpected '>'");
                            return false;
                        }
                        break;
                    default:
                        if (c == u'/' && element.type == XmlElementType::Start && element.value.empty()) {
                            element.type = XmlElementType::End;
                        } else if (c == u'?' && element.type == XmlElementType::Start && element.value.empty()) {
                            element.type = XmlElementType::Instruction;
                        } else if (IsWhitespace(c)) {
                            if (!element.value.empty())
                                pendingSpace = true;
                            if (element.type == XmlElementType::Start && element.value == u"!--")
                                element.type = XmlElementType::Comment;
                        } else if (c < 0x21) {
                            Fail(u"Illegal Character");
                            return false;
                        } else {
                            keep = true;
                        }
                        break;
                }
                if (!keep)
                    continue;
            }

            // Keep the character.
            if (element.type == XmlElementType::None)
                element.type = XmlElementType::Text;
            if (element.type == XmlElementType::Start) {
                const bool equals = c == u'=' && !quotedChar;
                if (pendingSpace) {
                    if (!inAttributes) {
                        inAttributes = true;
                        afterEquals = false;
                    } else if ((!afterEquals && !equals) || (afterEquals && (!value.empty() || valueQuoted))) {
                        storeAttribute();
                        afterEquals = false;
                    }
                    pendingSpace = false;
                }
                if (!inAttributes) {
                    element.value.push_back(c);
                } else if (equals) {
                    afterEquals = true;
                    valueQuoted = false;
                } else if (afterEquals) {
                    value.push_back(c);
                } else {
                    name.push_back(c);
                }
                unquotedSlashLast = c == u'/' && !quotedChar;
            } else {
                if (pendingSpace) {
                    element.value.push_back(u' ');
                    pendingSpace = false;
                }
                element.value.push_back(c);
            }
        }

        if (!name.empty())
            storeAttribute();
        element.value = DecodeXmlEntities(element.value);
        if (element.type == XmlElementType::Comment && !mKeepComments)
            continue;
        return true;
    }
}

} // namespace Orvel
