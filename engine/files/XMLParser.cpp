/*
 * Reads markup from a pak file one element at a time: a start tag, end tag, text run, instruction
 * or comment. Bytes pass from mBuffer through the reader in mReadChar and NextChar to ScanChar,
 * which steers them by the state in ElementScan until the element is complete. OpenFile must
 * succeed first, as it resets the state. Two things carry over between elements: mPushback,
 * characters to be read before the file goes on, and mSectionPath, the open elements' names joined
 * by '/', which end tags are checked against.
 */
#include "engine/files/XMLParser.h"

#include "engine/common/StringHelpers.h"
#include "engine/files/PakInterface.h"

#include <algorithm>
#include <cwctype>

namespace Orvel {

namespace {

bool IsWhitespace(char16_t c) {
    // ASCII is decided without the locale: the space and 9 to 13. Wider characters go to iswspace,
    // whose answer depends on the C locale.
    if (c < 0x80)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// Most names and values hold no entity: they stay as they are.
void DecodeEntitiesInPlace(std::u16string& text) {
    if (text.find(u'&') != std::u16string::npos)
        text = DecodeXmlEntities(text);
}

bool EndsWith(const std::u16string& text, char16_t c) {
    return !text.empty() && text.back() == c;
}

} // namespace

// The address names this parser in the section paths it writes. Such a path holds a share of the
// pointer, so the address cannot pass to another parser while the path exists.
XMLParser::XMLParser() : mIdentity(std::make_shared<char>()) {}

XMLParser::~XMLParser() {
    if (mFile != nullptr)
        PakCloseFile(mFile);
}

void XMLParser::SetEncoding(int encoding) {
    // The encoding number is the index into this table, so the order matters to callers: 2 takes
    // the byte order from the mark, 3 and 4 fix it. Numbers outside 0 to 4 change nothing.
    static constexpr CharReader kReaders[] = {&XMLParser::ReadCharAscii, &XMLParser::ReadCharUtf8,
                                              &XMLParser::ReadCharUtf16, &XMLParser::ReadCharUtf16LE,
                                              &XMLParser::ReadCharUtf16BE};
    if (encoding < 0 || encoding > 4)
        return;
    mReadChar = kReaders[encoding];
    // From now on OpenFile keeps this reader instead of choosing one from the file's first bytes.
    mEncodingForced = true;
}

// The new file is opened before the old one is closed, so a path that cannot be opened leaves the
// old file and its read position in place.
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

