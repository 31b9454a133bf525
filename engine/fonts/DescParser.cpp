/*
 * Reads a descriptor of 16-bit text and runs it command by command. LoadDescriptorBytes cuts the
 * text into commands with quotes and backslashes intact, ProcessCommandText has ParseToList build
 * a tree of singles and lists from each, and HandleCommand receives the tree. The DataTo methods
 * turn arguments into texts, lists or numbers, looking names up in mDefines. The first failure
 * ends the load with false. List depth and the number of elements copied during one load are both
 * bounded, so nested or repeated defines cannot grow without limit.
 */
#include "engine/fonts/DescParser.h"

#include "engine/common/NumberParsing.h"
#include "engine/common/StringHelpers.h"
#include "engine/files/PakInterface.h"

#include <algorithm>

namespace Orvel {

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

bool IsSeparator(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u',';
}

bool IsQuote(char16_t ch) {
    return ch == u'\'' || ch == u'"';
}

// How many elements a tree holds and how many lists deep it goes (0 for a single).
struct Extent {
    std::size_t elements = 1;
    std::size_t depth = 0;
};

// A list counts itself as well as its contents: (a (b c)) has 5 elements and depth 2.
Extent Measure(const DataElement& element) {
    Extent extent;
    if (!element.mIsList)
        return extent;
    extent.depth = 1;
    for (const auto& item : static_cast<const ListDataElement&>(element).mElements) {
        const Extent inner = Measure(*item);
        extent.elements += inner.elements;
        extent.depth = std::max(extent.depth, inner.depth + 1);
    }
    return extent;
}

constexpr const char* kTooDeep = "List Nested Too Deep";
constexpr const char* kTooLarge = "Expansion Too Large";
constexpr const char* kFileTooLarge = "File Too Large";

// Reads the file's 16-bit little-endian characters one at a time; an odd last byte is ignored.
class CharSource {
public:
    explicit CharSource(std::span<const std::uint8_t> bytes) : mBytes(bytes) {}

    // False at the end of the file.
    bool Next(char16_t& ch) {
        if (mHasPushed) {
            ch = mPushed;
            mHasPushed = false;
            return true;
        }
        if (mPos + 2 > mBytes.size())
            return false;
        ch = static_cast<char16_t>(mBytes[mPos] | (mBytes[mPos + 1] << 8));
        mPos += 2;
        return true;
    }
    // There is one slot, so a second push before the next read would overwrite the first. AtEnd
    // takes the slot into account, which keeps a pushed last character from being lost.
    void PushBack(char16_t ch) {
        mPushed = ch;
        mHasPushed = true;
    }
    bool AtEnd() const { return !mHasPushed && mPos + 2 > mBytes.size(); }

private:
    std::span<const std::uint8_t> mBytes;
    size_t mPos = 0;
    char16_t mPushed = 0;
    bool mHasPushed = false;
};

} // namespace

DescParser::~DescParser() {
    ReleaseDefines();
}

// Answers false so that a caller can record the text and fail in one return statement.
bool DescParser::ReportError(const std::string& text) {
    mErrorText = text;
    return false;
}

// Names match in any case, which requires the keys of mDefines to be upper case. A released define
// keeps its name but answers null, like an unknown one.
DataElement* DescParser::FindDefine(const std::u16string& name) {
    const auto it = mDefines.find(UpperCase(name));
    return it == mDefines.end() ? nullptr : it->second.get();
}

bool DescParser::LoadDescriptorFile(const std::string& path) {
    mCommandLineNumber = 0;
    mErrorText.clear();
    std::vector<std::uint8_t> bytes;
    if (!ReadDescriptor(path, bytes))
        return false;
    return LoadDescriptorBytes(bytes);
}

bool DescParser::ReadDescriptor(const std::string& path, std::vector<std::uint8_t>& bytes) {
    switch (ReadWholeFile(path, bytes)) {
        case FileRead::Read:
            return true;
        case FileRead::TooLarge:
            return ReportError(kFileTooLarge);
        // A file that cannot be opened fails without an error text, unlike one that is too large.
        case FileRead::NotOpened:
            break;
    }
    return false;
}

