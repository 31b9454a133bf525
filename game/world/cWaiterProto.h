#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cAnimClip.h"
#include "game/world/cGenericProto.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvel {

// The waiter's look: for each of five view rows and two modes (moving, standing) a body clip and
// a right-hand layer (free or busy), where a carried thing sits, and nine whole-body clips (get,
// put and the idles).
class cWaiterProto : public cGenericProto {
public:
    static constexpr std::int32_t kRowCount = 5;
    static constexpr std::int32_t kModeCount = 2;
    static constexpr std::int32_t kExtraCount = 9;

    // One row of one mode.
    struct Record {
        std::int32_t enabled = 0;
        cAnimClip body;
        std::int32_t handEnabled = 0;
        std::array<cAnimClip, 2> hand{}; // free, busy
        FloatPoint handOffset;
    };

    ~cWaiterProto() override { cWaiterProto::ReleaseImages(); }

    void Load(const std::string& path, float progressFrom, float progressSpan) override;
    void ReleaseImages() override;

    // Null outside the rows and modes.
    const Record* GetRecord(std::int32_t row, std::int32_t mode) const;
    // No enabled row of either mode has a body picture: the waiter would be invisible, as when
    // its file cannot be read at all.
    bool HasNothingToShow() const;
    // The file it was loaded from.
    const std::string& GetPath() const { return mPath; }
    // The clip of animation kind 2..10; null for another kind.
    const cAnimClip* GetExtraClip(std::int32_t kind) const;

private:
    std::string mPath;
    std::array<std::array<Record, kModeCount>, kRowCount> mRecords{};
    std::array<cAnimClip, kExtraCount> mExtras{};
};

} // namespace Orvel
