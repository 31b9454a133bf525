#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/objects/EffectRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

class CParticleManager;
class Image;

// A loaded ".eff" effect: its emitter records and one image per record (from the resource
// table). Starting it at a point starts one emitter per record.
class CEffect {
public:
    static constexpr std::size_t kHeaderSize = 16;

    CEffect() = default;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;
    // Gives the images back; particles and emitters still running from the records end here.
    ~CEffect();

    // The file must hold the header with its record offset 16 and a record count n >= 0, and
    // at least 16 + 400 x n bytes. False (and no records) otherwise.
    bool Load(const std::string& path);
    // Reads the records from a whole file in memory; the same checks as Load. Images are not
    // looked up.
    bool ReadRecords(std::span<const std::uint8_t> file);
    // One free emitter per record, while any is free. The manager must outlive the effect.
    void StartAt(const FloatPoint& point);
    void StartAt(const FloatPoint& point, CParticleManager& manager);

    const std::vector<EffectRecord>& Records() const { return mRecords; }
    const std::vector<Image*>& Images() const { return mImages; }

private:
    void Clear();

    std::vector<EffectRecord> mRecords;
    std::vector<Image*> mImages;
    CParticleManager* mStartedOn = nullptr;
};

} // namespace Orvel
