/*
 * Wraps one non-blocking IPv4 socket for a caller that waits with poll between steps. Open comes
 * first, then StartConnect, with WaitReady for writing and ConnectionSucceeded while the
 * connection is pending, then Send and Receive around further waits. Failures are told apart by
 * errno right after the system call, and an interrupted call counts as unfinished, not failed.
 */
#include "platform/crash/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Orvel::Platform {

TcpSocket::~TcpSocket() {
    Close();
}

bool TcpSocket::Open() {
    // Closing first keeps a reopened object from leaking its old descriptor.
    Close();
    mHandle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return mHandle >= 0;
}

void TcpSocket::Close() {
    if (mHandle >= 0)
        close(mHandle);
    mHandle = -1;
}

TcpSocket::ConnectStart TcpSocket::StartConnect(std::uint32_t address, std::uint16_t port) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = htonl(address);
    if (connect(mHandle, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0)
        return ConnectStart::Connected;
    return errno == EINPROGRESS || errno == EINTR ? ConnectStart::InProgress : ConnectStart::Failed;
}

bool TcpSocket::ConnectionSucceeded() const {
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so a failed connection reports its error to the first call
    // alone.
    return getsockopt(mHandle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

TcpSocket::Wait TcpSocket::WaitReady(bool read, bool write, std::int32_t timeoutMilliseconds) const {
    pollfd entry{};
    entry.fd = mHandle;
    entry.events = static_cast<short>(POLLPRI | (read ? POLLIN : 0) | (write ? POLLOUT : 0));
    const int count = poll(&entry, 1, timeoutMilliseconds);
    if (count < 0)
        return errno == EINTR ? Wait::TimedOut : Wait::Failed;
    if (count == 0)
        return Wait::TimedOut;
    // POLLERR and POLLHUP fall through to Ready, so the next socket call brings out the actual
    // error or close.
    if ((entry.revents & (POLLNVAL | POLLPRI)) != 0)
        return Wait::Failed;
    return Wait::Ready;
}

std::int64_t TcpSocket::Send(std::span<const std::uint8_t> bytes) {
    const ssize_t sent = send(mHandle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0)
        return sent;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kWouldBlock : kError;
}

std::int64_t TcpSocket::Receive(std::span<std::uint8_t> bytes) {
    // A result of 0 equals kClosed: the peer has finished sending. An empty span would give 0 as
    // well.
    const ssize_t received = recv(mHandle, bytes.data(), bytes.size(), 0);
    if (received >= 0)
        return received;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kWouldBlock : kError;
}

std::optional<std::uint32_t> TcpSocket::ParseDottedAddress(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

} // namespace Orvel::Platform
