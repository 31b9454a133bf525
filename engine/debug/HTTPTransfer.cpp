/*
 * Carries a request from URL to result code across two threads. SendRequest resets the object,
 * parses the URL, stores the bytes and starts RunTransfer on the worker, which goes through
 * Connect, SendAll and ReceiveResponse and then publishes the result. The threads share atomics
 * for numbers and flags, and mMutex for the strings; mStop ends the worker's loops, while mAborted
 * tells a caller's abort from a failure. SyncWithDemo runs on the calling side, when the result is
 * polled or waited for.
 */
#include "engine/debug/HTTPTransfer.h"

#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/debug/HttpResponseParser.h"
#include "platform/crash/HostResolver.h"
#include "platform/crash/TcpSocket.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace Orvel {

// Constant initialization makes the counter ready before constructors that run at start-up, so a
// global HTTPTransfer can draw its id from it.
std::atomic<std::int32_t> gHTTPTransferNextId{1};

namespace {

constexpr auto kPollPause = std::chrono::milliseconds(20);

} // namespace

HTTPTransfer::HTTPTransfer(Platform::HostResolver& resolver)
    : mResolver(resolver), mTransferId(gHTTPTransferNextId++) {}

HTTPTransfer::HTTPTransfer() : HTTPTransfer(Platform::HostResolver::System()) {}

HTTPTransfer::~HTTPTransfer() {
    Abort();
    WaitForWorker();
}

void HTTPTransfer::WaitForWorker() {
    while (mWorkerRunning)
        std::this_thread::sleep_for(kPollPause);
    // The worker still clears mActive after this flag has fallen, so the join is what guarantees
    // that it no longer touches the object.
    if (mWorker.Joinable())
        mWorker.Join();
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request) {
    PrepareTransfer(url);
    {
        // Stored after PrepareTransfer, because its reset clears mSendBuffer, and before
        // StartTransfer, because the worker takes the buffer.
        const std::lock_guard lock(mMutex);
        mSendBuffer = request;
    }
    StartTransfer();
}

std::int32_t HTTPTransfer::GetResultCode() {
    SyncWithDemo();
    return mResult;
}

void HTTPTransfer::Abort() {
    // mAborted goes first: a worker that sees mStop then also finds mAborted, and reports
    // TRANSFER_ABORTED instead of taking the stop for a normal end.
    mAborted = true;
    mStop = true;
}

void HTTPTransfer::Reset() {
    ResetState(false);
}

void HTTPTransfer::ResetState(bool keepAbort) {
    // An abort asked for while no worker ran belongs to the request being handed over.
    const bool earlyAbort = keepAbort && !mWorkerRunning && mAborted;
    if (mWorkerRunning) {
        Abort();
        WaitFinished();
    }
    WaitForWorker();
    mResult = TRANSFER_IDLE;
    mLastSyncResult = TRANSFER_IDLE;
    // Ids key the results in a demo, so playback depends on the same sequence of draws as the
    // recording. One SendRequest draws two: if a new transfer got 1 and no other draws in between,
    // this line gives 2 and PrepareTransfer 3.
    mTransferId = gHTTPTransferNextId++;
    {
        const std::lock_guard lock(mMutex);
        mContent.clear();
        mUrl.clear();
        mSendBuffer.clear();
        mPath.clear();
    }
    mStop = earlyAbort;
    mAborted = earlyAbort;
}

void HTTPTransfer::WaitFinished() {
    while (mActive) {
        SyncWithDemo();
        std::this_thread::sleep_for(kPollPause);
    }
}

