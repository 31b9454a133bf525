#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/debug/TransferResult.h"
#include "platform/Thread.h"

namespace Orvel {

namespace Platform {
class HostResolver;
class TcpSocket;
} // namespace Platform

// One HTTP exchange over TCP on a worker thread of its own: the caller names the server by
// a URL (only host and port are used) and hands over the whole request as bytes; the
// worker connects, sends, reads the response and ends with a result code that the caller
// polls. While a demo is recorded every change of the result is written to it; while one
// is played no connection is made and the results come from the demo.
class HTTPTransfer {
public:
    explicit HTTPTransfer(Platform::HostResolver& resolver);
    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Aborts and waits for a worker that still runs, then starts the request.
    void SendRequest(const std::string& url, const std::string& request);
    std::int32_t GetResultCode();
    // The worker notices within one readiness wait and ends with TRANSFER_ABORTED. An abort
    // made before the request is handed over is kept for it; Reset forgets it.
    void Abort();
    void Reset();
    void WaitFinished();

    std::string GetContent() const;
    std::int32_t GetContentLength() const { return mContentLength; }
    std::int32_t GetTransferId() const { return mTransferId; }
    bool IsActive() const { return mActive; }
    std::string GetScheme() const;
    std::string GetHost() const;
    std::string GetPath() const;
    std::int32_t GetPort() const { return mPort; }

    // Each readiness wait lasts at most this long, so an abort is seen in time.
    static constexpr std::int32_t kWaitMilliseconds = 100;
    static constexpr std::size_t kReceiveSize = 256;

protected:
    // The worker's thread; an empty Thread when the system refuses one.
    virtual Platform::Thread StartWorker(std::function<void()> body);

private:
    void ResetState(bool keepAbort);
    void PrepareTransfer(const std::string& url);
    void StartTransfer();
    void RunTransfer();
    bool Connect(Platform::TcpSocket& socket);
    void SendAll(Platform::TcpSocket& socket);
    void ReceiveResponse(Platform::TcpSocket& socket);
    bool WaitForSocket(const Platform::TcpSocket& socket, bool read, bool write);
    void Fail(std::int32_t code);
    void SyncWithDemo();
    void WaitForWorker();

    Platform::HostResolver& mResolver;
    mutable std::mutex mMutex; // the strings below, shared by the worker and the callers
    std::string mSendBuffer;
    std::string mUrl;
    std::string mScheme;
    std::string mHost;
    std::string mPath;
    std::string mContent;
    std::atomic<std::int32_t> mTransferId{0};
    std::atomic<std::int32_t> mPort{80};
    std::atomic<std::int32_t> mContentLength{0};
    std::atomic<bool> mActive{false};
    std::atomic<bool> mWorkerRunning{false};
    std::atomic<bool> mStop{false};
    std::atomic<bool> mAborted{false};
    std::atomic<std::int32_t> mResult{TRANSFER_IDLE};
    std::int32_t mLastSyncResult = TRANSFER_IDLE;
    Platform::Thread mWorker;
};

// The transfer of the crash report upload.
extern HTTPTransfer gHTTPTransfer;
extern std::atomic<std::int32_t> gHTTPTransferNextId;

} // namespace Orvel
