/*
 * Gives tests of network clients a peer whose answers and timing they control. The constructor has
 * the socket listening before it starts the thread, so the port is valid and a client can connect
 * as soon as the object exists. The thread serves one connection and shares its state with the
 * test through three atomic flags. The request text is written by the thread alone and may be read
 * elsewhere only after mRequestRead is set.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Orvel::Test {

// A one-connection HTTP server on 127.0.0.1 at a port the kernel picks. It reads the whole
// request (head and Content-Length body), then plays its script: sends parts, pauses, and
// closes (or holds the connection open until it is told to go).
class LoopbackServer {
public:
    struct Step {
        std::string bytes;
        int pauseMilliseconds = 0; // before the bytes
    };

    explicit LoopbackServer(std::vector<Step> script, bool answer = true) : mScript(std::move(script)) {
        mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        // The port stays 0 from the initialiser, which asks the kernel to choose one; getsockname
        // then reads back the choice.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(mListener, 1);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this, answer] { Serve(answer); });
    }
    ~LoopbackServer() {
        // Set before the join, because a server waiting for a client or holding a connection open
        // ends only on this flag. The listener is closed last, as the thread may still be polling
        // it.
        mRelease = true;
        mThread.join();
        close(mListener);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t Port() const { return mPort; }
    std::string Url() const { return "127.0.0.1:" + std::to_string(mPort); }
    // The request as received, once it has been read whole (or the connection ended).
    std::string Request() {
        // Blocks until the flag is set, so it needs a client that connects; without one the flag
        // is set only once the destructor has released the thread.
        mRequestRead.wait(false);
        return mRequest;
    }
    bool Accepted() const { return mAccepted; }

    // A port on which nobody listens: connecting to it is refused.
    static std::uint16_t RefusedPort() {
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The number must be read before the socket is closed. The socket was bound but never
        // listened.
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return ntohs(address.sin_port);
    }

private:
    // Waits for readable data, giving up once released.
    bool WaitReadable(int fd) {
        while (!mRelease) {
            pollfd entry{fd, POLLIN, 0};
            // The 20 ms limit bounds how long a release goes unnoticed. A positive result also
            // covers a hang-up or an error, which the following recv then reports.
            if (poll(&entry, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void ReadRequest(int connection) {
        char bytes[4096];
        for (;;) {
            const std::size_t head = mRequest.find("\r\n\r\n");
            if (head != std::string::npos) {
                const std::size_t at = mRequest.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and a request without that header has no
                // body. With the head ending at 100 and a length of 20, the request is whole at
                // 100 + 4 + 20 = 124 bytes.
                const std::size_t body = at == std::string::npos ? 0 : std::stoul(mRequest.substr(at + 16));
                if (mRequest.size() >= head + 4 + body)
                    return;
            }
            if (!WaitReadable(connection))
                return;
            const ssize_t count = recv(connection, bytes, sizeof bytes, 0);
            // Zero means the client closed and a negative count means an error; what has arrived
            // so far is kept.
            if (count <= 0)
                return;
            mRequest.append(bytes, static_cast<std::size_t>(count));
        }
    }

    void Serve(bool answer) {
        if (WaitReadable(mListener)) {
            const int connection = accept(mListener, nullptr, nullptr);
            mAccepted = true;
            ReadRequest(connection);
            // Set before the script runs, so a test can look at the request while the answer is
            // still pausing.
            mRequestRead = true;
            mRequestRead.notify_all();
            if (answer) {
                // The script does not watch the release flag, so the destructor waits until all
                // its steps are done.
                for (const Step& step : mScript) {
                    if (step.pauseMilliseconds > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMilliseconds));
                    // Without MSG_NOSIGNAL, sending to a client that has already closed would
                    // raise SIGPIPE and end the test program.
                    send(connection, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
                }
            } else {
                while (!mRelease)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            close(connection);
        }
        // Reached without a connection too, so that a waiting Request call wakes up and returns an
        // empty text.
        mRequestRead = true;
        mRequestRead.notify_all();
    }

    std::vector<Step> mScript;
    int mListener = -1;
    std::uint16_t mPort = 0;
    std::string mRequest;
    std::atomic<bool> mAccepted{false};
    std::atomic<bool> mRelease{false};
    std::atomic<bool> mRequestRead{false};
    std::thread mThread;
};

} // namespace Orvel::Test
