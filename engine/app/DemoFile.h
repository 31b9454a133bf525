#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

// A named position in a demo, listed by the playback controls.
struct DemoMarker {
    std::string name;
    std::int32_t updateCount = 0;
    friend bool operator==(const DemoMarker&, const DemoMarker&) = default;
};

// The demo file: magic, format version, random seed, product version, marker block (from
// version 2 on), the demo length in updates and the event stream's bytes, little-endian.
class DemoFile {
public:
    static constexpr std::uint32_t kMagic = 0x42BEEF78;
    static constexpr std::int32_t kVersion = 2;
    // A longer product version is read only this far.
    static constexpr std::size_t kMaxVersionRead = 255;
    // Far above any real recording (an hour of play takes a few megabytes): a bigger file is
    // refused as invalid before it is read whole.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    std::int32_t version = kVersion;
    std::uint32_t seed = 0;
    std::string productVersion;
    std::vector<DemoMarker> markers;
    std::int32_t demoLength = 0;
    std::vector<std::uint8_t> stream;

    // The file's bytes, checked against the program's product version; false with the
    // text for the user when the file cannot be played.
    [[nodiscard]] bool Parse(std::span<const std::uint8_t> bytes, const std::string& expectedVersion,
                             std::string& errorText);
    [[nodiscard]] std::vector<std::uint8_t> Serialize() const;

    // Parse of a file on disk; a missing file gives "Demo file not found: " and the path.
    [[nodiscard]] bool Load(const std::string& path, const std::string& expectedVersion, std::string& errorText);
    // Writes the file whole; false with the reason (also logged) when it could not.
    [[nodiscard]] bool Save(const std::string& path, std::string& errorText) const;
    // Whether a file can be written at the path, leaving what is there untouched; false
    // with the reason (also logged) when not.
    [[nodiscard]] static bool CanWrite(const std::string& path, std::string& errorText);

private:
    [[nodiscard]] bool ParseMarkers(std::span<const std::uint8_t> block);
};

} // namespace Orvel
