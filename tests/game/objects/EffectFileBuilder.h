/*
 * Builds an effect file in memory as a 16-byte header followed by one 400-byte block for each
 * entry in records. A test fills the public fields, then calls Bytes, which starts from a
 * zero-filled string and writes numbers through the two private helpers. Bytes that are not
 * written stay zero. Nothing is checked here, so a deliberately wrong header comes out as asked.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Test {

// The bytes of an ".eff" file, written field by field at the record offsets the game reads.
class EffectFileBuilder {
public:
    struct Record {
        std::int32_t flags = 1;
        float life = 1.0f;
        float drag = 1.0f;
        float accelerationX = 0.0f;
        float accelerationY = 0.0f;
        float split = 0.5f;
        std::int32_t repeats = 0;
        float sets[3][6] = {{1, 0, 255, 255, 255, 255}, {1, 0, 255, 255, 255, 255}, {1, 0, 255, 255, 255, 255}};
        float duration = 1.0f;
        float delay = 0.0f;
        std::int32_t rate = 50;
        std::int32_t positionType = 0;
        float position[10] = {};
        std::int32_t velocityType = 0;
        float velocity[10] = {};
        std::string image;
    };

    std::vector<Record> records;
    // Changes only the header value; Bytes still places the first record at byte 16.
    std::int32_t recordOffset = 16;
    // When set, replaces the header's count without adding or removing records, so the two can
    // disagree.
    std::optional<std::int32_t> countOverride;

    std::string Bytes() const {
        std::string out(16 + 400 * records.size(), '\0');
        PutInt(out, 8, recordOffset);
        PutInt(out, 12, countOverride.value_or(static_cast<std::int32_t>(records.size())));
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Record& r = records[i];
            const std::size_t at = 16 + 400 * i;
            PutInt(out, at + 36, r.flags);
            PutFloat(out, at + 40, r.life);
            PutFloat(out, at + 44, r.drag);
            PutFloat(out, at + 48, r.accelerationX);
            PutFloat(out, at + 52, r.accelerationY);
            PutFloat(out, at + 56, r.split);
            PutInt(out, at + 60, r.repeats);
            // A set takes 24 bytes: value 5 of set 2 lands at 64 + 48 + 20 = 132, just before
            // duration at 136.
            for (std::size_t set = 0; set < 3; ++set)
                for (std::size_t k = 0; k < 6; ++k)
                    PutFloat(out, at + 64 + 24 * set + 4 * k, r.sets[set][k]);
            PutFloat(out, at + 136, r.duration);
            PutFloat(out, at + 140, r.delay);
            PutInt(out, at + 172, r.rate);
            PutInt(out, at + 176, r.positionType);
            PutInt(out, at + 220, r.velocityType);
            for (std::size_t k = 0; k < 10; ++k) {
                PutFloat(out, at + 180 + 4 * k, r.position[k]);
                PutFloat(out, at + 224 + 4 * k, r.velocity[k]);
            }
            // Swaps equal lengths, so the file size stays fixed. A name of 128 or more characters
            // fills the field up to the record's end at 400, with no NUL after it.
            out.replace(at + 272, std::min<std::size_t>(r.image.size(), 128), r.image.substr(0, 128));
        }
        return out;
    }

private:
    // Writes the lowest byte first, whatever the byte order of the host.
    static void PutInt(std::string& out, std::size_t at, std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (std::size_t k = 0; k < 4; ++k)
            out[at + k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
    }
    static void PutFloat(std::string& out, std::size_t at, float value) {
        PutInt(out, at, std::bit_cast<std::int32_t>(value));
    }
};

} // namespace Orvel::Test