bool DescParser::LoadDescriptorBytes(std::span<const std::uint8_t> bytes) {
    mCommandLineNumber = 0;
    mErrorText.clear();
    // The budget for copied elements covers the whole load, so many small expansions add up.
    mExpandedElements = 0;
    std::int32_t lineCounter = 0;
    CharSource source(bytes);
    bool ok = true;

    // Each pass gathers one command. Without either option that ends a command, the whole text
    // becomes a single one.
    while (!source.AtEnd()) {
        bool atLineStart = true;
        bool inComment = false;
        bool inSingle = false;
        bool inDouble = false;
        bool escapePending = false;
        bool indented = false;

        char16_t ch = 0;
        while (source.Next(ch)) {
            // Dropped wherever they occur, so a line ending of \r\n counts as one line.
            if (ch == kByteOrderMark || ch == u'\r')
                continue;
            if (ch == u'\n')
                ++lineCounter;
            if (atLineStart) {
                if (ch == u' ' || ch == u'\t')
                    indented = true;
                if (ch == u' ' || ch == u'\t' || ch == u'\n')
                    continue;
                // An unindented line starts a new command and an indented one continues the last:
                // "Foo a", "  b", "Bar" gives "Foo a\nb\n" and then "Bar". The character pushed
                // back is never a newline, so no line is counted twice.
                if ((mOptions & kOptionUnindentedLineStarts) && !indented && !mCommandText.empty()) {
                    source.PushBack(ch);
                    break;
                }
                // A # opens a comment only as the first character of a line after blanks;
                // elsewhere it is ordinary text.
                if (ch == u'#')
                    inComment = true;
                atLineStart = false;
            } else if (ch == u'\n') {
                indented = false;
                atLineStart = true;
                if (inComment) {
                    inComment = false;
                    continue;
                }
            }
            if (inComment)
                continue;
            // The backslash is held for one character so that an escaped quote does not end the
            // string. It is then put back into the text, because ParseToList handles the escape
            // itself.
            if (ch == u'\\' && (inSingle || inDouble) && !escapePending) {
                escapePending = true;
                continue;
            }
            if (!escapePending) {
                if (ch == u'\'' && !inDouble)
                    inSingle = !inSingle;
                else if (ch == u'"' && !inSingle)
                    inDouble = !inDouble;
            }
            if ((mOptions & kOptionSemicolonEnds) && ch == u';' && !inSingle && !inDouble)
                break;
            if (escapePending) {
                mCommandText.push_back(u'\\');
                escapePending = false;
            }
            // Taken at the first character kept, so blank and comment lines before a command do
            // not count: after two blank lines the number is 3.
            if (mCommandText.empty())
                mCommandLineNumber = lineCounter + 1;
            mCommandText.push_back(ch);
        }

        // Also runs for a last command that ends with the file instead of a terminator. An empty
        // one, as between two semicolons, is skipped.
        if (!mCommandText.empty()) {
            if (!ProcessCommandText(mCommandText)) {
                ok = false;
                break;
            }
            mCommandText.clear();
        }
    }

    mCommandText.clear();
    // The line number holds only while a command is being gathered or processed; after the load it
    // is 0 even on failure, while mErrorText remains.
    mCommandLineNumber = 0;
    return ok;
}

bool DescParser::ProcessCommandText(const std::u16string& text) {
    ListDataElement command;
    if (!ParseToList(text, command, false, nullptr))
        return false;
    // Text made up only of separators is no error. Otherwise the first element must be a single,
    // since it names the command.
    if (command.mElements.empty())
        return true;
    if (command.mElements.front()->mIsList)
        return ReportError("Missing Command");
    return HandleCommand(command);
}

// Splits text into singles and nested lists. A nested call shares the caller's position through
// the pointer and returns just after its closing parenthesis. Quotes stay in the singles, as they
// later tell a literal string from the name of a define.
bool DescParser::ParseToList(const std::u16string& text, ListDataElement& list, bool insideList, size_t* position) {
    size_t localPosition = 0;
    size_t& pos = position ? *position : localPosition;
    bool inSingle = false;
    bool inDouble = false;
    bool escapePending = false;
    SingleDataElement* current = nullptr;

    auto take = [&](char16_t ch) {
        if (!current) {
            auto element = std::make_unique<SingleDataElement>();
            current = element.get();
            list.mElements.push_back(std::move(element));
        }
        current->mString.push_back(ch);
    };

    for (;;) {
        if (pos >= text.size()) {
            if (inSingle)
                return ReportError("Unterminated Single Quotes");
            if (inDouble)
                return ReportError("Unterminated Double Quotes");
            if (insideList)
                return ReportError("Unterminated List");
            return true;
        }
        const char16_t ch = text[pos++];
        // An escaped character joins the current single whatever it is, so a separator, quote or
        // parenthesis loses its meaning; the backslash itself is dropped.
        if (escapePending) {
            take(ch);
            escapePending = false;
            continue;
        }
        if (ch == u'\'' && !inDouble)
            inSingle = !inSingle;
        else if (ch == u'"' && !inSingle)
            inDouble = !inDouble;

        if (ch == u'\\') {
            escapePending = true;
        } else if (inSingle || inDouble) {
            take(ch);
        } else if (ch == u')') {
            if (insideList)
                return true;
            return ReportError("Unexpected List End");
        } else if (ch == u'(') {
            // A list must be set apart from the word before it: "a (b)" parses, "a(b)" does not.
            if (current)
                return ReportError("Unexpected List Start");
            if (mListDepth >= kMaxListDepth)
                return ReportError(kTooDeep);
            auto sub = std::make_unique<ListDataElement>();
            // The reference stays valid after the move, since only the owning pointer changes
            // hands.
            ListDataElement& subRef = *sub;
            list.mElements.push_back(std::move(sub));
            ++mListDepth;
            const bool parsed = ParseToList(text, subRef, true, &pos);
            // Lowered before the result is checked, so a failed parse does not leave the depth
            // raised for the next command.
            --mListDepth;
            if (!parsed)
                return false;
        } else if (!IsSeparator(ch)) {
            take(ch);
        } else {
            current = nullptr;
        }
    }
}

