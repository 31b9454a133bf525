// A group of 200 PNG images loaded from a pak through the resource manager against decoding
// the same bytes with libpng alone (same transforms, same ARGB result).
#include "engine/files/ImageFiles.h"
#include "engine/files/PakBuilder.h"
#include "engine/files/PakInterface.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/resources/ResourceManager.h"
#include "platform/PathResolver.h"

#include "bench/support/LibpngReference.h"
#include "bench/support/PakFolder.h"
#include "bench/support/RatioReporter.h"
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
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

struct Fixture {
    OrvelBench::PakFolder files;
    std::vector<Bytes> pngs;

    Fixture() {
        const std::filesystem::path& folder = files.Folder();
        Orvel::PakBuilder builder;
        std::string manifest = "<ResourceManifest><Resources id=\"Bench\"><SetDefaults path=\"bench\"/>\n";
        std::mt19937 random(7);
        for (int i = 0; i < kImages; ++i) {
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
        files.Mount(builder);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

using OrvelBench::LibpngDecode;

void GroupThroughManager(benchmark::State& state) {
    Data();
    Orvel::StandaloneFontHost host;
    Orvel::ResourceManager manager(host, host, nullptr);
    if (!manager.LoadManifestFile("bench/data.xml")) {
        state.SkipWithError(manager.GetErrorText().c_str());
        return;
    }
    for (auto _ : state) {
        if (!manager.LoadGroup("Bench")) {
            state.SkipWithError(manager.GetErrorText().c_str());
            return;
        }
        benchmark::DoNotOptimize(manager.FindImage("image0").GetMemoryImage());
        manager.UnloadGroup("Bench");
        host.DeleteUnusedSharedImages();
    }
}
BENCHMARK(GroupThroughManager)->Unit(benchmark::kMillisecond);

void GroupLibpng(benchmark::State& state) {
    const std::vector<Bytes>& pngs = Data().pngs;
    for (auto _ : state) {
        // A loaded group holds all its pictures at once: so does the reference.
        std::vector<std::vector<std::uint32_t>> group(pngs.size());
        std::vector<png_bytep> rows;
        for (std::size_t i = 0; i < pngs.size(); ++i) {
            LibpngDecode(pngs[i], group[i], rows);
            benchmark::DoNotOptimize(group[i].data());
        }
    }
}
BENCHMARK(GroupLibpng)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // CPU time is steadier than wall time on a shared machine.
    OrvelBench::RatioReporter reporter(OrvelBench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("ResourceGroup200PngFromPakVsLibpng", "GroupThroughManager", "GroupLibpng");
    benchmark::Shutdown();
    return 0;
}
