/*
 * Collects named files in memory and lays them out as one archive: magic and version, a table of
 * entries, then the contents, all XORed with one byte. AddFolder passes what it finds to AddFile,
 * which normalises names and enforces the size limits that Build relies on when it narrows
 * lengths. The table holds sizes but no offsets, so contents must follow in the order of their
 * entries.
 */
#include "engine/files/PakBuilder.h"

#include "platform/AtomicFileWriter.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace Orvel {

namespace {

// Least significant byte first: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

PakFileTime ToPakTime(std::filesystem::file_time_type time) {
    // FILETIME counts 100 ns steps from 1601; the system clock counts from 1970.
    constexpr std::int64_t kEpochDifference = 11644473600LL * 10000000LL;
    const auto system = std::chrono::file_clock::to_sys(time);
    const std::int64_t ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(system.time_since_epoch()).count() / 100 +
        kEpochDifference;
    // A time before 1601 is negative here and becomes 0; cast to unsigned it would turn into a
    // date in the far future.
    const auto value = static_cast<std::uint64_t>(std::max<std::int64_t>(ticks, 0));
    return PakFileTime{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

} // namespace

bool PakBuilder::AddFile(const std::string& name, std::span<const std::uint8_t> data, PakFileTime time) {
    std::string stored = NormalizePakPath(name);
    while (!stored.empty() && stored.front() == '\\')
        stored.erase(stored.begin());
    // Build stores the name's length in one byte, hence 255. Names are not compared with earlier
    // ones, so adding the same name twice gives two entries.
    if (stored.empty() || stored.size() > 255 || data.size() > 0x7FFFFFFFu)
        return false;
    mEntries.push_back(Entry{std::move(stored), time, std::vector<std::uint8_t>(data.begin(), data.end())});
    return true;
}

// A failure part of the way through leaves the files added so far in the builder.
bool PakBuilder::AddFolder(const std::filesystem::path& folder, std::string* error, const std::string& namePrefix) {
    std::error_code code;
    std::vector<std::filesystem::path> files;
    // A listing error ends the loop through code and is reported after it.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, code);
         !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
        if (it->is_regular_file())
            files.push_back(it->path());
    }
    if (code) {
        if (error != nullptr)
            *error = "cannot list " + folder.string() + ": " + code.message();
        return false;
    }
    // The order of a directory listing is unspecified; sorting gives the same archive layout for
    // the same files.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string relative = namePrefix + std::filesystem::relative(file, folder).generic_string();
        // A file that did not open has its fail bit set and is caught here; its data alone would
        // look like that of an empty file.
        if (!in.good() && !in.eof()) {
            if (error != nullptr)
                *error = "cannot read " + file.string();
            return false;
        }
        if (!AddFile(relative, data, ToPakTime(std::filesystem::last_write_time(file, code)))) {
            if (error != nullptr)
                *error = "cannot store " + relative + " (name too long or file too large)";
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> PakBuilder::Build() const {
    std::vector<std::uint8_t> out;
    PutU32(out, kPakMagic);
    PutU32(out, kPakVersion);
    for (const Entry& entry : mEntries) {
        // A 0 byte comes before each entry, and the 0x80 after the loop ends the table.
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(entry.name.size()));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        PutU32(out, static_cast<std::uint32_t>(entry.data.size()));
        PutU32(out, entry.time.low);
        PutU32(out, entry.time.high);
    }
    out.push_back(0x80);
    for (const Entry& entry : mEntries)
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    // Done last, so that the header and the table are scrambled along with the contents. Applying
    // the same XOR again restores the bytes.
    for (std::uint8_t& byte : out)
        byte ^= kPakScramble;
    return out;
}

bool PakBuilder::Write(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> bytes = Build();
    // An interrupted run leaves the previous archive, never half of a new one.
    Platform::AtomicFileWriter out(path);
    return out.Open() && out.Write(bytes) && out.Commit();
}

} // namespace Orvel
