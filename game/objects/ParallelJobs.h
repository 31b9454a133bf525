#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Orvel {

// Runs job(0) .. job(count - 1) on the calling thread and up to threads - 1 helper threads,
// each index exactly once, and returns when every job has finished. Jobs are taken in index
// order as threads come free; with threads <= 1 (or one job) they run in order on the caller.
// Each helper runs atEnd (when given) after its last job, on its own thread: what a helper
// made for other threads is handed over there. When the system refuses a helper, the others
// and the caller take its share.
void RunJobsInParallel(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job,
                       const std::function<void()>& atEnd = {}, const std::string& helperName = "worker");

// The threads worth using for picture decoding, the caller's included: one a core, at most
// four (more mostly wait for the file system and the display lock).
std::size_t PictureWorkerCount();

} // namespace Orvel
