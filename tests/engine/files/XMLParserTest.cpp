/*
 * Drives XMLParser through real files: a test writes bytes into the resource folder or a pak,
 * opens them by name and pulls elements one at a time until ReadNextElement returns false. That
 * false stands for a clean end as well as an error, so the tests go on to ask HasFailed, and where
 * it matters the error text and line number. The fixture's Parse wraps this loop and flattens
 * elements through Describe, so that tables can compare plain strings. Tests that need to look at
 * single records, swap them between parsers or stop at a certain element call the parser directly.
 * An encoding, where one is forced, is set before the file is opened.
 */
#include "ResourceFixture.h"

#include "engine/files/XMLParser.h"

namespace Orvel::Test {
namespace {

// One element as a compact line: "S a {x=1}", "E a", "T text", "I xml| version", "C text".
std::string Describe(const XmlParsedElement& e) {
    // Characters from 0x80 up become '?', one for each UTF-16 unit. The strings therefore show how
    // many such characters were read but not which ones; tests that care about the exact character
    // compare the u16string instead.
    const auto narrow = [](const std::u16string& s) {
        std::string out;
        for (const char16_t c : s)
            out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    };
    std::string out;
    switch (e.type) {
        case XmlElementType::None:
            out = "N";
            break;
        case XmlElementType::Start:
            out = "S";
            break;
        case XmlElementType::End:
            out = "E";
            break;
        case XmlElementType::Text:
            out = "T";
            break;
        case XmlElementType::Instruction:
            out = "I";
            break;
        case XmlElementType::Comment:
            out = "C";
            break;
    }
    out += " " + narrow(e.value);
    if (e.type == XmlElementType::Instruction)
        out += "|" + narrow(e.instructionText);
    // Pairs appear in the container's own iteration order and each ends with ';', so an expected
    // string must list them in that order: x=1 gives "S a {x=1;}". A name without a value prints
    // as "z=;".
    if (!e.attributes.empty()) {
        out += " {";
        for (const auto& [name, value] : e.attributes)
            out += narrow(name) + "=" + narrow(value) + ";";
        out += "}";
    }
    return out;
}

// Outcome of reading one file to its end. The elements and sections vectors run in parallel:
// sections[i] is the section that came with elements[i].
struct ParseResult {
    std::vector<std::string> elements;
    bool failed = false;
    std::u16string error;
    int line = 0;
    std::vector<std::u16string> sections;
};

class XMLParserTest : public ResourceFolder {
protected:
    // An encoding of -1 leaves the parser at its default, where it looks for a byte order mark; 0
    // and up are passed to SetEncoding, which has to happen before OpenFile.
    ParseResult Parse(std::span<const std::uint8_t> bytes, int encoding = -1) {
        WriteFile("test.xml", bytes);
        XMLParser parser;
        if (encoding >= 0)
            parser.SetEncoding(encoding);
        ParseResult result;
        // This is EXPECT and not ASSERT because the fatal form returns without a value and can't
        // be used in a function that returns a result.
        EXPECT_TRUE(parser.OpenFile("test.xml"));
        // One record serves the whole loop, so the parser must clear what the last element left in
        // it. The tables rely on this: after "S a {x=1;}" the End is expected as a bare "E a".
        XmlParsedElement element;
        while (parser.ReadNextElement(element)) {
            result.elements.push_back(Describe(element));
            result.sections.push_back(element.section);
        }
        // Asked only after the loop, since the false that ended it doesn't tell a clean end from
        // an error.
        result.failed = parser.HasFailed();
        result.error = parser.GetErrorText();
        result.line = parser.GetLineNumber();
        return result;
    }
    ParseResult Parse(std::string_view text, int encoding = -1) { return Parse(Bytes(text), encoding); }
};

TEST_F(XMLParserTest, ElementsAndAttributes) {
    // A slash closes the element after a value, as in x=1/>, but inside quotes it is data, and
    // stuck to a bare name it joins the name: <a b/> has an attribute "b/" and still needs </a>.
    // Only double quotes quote, so '1' keeps its marks. A repeated attribute keeps the last value.
    const struct {
        const char* xml;
        // Text has its ends trimmed and inner blanks and newlines folded to one space, while
        // double quotes in text shield the tags between them. &cr; gives a newline, &nbsp; a plain
        // space, and an unknown entity stays as written. A comment yields no element, but "<!--"
        // with no blank after it is read as a tag name. The DOCTYPE case ends with its tag still
        // open and doesn't count as failed.
        std::vector<std::string> elements;
    } cases[] = {
        {"", {}},
        {"  \n\t <!-- note -->  <?pi x?> ", {"I pi| x"}},
        {"<a/>", {"S a", "E a"}},
        {"<a x=\"1\"/>", {"S a {x=1;}", "E a"}},
        {"<a x=\"1\" />", {"S a {x=1;}", "E a"}},
        {"<a x=1/>", {"S a {x=1;}", "E a"}},
        {"<a x=\"dir/\"></a>", {"S a {x=dir/;}", "E a"}},
        {"<a x=\"dir/\"/>", {"S a {x=dir/;}", "E a"}},
        {"<a b/></a>", {"S a {b/=;}", "E a"}},
        {"<a x=\"1\" x=\"2\"></a>", {"S a {x=2;}", "E a"}},
        {"<a x = \"a b=c\" y=bare z></a>", {"S a {x=a b=c;y=bare;z=;}", "E a"}},
        {"<a x='1'></a>", {"S a {x='1';}", "E a"}},
        {"<a x=\"&lt;&amp;&gt;\">&quot;hi&apos;&cr;&nbsp;&foo;</a>", {"S a {x=<&>;}", "T \"hi'\n &foo;", "E a"}},
        {"<a>  some   text\n here  </a>", {"S a", "T some text here", "E a"}},
        {"<a>say \"a <b> c\" ok</a>", {"S a", "T say \"a <b> c\" ok", "E a"}},
        {"< a >x</ a >", {"S a", "T x", "E a"}},
        {"<!--note--></!--note-->", {"S !--note--", "E !--note--"}},
        {"<!DOCTYPE x>", {"S !DOCTYPE {x=;}"}},
        {"<?xml version=\"1.0\"?><r/>", {"I xml| version=\"1.0\"", "S r", "E r"}},
        {"<a><b>t</b><c/></a>", {"S a", "S b", "T t", "E b", "S c", "E c", "E a"}},
    };
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.xml);
        EXPECT_EQ(r.elements, c.elements) << c.xml;
        EXPECT_FALSE(r.failed) << c.xml;
    }
}

