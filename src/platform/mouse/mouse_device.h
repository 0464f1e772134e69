// The mouse hardware as the driver sees it: motion in mickeys and button
// presses, fed by the backends. The driver functions read and clear it.
//
// Pointing, the default of the window and the page, the backends also
// report where the pointer is on the screen, and the program reads its
// moves, presses, releases and wheel steps as pointer events. Classic, the
// mouse gives motion only, which the key input turns into cursor keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace platform::mouse {

inline constexpr int kButtons = 3;  // left, right, middle

struct MouseDevice {
    int motionX = 0;  // mickeys since the driver last read them
    int motionY = 0;
    std::array<int, kButtons> presses{};  // presses since the driver last read them
    std::array<bool, kButtons> down{};    // buttons held now
    // The motion counters when each button was last pressed, so that the
    // driver knows where the pointer was at the press.
    std::array<int, kButtons> pressMotionX{}, pressMotionY{};
};

MouseDevice& Device();

enum class PointerMode { Pointing, Classic };
PointerMode Mode();
void SetMode(PointerMode mode);

// A pointer event in pixels of the 640 x 350 screen; in text mode a cell is
// 8 x 14 of them.
struct PointerEvent {
    enum class Kind { Move, Press, Release, Wheel };
    Kind kind = Kind::Move;
    int x = 0, y = 0;
    int button = 0;                       // Press, Release: 0 left, 1 right, 2 middle
    int clicks = 1;                       // Press: 2 for the second press of a double click
    int wheel = 0;                        // Wheel: steps, positive away from the user
    int column() const { return x / 8; }  // the text cell, from 0
    int row() const { return y / 14; }
};
inline constexpr int kScreenWidth = 640, kScreenHeight = 350;

// Where the pointer is; nullopt before the host reported it.
std::optional<std::pair<int, int>> PointerPosition();
// The backends report the pointer in screen pixels (clamped to the screen),
// its buttons and the wheel. Pointing, each is queued as an event (moves
// coalesce) and a button also counts for the driver; classic, a new
// position is motion of as many mickeys, and the wheel does nothing.
void FeedPointer(int x, int y);
void FeedPointerButton(int button, bool pressed);
void FeedWheel(int steps);
// The oldest pointer event not yet read.
std::optional<PointerEvent> PopPointerEvent();
namespace detail {
// Events not yet read, for a poll on the hot path of a run to test inline.
inline size_t pointerEventCount = 0;
}  // namespace detail
void DropPointerEvents();

// A screen that draws its own pointer (the crosshair of the picking) asks
// the host to hide the system's pointer over the screen meanwhile.
void HideSystemPointer(bool hidden);
bool SystemPointerHidden();

void FeedMotion(int dx, int dy);

// Host pointer motion in screen pixels, possibly fractional (a scaled
// window), becomes whole mickeys, one per screen pixel; the fractions carry
// over to the next motion.
class MotionAccumulator {
public:
    void Feed(double dx, double dy);
    // The whole mickeys of the motion, without feeding them.
    std::pair<int, int> Whole(double dx, double dy);

private:
    double restX_ = 0;
    double restY_ = 0;
};
void FeedButton(int button, bool pressed);  // a press counts when it goes down

void ResetDevice();

}  // namespace platform::mouse
