#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/world/cGenericProto.h"

namespace Orvel {

class Image;

// One trophy of the album: its place, its three photos and its name.
struct TrophyRecord {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Image* small = nullptr;
    Image* big = nullptr;
    Image* locked = nullptr;
    std::u16string name;

    // Reads section n of the trophy INI file: its place, the photos "foto%d" of the index.
    void Load(std::string_view file, std::string_view section, std::int32_t index);
    void ReleaseImages();
};

// The trophies of the game database ("trophy"): the label picture and the records of the
// numbered sections of its INI file, up to the first section without a place.
class cTrophyProto : public cGenericProto {
public:
    static constexpr const char* kTypeName = "trophy";

    ~cTrophyProto() override;
    void Load(const std::string& path, float progressFrom, float progressSpan) override;
    void ReleaseImages() override;

    // Null for an index without a record.
    const TrophyRecord* Find(std::int32_t index) const;
    Image* GetHint() const { return mHint; }
    const std::vector<TrophyRecord>& Records() const { return mRecords; }

    // Makes the game database create this class for the type name "trophy".
    static void RegisterType();

private:
    Image* mHint = nullptr;
    std::vector<TrophyRecord> mRecords;
};

} // namespace Orvel