// A file many times the parser's read block: names and quoted values of every length fall
// across the block ends, with newlines, entities and multi-byte characters inside the values.
TEST_F(XMLParserTest, LongFilesReadTheSameAcrossTheirBlocks) {
    std::string xml = "<root>\n";
    std::vector<std::string> expected{"S root"};
    // Two because the newline after <root> is already counted. Each of the 3000 items adds one,
    // and every fifth item one more for the newline in its value, so the end is at 2 + 3000 + 600
    // = 3602.
    int lines = 2; // the line count starts at 1
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "attr" + std::string(static_cast<std::size_t>(i % 13), 'n');
        std::string value(static_cast<std::size_t>(i % 29), static_cast<char>('a' + i % 26));
        std::string written = value;
        std::string shown = value;
        if (i % 7 == 0) {
            written += "&amp;x";
            shown += "&x";
        }
        if (i % 11 == 0) {
            written += "\xC3\xA9"; // bytes above 127, read one at a time (two characters without a mark)
            shown += "??";
        }
        // Unlike text, a quoted value keeps its newline as it is, and the newline still counts as
        // a line.
        if (i % 5 == 0) {
            written += "\nline";
            shown += "\nline";
            ++lines;
        }
        xml += "<item" + std::to_string(i) + " " + name + "=\"" + written + "\" k=v" + std::to_string(i) + "/>\n";
        ++lines;
        expected.push_back("S item" + std::to_string(i) + " {" + name + "=" + shown + ";k=v" + std::to_string(i) +
                           ";}");
        expected.push_back("E item" + std::to_string(i));
    }
    xml += "</root>";
    expected.push_back("E root");
    // Guards the point of the test: if the generated file shrank, it might no longer span many
    // read blocks.
    ASSERT_GT(xml.size(), 100000u);
    const ParseResult r = Parse(xml);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.elements, expected);
    EXPECT_EQ(r.line, lines);
}

