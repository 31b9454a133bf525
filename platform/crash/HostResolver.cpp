/*
 * Turns a host name into an IPv4 address through getaddrinfo, behind one resolver object shared by
 * the whole process.
 */
#include "platform/crash/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Orvel::Platform {

namespace {

class SystemResolver final : public HostResolver {
public:
    std::optional<std::uint32_t> Resolve(const std::string& host) override {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
            return std::nullopt;
        // The AF_INET hint makes this cast valid. The address is copied into result before
        // freeaddrinfo releases the list it sits in.
        const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        const std::uint32_t result = ntohl(address->sin_addr.s_addr);
        freeaddrinfo(found);
        return result;
    }
};

} // namespace

HostResolver& HostResolver::System() {
    static SystemResolver resolver;
    return resolver;
}

} // namespace Orvel::Platform