void HTTPTransfer::PrepareTransfer(const std::string& url) {
    ResetState(true);
    mTransferId = gHTTPTransferNextId++;
    // RunTransfer turns exactly this value into TRANSFER_DONE, so it must be in place before the
    // worker starts.
    mResult = TRANSFER_RUNNING;
    mContentLength = 0;
    // Locked after ResetState has returned, since that locks the same non-recursive mutex.
    const std::lock_guard lock(mMutex);
    mUrl = url;
    mContent.clear();
    const std::string_view text(url);
    std::size_t hostStart = 0;
    if (const std::size_t slashes = text.find("//"); slashes != std::string_view::npos) {
        hostStart = slashes + 2;
        // The colon that ends a scheme is not part of it.
        mScheme = std::string(text.substr(0, slashes == 0 ? 0 : slashes - 1));
    }
    // For "//h:81/p" hostStart is 2 and the slash is found at 6, so the host text is "h:81" and
    // the path "/p"; the colon then splits the text into host "h" and port 81. Without a slash the
    // path is "/", without a colon the port is 80.
    const std::size_t slash = text.find('/', hostStart);
    const std::string_view host =
        text.substr(hostStart, slash == std::string_view::npos ? text.npos : slash - hostStart);
    mPath = slash == std::string_view::npos ? std::string("/") : std::string(text.substr(slash));
    mHost = std::string(host);
    mPort = 80;
    if (const std::size_t colon = mHost.find(':'); colon != std::string::npos) {
        mPort = std::atoi(mHost.c_str() + colon + 1);
        mHost.erase(colon);
    }
}

void HTTPTransfer::StartTransfer() {
    mActive = true;
    if (gAppBase != nullptr && gAppBase->IsPlaying())
        return; // the results come from the demo
    // Raised before the thread starts; set afterwards, it could overwrite the false of a worker
    // that had already finished and leave WaitForWorker looping.
    mWorkerRunning = true;
    mWorker = StartWorker([this] { RunTransfer(); });
    if (!mWorker.Joinable()) {
        mResult = TRANSFER_NO_WORKER;
        mWorkerRunning = false;
        mActive = false;
    }
}

Platform::Thread HTTPTransfer::StartWorker(std::function<void()> body) {
    return Platform::Thread::Start(std::move(body), "http");
}

void HTTPTransfer::Fail(std::int32_t code) {
    // mAborted stays untouched, so RunTransfer keeps this code as the final result unless the
    // caller aborts as well.
    mResult = code;
    mStop = true;
}

bool HTTPTransfer::WaitForSocket(const Platform::TcpSocket& socket, bool read, bool write) {
    // A true return means ready or stopped, so callers check mStop before they use the socket. A
    // timeout just loops to look at mStop again.
    while (!mStop) {
        switch (socket.WaitReady(read, write, kWaitMilliseconds)) {
            case Platform::TcpSocket::Wait::Ready:
                return true;
            case Platform::TcpSocket::Wait::Failed:
                Fail(TRANSFER_SOCKET_ERROR);
                return false;
            case Platform::TcpSocket::Wait::TimedOut:
                break;
        }
    }
    return true;
}

bool HTTPTransfer::Connect(Platform::TcpSocket& socket) {
    std::string host;
    {
        const std::lock_guard lock(mMutex);
        host = mHost;
    }
    std::optional<std::uint32_t> address = Platform::TcpSocket::ParseDottedAddress(host);
    if (!address)
        address = mResolver.Resolve(host);
    if (!address) {
        Fail(TRANSFER_RESOLVE_FAILED);
        return false;
    }
    const auto port = static_cast<std::uint16_t>(mPort & 0xFFFF);
    switch (socket.StartConnect(*address, port)) {
        case Platform::TcpSocket::ConnectStart::Connected:
            return true;
        case Platform::TcpSocket::ConnectStart::Failed:
            Fail(TRANSFER_CONNECT_FAILED);
            return false;
        case Platform::TcpSocket::ConnectStart::InProgress:
            break;
    }
    // A refused connection shows as writable with its error set.
    if (!WaitForSocket(socket, false, true) || (!mStop && !socket.ConnectionSucceeded())) {
        Fail(TRANSFER_CONNECT_FAILED);
        return false;
    }
    return !mStop;
}

