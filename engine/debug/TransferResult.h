#pragma once

#include <cstdint>

namespace Orvel {

// The result codes of an HTTP transfer.
inline constexpr std::int32_t TRANSFER_DONE = 0;
inline constexpr std::int32_t TRANSFER_IDLE = 1;
inline constexpr std::int32_t TRANSFER_RUNNING = 2;
inline constexpr std::int32_t TRANSFER_NOT_FOUND = 3;
inline constexpr std::int32_t TRANSFER_BAD_STATUS = 4;
inline constexpr std::int32_t TRANSFER_ABORTED = 5;
inline constexpr std::int32_t TRANSFER_SOCKET_ERROR = 6;
inline constexpr std::int32_t TRANSFER_RESOLVE_FAILED = 7;
inline constexpr std::int32_t TRANSFER_CONNECT_FAILED = 8;
inline constexpr std::int32_t TRANSFER_SEND_FAILED = 9;
// The response was cut short, malformed or too large (no status line, a body shorter
// than announced, a chunk size that does not parse or passes the limit).
inline constexpr std::int32_t TRANSFER_BAD_RESPONSE = 10;
// No worker thread could be started.
inline constexpr std::int32_t TRANSFER_NO_WORKER = 11;

} // namespace Orvel
