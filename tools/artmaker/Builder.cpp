/*
 * Renders the pictures of a catalog to files and skips those that have not changed since the last
 * run. The memory between runs is a state that maps each picture's path to a hash: ReadState loads
 * it, RenderChanged compares and replaces it, and WriteState stores it. The catalog must be
 * complete, hand-drawn pictures included, before RenderChanged runs, because a path known only to
 * the old state has its file deleted. Rendering is spread over threads that share a list of work.
 */
#include "Builder.h"

#include "Raster.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace Artmaker {

namespace {

// A file that cannot be opened gives an empty text, not an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

} // namespace

// If the folder is missing, the error code is set at once and nothing is added. An error during
// the walk ends it, and the files found so far are still added.
void AddHandDrawn(Catalog& catalog, const std::filesystem::path& folder) {
    std::error_code code;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, code);
         !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
        if (it->is_regular_file() && it->path().extension() == ".svg")
            files.push_back(it->path());
    }
    // Directory order is not specified, so sorting gives the catalog the same order on each
    // machine.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::string relative = std::filesystem::relative(file, folder).generic_string();
        // Cuts the four characters of .svg. What remains is the output path with its own
        // extension: ui/star.png.svg becomes ui/star.png.
        relative.resize(relative.size() - 4);
        catalog.Add(Picture{relative, "drawn by hand: " + file.filename().string(), 1, 1, 0, 0, ReadText(file)});
    }
}

// Only path, size and SVG text count; a change elsewhere in the picture does not render it again.
// Changing the constants or the order of the parts makes stored hashes differ, which renders the
// pictures anew.
std::uint64_t HashPicture(const Picture& picture) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](std::string_view text) {
        for (const char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        // The closing byte marks where a part ends, so moving a character from one part to the
        // next changes the hash. 0xFF does not occur in UTF-8 text.
        hash ^= 0xFF;
        hash *= 1099511628211ull;
    };
    mix(picture.path);
    mix(std::to_string(picture.width) + "x" + std::to_string(picture.height));
    mix(picture.svg);
    return hash;
}

RenderState ReadState(const std::filesystem::path& file) {
    // A missing file leaves the state empty, and then each picture counts as changed.
    RenderState state;
    std::ifstream stream(file);
    std::string line;
    while (std::getline(stream, line)) {
        // A line is the hash in hex, a space and the path. Only the first space divides, so a path
        // may hold spaces itself; lines with no space or with nothing before it are skipped.
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || space == 0)
            continue;
        state[line.substr(space + 1)] = std::strtoull(line.substr(0, space).c_str(), nullptr, 16);
    }
    return state;
}

bool WriteState(const std::filesystem::path& file, const RenderState& state) {
    // The state goes to a second file that then takes the place of the old one, so a run that
    // breaks off while writing leaves the old state as it was.
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream stream(temporary, std::ios::trunc);
        for (const auto& [path, hash] : state) {
            // Sixteen digits, a space and the closing zero need 18 of the 24 characters.
            char text[24];
            std::snprintf(text, sizeof text, "%016llx ", static_cast<unsigned long long>(hash));
            stream << text << path << '\n';
        }
        if (!stream)
            return false;
    }
    std::error_code code;
    std::filesystem::rename(temporary, file, code);
    return !code;
}

BuildResult RenderChanged(const Catalog& catalog, const std::filesystem::path& root, RenderState& state, int jobs) {
    BuildResult result;
    RenderState next;
    // These point into the catalog, which must not change until the threads are joined.
    std::vector<const Picture*> work;
    for (const Picture& picture : catalog.Pictures()) {
        const std::uint64_t hash = HashPicture(picture);
        next[picture.path] = hash;
        const auto old = state.find(picture.path);
        // An equal hash is not enough: a picture whose output file was deleted is rendered again.
        if (old != state.end() && old->second == hash && std::filesystem::exists(root / picture.path))
            ++result.kept;
        else
            work.push_back(&picture);
    }
    // Paths in the old state that the catalog no longer has lose their files. Only files that were
    // really there count as removed.
    for (const auto& [path, hash] : state) {
        if (next.count(path) == 0) {
            std::error_code code;
            if (std::filesystem::remove(root / path, code))
                ++result.removed;
        }
    }

    std::atomic<std::size_t> nextIndex{0};
    std::atomic<int> failed{0};
    std::mutex reportLock;
    std::vector<std::uint8_t> done(work.size(), 0); // not vector<bool>: threads write neighbours
    const auto worker = [&] {
        // The atomic increment hands each index to exactly one thread, so no two render the same
        // picture. A thread ends once its index reaches the size of the list.
        for (std::size_t i = nextIndex++; i < work.size(); i = nextIndex++) {
            const Picture& picture = *work[i];
            Pixels pixels;
            std::string error;
            if (RenderSvg(picture.svg, picture.width, picture.height, pixels, error) &&
                WritePicture((root / picture.path).string(), pixels, error)) {
                done[i] = 1;
                continue;
            }
            ++failed;
            // The lock keeps reports from several threads apart; the error text itself belongs to
            // this pass of the loop.
            const std::lock_guard lock(reportLock);
            std::fprintf(stderr, "artmaker: %s: %s\n", picture.path.c_str(), error.c_str());
        }
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works too: 4 jobs start 3 threads, and 0 or
    // fewer start none.
    for (int i = 1; i < std::max(1, jobs); ++i)
        threads.emplace_back(worker);
    worker();
    // Joining must come before done is read below, as its plain bytes have no other protection
    // between threads.
    for (std::thread& thread : threads)
        thread.join();

    // A picture that failed is left out of the state, so the next run tries it again.
    for (std::size_t i = 0; i < work.size(); ++i)
        if (!done[i])
            next.erase(work[i]->path);
    result.rendered = static_cast<int>(work.size()) - failed.load();
    result.failed = failed.load();
    // The old state was needed for the comparison and the removal above, so it is replaced only at
    // the end.
    state = std::move(next);
    return result;
}

} // namespace Artmaker
