#pragma once

#include <string>
#include <string_view>

namespace Orvel {

// Byte-wise case conversion by the C runtime's rules.
std::string UpperCaseCopy(std::string_view text);
std::string LowerCaseCopy(std::string_view text);
std::u16string UpperCaseCopyWide(std::u16string_view text);

// Each byte becomes the 16-bit character of the same value; no code page is involved.
std::u16string WidenBytes(std::string_view text);
std::u16string WidenString(std::string_view text);
// UTF-8 of the 16-bit text; empty when a unit cannot be converted (a lone surrogate).
std::string WideToNarrow(std::u16string_view text);
std::string NarrowString(std::u16string_view text);
std::u16string CopyWideString(std::u16string_view text);

// The text between the first and the last byte that is not white space.
std::string TrimWhitespace(std::string_view text);

// Index of the first match ignoring letter case, -1 when none. An empty pattern matches
// at 0 in a non-empty text; an empty text matches nothing.
int FindIgnoringCase(std::string_view text, std::string_view pattern);

// 1234567 gives "1,234,567"; a negative value keeps its sign.
std::u16string GroupDigitsWithCommas(int value);

// Replaces &lt; &amp; &gt; &quot; &apos; &nbsp; (a blank) and &cr; (a line feed);
// anything else, including an unknown name, is copied as it stands.
std::u16string DecodeXmlEntities(std::u16string_view text);

} // namespace Orvel
