// Resource readers against their reference libraries on the same bytes:
// PNG through the pak functions vs libpng from memory, XML vs expat, GIF vs giflib.
#include "engine/files/ImageFiles.h"
#include "engine/files/PakBuilder.h"
#include "engine/files/PakInterface.h"
#include "engine/files/XMLParser.h"
#include "platform/PathResolver.h"

#include "bench/support/AlternatingRounds.h"
#include "bench/support/LibpngReference.h"
#include "bench/support/PakFolder.h"
#include <benchmark/benchmark.h>
#include <expat.h>
#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Member order matters: MakePng() reads its file back from files.Folder(), so files must be
// constructed before png. The constructor body runs after all three byte arrays are made and packs
// the very bytes the reference libraries read.
struct Fixture {
    OrvelBench::PakFolder files;
    Bytes png = MakePng();
    Bytes xml = MakeXml();
    Bytes gif = MakeGif();

    Fixture() {
        Orvel::PakBuilder builder;
        builder.AddFile("bench/image.png", png);
        builder.AddFile("bench/manifest.xml", xml);
        builder.AddFile("bench/picture.gif", gif);
        files.Mount(builder);
    }

    // A file that cannot be opened gives an empty array, not an error.
    Bytes Slurp(const std::string& name) const {
        std::ifstream in(files.Folder() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A 1024x1024 RGBA picture: smooth gradients with some noise, as game art compresses.
    Bytes MakePng() const {
        std::mt19937 random(1);
        std::vector<std::uint32_t> pixels(1024 * 1024);
        // The divisions spread each gradient over the whole picture without leaving a byte: x / 4
        // ends at 1023 / 4 = 255, and (x + y) / 8 at 2046 / 8 = 255. Only the low four bits of
        // blue are noise.
        for (std::uint32_t y = 0; y < 1024; ++y)
            for (std::uint32_t x = 0; x < 1024; ++x)
                pixels[y * 1024 + x] = ((x + y) / 8 & 0xFF) << 24 | (x / 4) << 16 | (y / 4) << 8 | (random() & 0x0F);
        Orvel::WritePngFile("image.png", 1024, 1024, pixels);
        return Slurp("image.png");
    }

    static Bytes MakeXml() {
        std::string text = "<?xml version=\"1.0\"?>\n<ResourceManifest>\n";
        // The size is tested between groups only, so the text ends somewhat above 60 KiB and the
        // last group is always complete.
        for (int group = 0; text.size() < 60 * 1024; ++group) {
            text += "  <Resources id=\"Group" + std::to_string(group) + "\">\n";
            text += "    <SetDefaults path=\"images/group" + std::to_string(group) + "\" idprefix=\"IMAGE_\"/>\n";
            for (int i = 0; i < 20; ++i) {
                // Numbers run on across groups, which keeps the ids unique: group 3, entry 7 gives
                // 67.
                const std::string n = std::to_string(group * 20 + i);
                text += "    <Image id=\"PICTURE_" + n + "\" path=\"picture" + n +
                        "\" alphacolor=\"FFFFFF\" rows=\"2\" cols=\"4\" anim=\"cycle\" framedelay=\"10\"/>\n";
                // Entries 0, 5, 10 and 15 of a group add a comment and a sound, so the parsers
                // also have comments to step over.
                if (i % 5 == 0)
                    text += "    <!-- sounds of set " + n + " -->\n    <Sound id=\"SOUND_" + n + "\" path=\"sound/s" +
                            n + ".ogg\" volume=\"0.8\"/>\n";
            }
            // The &amp; gives both parsers an entity to decode inside an attribute value.
            text +=
                "    <Font id=\"FONT_" + std::to_string(group) + "\" path=\"fonts/main.txt\" tags=\"a &amp; b\"/>\n";
            text += "  </Resources>\n";
        }
        text += "</ResourceManifest>\n";
        return {text.begin(), text.end()};
    }

    // giflib's output callback. UserData is the pointer given to EGifOpen, and giflib takes any
    // return value other than length as a write error.
    static int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
        auto* out = static_cast<Bytes*>(gif->UserData);
        out->insert(out->end(), data, data + length);
        return length;
    }

    // A 512x512 picture in 256 colours with runs, as drawn art has them.
    static Bytes MakeGif() {
        Bytes out;
        int error = 0;
        GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        // Blue wraps at 256: entry 100 becomes red 100, green 155 and blue 300 - 256 = 44.
        for (int i = 0; i < 256; ++i)
            map->Colors[i] = GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                                          static_cast<GifByteType>(i * 3)};
        EGifPutScreenDesc(gif, 512, 512, 8, 0, map);
        // No colour map of its own: the image uses the screen's map, which is why GifGiflib()
        // looks its colours up in SColorMap.
        EGifPutImageDesc(gif, 0, 0, 512, 512, false, nullptr);
        std::mt19937 random(2);
        std::vector<GifPixelType> line(512);
        for (int y = 0; y < 512; ++y) {
            // x advances only in the inner loop, by runs of 1 to 12 pixels cut off at the edge. A
            // run of 7 starting at 508 fills 508 to 511 and stops.
            for (int x = 0; x < 512;) {
                const auto color = static_cast<GifPixelType>(random() & 0xFF);
                for (int run = 1 + static_cast<int>(random() % 12); run > 0 && x < 512; --run)
                    line[static_cast<std::size_t>(x++)] = color;
            }
            EGifPutLine(gif, line.data(), 512);
        }
        // Closing writes the GIF trailer, so out is complete only after this call. giflib copied
        // the map for the screen descriptor, so ours is still to be freed.
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        return out;
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

using OrvelBench::LibpngDecode;

// The GIF reference reads from memory through this.
struct MemoryReader {
    // Borrowed, not owned: the array must outlive the decoding.
    const Bytes* bytes;
    // Never beyond bytes->size(), because ReadGifMemory() advances it by no more than what is
    // left.
    std::size_t position;
};

void PngOurs() {
    auto image = Orvel::ReadPngFile("bench/image.png");
    benchmark::DoNotOptimize(image->GetBits());
}

void PngLibpng() {
    const Bytes& bytes = Data().png;
    std::vector<std::uint32_t> pixels;
    std::vector<png_bytep> rows;
    LibpngDecode(bytes, pixels, rows);
    benchmark::DoNotOptimize(pixels.data());
}

// Adding up the attributes gives the loop a result to keep; XmlExpat() adds up the same figure in
// its start handler.
void XmlOurs() {
    Orvel::XMLParser parser;
    parser.OpenFile("bench/manifest.xml");
    Orvel::XmlParsedElement element;
    std::size_t count = 0;
    while (parser.ReadNextElement(element))
        count += element.attributes.size();
    benchmark::DoNotOptimize(count);
}

// expat's handlers keep the same things the engine keeps: names, attributes and text.
struct ExpatSink {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::size_t count = 0;
};

void XmlExpat() {
    const Bytes& bytes = Data().xml;
    ExpatSink sink;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &sink);
    XML_SetElementHandler(
        parser,
        [](void* user, const XML_Char* name, const XML_Char** attributes) {
            auto* s = static_cast<ExpatSink*>(user);
            s->name = name;
            // The map is reused from element to element, so the attributes of the previous one
            // must go first.
            s->attributes.clear();
            // expat passes names and values in turn, ended by a null pointer, hence the step of 2.
            for (int i = 0; attributes[i] != nullptr; i += 2)
                s->attributes[attributes[i]] = attributes[i + 1];
            s->count += s->attributes.size();
        },
        [](void* user, const XML_Char* name) { static_cast<ExpatSink*>(user)->name = name; });
    // The text is not null-terminated, so the length has to be used. expat may deliver one stretch
    // of text in several calls; assign keeps the latest piece only.
    XML_SetCharacterDataHandler(parser, [](void* user, const XML_Char* text, int length) {
        static_cast<ExpatSink*>(user)->text.assign(text, static_cast<std::size_t>(length));
    });
    // The document goes in as one piece; the final 1 tells expat that no more follows.
    XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 1);
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(sink.count);
}

