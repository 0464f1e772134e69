// The PC's clock: the host's local date and time, or a fixed start
// (--clock). In a window it runs in real time; headless it runs only when
// the program waits (delays advance it at once), so runs repeat exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::clock {

struct DateTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    int dayOfWeek = 2;  // 0 = Sunday
};

enum class Pace { RealTime, Virtual };

// start: the clock's time now; nullopt takes the host's local time.
void Configure(std::optional<DateTime> start, Pace pace);
DateTime Now();
// Milliseconds since the clock was configured, real or virtual.
int64_t ElapsedMilliseconds();
// Moves a virtual clock on; a real-time clock ignores it.
void Advance(int64_t milliseconds);
// Goes on at another pace from the time it shows now (a session recorded
// from the middle of a run in a window goes on as its headless replay).
void SetPace(Pace pace);

// Real-time pace (--speed real, F11): the simulation views wait whenever
// their simulated time runs ahead of this clock, so that one simulated
// second lasts one second. Configure turns it off.
void SetRealTimePace(bool on);
bool RealTimePace();

// The pace of the key polls changed (the speed key of the window or the
// page). What tunes itself to that pace, such as the run loop's count of
// steps between readings of this clock, sees the count of changes move and
// starts its tuning anew. Read at every step, so inline.
namespace detail {
inline uint32_t paceChanges = 0;
}
inline void PaceChanged() { ++detail::paceChanges; }
inline uint32_t PaceChanges() { return detail::paceChanges; }

// "YYYY-MM-DDTHH:MM:SS"; nullopt when it is not a valid date and time.
std::optional<DateTime> ParseDateTime(std::string_view text);

}  // namespace platform::clock
