/*
 * Takes begin and end stamps of named sections and turns them into times. Start empties the tables
 * and stamps the run, Take only appends events, and FlushEvents replays them in order into the
 * section map. Stop does the last flush and converts cycles to milliseconds, which GetReport
 * expects to have happened.
 */
#include "engine/debug/SectionProfiler.h"

#include <cctype>
#include <utility>

#include "engine/common/StringFormatting.h"

namespace Orvel {

bool ProfileNameLess::operator()(const char* a, const char* b) const {
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        // Stops at the first difference or at a shared end, so a prefix sorts first: "draw" comes
        // before "DrawAll" because 0 is less than 'a'.
        if (ca != cb || ca == 0)
            return ca < cb;
    }
}

SectionProfiler::SectionProfiler(CycleReader cycles, SpeedSource speed)
    : mCycles(std::move(cycles)), mSpeed(std::move(speed)) {
    mEvents.reserve(kEventCapacity);
}

void SectionProfiler::Start(bool resetOnly) {
    mSections.clear();
    mEvents.clear();
    mFlushOverhead = 0;
    if (!resetOnly)
        mActive = true;
    mRunStart = mCycles();
}

void SectionProfiler::Take(const char* name, bool begin) {
    if (!mActive)
        return;
    // A full list is folded in now; that time is measured and taken out of the run.
    if (mEvents.size() >= kEventCapacity)
        FlushEvents();
    // The stamp is read after a possible flush, so a section that begins here does not contain it.
    mEvents.push_back({name, mCycles(), begin});
}

void SectionProfiler::FlushEvents() {
    const std::int64_t t0 = mCycles();
    for (const ProfileEvent& event : mEvents)
        ProcessEvent(event);
    mEvents.clear();
    mFlushOverhead += mCycles() - t0;
}

void SectionProfiler::ProcessEvent(const ProfileEvent& event) {
    if (event.begin) {
        ProfileSection& section = mSections[event.name];
        ++section.calls;
        if (++section.depth == 1)
            section.startStamp = event.stamp;
        return;
    }
    const auto found = mSections.find(event.name);
    if (found == mSections.end())
        return;
    ProfileSection& section = found->second;
    // Only the End that closes the outermost level adds time. Begins at 100 and 120 with Ends at
    // 150 and 200 give 2 calls but 100 cycles.
    if (--section.depth != 0)
        return;
    const std::int64_t elapsed = event.stamp - section.startStamp;
    section.totalCycles += elapsed;
    if (static_cast<double>(elapsed) > section.longest)
        section.longest = static_cast<double>(elapsed);
}

void SectionProfiler::Stop() {
    // The end stamp first, so neither the flush nor a first speed measurement lies inside.
    const std::int64_t end = mCycles();
    FlushEvents();
    mActive = false;
    const auto cps = static_cast<double>(mSpeed());
    // With 5000 cycles elapsed, 1000 of them flushing, and 2000000 cycles per second, this gives 2
    // ms.
    mTotalTime = static_cast<double>(end - mRunStart - mFlushOverhead) * 1000.0 / cps;
    for (auto& [name, section] : mSections) {
        section.totalMs = static_cast<double>(section.totalCycles) * 1000.0 / cps;
        section.longest = section.longest * 1000.0 / cps;
    }
}

std::string SectionProfiler::GetReport() const {
    std::string report = FormatString("Total Time: %.2f\n", mTotalTime);
    for (const auto& [name, section] : mSections) {
        // Sections of different names may nest, so the shares can add up to more than 100.
        const double share = section.totalMs / mTotalTime * 100.0;
        const double average = section.totalMs / section.calls;
        report += FormatString("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", name, section.calls,
                               share, section.totalMs, average, section.longest);
    }
    return report;
}

} // namespace Orvel
