#pragma once

#include <cstdint>
#include <string_view>

namespace Orvel::Platform {

// What a call on the mixer or a sound buffer reports, after the sound interface it stands in for.
enum class AudioResult : std::int32_t {
    Ok = 0,
    InvalidParam, // a value out of its range, a format the mixer cannot play
    OutOfMemory,
    Allocated,     // the buffer is busy (locked, or its samples are shared)
    InvalidCall,   // the call does not fit the buffer's state
    Uninitialized, // no mixer
};

// The interface's error name ("DSERR_INVALIDPARAM"), "DS_OK" for success.
[[nodiscard]] std::string_view AudioResultName(AudioResult result);

} // namespace Orvel::Platform
