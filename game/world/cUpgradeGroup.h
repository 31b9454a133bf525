#pragma once

#include <string>
#include <vector>

namespace Orvel {

class cUpgradePlace;

// The places of an upgrade list that carry one group name.
struct cUpgradeGroup {
    std::string name;
    std::vector<cUpgradePlace*> places;
};

} // namespace Orvel
