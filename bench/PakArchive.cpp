// Opening a 200 MB pak archive and reading every entry out of it, against reading the same
// files loose from a folder (open, read whole, close). Both made in a temporary folder at
// start and removed at the end. Prints "RATIO <case> <ours/reference>" (time ratio, lower is
// better) and the archive's open time alone.
#include "engine/files/PakBuilder.h"
#include "engine/files/PakInterface.h"
#include "platform/PathResolver.h"

#include "bench/support/AlternatingRounds.h"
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

using OrvelBench::AlternatingRounds;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

// The archive opened (its directory read) and every entry read whole through the pak calls.
AlternatingRounds::Side PakOpenAndReadAll() {
    Fixture& f = Files();
    auto resolver = std::make_shared<const Orvel::Platform::PathResolver>(f.folder);
    auto buffer = std::make_shared<std::vector<std::uint8_t>>(f.largest);
    return {"pak/open-and-read-all", [&f, resolver, buffer] {
                Orvel::PakInterface pak;
                pak.SetResolver(resolver.get());
                if (!pak.AddPakFile("main.pak"))
                    Fail("AddPakFile");
                std::size_t total = 0;
                for (const std::string& name : f.names) {
                    Orvel::PakFileHandle* file = pak.OpenFile(name, "rb");
                    total += pak.Read(buffer->data(), 1, buffer->size(), file);
                    pak.CloseFile(file);
                }
                if (total != kArchiveBytes)
                    Fail("reading the archive whole");
                benchmark::DoNotOptimize(buffer->data());
            }};
}

// The same files read loose as a program would: open, size, one read, close.
AlternatingRounds::Side LooseReadAll() {
    Fixture& f = Files();
    auto paths = std::make_shared<std::vector<std::string>>();
    for (const std::string& name : f.names)
        paths->push_back((f.folder / "loose" / name).string());
    auto buffer = std::make_shared<std::vector<std::uint8_t>>(f.largest);
    return {"loose/read-all", [paths, buffer] {
                std::size_t total = 0;
                for (const std::string& path : *paths) {
                    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                    struct stat info {};
                    if (descriptor < 0 || fstat(descriptor, &info) != 0)
                        Fail("open");
                    const ssize_t got = read(descriptor, buffer->data(), static_cast<std::size_t>(info.st_size));
                    close(descriptor);
                    total += got > 0 ? static_cast<std::size_t>(got) : 0;
                }
                if (total != kArchiveBytes)
                    Fail("reading the loose files");
                benchmark::DoNotOptimize(buffer->data());
            }};
}

// Opening alone: the directory, not the data.
AlternatingRounds::Side PakOpenOnly() {
    Fixture& f = Files();
    auto resolver = std::make_shared<const Orvel::Platform::PathResolver>(f.folder);
    return {"pak/open-only", [resolver] {
                Orvel::PakInterface pak;
                pak.SetResolver(resolver.get());
                if (!pak.AddPakFile("main.pak"))
                    Fail("AddPakFile");
                benchmark::DoNotOptimize(pak.Directory().size());
            }};
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    // CPU time (with the system's, where the copies and the page faults are): the files sit
    // in the page cache after the first call, and the machine is shared.
    rounds.Compare("PakReadAll", {PakOpenAndReadAll(), LooseReadAll()});
    rounds.Compare("PakOpen", {PakOpenOnly()});
    std::printf("Entries %zu, archive open %.3f ms\n", Files().names.size(), rounds.Median("pak/open-only") * 1e3);
    rounds.PrintRatio("PakOpenAndReadAll200MBVsLooseFiles", "pak/open-and-read-all", "loose/read-all");
    return 0;
}