// Decides by the first character alone: a digit, sign or quote marks a literal, and any other word
// is taken as the name of a define. Whether a number is well formed is not tested here.
bool DescParser::IsImmediate(const std::u16string& token) {
    if (token.empty())
        return false;
    const char16_t ch = token.front();
    return (ch >= u'0' && ch <= u'9') || ch == u'-' || ch == u'+' || IsQuote(ch);
}

// Strips the quote marks but keeps the second of a doubled pair, so 'it''s' becomes it's. Only the
// kind of quote that opens the token is affected.
std::u16string DescParser::Unquote(const std::u16string& token) {
    if (token.empty() || !IsQuote(token.front()))
        return token;
    const char16_t quote = token.front();
    std::u16string out;
    out.reserve(token.size());
    for (size_t i = 0; i < token.size(); ++i) {
        if (token[i] != quote || (i > 0 && token[i - 1] == quote))
            out.push_back(token[i]);
    }
    return out;
}

// Writes nested lists back in descriptor form, such as (a, (b, c)), with singles as they are held,
// quotes included.
std::u16string DescParser::DataElementToString(const DataElement& element) {
    if (!element.mIsList)
        return static_cast<const SingleDataElement&>(element).mString;
    const auto& list = static_cast<const ListDataElement&>(element);
    std::u16string out = u"(";
    for (size_t i = 0; i < list.mElements.size(); ++i) {
        if (i > 0)
            out += u", ";
        out += DataElementToString(*list.mElements[i]);
    }
    out += u")";
    return out;
}

bool DescParser::ReportUndefined(const std::u16string& name) {
    return ReportError("Unable to Dereference \"" + Narrow(name) + "\"");
}

bool DescParser::ChargeCopy(const DataElement& element) {
    return Charge(Measure(element).elements);
}

bool DescParser::Charge(std::size_t elements) {
    // Compared by subtraction so that a large count cannot wrap around; the total never passes the
    // limit, because it grows only after this test.
    if (elements > kMaxExpandedElements - mExpandedElements)
        return ReportError(kTooLarge);
    mExpandedElements += elements;
    return true;
}

bool DescParser::Dereference(const ListDataElement& list, ListDataElement& out) {
    return DereferenceAt(list, out, 1);
}

// Copies a list with its names replaced by their defines and its strings unquoted. The out list
// must not be the source, as it is cleared first, and it may be partly filled on failure. The
// result should not go through again: a string 'Bold' is by then plain Bold and would be looked up
// as a name.
bool DescParser::DereferenceAt(const ListDataElement& list, ListDataElement& out, std::size_t depth) {
    out.mElements.clear();
    for (const auto& item : list.mElements) {
        if (item->mIsList) {
            // Here depth is the level of the list being filled, 1 for the outermost, so a sublist
            // would sit at depth + 1.
            if (depth >= kMaxListDepth)
                return ReportError(kTooDeep);
            if (!Charge(1))
                return false;
            auto sub = std::make_unique<ListDataElement>();
            if (!DereferenceAt(static_cast<const ListDataElement&>(*item), *sub, depth + 1))
                return false;
            out.mElements.push_back(std::move(sub));
            continue;
        }
        const auto& text = static_cast<const SingleDataElement&>(*item).mString;
        if (text.empty())
            continue;
        if (IsQuote(text.front()) || IsImmediate(text)) {
            if (!Charge(1))
                return false;
            out.mElements.push_back(IsQuote(text.front()) ? std::make_unique<SingleDataElement>(Unquote(text))
                                                          : item->Clone());
        } else {
            const DataElement* define = FindDefine(text);
            if (!define)
                return ReportUndefined(text);
            // A define can hold lists of its own: the copy must stay within the depth too.
            const Extent extent = Measure(*define);
            // A define that is a single adds no depth. One of depth 2 placed in a list at level 3
            // reaches level 5, which must not pass the limit. Both checks come before Clone, so
            // nothing oversized is built.
            if (depth + extent.depth > kMaxListDepth)
                return ReportError(kTooDeep);
            if (!Charge(extent.elements))
                return false;
            // The contents are copied as they stand; names inside the define are not looked up
            // again.
            out.mElements.push_back(define->Clone());
        }
    }
    return true;
}

