#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Orvel::Platform {

// Looks a host name up; the system's resolver by default, a table in tests.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The first IPv4 address of the name, in host byte order; none when it does not resolve.
    virtual std::optional<std::uint32_t> Resolve(const std::string& host) = 0;

    // The system's resolver (blocking; a lookup cannot be interrupted).
    static HostResolver& System();
};

} // namespace Orvel::Platform
