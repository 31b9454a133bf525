// The XML pull parser; the first byte picks a forced encoding (or detection).
#include "engine/files/XMLParser.h"
#include "fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Orvel::Fuzz::InputFile input("fuzz.xml");
    if (size == 0 || !input.Write(data + 1, size - 1))
        return 0;
    Orvel::XMLParser parser;
    const int encoding = data[0] % 6;
    if (encoding < 5)
        parser.SetEncoding(encoding);
    if (!parser.OpenFile(input.Path()))
        return 0;
    Orvel::XmlParsedElement element;
    while (parser.ReadNextElement(element)) {
    }
    return 0;
}
