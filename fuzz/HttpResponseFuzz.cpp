// Hostile HTTP responses through the transfer's response parser. The first byte picks
// the size of the pieces the response arrives in (1 to 256 bytes, as receives give it);
// the peer closes at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/debug/HttpResponseParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
    const std::span<const std::uint8_t> response(data + 1, size - 1);
    Orvel::HttpResponseParser parser;
    auto step = Orvel::HttpResponseParser::Step::NeedMore;
    for (std::size_t at = 0; at < response.size() && step == Orvel::HttpResponseParser::Step::NeedMore; at += piece)
        step = parser.Feed(response.subspan(at, std::min(piece, response.size() - at)));
    if (step == Orvel::HttpResponseParser::Step::NeedMore)
        step = parser.PeerClosed();
    if (parser.GetContent().size() > Orvel::HttpResponseParser::kMaxContent)
        __builtin_trap();
    if (step == Orvel::HttpResponseParser::Step::Failed && parser.GetFailureCode() == 0)
        __builtin_trap();
    return 0;
}
