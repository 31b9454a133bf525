/*
 * Maps a result code to its DirectSound constant name, as a view of a string literal that the
 * caller need not copy.
 */
#include "platform/audio/AudioResult.h"

namespace Orvel::Platform {

std::string_view AudioResultName(const AudioResult result) {
    switch (result) {
        case AudioResult::Ok:
            return "DS_OK";
        case AudioResult::InvalidParam:
            return "DSERR_INVALIDPARAM";
        case AudioResult::OutOfMemory:
            return "DSERR_OUTOFMEMORY";
        case AudioResult::Allocated:
            return "DSERR_ALLOCATED";
        case AudioResult::InvalidCall:
            return "DSERR_INVALIDCALL";
        case AudioResult::Uninitialized:
            return "DSERR_UNINITIALIZED";
    }
    // Reached by a value outside the enumerators, such as a cast integer.
    return "DSERR_GENERIC";
}

} // namespace Orvel::Platform
