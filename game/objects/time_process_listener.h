#pragma once

#include <cstdint>

namespace qrn {

template <typename T>
class time_process;

// Receives what a timer does: 0 started, 1 stopped, 2 a run begins, 3 end reached, 4 tick,
// 5 paused, 6 resumed.
template <typename T>
class time_process_listener {
public:
    virtual ~time_process_listener() = default;
    virtual void OnProcessEvent(time_process<T>& timer, std::int32_t code) = 0;
};

} // namespace qrn
