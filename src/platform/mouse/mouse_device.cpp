// Mouse hardware state.
#include "platform/mouse/mouse_device.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "platform/clock/clock.h"

namespace platform::mouse {
namespace {

// Two presses of a button this close in time and place make a double click.
constexpr int64_t kDoubleClickMs = 500;
// Applied to each axis on its own: a second press 4 pixels right and 4 down still counts, one 5
// pixels off on either axis does not.
constexpr int kDoubleClickPixels = 4;
// Events beyond this many unread are dropped, as keys beyond a full buffer.
constexpr size_t kMaxEvents = 64;

struct Pointer {
    PointerMode mode = PointerMode::Classic;
    // Empty until the first FeedPointer, so the first report in classic mode only sets the place
    // and gives no motion.
    std::optional<std::pair<int, int>> position;
    std::deque<PointerEvent> events;
    // The last press, for double clicks.
    int lastButton = -1;
    int64_t lastPressMs = 0;
    int lastPressX = 0, lastPressY = 0;
    // 0 before any press, then 1 or 2.
    int lastClicks = 0;
    bool systemPointerHidden = false;
};

Pointer& State() {
    static Pointer pointer;
    return pointer;
}

// A run of moves keeps only its newest position and so takes one place in the queue. Only
// neighbours merge: move, press, move stays three events, which keeps the press at its own
// position. With 64 events waiting a new one is dropped, though a move can still replace a move at
// the end.
void Queue(const PointerEvent& event) {
    std::deque<PointerEvent>& events = State().events;
    if (event.kind == PointerEvent::Kind::Move && !events.empty() && events.back().kind == PointerEvent::Kind::Move) {
        events.back() = event;
        return;
    }
    if (events.size() < kMaxEvents) {
        events.push_back(event);
    }
    // The count must follow every change of the queue's size, since pollers test it instead of the
    // queue. The early return above leaves the size as it was.
    detail::pointerEventCount = events.size();
}

}  // namespace

MouseDevice& Device() {
    static MouseDevice device;
    return device;
}

PointerMode Mode() { return State().mode; }

void SetMode(PointerMode mode) { State().mode = mode; }

std::optional<std::pair<int, int>> PointerPosition() { return State().position; }

void FeedPointer(int x, int y) {
    Pointer& p = State();
    x = std::clamp(x, 0, kScreenWidth - 1);
    y = std::clamp(y, 0, kScreenHeight - 1);
    // Classic mode turns the difference of two positions into motion: from (100, 50) to (110, 45)
    // feeds 10 and -5. The clamp comes first, so moving on beyond the edge of the screen adds
    // nothing.
    if (p.mode == PointerMode::Classic) {
        if (p.position) {
            FeedMotion(x - p.position->first, y - p.position->second);
        }
        p.position = {x, y};
        return;
    }
    if (p.position && p.position->first == x && p.position->second == y) {
        return;
    }
    p.position = {x, y};
    PointerEvent event;
    event.kind = PointerEvent::Kind::Move;
    event.x = x;
    event.y = y;
    Queue(event);
}

void FeedPointerButton(int button, bool pressed) {
    if (button < 0 || button >= kButtons) {
        return;
    }
    // Read before FeedButton, which overwrites the held state that tells a change from a repeated
    // report.
    const bool wasDown = Device().down[size_t(button)];
    FeedButton(button, pressed);
    Pointer& p = State();
    // The driver's counters have been fed by now in both modes; an event is queued only when
    // pointing and when the button really changed.
    if (p.mode == PointerMode::Classic || wasDown == pressed) {
        return;
    }
    const auto [x, y] = p.position.value_or(std::pair<int, int>{0, 0});
    PointerEvent event;
    event.kind = pressed ? PointerEvent::Kind::Press : PointerEvent::Kind::Release;
    event.x = x;
    event.y = y;
    event.button = button;
    if (pressed) {
        const int64_t now = clock::ElapsedMilliseconds();
        // A double click needs a single click before it, so three quick presses in one place, at
        // 1000, 1300 and 1500 ms, give 1, 2 and 1 clicks.
        const bool again = p.lastButton == button && now - p.lastPressMs <= kDoubleClickMs &&
                           std::abs(x - p.lastPressX) <= kDoubleClickPixels &&
                           std::abs(y - p.lastPressY) <= kDoubleClickPixels && p.lastClicks == 1;
        event.clicks = again ? 2 : 1;
        p.lastButton = button;
        p.lastPressMs = now;
        p.lastPressX = x;
        p.lastPressY = y;
        p.lastClicks = event.clicks;
    }
    Queue(event);
}

void FeedWheel(int steps) {
    Pointer& p = State();
    if (p.mode == PointerMode::Classic || steps == 0) {
        return;
    }
    const auto [x, y] = p.position.value_or(std::pair<int, int>{0, 0});
    PointerEvent event;
    event.kind = PointerEvent::Kind::Wheel;
    event.x = x;
    event.y = y;
    event.wheel = steps;
    Queue(event);
}

std::optional<PointerEvent> PopPointerEvent() {
    std::deque<PointerEvent>& events = State().events;
    if (events.empty()) {
        return std::nullopt;
    }
    const PointerEvent event = events.front();
    events.pop_front();
    detail::pointerEventCount = events.size();
    return event;
}

void DropPointerEvents() {
    State().events.clear();
    detail::pointerEventCount = 0;
}

void HideSystemPointer(bool hidden) { State().systemPointerHidden = hidden; }

bool SystemPointerHidden() { return State().systemPointerHidden; }

void FeedMotion(int dx, int dy) {
    Device().motionX += dx;
    Device().motionY += dy;
}

// Truncation goes towards zero and the rest keeps its sign, so slow motion adds up alike in both
// directions: three steps of 0.6 give 0, 1, 0 and leave about 0.8, and two of -0.6 give 0, -1.
std::pair<int, int> MotionAccumulator::Whole(double dx, double dy) {
    restX_ += dx;
    restY_ += dy;
    const double wholeX = std::trunc(restX_);
    const double wholeY = std::trunc(restY_);
    restX_ -= wholeX;
    restY_ -= wholeY;
    return {int(wholeX), int(wholeY)};
}

void MotionAccumulator::Feed(double dx, double dy) {
    const auto [x, y] = Whole(dx, dy);
    FeedMotion(x, y);
}

void FeedButton(int button, bool pressed) {
    if (button < 0 || button >= kButtons) {
        return;
    }
    MouseDevice& device = Device();
    // A repeated press while the button is held changes neither the count nor the marks. The
    // driver subtracts a mark from the present motion: marked at 30 and now at 50, the press lies
    // 20 mickeys back.
    if (pressed && !device.down[size_t(button)]) {
        ++device.presses[size_t(button)];
        device.pressMotionX[size_t(button)] = device.motionX;
        device.pressMotionY[size_t(button)] = device.motionY;
    }
    device.down[size_t(button)] = pressed;
}

// This also puts the mode back to classic and forgets the pointer's position, so a caller that
// wants pointing sets the mode afterwards.
void ResetDevice() {
    Device() = MouseDevice{};
    State() = Pointer{};
    detail::pointerEventCount = 0;
}

}  // namespace platform::mouse
