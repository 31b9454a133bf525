#pragma once

#include <cstdint>

namespace Orvel {

// How a wish went for a guest, as minigames and serving report it (the middle three) and as a
// food the guest loves or hates strengthens it (the outer two).
enum ServiceGrade : std::int32_t {
    kGradeVeryBad = 0,
    kGradeBad = 1,
    kGradeNeutral = 2,
    kGradeGood = 3,
    kGradeVeryGood = 4,
};

} // namespace Orvel
