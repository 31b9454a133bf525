#pragma once

#include <cstdio>
#include <string>

namespace OrvelBench {

// Prints "<kind> <label> <ours/reference>" (kind RATIO, or NOTE for a reference that does more
// work than any caller would) when both sides ran: false when either time is 0.
inline bool PrintRatioLine(const char* kind, const std::string& label, double ours, double reference) {
    if (ours <= 0 || reference <= 0)
        return false;
    std::printf("%s %s %.3f\n", kind, label.c_str(), ours / reference);
    return true;
}

} // namespace OrvelBench
