// Opening a 200 MB pak archive and reading every entry out of it, against reading the same
// files loose from a folder (open, read whole, close). Both made in a temporary folder at
// start and removed at the end. Prints "RATIO <case> <ours/reference>" (time ratio, lower is
// better) and the archive's open time alone.
#include "engine/files/PakBuilder.h"
#include "engine/files/PakInterface.h"
#include "platform/PathResolver.h"

#include "bench/support/RatioReporter.h"
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kArchiveBytes = std::size_t{200} << 20;

// The game's mix: many small files (scripts, layouts), pictures of tens of kilobytes, a few
// sounds and pieces of music of megabytes.
std::vector<std::size_t> EntrySizes() {
    std::mt19937 random(11);
    std::vector<std::size_t> sizes;
    std::size_t total = 0;
    while (total < kArchiveBytes) {
        const std::uint32_t kind = random() % 100;
        std::size_t size = kind < 50   ? 200 + random() % 4000
                           : kind < 95 ? 20000 + random() % 200000
                                       : (1u << 20) + random() % (4u << 20);
        size = std::min(size, kArchiveBytes - total);
        sizes.push_back(size);
        total += size;
    }
    return sizes;
}

struct Fixture {
    std::filesystem::path folder;
    std::vector<std::string> names;
    std::size_t largest = 0;

    Fixture() {
        std::string templ = (std::filesystem::temp_directory_path() / "orvel-bench-pak-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = templ;
        Orvel::PakBuilder builder;
        std::mt19937 random(5);
        std::vector<std::uint8_t> data;
        const std::vector<std::size_t> sizes = EntrySizes();
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            data.resize(sizes[i]);
            for (auto& byte : data)
                byte = static_cast<std::uint8_t>(random());
            const std::string name = "data/folder" + std::to_string(i % 16) + "/file" + std::to_string(i) + ".bin";
            names.push_back(name);
            largest = std::max(largest, data.size());
            builder.AddFile(name, data);
            std::filesystem::create_directories((folder / "loose" / name).parent_path());
            std::ofstream(folder / "loose" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        }
        if (!builder.Write(folder / "main.pak")) {
            std::fprintf(stderr, "cannot write the archive\n");
            std::exit(1);
        }
    }
    ~Fixture() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

// The archive opened (its directory read) and every entry read whole through the pak calls.
void PakOpenAndReadAll(benchmark::State& state) {
    Fixture& f = Files();
    const Orvel::Platform::PathResolver resolver(f.folder);
    std::vector<std::uint8_t> buffer(f.largest);
    for (auto _ : state) {
        Orvel::PakInterface pak;
        pak.SetResolver(&resolver);
        if (!pak.AddPakFile("main.pak")) {
            state.SkipWithError("AddPakFile");
            return;
        }
        std::size_t total = 0;
        for (const std::string& name : f.names) {
            Orvel::PakFileHandle* file = pak.OpenFile(name, "rb");
            total += pak.Read(buffer.data(), 1, buffer.size(), file);
            pak.CloseFile(file);
        }
        if (total != kArchiveBytes) {
            state.SkipWithError("short read");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

// The same files read loose as a program would: open, size, one read, close.
void LooseReadAll(benchmark::State& state) {
    Fixture& f = Files();
    std::vector<std::string> paths;
    for (const std::string& name : f.names)
        paths.push_back((f.folder / "loose" / name).string());
    std::vector<std::uint8_t> buffer(f.largest);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& path : paths) {
            const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat info {};
            if (descriptor < 0 || fstat(descriptor, &info) != 0) {
                state.SkipWithError("open");
                return;
            }
            const ssize_t got = read(descriptor, buffer.data(), static_cast<std::size_t>(info.st_size));
            close(descriptor);
            total += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
        if (total != kArchiveBytes) {
            state.SkipWithError("short read");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

// Opening alone: the directory, not the data.
void PakOpenOnly(benchmark::State& state) {
    Fixture& f = Files();
    const Orvel::Platform::PathResolver resolver(f.folder);
    for (auto _ : state) {
        Orvel::PakInterface pak;
        pak.SetResolver(&resolver);
        if (!pak.AddPakFile("main.pak")) {
            state.SkipWithError("AddPakFile");
            return;
        }
        benchmark::DoNotOptimize(pak.Directory().size());
    }
}

} // namespace

BENCHMARK(PakOpenAndReadAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LooseReadAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PakOpenOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Files();
    // CPU time (with the system's, where the copies and the page faults are): the files sit
    // in the page cache after the first run, and the machine is shared.
    OrvelBench::RatioReporter reporter(OrvelBench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Entries %zu, archive open %.3f ms\n", Files().names.size(), reporter.Time("PakOpenOnly"));
    reporter.PrintRatio("PakOpenAndReadAll200MBVsLooseFiles", "PakOpenAndReadAll", "LooseReadAll");
    benchmark::Shutdown();
    return 0;
}
