/*
 * Parses an HTTP response incrementally from pieces of arbitrary size. Feed appends the bytes to
 * mPending and runs Parse, which goes through the header lines and then hands over to ReadChunks
 * or ReadBody; the member flags remember where to resume with the next piece. mPosition marks how
 * far mPending is consumed, and body bytes move to mContent. Once the step is Complete or Failed
 * it stays so and later input is ignored. PeerClosed settles a body that came without a length.
 */
#include "engine/debug/HttpResponseParser.h"

#include "engine/debug/TransferResult.h"

#include <algorithm>

namespace Orvel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Leading decimal digits after blanks, as atoi reads them; false past the limit.
bool ReadLength(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
    value = 0;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Checking after each digit also rules out overflow: with the limit of 1,048,576 the value
        // cannot pass 10,485,769 before the loop stops. Text such as "12ab" reads as 12, and text
        // without digits as 0.
        if (value > limit)
            return false;
    }
    return true;
}

// Hexadecimal digits only; the empty text is 0; false past the limit.
bool ReadChunkSize(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
    value = 0;
    for (const char c : text) {
        std::uint64_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint64_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint64_t>(c - 'A' + 10);
        else
            return false;
        // "1A" gives 1, then 1 * 16 + 10 = 26.
        value = value * 16 + digit;
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace

HttpResponseParser::Step HttpResponseParser::Fail(std::int32_t code) {
    mFailureCode = code;
    mStep = Step::Failed;
    return mStep;
}

HttpResponseParser::Step HttpResponseParser::Feed(std::span<const std::uint8_t> bytes) {
    if (mStep != Step::NeedMore)
        return mStep;
    mPending.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    mStep = Parse();
    // What was parsed is dropped, so the buffer holds one unfinished line at most.
    mPending.erase(0, mPosition);
    mPosition = 0;
    return mStep;
}

HttpResponseParser::Step HttpResponseParser::PeerClosed() {
    if (mStep != Step::NeedMore)
        return mStep;
    // Only a body that runs to the close is whole when the peer closes.
    const bool closeDelimited = mHeadersDone && !mChunked && mBodyLeft == 0;
    if (closeDelimited && mStatusOk) {
        mStep = Step::Complete;
        return mStep;
    }
    return Fail(TRANSFER_BAD_RESPONSE);
}

HttpResponseParser::Step HttpResponseParser::Parse() {
    while (!mHeadersDone) {
        const std::size_t end = mPending.find(kLineEnd, mPosition);
        // An unfinished line stays in mPending and is searched again with the next piece, so a
        // line end split between two pieces is still found.
        if (end == std::string::npos)
            return mPending.size() - mPosition > kMaxLine ? Fail(TRANSFER_BAD_RESPONSE) : Step::NeedMore;
        const std::string_view line(mPending.data() + mPosition, end - mPosition);
        mPosition = end + kLineEnd.size();
        if (const Step step = ReadHeaderLine(line); step != Step::NeedMore)
            return step;
    }
    return mChunked ? ReadChunks() : ReadBody();
}

HttpResponseParser::Step HttpResponseParser::ReadHeaderLine(std::string_view line) {
    constexpr std::string_view kStatus = "HTTP/1.";
    constexpr std::string_view kEncoding = "Transfer-Encoding: ";
    constexpr std::string_view kLength = "Content-Length: ";
    if (line.starts_with(kStatus)) {
        // The three digits at positions 9 to 11; a shorter line has no status.
        if (line.size() < 12)
            return Fail(TRANSFER_BAD_STATUS);
        const std::string_view status = line.substr(9, 3);
        if (status == "404")
            return Fail(TRANSFER_NOT_FOUND);
        if (status != "200")
            return Fail(TRANSFER_BAD_STATUS);
        mStatusOk = true;
    } else if (line.starts_with(kEncoding)) {
        // A coding other than "identity" is read as chunked, and Parse then prefers the chunks to
        // a Content-Length.
        if (line.substr(kEncoding.size()) != "identity")
            mChunked = true;
    } else if (line.starts_with(kLength)) {
        std::uint64_t length = 0;
        if (!ReadLength(line.substr(kLength.size()), kMaxContent, length))
            return Fail(TRANSFER_BAD_RESPONSE);
        mBodyLeft = length;
        // The cast keeps the value, since ReadLength lets nothing above 1,048,576 through.
        mContentLength = static_cast<std::int32_t>(length);
    } else if (line.empty()) {
        mHeadersDone = true;
        if (!mStatusOk)
            return Fail(TRANSFER_BAD_RESPONSE);
    }
    return Step::NeedMore;
}

// Moves up to count bytes from mPending to mContent and returns NeedMore in every case; ReadChunks
// and ReadBody see from the growth of mContent how much arrived. With 100 wanted and 40 pending it
// takes 40.
HttpResponseParser::Step HttpResponseParser::Take(std::uint64_t count) {
    const std::uint64_t available = mPending.size() - mPosition;
    const auto taken = static_cast<std::size_t>(std::min(count, available));
    mContent.append(mPending, mPosition, taken);
    mPosition += taken;
    return Step::NeedMore;
}

HttpResponseParser::Step HttpResponseParser::ReadChunks() {
    // A round has three stages: chunk data, the line end after it, and the next size line.
    // mChunkOpen and mChunkEndPending let a later call resume at the stage where the bytes ran
    // out. For the lines "4", "data" and "0", the first round reads size 4; the second takes the
    // four bytes, their line end and the size 0, which completes the body.
    for (;;) {
        if (mChunkOpen) {
            const std::size_t before = mContent.size();
            (void)Take(mChunkLeft);
            mChunkLeft -= mContent.size() - before;
            if (mChunkLeft > 0)
                return Step::NeedMore;
            mChunkOpen = false;
            mChunkEndPending = true;
        }
        if (mChunkEndPending) {
            if (mPending.size() - mPosition < kLineEnd.size())
                return Step::NeedMore;
            if (std::string_view(mPending).substr(mPosition, 2) != kLineEnd)
                return Fail(TRANSFER_BAD_RESPONSE);
            mPosition += kLineEnd.size();
            mChunkEndPending = false;
        }
        const std::size_t end = mPending.find(kLineEnd, mPosition);
        if (end == std::string::npos)
            return mPending.size() - mPosition > kMaxLine ? Fail(TRANSFER_BAD_RESPONSE) : Step::NeedMore;
        std::string_view sizeLine(mPending.data() + mPosition, end - mPosition);
        // A chunk extension (";name=value") says nothing the transfer needs.
        sizeLine = Trim(sizeLine.substr(0, sizeLine.find(';')));
        std::uint64_t size = 0;
        // The limit is the room left in mContent: with 1,048,000 bytes held, size "240" (576)
        // passes and "241" (577) fails.
        if (!ReadChunkSize(sizeLine, kMaxContent - mContent.size(), size))
            return Fail(TRANSFER_BAD_RESPONSE);
        mPosition = end + kLineEnd.size();
        if (size == 0)
            return Step::Complete; // the last chunk; trailers are not read
        mChunkOpen = true;
        mChunkLeft = size;
    }
}

HttpResponseParser::Step HttpResponseParser::ReadBody() {
    if (mBodyLeft > 0) {
        const std::size_t before = mContent.size();
        (void)Take(mBodyLeft);
        mBodyLeft -= mContent.size() - before;
        // After Complete, Feed no longer gets here, so a counted body that has reached 0 cannot
        // fall into the branch below.
        return mBodyLeft == 0 ? Step::Complete : Step::NeedMore;
    }
    // Without a length the body runs until the peer closes.
    if (mPending.size() - mPosition > kMaxContent - mContent.size())
        return Fail(TRANSFER_BAD_RESPONSE);
    // Take returns NeedMore, so completion is left to PeerClosed.
    return Take(mPending.size() - mPosition);
}

} // namespace Orvel