TEST_F(XMLParserTest, SectionIsThePathOfOpenTagsWhenTheReadBegan) {
    // The six reads are <a>, <b>, <c>, the End made by "/>", </b> and </a>. A Start doesn't
    // include its own name, so <a> has an empty section, but an End does, because its tag is still
    // open when the read begins: c closes with "a/b/c".
    const ParseResult r = Parse("<a><b><c/></b></a>");
    EXPECT_EQ(r.sections, (std::vector<std::u16string>{u"", u"a", u"a/b", u"a/b/c", u"a/b", u"a"}));
}

TEST_F(XMLParserTest, ErrorsCarryTheirTextAndLine) {
    const struct {
        const char* xml;
        const char16_t* error;
        int line;
        std::size_t elementsBefore;
    } cases[] = {
        {"<a>\n</a>\ntail", u"Unexpected End of File", 3, 2},
        {"<a>\n</b>", u"End 'b' Doesn't Match Start 'a'", 2, 1},
        {"</a>", u"Unexpected End", 1, 0},
        {"<a\n<b>", u"Unexpected '<'", 2, 0},
        {"<r>\n\n x > y</r>", u"Unexpected '>'", 3, 1},
        {">", u"Unexpected '>'", 1, 0},
        {"<a>\x01</a>", u"Illegal Character", 1, 1},
        {"<a x=\"1\n2\n\">\n<", u"Unexpected End of File", 4, 1},
        {"<a><!-- one\ntwo", u"Unexpected End of File", 2, 1},
        {"<a>\xC3", u"Illegal Character", 1, 1},
        {"<a>x\xC3", u"Unexpected End of File", 1, 1},
    };
    for (const auto& c : cases) {
        // UTF-8 has to be forced for the \xC3 cases, since without a mark that byte would be read
        // as an ordinary character. Cut short between tokens it is an Illegal Character; once text
        // has begun, as in "<a>x\xC3", the error is Unexpected End of File.
        const ParseResult r = Parse(Bytes(c.xml), 1);
        EXPECT_TRUE(r.failed) << c.xml;
        EXPECT_EQ(r.error, c.error) << c.xml;
        EXPECT_EQ(r.line, c.line) << c.xml;
        EXPECT_EQ(r.elements.size(), c.elementsBefore) << c.xml;
    }
}

// Hostile sizes stop at a bound with a parse error instead of growing without end.
TEST_F(XMLParserTest, BoundsFailWithAParseError) {
    const std::string longRun(XMLParser::kMaxTokenLength + 1, 'v');
    // Each value is one character under the token bound, so no single token can trip and only the
    // sum of the attributes passes the element bound.
    std::string manyAttributes = "<a";
    for (int i = 0; manyAttributes.size() <= XMLParser::kMaxElementLength; ++i)
        manyAttributes += " n" + std::to_string(i) + "=\"" + std::string(XMLParser::kMaxTokenLength - 1, 'v') + "\"";
    // A few long names rather than many short ones: roughly eight open tags are enough to carry
    // the section path past its bound.
    std::string deep;
    while (deep.size() <= XMLParser::kMaxSectionLength)
        deep += "<" + std::string(XMLParser::kMaxSectionLength / 8, 'n') + ">";
    const struct {
        const char* name;
        std::string xml;
        const char16_t* error;
    } cases[] = {
        {"unclosed quoted value", "<a x=\"" + longRun, u"Token Too Long"},
        {"tag name", "<" + longRun, u"Token Too Long"},
        {"text", "<a>" + longRun + "</a>", u"Token Too Long"},
        {"comment", "<!-- " + longRun, u"Token Too Long"},
        {"instruction", "<?pi " + longRun, u"Token Too Long"},
        {"attributes", manyAttributes + ">", u"Element Too Long"},
        {"nesting", deep, u"Nesting Too Deep"},
    };
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.xml, 1);
        EXPECT_TRUE(r.failed) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }

    // The other side of the limit: a value and a text of exactly kMaxTokenLength must still be
    // read whole, which the cases above, one character longer, can't show.
    const std::string atBound(XMLParser::kMaxTokenLength, 'v');
    WriteFile("bound.xml", "<a x=\"" + atBound + "\">" + atBound + "</a>");
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("bound.xml"));
    XmlParsedElement e;
    ASSERT_TRUE(parser.ReadNextElement(e));
    EXPECT_EQ(e.attributes[u"x"].size(), XMLParser::kMaxTokenLength);
    ASSERT_TRUE(parser.ReadNextElement(e));
    EXPECT_EQ(e.value.size(), XMLParser::kMaxTokenLength);
    ASSERT_TRUE(parser.ReadNextElement(e));
    EXPECT_FALSE(parser.ReadNextElement(e));
    EXPECT_FALSE(parser.HasFailed());
}