void GifOurs() {
    auto image = Orvel::ReadGifFile("bench/picture.gif");
    benchmark::DoNotOptimize(image->GetBits());
}

// Near the end it copies what is left and returns the smaller count, then 0, which giflib treats
// as a failed read.
int ReadGifMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(length), reader->bytes->size() - reader->position);
    std::memcpy(out, reader->bytes->data() + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

void GifGiflib() {
    const Bytes& bytes = Data().gif;
    MemoryReader reader{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadGifMemory, &error);
    // Decodes the file into palette indices held by gif, so the expansion to 32-bit pixels below
    // must finish before DGifCloseFile() frees them and the map.
    DGifSlurp(gif);
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = gif->SColorMap;
    const std::size_t count =
        static_cast<std::size_t>(image.ImageDesc.Width) * static_cast<std::size_t>(image.ImageDesc.Height);
    std::vector<std::uint32_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // With the palette from MakeGif(), index 100 gives red 0x64, green 0x9B and blue 0x2C, so
        // the pixel is 0xFF649B2C.
        const GifColorType& c = map->Colors[image.RasterBits[i]];
        pixels[i] = 0xFF000000u | std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
    }
    DGifCloseFile(gif, &error);
    benchmark::DoNotOptimize(pixels.data());
}

} // namespace

int main(int argc, char** argv) {
    OrvelBench::AlternatingRounds rounds(argc, argv);
    // Mounts the pak before the first case: PngOurs(), XmlOurs() and GifOurs() open their files by
    // pak name and never call Data() themselves.
    Data();
    rounds.Compare("PngDecode", {{"PngOurs", PngOurs}, {"PngLibpng", PngLibpng}});
    rounds.Compare("XmlParse", {{"XmlOurs", XmlOurs}, {"XmlExpat", XmlExpat}});
    rounds.Compare("GifDecode", {{"GifOurs", GifOurs}, {"GifGiflib", GifGiflib}});
    rounds.PrintRatio("PngDecodeThroughPakVsLibpng", "PngOurs", "PngLibpng");
    rounds.PrintRatio("XmlParseVsExpat", "XmlOurs", "XmlExpat");
    rounds.PrintRatio("GifDecodeVsGiflib", "GifOurs", "GifGiflib");
    return 0;
}