void HTTPTransfer::SendAll(Platform::TcpSocket& socket) {
    std::string pending;
    {
        const std::lock_guard lock(mMutex);
        pending.swap(mSendBuffer);
    }
    std::size_t sent = 0;
    while (sent < pending.size() && !mStop) {
        (void)WaitForSocket(socket, false, true);
        if (mStop)
            break;
        const std::int64_t count =
            socket.Send(std::span(reinterpret_cast<const std::uint8_t*>(pending.data()) + sent, pending.size() - sent));
        if (count == Platform::TcpSocket::kWouldBlock)
            continue;
        if (count < 1) {
            Fail(TRANSFER_SEND_FAILED);
            break;
        }
        // A send may take part of the data: if 600 of 1000 bytes go out, the next round offers the
        // 400 from offset 600.
        sent += static_cast<std::size_t>(count);
    }
}

void HTTPTransfer::ReceiveResponse(Platform::TcpSocket& socket) {
    HttpResponseParser parser;
    std::array<std::uint8_t, kReceiveSize> bytes{};
    HttpResponseParser::Step step = HttpResponseParser::Step::NeedMore;
    while (step == HttpResponseParser::Step::NeedMore && !mStop) {
        (void)WaitForSocket(socket, true, false);
        if (mStop)
            break;
        const std::int64_t count = socket.Receive(bytes);
        if (count == Platform::TcpSocket::kWouldBlock)
            continue;
        if (count == Platform::TcpSocket::kError) {
            Fail(TRANSFER_SOCKET_ERROR);
            break;
        }
        // A close can complete the response, because a body without a length has no other end
        // mark, so the parser decides.
        step = count == Platform::TcpSocket::kClosed
                   ? parser.PeerClosed()
                   : parser.Feed(std::span(bytes).first(static_cast<std::size_t>(count)));
        mContentLength = parser.GetContentLength();
        const std::lock_guard lock(mMutex);
        // Copied after each piece, so GetContent can show a partial body while the result is still
        // TRANSFER_RUNNING.
        mContent = parser.GetContent();
    }
    if (step == HttpResponseParser::Step::Failed)
        Fail(parser.GetFailureCode());
}

void HTTPTransfer::RunTransfer() {
    {
        Platform::TcpSocket socket;
        if (!socket.Open())
            Fail(TRANSFER_SOCKET_ERROR);
        else if (!mStop && Connect(socket)) {
            SendAll(socket);
            if (!mStop)
                ReceiveResponse(socket);
        }
    }
    if (mAborted)
        mResult = TRANSFER_ABORTED;
    else if (mResult == TRANSFER_RUNNING)
        mResult = TRANSFER_DONE;
    // The final code is set before the flags fall, so whoever sees them fall reads it.
    mWorkerRunning = false;
    mActive = false;
}

std::string HTTPTransfer::GetContent() const {
    const std::lock_guard lock(mMutex);
    return mContent;
}

std::string HTTPTransfer::GetScheme() const {
    const std::lock_guard lock(mMutex);
    return mScheme;
}

std::string HTTPTransfer::GetHost() const {
    const std::lock_guard lock(mMutex);
    return mHost;
}

std::string HTTPTransfer::GetPath() const {
    const std::lock_guard lock(mMutex);
    return mPath;
}

void HTTPTransfer::SyncWithDemo() {
    if (gAppBase == nullptr || gAppBase->GetDemoSync() == nullptr)
        return;
    DemoSync& demo = *gAppBase->GetDemoSync();
    if (demo.IsPlaying()) {
        if (const auto recorded = demo.ReplayTransferResult(mTransferId)) {
            mResult = recorded->result;
            {
                const std::lock_guard lock(mMutex);
                mContent = recorded->content;
            }
            mLastSyncResult = mResult;
        }
    } else if (demo.IsRecording() && mResult != mLastSyncResult) {
        // Read once, as the worker may change mResult meanwhile. The worker stores the content
        // before a final code, so a final code read here goes with the finished content; a running
        // transfer is recorded without its partial body.
        const std::int32_t result = mResult;
        demo.RecordTransferResult(mTransferId, static_cast<std::uint8_t>(result),
                                  result == TRANSFER_RUNNING ? std::string() : GetContent());
        mLastSyncResult = result;
    }
}

} // namespace Orvel
