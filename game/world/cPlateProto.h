#pragma once

#include "game/world/cAnimClip.h"
#include "game/world/cItemProto.h"

namespace Orvel {

// The kind of a plate on a table (a dish, the money, a served thing): its one clip, section
// "plate" of the kind's file.
class cPlateProto : public cItemProto {
public:
    ~cPlateProto() override { cPlateProto::ReleaseImages(); }

    // The base proto's name and progress (no slots), then the clip.
    void Load(const std::string& path, float progressFrom, float progressSpan) override;
    void ReleaseImages() override { mClip.ReleaseImage(); }

    const cAnimClip& GetClip() const { return mClip; }

private:
    cAnimClip mClip;
};

} // namespace Orvel