    // FF FE or FE FF selects UTF-16 and EF BB BF selects UTF-8. Anything else is read one byte per
    // character, so UTF-8 without a mark needs SetEncoding(1).
    if (!mEncodingForced) {
        PakSeek(mFile, 0, SEEK_END);
        const std::int64_t size = PakTell(mFile);
        PakSeek(mFile, 0, SEEK_SET);
        mReadChar = &XMLParser::ReadCharAscii;
        std::uint8_t mark[3] = {};
        bool utf16 = false;
        if (size >= 2 && PakRead(mark, 1, 2, mFile) == 2) {
            utf16 = (mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF);
            if (utf16)
                mReadChar = &XMLParser::ReadCharUtf16;
        }
        // The two-byte probe moved the file position, and the three-byte probe must start at byte
        // 0 again.
        PakSeek(mFile, 0, SEEK_SET);
        if (!utf16 && size >= 3 && PakRead(mark, 1, 3, mFile) == 3 && mark[0] == 0xEF && mark[1] == 0xBB &&
            mark[2] == 0xBF)
            mReadChar = &XMLParser::ReadCharUtf8;
        // The mark itself is consumed by the reader.
    }
    // Undoes the probes' reads and drops whatever the buffer still held from a previous file.
    ReadFrom(0);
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
    // Nothing of a section given out earlier may be reused, so the next GiveSection rewrites the
    // text from its first character.
    mSectionKept = 0;
    mErrorText.clear();
    mLineNumber = 1;
    mFailed = false;
    mSwapBytes = false;
    mBomPending = true;
}

// A repeated name takes the later value and gives false. The name "/" comes from a stray slash, as
// in <a / b>: it goes into the map but not into attributeOrder.
bool XMLParser::AddAttribute(XmlParsedElement& element, std::u16string name, std::u16string value) {
    // Tested here because the next statement moves the name away.
    const bool slash = name == u"/";
    auto [entry, inserted] = element.attributes.insert_or_assign(std::move(name), std::move(value));
    if (!slash)
        element.attributeOrder.push_back(entry);
    return inserted;
}

bool XMLParser::FillBuffer() {
    if (mFile == nullptr)
        return false;
    // mBufferOffset is the file position of the buffer's first byte, so it advances by the size of
    // the block just used up. After ReadFrom that size is 0 and the offset stays.
    mBufferOffset += static_cast<std::int64_t>(mBufferEnd);
    mBufferAt = 0;
    mBufferEnd = PakRead(mBuffer.get(), 1, kBufferSize, mFile);
    return mBufferEnd > 0;
}

// FillBuffer reads from wherever the file stands, so the recorded offset and the file position
// have to change together.
void XMLParser::ReadFrom(std::int64_t offset) {
    mBufferAt = 0;
    mBufferEnd = 0;
    mBufferOffset = offset;
    if (mFile != nullptr)
        PakSeek(mFile, offset, SEEK_SET);
}

// Low byte first, or high byte first with swap: the bytes 00 41 give 0x4100 without it and 0x0041
// with it. A single byte left over counts as the end.
bool XMLParser::ReadUnit(std::uint16_t& unit, bool swap) {
    std::uint8_t bytes[2];
    if (!ReadByte(bytes[0]) || !ReadByte(bytes[1]))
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

// The lead byte tells how many continuation bytes follow, and each adds six bits: E2 82 AC starts
// with value 2, then gives 0x82, then 0x20AC. A sequence cut short by the end of the file is
// Illegal, not End.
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
            // When the lead's payload is zero, the top bits of the second byte decide. E0 80 AF
            // has value 0x2F and 0x80 & 0x20 is 0, so it is refused; E0 A0 80 is U+0800 and
            // passes, since 0xA0 & 0x20 is set.
            const bool overlong = extra == 1 ? (lead & 0x1E) == 0
                                             : (value >> (6 * extra)) == 0 && (second & kSecondTopBits[extra - 1]) == 0;
            if (overlong)
                return ReadResult::Illegal;
            if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
                return ReadResult::Illegal;
        }
        // The first U+FEFF is dropped as the byte order mark; a later one is returned as a
        // character.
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

// The first call looks for the mark. If there is none, the two bytes are given back to be read as
// a character: usually by stepping back in the buffer, but when the unit straddled two fills
// mBufferAt is 1 and the first byte is gone, so the file is read again from mBufferOffset - 1.
XMLParser::ReadResult XMLParser::ReadCharUtf16(char16_t& c) {
    if (mBomPending) {
        mBomPending = false;
        std::uint16_t unit;
        if (!ReadUnit(unit, false))
            return ReadResult::End;
        // Read low byte first, the big-endian mark FE FF comes out as 0xFFFE, so the units after
        // it need swapping.
        if (unit == 0xFFFE) {
            mSwapBytes = true;
        } else if (unit != 0xFEFF) {
            // No mark: the unit is the first character, little-endian.
            if (mBufferAt >= 2)
                mBufferAt -= 2;
            else
                ReadFrom(mBufferOffset + static_cast<std::int64_t>(mBufferAt) - 2);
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

// Pushed-back characters come first, the last one pushed leading, so a sequence must be pushed in
// reverse. Illegal input and the end both give false, but illegal input also calls Fail.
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

// Where the reader stands inside the element being read; the element's type follows from it.
enum class XMLParser::ScanState : std::uint8_t {
    BetweenElements, // nothing but whitespace read yet (type None)
    Text,            // a run of character data
    TagName,         // after '<': the tag name
    AttributeName,   // in a start tag after its name, before an attribute's '='
    AttributeValue,  // after an attribute's '='
    EndTag,          // after "</"
    Instruction,     // after "<?"
    Comment,         // after "<!--" and whitespace
};

// Progress through a single element; ReadNextElement starts each one with a fresh scan.
struct XMLParser::ElementScan {
    ScanState state = ScanState::BetweenElements;
    std::u16string name;    // the attribute name being read
    std::u16string value;   // the attribute value being read
    std::size_t length = 0; // characters read since the element began
    bool inQuotes = false;
    bool pendingSpace = false; // whitespace met since the last kept character
    bool valueQuoted = false;  // the attribute value's quotes were closed
    // The last character kept in a tag was a '/' outside quotes: only such a slash
    // right before '>' can close the element on the spot.
    bool unquotedSlashLast = false;

    bool InStartTag() const {
        return state == ScanState::TagName || state == ScanState::AttributeName || state == ScanState::AttributeValue;
    }
    // Keeps the element's type in step with the state. KeepTagChar may set the state directly
    // because the three start tag states share one type.
    void Enter(ScanState next, XmlParsedElement& element) {
        state = next;
        element.type = TypeOf(next);
    }
    static XmlElementType TypeOf(ScanState s) {
        switch (s) {
            case ScanState::BetweenElements:
                return XmlElementType::None;
            case ScanState::Text:
                return XmlElementType::Text;
            case ScanState::TagName:
            case ScanState::AttributeName:
            case ScanState::AttributeValue:
                return XmlElementType::Start;
            case ScanState::EndTag:
                return XmlElementType::End;
            case ScanState::Instruction:
                return XmlElementType::Instruction;
            case ScanState::Comment:
                return XmlElementType::Comment;
        }
        return XmlElementType::None;
    }
};

// Returns elements in file order: <a>x</a> gives Start a, Text x, End a. False means the end or a
// failure.
bool XMLParser::ReadNextElement(XmlParsedElement& element) {
    for (;;) {
        BeginElement(element);
        ElementScan scan;
        Step step = Step::More;
        while (step == Step::More) {
            // Takes a run of plain characters at once if it can; the character that stopped the
            // run then goes through ScanChar as usual.
            if (scan.InStartTag())
                TakeTagRun(scan, element);
            char16_t c;
            if (!NextChar(c)) {
                // The end is expected while only whitespace has been read. Once an element has
                // begun, a text run included, it is an error.
                if (element.type != XmlElementType::None)
                    Fail(u"Unexpected End of File");
                return false;
            }
            if (c == u'\n')
                ++mLineNumber;
            step = ScanChar(scan, element, c);
        }
        if (step == Step::Failed)
            return false;

        // CompleteStartTag clears the names it has dealt with, so what is left is a lone "/" that
        // did not close the element, as in <a "/">.
        if (!scan.name.empty())
            StoreAttribute(scan, element);
        // Decoded only now: the section path and the pushed-back end tag use the raw spelling, so
        // start and end names are compared undecoded.
        DecodeEntitiesInPlace(element.value);
        if (element.type == XmlElementType::Comment && !mKeepComments)
            continue;
        return true;
    }
}

void XMLParser::BeginElement(XmlParsedElement& element) {
    element.type = XmlElementType::None;
    // Given before the tag is read: in <a><b></b>, the start of b gets the section "a" and its end
    // gets "a/b".
    GiveSection(element.section);
    element.value.clear();
    element.instructionText.clear();
    // The list refers to entries of the map, so it is emptied first.
    element.attributeOrder.clear();
    element.attributes.clear();
}

// Avoids copying the whole path for each element. If this section was the last one written, its
// first mSectionKept characters still match: after "a/b", closing b and opening c makes the path
// "a/c" with 1 character kept, so the text is cut to "a" and "/c" is appended.
void XMLParser::GiveSection(XmlSectionPath& section) {
    if (section.mWriter == mIdentity && section.mWrite == mSectionWrites) {
        section.mText.resize(mSectionKept);
        section.mText.append(mSectionPath, mSectionKept);
    } else {
        // Written by another parser, or not the latest one given out: mSectionKept says nothing
        // about this text, so it is copied whole.
        section.mText = mSectionPath;
        section.mWriter = mIdentity;
    }
    // The new number marks this section as the latest, so those written before it fail the test
    // above.
    section.mWrite = ++mSectionWrites;
    mSectionKept = mSectionPath.size();
}

XMLParser::Step XMLParser::ScanChar(ElementScan& scan, XmlParsedElement& element, char16_t c) {
    // Counts characters even when they are not stored, so a long stretch of whitespace inside a
    // tag is bounded too. The token limit in Append would not catch that.
    if (scan.state != ScanState::BetweenElements && ++scan.length > kMaxElementLength) {
        Fail(u"Element Too Long");
        return Step::Failed;
    }
    switch (scan.state) {
        case ScanState::Comment:
            return ScanComment(element, c);
        case ScanState::Instruction:
            return ScanInstruction(element, c);
        default:
            return ScanMarkup(scan, element, c);
    }
}

XMLParser::Step XMLParser::ScanComment(XmlParsedElement& element, char16_t c) {
    std::u16string& text = element.instructionText;
    if (!Append(text, c))
        return Step::Failed;
    const std::size_t n = text.size();
    // The closing "-->" is collected like other text, then recognised at the end and cut off.
    if (c == u'>' && n >= 3 && text[n - 2] == u'-' && text[n - 3] == u'-') {
        text.resize(n - 3);
        return Step::Complete;
    }
    return Step::More;
}

XMLParser::Step XMLParser::ScanInstruction(XmlParsedElement& element, char16_t c) {
    // Characters up to the first whitespace form the name; that whitespace makes instructionText
    // non-empty, so the rest follows it there. <?xml a?> gives "xml" and " a".
    std::u16string& target =
        element.instructionText.empty() && !IsWhitespace(c) ? element.value : element.instructionText;
    if (!Append(target, c))
        return Step::Failed;
    const std::size_t n = target.size();
    if (c == u'>' && n >= 2 && target[n - 2] == u'?') {
        target.resize(n - 2);
        return Step::Complete;
    }
    return Step::More;
}

// Text and tags: quotes, the characters that open, close and split tags, and whitespace.
XMLParser::Step XMLParser::ScanMarkup(ElementScan& scan, XmlParsedElement& element, char16_t c) {
    // Taken before a quote mark flips the flag, so the closing quote still counts as quoted.
    const bool quoted = scan.inQuotes;
    if (c == u'"') {
        scan.inQuotes = !scan.inQuotes;
        if (!scan.inQuotes)
            scan.valueQuoted = true;
        scan.unquotedSlashLast = false;
        // Text keeps its quotes; tags drop them.
        if (scan.state == ScanState::BetweenElements || scan.state == ScanState::Text)
            return KeepChar(scan, element, c, quoted);
        return Step::More;
    }
    // Between quotes '<', '>', '/' and whitespace are plain data.
    if (quoted)
        return KeepChar(scan, element, c, quoted);

    switch (c) {
        case u'<':
            if (scan.state == ScanState::Text) {
                // The '<' belongs to the next element, so it is put back for the next read.
                mPushback.push_back(c);
                return Step::Complete;
            }
            if (scan.state == ScanState::BetweenElements) {
                scan.Enter(ScanState::TagName, element);
                return Step::More;
            }
            Fail(u"Unexpected '<'");
            return Step::Failed;
        case u'>':
            if (scan.InStartTag())
                return CompleteStartTag(scan, element);
            if (scan.state == ScanState::EndTag)
                return CompleteEndTag(element);
            Fail(u"Unexpected '>'");
            return Step::Failed;
        default:
            break;
    }
    // While the value is empty no name has begun, so the slash marks an end tag. A later slash is
    // kept, and CompleteStartTag decides what it means.
    if (c == u'/' && scan.InStartTag() && element.value.empty()) {
        scan.Enter(ScanState::EndTag, element);
        return Step::More;
    }
    if (c == u'?' && scan.InStartTag() && element.value.empty()) {
        scan.Enter(ScanState::Instruction, element);
        return Step::More;
    }
    if (IsWhitespace(c)) {
        // Whitespace before the first kept character leaves no trace, so values have no leading
        // space.
        if (!element.value.empty())
            scan.pendingSpace = true;
        if (scan.InStartTag() && element.value == u"!--")
            scan.Enter(ScanState::Comment, element);
        return Step::More;
    }
    // Whitespace has already returned, so what is caught here are the remaining control
    // characters.
    if (c < 0x21) {
        Fail(u"Illegal Character");
        return Step::Failed;
    }
    return KeepChar(scan, element, c, quoted);
}

XMLParser::Step XMLParser::KeepChar(ElementScan& scan, XmlParsedElement& element, char16_t c, bool quoted) {
    if (scan.state == ScanState::BetweenElements)
        scan.Enter(ScanState::Text, element);
    if (scan.InStartTag())
        return KeepTagChar(scan, element, c, quoted);
    // Text and end tags: a run of whitespace becomes one space.
    if (scan.pendingSpace) {
        // The space is written only when another character follows, so trailing whitespace is
        // dropped: " a  b " gives "a b".
        if (!Append(element.value, u' '))
            return Step::Failed;
        scan.pendingSpace = false;
    }
    return Append(element.value, c) ? Step::More : Step::Failed;
}

namespace {

bool IsNameByte(std::uint8_t b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b == '-' ||
           b == '.' || b == ':';
}

} // namespace

// Inside a tag most characters only lengthen the token being read: a quoted value's
// characters up to its closing quote, a name's letters and digits. A run of such ASCII bytes
// is appended straight from the read buffer, as KeepTagChar would one at a time; whatever
// ends the run (and any multi-byte character) goes the one-at-a-time way.
void XMLParser::TakeTagRun(ElementScan& scan, XmlParsedElement& element) {
    // A pending space may end the token, which KeepTagChar must handle first. Pushed-back
    // characters come before the buffer, and the UTF-16 readers do not take one byte per
    // character.
    if (scan.pendingSpace || !mPushback.empty() || mBufferAt == mBufferEnd ||
        (mReadChar != &XMLParser::ReadCharAscii && mReadChar != &XMLParser::ReadCharUtf8))
        return;
    const bool quoted = scan.inQuotes;
    if (quoted && scan.state != ScanState::AttributeValue)
        return;
    std::u16string& token = scan.state == ScanState::TagName          ? element.value
                            : scan.state == ScanState::AttributeValue ? scan.value
                                                                      : scan.name;
    // The run stays within both limits; at a limit it is empty, and the single-character path
    // reports the error. The inner min calls keep the unsigned subtractions from wrapping.
    const std::size_t budget = std::min(kMaxElementLength - std::min(scan.length, kMaxElementLength),
                                        kMaxTokenLength - std::min(token.size(), kMaxTokenLength));
    const std::uint8_t* const bytes = mBuffer.get();
    const std::size_t start = mBufferAt;
    const std::size_t end = start + std::min(budget, mBufferEnd - start);
    std::size_t at = start;
    if (quoted) {
        // A newline ends the run because ReadNextElement counts lines. Bytes from 0x80 up may
        // belong to a multi-byte character.
        while (at < end && bytes[at] < 0x80 && bytes[at] != '"' && bytes[at] != '\n')
            ++at;
    } else {
        while (at < end && IsNameByte(bytes[at]))
            ++at;
    }
    if (at == start)
        return;
    token.append(bytes + start, bytes + at);
    // Does for the whole run what ScanChar and KeepTagChar do for each character.
    scan.length += at - start;
    scan.unquotedSlashLast = false;
    mBufferAt = at;
}

// In <a b = "c" d>, the space after a ends the tag name, the spaces around '=' end nothing, and d
// stores b="c" because its quotes were closed. The valueQuoted test lets an empty value, as in
// b="" d, end the same way.
XMLParser::Step XMLParser::KeepTagChar(ElementScan& scan, XmlParsedElement& element, char16_t c, bool quoted) {
    const bool equals = c == u'=' && !quoted;
    if (scan.pendingSpace) {
        // Whitespace ends the tag name, or an attribute unless it stands around its '='.
        if (scan.state == ScanState::TagName) {
            scan.state = ScanState::AttributeName;
        } else if ((scan.state == ScanState::AttributeName && !equals) ||
                   (scan.state == ScanState::AttributeValue && (!scan.value.empty() || scan.valueQuoted))) {
            StoreAttribute(scan, element);
            scan.state = ScanState::AttributeName;
        }
        scan.pendingSpace = false;
    }
    scan.unquotedSlashLast = c == u'/' && !quoted;
    if (scan.state == ScanState::TagName)
        return Append(element.value, c) ? Step::More : Step::Failed;
    if (equals) {
        scan.state = ScanState::AttributeValue;
        // The quotes of an earlier attribute must not make this value look finished.
        scan.valueQuoted = false;
        return Step::More;
    }
    std::u16string& token = scan.state == ScanState::AttributeValue ? scan.value : scan.name;
    return Append(token, c) ? Step::More : Step::Failed;
}

// The closing slash can stand alone as a name in <a />, end the value in <a b="c"/> or end the tag
// name in <a/>. The last two are cut off. In <a b="c/"> the slash was quoted, so unquotedSlashLast
// is false and it stays in the value.
XMLParser::Step XMLParser::CompleteStartTag(ElementScan& scan, XmlParsedElement& element) {
    bool selfClosing = false;
    bool stored = false;
    if (scan.name == u"/") {
        selfClosing = scan.unquotedSlashLast;
    } else if (!scan.name.empty()) {
        DecodeEntitiesInPlace(scan.value);
        if (scan.unquotedSlashLast && EndsWith(scan.value, u'/')) {
            selfClosing = true;
            scan.value.pop_back();
        }
        DecodeEntitiesInPlace(scan.name);
        AddAttribute(element, std::move(scan.name), std::move(scan.value));
        scan.name.clear();
        scan.value.clear();
        stored = true;
    }
    if (!stored && !selfClosing && scan.unquotedSlashLast && EndsWith(element.value, u'/')) {
        selfClosing = true;
        element.value.pop_back();
    }
    // Checked before anything is added, so the path stays within the limit; the 1 is for the
    // separator.
    if (mSectionPath.size() + 1 + element.value.size() > kMaxSectionLength) {
        Fail(u"Nesting Too Deep");
        return Step::Failed;
    }
    if (selfClosing) {
        // "</name>" is read next, so the following read returns the matching end tag.
        mPushback.push_back(u'>');
        // Pushed backwards because NextChar takes from the end: for b the characters go in as > b
        // / < and come out as </b>.
        for (auto it = element.value.rbegin(); it != element.value.rend(); ++it)
            mPushback.push_back(*it);
        mPushback.push_back(u'/');
        mPushback.push_back(u'<');
        // The lone "/" has served its purpose; left here, ReadNextElement would store it as an
        // attribute.
        scan.name.clear();
    }
    // Self-closing elements enter the path as well, since the pushed-back end tag will look for
    // its name there.
    if (!mSectionPath.empty())
        mSectionPath.push_back(u'/');
    mSectionPath += element.value;
    return Step::Complete;
}

// The last name in the path must equal the tag's name. With "a/b", </b> leaves "a" and </a> is
// refused; with an empty path nothing is open to close.
XMLParser::Step XMLParser::CompleteEndTag(XmlParsedElement& element) {
    const std::size_t slash = mSectionPath.rfind(u'/');
    if (slash == std::u16string::npos && mSectionPath.empty()) {
        Fail(u"Unexpected End");
        return Step::Failed;
    }
    const std::u16string open = slash == std::u16string::npos ? mSectionPath : mSectionPath.substr(slash + 1);
    if (open != element.value) {
        Fail(u"End '" + element.value + u"' Doesn't Match Start '" + open + u"'");
        return Step::Failed;
    }
    const std::size_t cut = slash == std::u16string::npos ? 0 : slash;
    mSectionPath.resize(cut);
    // What follows the cut may be replaced by other names, so GiveSection may reuse only the part
    // before it.
    mSectionKept = std::min(mSectionKept, cut);
    return Step::Complete;
}

void XMLParser::StoreAttribute(ElementScan& scan, XmlParsedElement& element) {
    DecodeEntitiesInPlace(scan.name);
    DecodeEntitiesInPlace(scan.value);
    AddAttribute(element, std::move(scan.name), std::move(scan.value));
    // A moved-from string has unspecified contents, and a name left non-empty would be stored
    // again.
    scan.name.clear();
    scan.value.clear();
}

bool XMLParser::Append(std::u16string& token, char16_t c) {
    // Tested before the character is added, so a token can reach kMaxTokenLength but not pass it.
    if (token.size() >= kMaxTokenLength) {
        Fail(u"Token Too Long");
        return false;
    }
    token.push_back(c);
    return true;
}

} // namespace Orvel
