#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Orvel {

// One taken event: the name is not copied, so it must outlive the run (a literal).
struct ProfileEvent {
    const char* name = nullptr;
    std::int64_t stamp = 0;
    bool begin = false;
};

// The statistics of one section name.
struct ProfileSection {
    std::int64_t startStamp = 0;  // the begin that opened the outermost level
    std::int64_t totalCycles = 0; // completed outermost runs
    double totalMs = 0.0;         // filled by Stop
    double longest = 0.0;         // cycles while collecting, milliseconds after Stop
    std::int32_t depth = 0;
    std::int32_t calls = 0;
};

// Case-insensitive order of section names, so Draw and DRAW are one section.
struct ProfileNameLess {
    bool operator()(const char* a, const char* b) const;
};

// A profiler of named code sections. While active, Begin and End only append a raw event
// (name pointer, cycle stamp); the events become statistics when the run stops, outside
// the measured time, and the time spent on that work is taken out of the total.
class SectionProfiler {
public:
    using CycleReader = std::function<std::int64_t()>;
    using SpeedSource = std::function<std::int64_t()>;
    // Events kept before they are folded into the table mid-run.
    static constexpr std::size_t kEventCapacity = 65536;

    // cycles: the time-stamp counter; speed: its cycles per second (never 0).
    SectionProfiler(CycleReader cycles, SpeedSource speed);

    bool IsActive() const { return mActive; }
    // Empties the table and the events; resetOnly leaves the active flag as it was.
    void Start(bool resetOnly);
    // Ends the run and turns the cycles into milliseconds. Once per run.
    void Stop();
    // "Total Time: ..." and one line per section in name order.
    std::string GetReport() const;

    // Taken only while active.
    void Begin(const char* name) { Take(name, true); }
    void End(const char* name) { Take(name, false); }

    const std::map<const char*, ProfileSection, ProfileNameLess>& Sections() const { return mSections; }
    double GetTotalTime() const { return mTotalTime; }

private:
    void Take(const char* name, bool begin);
    void FlushEvents();
    void ProcessEvent(const ProfileEvent& event);

    CycleReader mCycles;
    SpeedSource mSpeed;
    std::vector<ProfileEvent> mEvents;
    std::map<const char*, ProfileSection, ProfileNameLess> mSections;
    bool mActive = false;
    std::int64_t mRunStart = 0;
    std::int64_t mFlushOverhead = 0;
    double mTotalTime = 0.0;
};

// Begin on construction, End on destruction.
class ProfileScope {
public:
    ProfileScope(SectionProfiler& profiler, const char* name) : mProfiler(profiler), mName(name) {
        mProfiler.Begin(mName);
    }
    ~ProfileScope() { mProfiler.End(mName); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    SectionProfiler& mProfiler;
    const char* mName;
};

} // namespace Orvel
