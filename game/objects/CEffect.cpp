/*
 * Turns the bytes of an effect file into emitter records and starts them on a particle manager.
 * Load has ReadRecords check and decode the file, then looks up an image for each record that
 * names one. StartAt gives the emitters pointers to the records themselves, so Clear makes the
 * manager drop those users before it empties the vectors.
 */
#include "game/objects/CEffect.h"

#include "engine/graphics/MemoryImage.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/FileHelpers.h"
#include "game/objects/ResourceTable.h"
#include "platform/Diagnostics.h"

namespace Orvel {
namespace {

std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
        static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

} // namespace

CEffect::~CEffect() {
    Clear();
}

void CEffect::Clear() {
    // Must come before the vectors are cleared: the manager recognises its particles and emitters
    // by the addresses of these records.
    if (mStartedOn != nullptr)
        mStartedOn->ForgetRecords(mRecords);
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        if (mImages[i] != nullptr)
            ReleaseResource(mRecords[i].ImageKey());
    }
    mRecords.clear();
    mImages.clear();
    mStartedOn = nullptr;
}

bool CEffect::ReadRecords(std::span<const std::uint8_t> file) {
    Clear();
    if (file.size() < kHeaderSize)
        return false;
    if (ReadInt32(file, 8) != static_cast<std::int32_t>(kHeaderSize))
        return false;
    const std::int32_t count = ReadInt32(file, 12);
    // Dividing the file's size avoids a product that could overflow: with 400-byte records, 816
    // bytes leave room for (816 - 16) / 400 = 2.
    if (count < 0 || (file.size() - kHeaderSize) / EffectRecord::kFileSize < static_cast<std::size_t>(count))
        return false;
    mRecords.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t offset = kHeaderSize + static_cast<std::size_t>(i) * EffectRecord::kFileSize;
        mRecords.push_back(EffectRecord::Read(file.subspan(offset).first<EffectRecord::kFileSize>()));
    }
    // Keeps one slot per record, so both vectors share an index even when no image is looked up.
    mImages.assign(mRecords.size(), nullptr);
    return true;
}

bool CEffect::Load(const std::string& path) {
    FileData data{path, {}};
    if (!LoadFileData(data)) {
        Platform::Diagnostics::Log("Effect \"" + path + "\": cannot be read or is empty");
        return false;
    }
    if (!ReadRecords(data.data)) {
        Platform::Diagnostics::Log("Effect \"" + path + "\": not an effect file (header or record count)");
        return false;
    }
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        const std::string key = mRecords[i].ImageKey();
        if (!key.empty())
            mImages[i] = GetResource(key);
    }
    return true;
}

void CEffect::StartAt(const FloatPoint& point) {
    StartAt(point, gParticleManager);
}

void CEffect::StartAt(const FloatPoint& point, CParticleManager& manager) {
    // Set before the loop, which can return early with some emitters already running.
    if (!mRecords.empty())
        mStartedOn = &manager;
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        CEmmiter* emitter = manager.FindFreeEmitter();
        if (emitter == nullptr)
            return;
        emitter->Start(point, mImages[i], mRecords[i]);
    }
}

} // namespace Orvel