// Each level costs its own name only: a file nested this deep reads in a moment.
TEST_F(XMLParserTest, DeepNestingKeepsEverySection) {
    // Copying the whole path into each record would move about 200000 squared, or 40 billion,
    // characters on the way down alone. The depth must also keep the path within
    // kMaxSectionLength, or the parse stops with Nesting Too Deep.
    constexpr std::size_t kDepth = 200000;
    std::string xml;
    for (std::size_t i = 0; i < kDepth; ++i)
        xml += "<a>";
    for (std::size_t i = 0; i < kDepth; ++i)
        xml += "</a>";
    WriteFile("deep.xml", xml);
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("deep.xml"));
    XmlParsedElement e;
    // A path of depth one-letter names has depth - 1 slashes between them: depth 3 is "a/a/a", 5
    // characters. Depth 0 is handled apart because the unsigned 2 * 0 - 1 would wrap around.
    const auto pathLength = [](std::size_t depth) { return depth == 0 ? 0 : 2 * depth - 1; };
    for (std::size_t depth = 0; depth < kDepth; ++depth) {
        ASSERT_TRUE(parser.ReadNextElement(e));
        ASSERT_EQ(e.type, XmlElementType::Start);
        ASSERT_EQ(e.section.Text().size(), pathLength(depth));
    }
    // Scans the content once, on the longest Start path; doing so at each level would make the
    // test itself quadratic.
    EXPECT_EQ(e.section.Text().find_first_not_of(u"a/"), std::u16string::npos);
    // Counts from kDepth down to 1, not from kDepth - 1, because an End still has its own tag on
    // the path.
    for (std::size_t depth = kDepth; depth > 0; --depth) {
        ASSERT_TRUE(parser.ReadNextElement(e));
        ASSERT_EQ(e.type, XmlElementType::End);
        ASSERT_EQ(e.section.Text().size(), pathLength(depth));
    }
    EXPECT_FALSE(parser.ReadNextElement(e));
    EXPECT_FALSE(parser.HasFailed());
}

// The section is right whichever record the caller passes: a fresh one, a copy, or one
// another parser filled.
TEST_F(XMLParserTest, SectionIsRightInAnyRecord) {
    WriteFile("a.xml", "<a><b><c/></b></a>");
    XMLParser parser;
    XMLParser other;
    ASSERT_TRUE(parser.OpenFile("a.xml"));
    ASSERT_TRUE(other.OpenFile("a.xml"));
    XmlParsedElement first;
    XmlParsedElement second;
    ASSERT_TRUE(parser.ReadNextElement(first)); // <a>
    ASSERT_TRUE(parser.ReadNextElement(first)); // <b>
    EXPECT_EQ(first.section, u"a");
    ASSERT_TRUE(parser.ReadNextElement(second)); // <c>
    EXPECT_EQ(second.section, u"a/b");
    // This record last held the section of <b> and missed the read of <c>, so the parser can't get
    // "a/b/c" by adjusting what the record already contains.
    ASSERT_TRUE(parser.ReadNextElement(first)); // </c>
    EXPECT_EQ(first.section, u"a/b/c");
    XmlParsedElement copy = first;
    // The copy arrives holding "a/b/c" from the first parser. The other parser is at its first
    // element and must replace that with its own empty path; the next read hands the record back
    // the other way.
    ASSERT_TRUE(other.ReadNextElement(copy)); // the other parser's <a>
    EXPECT_EQ(copy.section, u"");
    ASSERT_TRUE(parser.ReadNextElement(copy)); // </b>
    EXPECT_EQ(copy.section, u"a/b");
    ASSERT_TRUE(parser.ReadNextElement(first)); // </a>
    EXPECT_EQ(first.section, u"a");
}

