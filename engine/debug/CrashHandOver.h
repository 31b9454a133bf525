#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel {

// What the crashed process hands to its crash window helper through a pipe: the report,
// whether an application existed, and what an upload of the report needs.
struct CrashHandOver {
    std::string title;
    std::string report;
    bool hasApplication = false;
    std::string server;
    std::string product;
    std::string version;
    std::map<std::string, std::string> fields;
    std::string demoPath;
    bool attachDemo = false;

    // Each value as its decimal length, ":" and its bytes.
    std::string Encode() const;
    // None when the text is cut short or malformed.
    static std::optional<CrashHandOver> Decode(std::string_view text);
};

} // namespace Orvel
