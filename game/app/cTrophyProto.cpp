/*
 * Loads the trophy album from an INI file and holds its pictures as references taken from the
 * image cache. Each picture acquired has to be released once, which ReleaseImages does for the
 * hint and all records; both Load and the destructor go through it. Records stand in section
 * order, so a trophy's number is its place in the vector.
 */
#include "game/app/cTrophyProto.h"

#include <memory>

#include "engine/graphics/Image.h"
#include "game/objects/TextTable.h"
#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"
#include "game/world/ProtoRegistry.h"

namespace Orvel {

namespace {

Image* AcquirePhoto(const std::string& path) {
    return gImageCache != nullptr ? gImageCache->AcquireImage(path, false) : nullptr;
}

// Nulls the caller's pointer, so releasing the same record twice gives the picture back just once.
void ReleasePhoto(Image*& image) {
    if (image != nullptr && gImageCache != nullptr)
        gImageCache->ReleaseImage(image);
    image = nullptr;
}

} // namespace

void TrophyRecord::Load(std::string_view file, std::string_view section, std::int32_t index) {
    x = static_cast<float>(ReadIniInt(file, section, "x"));
    y = static_cast<float>(ReadIniInt(file, section, "y"));
    // Index 3 gives foto3_sm.tga, foto3.tga and foto3_sm_d.tga.
    const std::string base = "data\\images\\trophy\\foto" + std::to_string(index);
    small = AcquirePhoto(base + "_sm.tga");
    big = AcquirePhoto(base + ".tga");
    locked = AcquirePhoto(base + "_sm_d.tga");
    width = small != nullptr ? static_cast<float>(small->GetCelWidth()) : 0.0f;
    height = small != nullptr ? static_cast<float>(small->GetCelHeight()) : 0.0f;
    name = GetText("txtTrophy" + std::to_string(index));
}

void TrophyRecord::ReleaseImages() {
    ReleasePhoto(small);
    ReleasePhoto(big);
    ReleasePhoto(locked);
}

cTrophyProto::~cTrophyProto() {
    ReleaseImages();
}

void cTrophyProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    // Must come before the clear: a record does not release its pictures when destroyed, so their
    // references would be lost.
    ReleaseImages();
    mRecords.clear();
    const std::string hint = ReadIniString(path, "main", "hint");
    mHint = hint.empty() ? nullptr : AcquirePhoto(hint);
    for (std::int32_t n = 0;; ++n) {
        const std::string section = std::to_string(n);
        // The key "x" marks a section as present. Sections 0, 1 and 3 give two records, as the gap
        // at 2 ends the loop.
        if (ReadIniString(path, section, "x").empty())
            break;
        mRecords.emplace_back().Load(path, section, n);
    }
    cGenericProto::Load(path, progressFrom, progressSpan);
}

void cTrophyProto::ReleaseImages() {
    ReleasePhoto(mHint);
    for (TrophyRecord& record : mRecords)
        record.ReleaseImages();
}

const TrophyRecord* cTrophyProto::Find(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mRecords.size())
        return nullptr;
    // Points into the vector, so it holds good until the next Load.
    return &mRecords[static_cast<std::size_t>(index)];
}

void cTrophyProto::RegisterType() {
    RegisterProtoType(kTypeName, [] { return std::make_unique<cTrophyProto>(); });
}

} // namespace Orvel
