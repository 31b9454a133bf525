#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

// Reads an HTTP/1.x response as it arrives: the status, the headers the transfer looks at
// (Transfer-Encoding, Content-Length) and the body, whole or in chunks. A response is
// complete only with status 200 and its whole body; everything else ends with a failure
// code. The body kept is limited to kMaxContent bytes.
class HttpResponseParser {
public:
    enum class Step { NeedMore, Complete, Failed };

    static constexpr std::uint64_t kMaxContent = 1024 * 1024;
    // A header or chunk-size line longer than this is not waited for.
    static constexpr std::size_t kMaxLine = 16 * 1024;

    Step Feed(std::span<const std::uint8_t> bytes);
    // The peer closed the connection (or the receive failed).
    Step PeerClosed();

    Step GetStep() const { return mStep; }
    // The code of a failed response (3 not found, 4 bad status, 10 bad response).
    std::int32_t GetFailureCode() const { return mFailureCode; }
    const std::string& GetContent() const { return mContent; }
    // The Content-Length header's number; 0 without one.
    std::int32_t GetContentLength() const { return mContentLength; }

private:
    Step Parse();
    Step ReadHeaderLine(std::string_view line);
    Step ReadChunks();
    Step ReadBody();
    Step Fail(std::int32_t code);
    Step Take(std::uint64_t count);

    std::string mPending; // received and not yet parsed
    std::size_t mPosition = 0;
    std::string mContent;
    Step mStep = Step::NeedMore;
    std::int32_t mFailureCode = 0;
    bool mStatusOk = false;
    bool mHeadersDone = false;
    bool mChunked = false;
    bool mChunkOpen = false;
    bool mChunkEndPending = false;
    std::uint64_t mChunkLeft = 0;
    std::uint64_t mBodyLeft = 0;
    std::int32_t mContentLength = 0;
};

} // namespace Orvel