bool DescParser::DataToString(const DataElement& element, std::u16string& out) {
    out.clear();
    if (element.mIsList)
        return false;
    const auto& text = static_cast<const SingleDataElement&>(element).mString;
    // A word without a define is used as literal text here, where DereferenceAt would report it. A
    // define holding a list fails without an error text.
    if (const DataElement* define = FindDefine(text)) {
        if (define->mIsList)
            return false;
        out = Unquote(static_cast<const SingleDataElement&>(*define).mString);
        return true;
    }
    out = Unquote(text);
    return true;
}

// Accepts a written list, which is dereferenced, or the name of a define holding a list, which is
// read as stored. The result must be flat: a nested list empties out and fails without an error
// text.
bool DescParser::DataToStringVector(const DataElement& element, std::vector<std::u16string>& out) {
    out.clear();
    ListDataElement resolved;
    const ListDataElement* source = &resolved;
    if (element.mIsList) {
        if (!Dereference(static_cast<const ListDataElement&>(element), resolved))
            return false;
    } else {
        const auto& name = static_cast<const SingleDataElement&>(element).mString;
        const DataElement* define = FindDefine(name);
        if (!define)
            return ReportUndefined(name);
        if (!define->mIsList)
            return false;
        if (!ChargeCopy(*define))
            return false;
        source = static_cast<const ListDataElement*>(define);
    }
    for (const auto& item : source->mElements) {
        if (item->mIsList) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElement&>(*item).mString);
    }
    return true;
}

bool DescParser::DataToList(const DataElement& element, ListDataElement& out) {
    if (element.mIsList)
        return Dereference(static_cast<const ListDataElement&>(element), out);
    const DataElement* define = FindDefine(static_cast<const SingleDataElement&>(element).mString);
    // An unknown name and a define that is no list fail without an error text; only an exhausted
    // budget sets one.
    if (!define || !define->mIsList || !ChargeCopy(*define))
        return false;
    out = static_cast<const ListDataElement&>(*define);
    return true;
}

bool DescParser::DataToIntVector(const DataElement& element, std::vector<std::int32_t>& out) {
    out.clear();
    std::vector<std::u16string> texts;
    if (!DataToStringVector(element, texts))
        return false;
    for (const auto& text : texts) {
        std::int32_t value = 0;
        // All or nothing: one text that does not parse discards the numbers already read.
        // DataToDoubleVector follows the same rule.
        if (!ParseInt(text, value)) {
            out.clear();
            return false;
        }
        out.push_back(value);
    }
    return true;
}

bool DescParser::DataToDoubleVector(const DataElement& element, std::vector<double>& out) {
    out.clear();
    std::vector<std::u16string> texts;
    if (!DataToStringVector(element, texts))
        return false;
    for (const auto& text : texts) {
        double value = 0.0;
        if (!ParseDouble(text, value)) {
            out.clear();
            return false;
        }
        out.push_back(value);
    }
    return true;
}

void DescParser::ReleaseDefines() {
    // Frees the values but keeps the entries, so lookups of these names answer null.
    for (auto& [name, element] : mDefines)
        element.reset();
}

std::u16string DescParser::UpperCase(const std::u16string& text) {
    return UpperCaseCopyWide(text);
}

bool DescParser::ParseInt(const std::u16string& text, std::int32_t& out) {
    return ParseIntegerWide(text, out);
}

bool DescParser::ParseDouble(const std::u16string& text, double& out) {
    return ParseDecimalWide(text, out);
}

std::string DescParser::Narrow(const std::u16string& text) {
    return WideToNarrow(text);
}

DescParser::FileRead DescParser::ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const PakFilePtr file(PakOpenFile(path, "rb"));
    if (!file)
        return FileRead::NotOpened;
    std::uint8_t chunk[4096];
    for (;;) {
        const size_t got = PakRead(chunk, 1, sizeof chunk, file.get());
        // Checked before the bytes are added, so the buffer never grows past the limit; a file of
        // exactly that size is accepted.
        if (bytes.size() + got > kMaxFileBytes) {
            bytes.clear();
            bytes.shrink_to_fit();
            return FileRead::TooLarge;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read marks the end. A file of 8192 bytes fills two chunks and needs a third
        // read, which gets nothing, to finish.
        if (got < sizeof chunk)
            return FileRead::Read;
    }
}

} // namespace Orvel
