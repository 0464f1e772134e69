// The hot path of the key-available poll. The simulation views poll once per
// step, so a poll must cost a few nanoseconds: it counts down and only every
// so often calls the backend, which pumps host events, paces the polls and
// presents the screen. The backend says how many polls pass until the next
// call.
#pragma once

#include <cstddef>

namespace platform::console::detail {

inline int pollCountdown = 1;
inline size_t keyCount = 0;
// A half-read extended key: ReadKey has given its 0, the scan code follows.
inline int pendingScanCode = -1;

void SlowPoll();

inline bool KeyPressed() {
    if (--pollCountdown <= 0) {
        SlowPoll();
    }
    return keyCount != 0 || pendingScanCode >= 0;
}

}  // namespace platform::console::detail
