// A group of 200 PNG images loaded from a pak through the resource manager against decoding
// the same bytes with libpng alone (same transforms, same ARGB result).
#include "engine/files/ImageFiles.h"
#include "engine/files/PakBuilder.h"
#include "engine/files/PakInterface.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/resources/ResourceManager.h"
#include "platform/PathResolver.h"

#include "bench/support/AlternatingRounds.h"
#include "bench/support/LibpngReference.h"
#include "bench/support/PakFolder.h"
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kImages = 200;
constexpr int kSize = 128;

// Both sides work from one set of bytes: the pak mounted through files holds the same PNGs that
// pngs keeps in memory for libpng.
struct Fixture {
    OrvelBench::PakFolder files;
    std::vector<Bytes> pngs;

    Fixture() {
        const std::filesystem::path& folder = files.Folder();
        Orvel::PakBuilder builder;
        std::string manifest = "<ResourceManifest><Resources id=\"Bench\"><SetDefaults path=\"bench\"/>\n";
        // A fixed seed makes the pixels the same from run to run, so the PNG sizes and the
        // decoding work do not vary.
        std::mt19937 random(7);
        for (int i = 0; i < kImages; ++i) {
            // Alpha shifts by one step per image, so no two neighbours in the group are equal; x *
            // 2 and y * 2 reach 254 at most and stay in their bytes. Image 5 at (10, 20) has alpha
            // 35, red 20, green 40 and 0 to 15 of noise in blue.
            std::vector<std::uint32_t> pixels(kSize * kSize);
            for (std::uint32_t y = 0; y < kSize; ++y)
                for (std::uint32_t x = 0; x < kSize; ++x)
                    pixels[y * kSize + x] = ((x + y + static_cast<std::uint32_t>(i)) & 0xFF) << 24 | (x * 2) << 16 |
                                            (y * 2) << 8 | (random() & 0x0F);
            const std::string name = "image" + std::to_string(i) + ".png";
            Orvel::WritePngFile((folder / name).string(), kSize, kSize, pixels);
            std::ifstream in(folder / name, std::ios::binary);
            pngs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            builder.AddFile("bench/" + name, pngs.back());
            std::filesystem::remove(folder / name);
            // Not palettised: libpng does not do that either.
            manifest += "<Image path=\"" + name + "\" nopal=\"\"/>\n";
        }
        manifest += "</Resources></ResourceManifest>\n";
        builder.AddFile("bench/data.xml", Bytes(manifest.begin(), manifest.end()));
        // Mounting comes last, once the builder holds all pictures and the manifest that names
        // them.
        files.Mount(builder);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

using OrvelBench::LibpngDecode;

using OrvelBench::AlternatingRounds;

// The group loaded through the resource manager and unloaded again, its pictures freed.
class ThroughManager {
public:
    // Leaves the group loaded, which Run() relies on: it starts by unloading. The manifest has to
    // be read first, since it defines the group "Bench".
    bool Ready() {
        if (mManager.LoadManifestFile("bench/data.xml") && mManager.LoadGroup("Bench"))
            return true;
        std::fprintf(stderr, "%s\n", mManager.GetErrorText().c_str());
        return false;
    }

    void Run() {
        mManager.UnloadGroup("Bench");
        // Between unloading and loading, so that pictures left without a user are gone before the
        // group is loaded again. The time of a round therefore covers freeing one group and
        // loading the next.
        mHost.DeleteUnusedSharedImages();
        if (!mManager.LoadGroup("Bench")) {
            std::fprintf(stderr, "%s\n", mManager.GetErrorText().c_str());
            std::exit(1);
        }
        benchmark::DoNotOptimize(mManager.FindImage("image0").GetMemoryImage());
    }

private:
    Orvel::StandaloneFontHost mHost;
    // Built from mHost, so it must stay declared after it; it is then also destroyed first.
    Orvel::ResourceManager mManager{mHost, mHost, nullptr};
};

void GroupLibpng() {
    const std::vector<Bytes>& pngs = Data().pngs;
    // A loaded group holds all its pictures at once: so does the reference.
    std::vector<std::vector<std::uint32_t>> group(pngs.size());
    // Outside the loop, so one row table serves all the decodes.
    std::vector<png_bytep> rows;
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        LibpngDecode(pngs[i], group[i], rows);
        benchmark::DoNotOptimize(group[i].data());
    }
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    // The pak must be mounted before Ready() looks for the manifest in it, and building it here
    // keeps that work out of the timing.
    Data();
    auto manager = std::make_shared<ThroughManager>();
    if (!manager->Ready())
        return 1;
    rounds.Compare("ResourceGroup",
                   {{"group/through-manager", [manager] { manager->Run(); }}, {"group/libpng", GroupLibpng}});
    rounds.PrintRatio("ResourceGroup200PngFromPakVsLibpng", "group/through-manager", "group/libpng");
    return 0;
}
