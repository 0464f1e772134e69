// Civil time as milliseconds since 1970-01-01 00:00 local, with no time zone
// arithmetic: the old PC knew only local time.
#include "platform/clock/clock.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace platform::clock {
namespace {

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years run from March here, so the leap day comes last in its year and January and February
    // count with the year before.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is moved down by 399 first; that keeps
    // yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The term (153 * n + 2) / 5 gives the days before the nth month after March: 0 for March, 31
    // for April, 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. For 1970-01-01 era is 4 and doe 135080, so 584388 +
    // 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

DateTime CivilFromMilliseconds(int64_t ms) {
    int64_t days = ms / 86400000;
    int64_t rest = ms % 86400000;
    // Before 1970 the remainder is negative; borrowing a day keeps rest within one day, so -1 ms
    // becomes day -1 at 23:59:59.99.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    DateTime out;
    out.dayOfWeek = int((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on the era's
    // final day: 146096 gives 145999 / 365 = 399, where 146000 would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil: day 30 of the March year gives 0 (31 March), day
    // 31 gives 1 (1 April).
    const int64_t mp = (5 * doy + 2) / 153;
    out.day = int(doy - (153 * mp + 2) / 5 + 1);
    out.month = int(mp < 10 ? mp + 3 : mp - 9);
    out.year = int(yoe + era * 400 + (out.month <= 2));
    out.hour = int(rest / 3600000);
    out.minute = int(rest / 60000 % 60);
    out.second = int(rest / 1000 % 60);
    out.hundredths = int(rest / 10 % 100);
    return out;
}

int64_t MillisecondsFromCivil(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400000 + t.hour * 3600000LL + t.minute * 60000LL +
           t.second * 1000LL + t.hundredths * 10LL;
}

struct ClockState {
    int64_t startMs = 0;
    Pace pace = Pace::Virtual;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    int64_t virtualMs = 0;
    bool realTimePace = false;
};

ClockState& State() {
    static ClockState state;
    return state;
}

int64_t HostLocalMilliseconds() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return MillisecondsFromCivil(t) + ms;
}

}  // namespace

void Configure(std::optional<DateTime> start, Pace pace) {
    ClockState& state = State();
    state.startMs = start ? MillisecondsFromCivil(*start) : HostLocalMilliseconds();
    state.pace = pace;
    state.realStart = std::chrono::steady_clock::now();
    state.virtualMs = 0;
    state.realTimePace = false;
}

// The virtual count moves only through Advance and SetPace; the real one is measured on the steady
// clock, so setting the host's clock does not disturb it.
int64_t ElapsedMilliseconds() {
    const ClockState& state = State();
    if (state.pace == Pace::Virtual) {
        return state.virtualMs;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - state.realStart)
        .count();
}

DateTime Now() { return CivilFromMilliseconds(State().startMs + ElapsedMilliseconds()); }

// Zero and negative steps are dropped, so a virtual clock cannot run backwards.
void Advance(int64_t milliseconds) {
    if (State().pace == Pace::Virtual && milliseconds > 0) {
        State().virtualMs += milliseconds;
    }
}

void SetPace(Pace pace) {
    ClockState& state = State();
    if (state.pace == pace) {
        return;
    }
    // Must be read before the pace changes, since ElapsedMilliseconds picks its source by the
    // pace.
    const int64_t now = ElapsedMilliseconds();
    state.pace = pace;
    state.virtualMs = now;
    // Backdates the start so that real time continues the count: after 5000 virtual ms the start
    // lies 5000 ms ago. startMs stays, so Now() does not jump.
    state.realStart = std::chrono::steady_clock::now() - std::chrono::milliseconds(now);
}

void SetRealTimePace(bool on) { State().realTimePace = on; }

bool RealTimePace() { return State().realTimePace; }

std::optional<DateTime> ParseDateTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    // Requires the digits to fill the whole field; from_chars alone would accept "1x" as 1.
    auto number = [text](size_t at, size_t length, int& out) {
        const char* first = text.data() + at;
        auto [end, error] = std::from_chars(first, first + length, out);
        return error == std::errc() && end == first + length;
    };
    DateTime t;
    if (!number(0, 4, t.year) || !number(5, 2, t.month) || !number(8, 2, t.day) || !number(11, 2, t.hour) ||
        !number(14, 2, t.minute) || !number(17, 2, t.second)) {
        return std::nullopt;
    }
    if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 ||
        t.second > 59) {
        return std::nullopt;
    }
    // A day past the month's end rolls over in the conversion: 2024-04-31 comes back as 1 May, and
    // 1 differs from 31. The round trip also fills in dayOfWeek.
    const DateTime normalised = CivilFromMilliseconds(MillisecondsFromCivil(t));
    if (normalised.day != t.day) {
        return std::nullopt;  // 31 April and the like
    }
    return normalised;
}

}  // namespace platform::clock