TEST_F(XMLParserTest, OpenFailureReportsThePath) {
    XMLParser parser;
    EXPECT_FALSE(parser.OpenFile("missing/file.xml"));
    EXPECT_EQ(parser.GetErrorText(), u"Unable to open file missing/file.xml");
    // Zero, where an opened file starts counting at 1. HasFailed is already true although nothing
    // has been read.
    EXPECT_EQ(parser.GetLineNumber(), 0);
    EXPECT_TRUE(parser.HasFailed());
}

// Writes each 16-bit unit as two bytes in the chosen order: 'a' becomes 61 00, or 00 61 when
// bigEndian. Units are not checked, so a lone surrogate passes through, which the broken pair test
// needs. The mark goes through the same path and so gets the file's byte order.
std::vector<std::uint8_t> Utf16(std::u16string_view text, bool bigEndian, bool mark) {
    std::vector<std::uint8_t> out;
    const auto put = [&](char16_t c) {
        const auto hi = static_cast<std::uint8_t>(c >> 8);
        const auto lo = static_cast<std::uint8_t>(c & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    };
    if (mark)
        put(0xFEFF);
    for (const char16_t c : text)
        put(c);
    return out;
}

TEST_F(XMLParserTest, EncodingsAreDetectedOrForced) {
    const std::u16string text = u"<a n=\"\u00E9\u4E2D\U0001F600\">\u00E9</a>";
    const std::string utf8 = "<a n=\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\">\xC3\xA9</a>";
    // As the cases show, 1 forces UTF-8, 3 little-endian and 4 big-endian UTF-16. With 2 the mark
    // decides the order, and without a mark the bytes are taken as little-endian. The marked files
    // with -1 must be recognised by their mark alone.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int encoding;
    } cases[] = {
        {"utf-8 with mark", Bytes("\xEF\xBB\xBF" + utf8), -1}, {"utf-8 forced", Bytes(utf8), 1},
        {"utf-16 le with mark", Utf16(text, false, true), -1}, {"utf-16 be with mark", Utf16(text, true, true), -1},
        {"utf-16 le forced", Utf16(text, false, false), 3},    {"utf-16 be forced", Utf16(text, true, false), 4},
        {"utf-16 without mark", Utf16(text, false, false), 2}, {"utf-16 be mark forced", Utf16(text, true, true), 2},
    };
    for (const auto& c : cases) {
        WriteFile("enc.xml", c.bytes);
        XMLParser parser;
        if (c.encoding >= 0)
            parser.SetEncoding(c.encoding);
        ASSERT_TRUE(parser.OpenFile("enc.xml")) << c.name;
        XmlParsedElement e;
        ASSERT_TRUE(parser.ReadNextElement(e)) << c.name;
        EXPECT_EQ(e.type, XmlElementType::Start) << c.name;
        EXPECT_EQ(e.value, u"a") << c.name;
        // An astral character keeps the low 16 bits of its code point.
        EXPECT_EQ(e.attributes[u"n"], (std::u16string{u'\u00E9', u'\u4E2D', static_cast<char16_t>(0xF600)})) << c.name;
        ASSERT_TRUE(parser.ReadNextElement(e)) << c.name;
        EXPECT_EQ(e.value, u"\u00E9") << c.name;
        ASSERT_TRUE(parser.ReadNextElement(e)) << c.name;
        EXPECT_EQ(e.type, XmlElementType::End) << c.name;
        EXPECT_FALSE(parser.ReadNextElement(e)) << c.name;
        EXPECT_FALSE(parser.HasFailed()) << c.name;
    }
}

