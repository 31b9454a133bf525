#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Orvel::Platform {

// A non-blocking IPv4 TCP connection, closed with the object.
class TcpSocket {
public:
    enum class ConnectStart { Connected, InProgress, Failed };
    enum class Wait { Ready, TimedOut, Failed };
    // What a send or receive call did: bytes moved, the peer closed, nothing to do yet, or
    // an error.
    static constexpr std::int64_t kClosed = 0;
    static constexpr std::int64_t kWouldBlock = -2;
    static constexpr std::int64_t kError = -1;

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A stream socket in non-blocking mode; false when the system refuses one.
    bool Open();
    bool IsOpen() const { return mHandle >= 0; }
    void Close();

    // The address in host byte order. InProgress is the would-block case: wait until the
    // socket is writable, then ask ConnectionSucceeded.
    ConnectStart StartConnect(std::uint32_t address, std::uint16_t port);
    // False when the pending connection failed (refused, unreachable).
    bool ConnectionSucceeded() const;
    // Ready when readable (read), writable (write), or in error or hung up (either);
    // Failed when the wait itself fails or urgent data or an invalid socket is reported.
    Wait WaitReady(bool read, bool write, std::int32_t timeoutMilliseconds) const;

    // Never raises SIGPIPE: a closed peer is an error result.
    std::int64_t Send(std::span<const std::uint8_t> bytes);
    std::int64_t Receive(std::span<std::uint8_t> bytes);

    // "a.b.c.d" in host byte order; none for any other text.
    static std::optional<std::uint32_t> ParseDottedAddress(const std::string& text);

private:
    int mHandle = -1;
};

} // namespace Orvel::Platform