TEST_F(XMLParserTest, SingleByteFilesKeepEveryByteAsACharacter) {
    WriteFile("latin.xml", Bytes("<a>\xC3\xA9\xFF</a>"));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("latin.xml"));
    XmlParsedElement e;
    ASSERT_TRUE(parser.ReadNextElement(e));
    ASSERT_TRUE(parser.ReadNextElement(e));
    // With no mark and no forced encoding, C3 A9 stays two characters and is not joined into one
    // as UTF-8 would do.
    EXPECT_EQ(e.value, (std::u16string{0xC3, 0xA9, 0xFF}));

    XMLParser forced;
    // Encoding 0 turns detection off, so the three mark bytes are not dropped but come out as text
    // ahead of the first tag.
    forced.SetEncoding(0);
    WriteFile("marked.xml", Bytes("\xEF\xBB\xBF<a/>"));
    ASSERT_TRUE(forced.OpenFile("marked.xml"));
    ASSERT_TRUE(forced.ReadNextElement(e));
    EXPECT_EQ(e.type, XmlElementType::Text);
    EXPECT_EQ(e.value, (std::u16string{0xEF, 0xBB, 0xBF}));
}

TEST_F(XMLParserTest, ForcedUtf8DropsTheFirstByteOrderMarkAnywhere) {
    const ParseResult r = Parse(Bytes("<a>x\xEF\xBB\xBFy\xEF\xBB\xBFz</a>"), 1);
    ASSERT_EQ(r.elements.size(), 3u);
    // The first mark vanishes even in the middle of text, while the second stays as an ordinary
    // character, which Describe prints as '?'.
    EXPECT_EQ(r.elements[1], "T xy?z");
}

TEST_F(XMLParserTest, IllegalUtf8Sequences) {
    const char* cases[] = {
        "\x80",                     // continuation byte first
        "\xFC\x80\x80\x80\x80\x80", // six-byte lead
        "\xC0\xAF",                 // overlong two bytes
        "\xE0\x80\xAF",             // overlong three bytes
        "\xF0\x80\x80\xAF",         // overlong four bytes
        "\xF8\x80\x80\x80\xAF",     // overlong five bytes
        "\xED\xA0\x80",             // surrogate
        "\xEF\xBF\xBE",             // U+FFFE
        "\xC3\x41",                 // missing continuation
    };
    for (const char* bad : cases) {
        // The x matters: it makes the parser meet the bad bytes inside a text token, where the
        // error reads as an end of file. The second parse puts the same bytes between tokens,
        // where they are named as illegal.
        const ParseResult r = Parse(Bytes(std::string("<a>x") + bad + "</a>"), 1);
        EXPECT_TRUE(r.failed) << bad;
        EXPECT_EQ(r.error, u"Unexpected End of File") << bad;
        const ParseResult between = Parse(Bytes(std::string("<a/>") + bad), 1);
        EXPECT_EQ(between.error, u"Illegal Character") << bad;
    }
}

TEST_F(XMLParserTest, BrokenSurrogatePairEndsTheInput) {
    const std::vector<std::uint8_t> bytes = Utf16(std::u16string(u"<a/>") + char16_t(0xD800) + u"x", false, true);
    const ParseResult r = Parse(bytes);
    EXPECT_EQ(r.elements, (std::vector<std::string>{"S a", "E a"}));
    EXPECT_FALSE(r.failed);
}

TEST_F(XMLParserTest, ReadsFromTheArchive) {
    PakBuilder builder;
    const auto bytes = Bytes("<r>\r\n <i id=\"1\"/>\r\n</r>");
    ASSERT_TRUE(builder.AddFile("data/data.xml", bytes));
    ASSERT_TRUE(AddPak(builder));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("data/data.xml"));
    EXPECT_EQ(parser.GetFileName(), "data/data.xml");
    XmlParsedElement e;
    std::vector<std::string> got;
    while (parser.ReadNextElement(e))
        got.push_back(Describe(e));
    EXPECT_EQ(got, (std::vector<std::string>{"S r", "S i {id=1;}", "E i", "E r"}));
    // Each "\r\n" counts as one line, so two of them take the count from 1 to 3. The blanks around
    // <i> produce no Text elements either.
    EXPECT_EQ(parser.GetLineNumber(), 3);
}

} // namespace
} // namespace Orvel::Test
