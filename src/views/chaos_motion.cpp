// "Pendulum in Motion": the pendulum large, the path of its outer bob as a
// trail of the last seconds that fades from white through light grey to
// dark grey and is then erased, and the energy and its drift on the right
// (the time is in the legend box, as in every view). A bob or rod can be
// taken with the pointer and dragged about its pivot.
//
// The trail is kept as segments between the bob's successive pixels, and
// every pixel of the picture remembers the newest segment drawn over it. A
// segment that fades or leaves the trail repaints only the pixels it still
// owns, so a newer part of the trail that crosses it stays as it is; and
// where erasing the pendulum has cut through the trail, the owners paint
// the trail again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "input/console_keys.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "platform/console/console.h"
#include "platform/graph/graph.h"
#include "platform/language/language.h"
#include "platform/mouse/mouse_device.h"
#include "views/chaos_picture.h"
#include "views/chaos_views.h"
#include "views/comparison.h"
#include "views/layouts.h"
#include "views/screen_buttons.h"

namespace views {
namespace {

namespace graph = platform::graph;

constexpr double kTrailSeconds = 3.0;
// A bound on the segments however small the step.
constexpr size_t kTrailCapacity = 4096;
constexpr int16_t kInnerColour = colour::kLightBlue, kOuterColour = colour::kLightRed;
constexpr int kPictureWidth = kPictureRight - kPictureLeft + 1;
constexpr int kPictureHeight = kPictureBottom - kPictureTop + 1;

struct TrailSegment {
    draw::Pixel from, to;
    double t = 0.0;
};

// Calls visit(x, y) for the pixels from a to b that lie in the picture.
template <typename Visit>
void ForEachSegmentPixel(const TrailSegment& segment, Visit visit) {
    const int dx = segment.to.x - segment.from.x, dy = segment.to.y - segment.from.y;
    const int n = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i <= n; ++i) {
        const int x = n == 0 ? segment.from.x : segment.from.x + int(std::lround(double(dx) * i / n));
        const int y = n == 0 ? segment.from.y : segment.from.y + int(std::lround(double(dy) * i / n));
        if (x >= kPictureLeft && x <= kPictureRight && y >= kPictureTop && y <= kPictureBottom) {
            visit(x, y);
        }
    }
}

// The segments lie in a ring of fixed size, numbered by serials that only
// grow, so that a step allocates nothing.
class Trail {
public:
    void Clear() {
        ring_.assign(kTrailCapacity, TrailSegment{});
        owner_.assign(size_t(kPictureWidth) * size_t(kPictureHeight), 0);
        frontSerial_ = 1;
        nextSerial_ = 1;
        firstWhite_ = 1;
        firstLightGrey_ = 1;
        hasLast_ = false;
    }

    // The bob at time t is at the pixel: a new segment from the last one.
    void Add(double t, draw::Pixel bob) {
        if (nextSerial_ - frontSerial_ == kTrailCapacity) {
            LetGoOfOldest();
        }
        const uint64_t serial = nextSerial_++;
        TrailSegment& segment = At(serial);
        segment = TrailSegment{hasLast_ ? last_ : bob, bob, t};
        ForEachSegmentPixel(segment, [&](int x, int y) {
            Owner(x, y) = serial;
            graph::PutPixel(x, y, colour::kWhite);
        });
        last_ = bob;
        hasLast_ = true;
        // Fade by age, oldest first, in thirds of the time the trail spans:
        // its seconds, or less when the steps are so small that the ring is
        // full; and let go of what is too old.
        const double span = nextSerial_ - frontSerial_ == kTrailCapacity ? t - At(frontSerial_).t : kTrailSeconds;
        firstWhite_ = std::max(firstWhite_, frontSerial_);
        while (firstWhite_ < nextSerial_ && t - At(firstWhite_).t >= span / 3.0) {
            Repaint(firstWhite_++, colour::kLightGrey);
        }
        firstLightGrey_ = std::max(firstLightGrey_, frontSerial_);
        while (firstLightGrey_ < firstWhite_ && t - At(firstLightGrey_).t >= 2.0 * span / 3.0) {
            Repaint(firstLightGrey_++, colour::kDarkGrey);
        }
        while (frontSerial_ < nextSerial_ && t - At(frontSerial_).t >= kTrailSeconds) {
            LetGoOfOldest();
        }
    }

    // The bob could not be drawn: the trail goes on from the next one.
    void Break() { hasLast_ = false; }

    // Paints the trail again inside the rectangle, where it is.
    void Mend(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                const uint64_t serial = Owner(x, y);
                if (serial != 0) {
                    graph::PutPixel(x, y, Colour(serial));
                }
            }
        }
    }

private:
    TrailSegment& At(uint64_t serial) { return ring_[size_t(serial % kTrailCapacity)]; }
    uint64_t& Owner(int x, int y) {
        return owner_[size_t(y - kPictureTop) * size_t(kPictureWidth) + size_t(x - kPictureLeft)];
    }
    int16_t Colour(uint64_t serial) const {
        return serial >= firstWhite_       ? colour::kWhite
               : serial >= firstLightGrey_ ? colour::kLightGrey
                                           : colour::kDarkGrey;
    }
    void LetGoOfOldest() { Repaint(frontSerial_++, kPictureBackground); }
    // The segment's colour where it is the newest; the background colour
    // also lets go of the pixels.
    void Repaint(uint64_t serial, int16_t colour) {
        ForEachSegmentPixel(At(serial), [&](int x, int y) {
            uint64_t& owner = Owner(x, y);
            if (owner == serial) {
                graph::PutPixel(x, y, colour);
                if (colour == kPictureBackground) {
                    owner = 0;
                }
            }
        });
    }

    std::vector<TrailSegment> ring_;
    std::vector<uint64_t> owner_;  // per picture pixel: the newest segment there, 0 for none
    uint64_t frontSerial_ = 1;     // the oldest segment
    uint64_t nextSerial_ = 1;      // the segment to come
    uint64_t firstWhite_ = 1;      // the oldest segment still white
    uint64_t firstLightGrey_ = 1;  // the oldest segment still white or light grey
    draw::Pixel last_;
    bool hasLast_ = false;
};

struct MotionPicture {
    PictureWindow window;
    PendulumPixels drawn;
    Trail trail;
    ReadoutLines readouts;
};

MotionPicture motion;

// Total energy and its drift from the energy at the start, written into a
// buffer: the step allocates nothing.
void ShowMotionReadouts(const model::PendulumState& s) {
    const double energy = model::KineticEnergy(s) + model::PotentialEnergy(s);
    char text[64];
    std::snprintf(text, sizeof text, "  E : %10.5f [J]", energy);
    motion.readouts.Show(kPanelLeft, 100, text);
    std::snprintf(text, sizeof text, " dE : %10.3E [J]", energy - referenceEnergy);
    motion.readouts.Show(kPanelLeft, 115, text);
}

// While a bob is dragged the panel shows the two angles, in degrees as the
// parameter form has them.
void ShowDragReadouts(const model::PendulumState& s) {
    char text[64];
    // The format is the language's text: its one number is the angle.
    std::snprintf(text, sizeof text, std::string(platform::language::Text(platform::language::TextId::DragPhi)).c_str(),
                  s.phi * 180.0 / std::numbers::pi);
    motion.readouts.Show(kPanelLeft, 100, text);
    std::snprintf(text, sizeof text, std::string(platform::language::Text(platform::language::TextId::DragPsi)).c_str(),
                  s.psi * 180.0 / std::numbers::pi);
    motion.readouts.Show(kPanelLeft, 115, text);
}

// Erases the pendulum drawn last, mends the trail under it and draws the
// state's pendulum; the outer bob adds to the trail while the motion runs.
void ShowPendulum(const model::PendulumState& s, bool extendsTrail) {
    DrawPendulumPixels(motion.drawn, kPictureBackground, kPictureBackground);
    ForEachPendulumBox(motion.drawn, [](int x1, int y1, int x2, int y2) { motion.trail.Mend(x1, y1, x2, y2); });
    const PendulumPixels pixels = PlacePendulum(motion.window, s);
    if (extendsTrail && pixels.drawn) {
        motion.trail.Add(s.t, pixels.bob2);
    } else if (extendsTrail) {
        motion.trail.Break();
    }
    DrawPivot(motion.window);
    DrawPendulumPixels(pixels, kInnerColour, kOuterColour);
    motion.drawn = pixels;
}

enum class Bob { None, Inner, Outer };

// Pixels around a bob's disc and either side of a rod that still take it.
constexpr int kGrabMargin = 3;

double DistanceToSegment(double x, double y, draw::Pixel a, draw::Pixel b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double f = length2 > 0.0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (a.x + f * dx), y - (a.y + f * dy));
}

// The bob a press at the pixel takes: on a bob or near it, or on its rod;
// the outer one where both are near.
Bob BobAt(int x, int y) {
    const PendulumPixels& p = motion.drawn;
    if (!p.drawn) {
        return Bob::None;
    }
    if (std::hypot(x - p.bob2.x, y - p.bob2.y) <= p.radius2 + kGrabMargin) {
        return Bob::Outer;
    }
    if (std::hypot(x - p.bob1.x, y - p.bob1.y) <= p.radius1 + kGrabMargin) {
        return Bob::Inner;
    }
    if (DistanceToSegment(x, y, p.bob1, p.bob2) <= kGrabMargin) {
        return Bob::Outer;
    }
    if (DistanceToSegment(x, y, p.pivot, p.bob1) <= kGrabMargin) {
        return Bob::Inner;
    }
    return Bob::None;
}

bool OnPendulum(int x, int y) { return BobAt(x, y) != Bob::None; }

// The angle from the downward vertical of the rod from the pixel a to the
// pointer at (x, y), in the picture's world of metres (y downward).
double RodAngle(draw::Pixel a, int x, int y) {
    const PictureScope scope(motion.window);
    const double dx = (x - a.x) / draw::worldDraw.screenMap.x[1];
    const double dy = (y - a.y) / draw::worldDraw.screenMap.y[2];
    return std::atan2(dx, dy);
}

}  // namespace

bool IsDragKey(platform::console::Key key) { return key.extended && key.code == kDragScanCode; }

bool DragPendulum() {
    namespace con = platform::console;
    namespace mouse = platform::mouse;
    const auto [pressX, pressY] = input::LastRunPress();
    const Bob bob = BobAt(pressX, pressY);
    if (bob == Bob::None) {
        return false;
    }
    const model::PendulumState before = model::slotState[1];
    model::PendulumState& s = model::slotState[1];
    s.phiDot = 0.0;
    s.psiDot = 0.0;
    ShowDragReadouts(s);
    motion.readouts.Show(kPanelLeft, 130, "");
    auto putBack = [&] {
        s = before;
        model::slotNext[1] = before;
        ShowPendulum(s, false);
        ShowMotionReadouts(s);
    };
    for (;;) {
        if (con::KeyPressed()) {
            const con::Key key = con::ReadFullKey();
            if (!key.extended && key.code == con::ctrl::kEscape) {
                putBack();
                return false;
            }
            continue;
        }
        const std::optional<mouse::PointerEvent> event = mouse::PopPointerEvent();
        if (!event) {
            con::WaitForInput();
            continue;
        }
        if (event->kind == mouse::PointerEvent::Kind::Press && event->button == 1) {
            putBack();
            return false;
        }
        if (event->kind == mouse::PointerEvent::Kind::Release && event->button == 0) {
            model::InitialConditions& start = model::initialConditions;
            start.phi0 = s.phi * 180.0 / std::numbers::pi;
            start.psi0 = s.psi * 180.0 / std::numbers::pi;
            start.phiDot0 = 0.0;
            start.psiDot0 = 0.0;
            return true;
        }
        if (event->kind == mouse::PointerEvent::Kind::Move) {
            // The other rod keeps its angle: dragging the inner bob carries
            // the outer one along.
            if (bob == Bob::Inner) {
                s.phi = RodAngle(motion.drawn.pivot, event->x, event->y);
            } else {
                s.psi = RodAngle(motion.drawn.bob1, event->x, event->y);
            }
            model::slotNext[1] = s;
            ShowPendulum(s, false);
            ShowDragReadouts(s);
        }
    }
}

void DrawMotionFrame() {
    motion.window = ComputePictureWindow();
    motion.drawn = PendulumPixels{};
    motion.trail.Clear();
    motion.readouts.Forget();
    DrawParameterPanel();
    DrawPivot(motion.window);
    AddScreenButton({kPictureLeft, kPictureTop, kPictureRight, kPictureBottom, {kDragScanCode, true}, OnPendulum, ""});
}

void MotionStep(const model::MotionModel& motion) {
    const model::PendulumState& s = model::slotState[1];
    ShowPendulum(s, true);
    ShowMotionReadouts(s);
    model::StepWithMethod(motion, model::slotState[1], model::slotNext[1], model::adaptiveStepControl);
}

}  // namespace views
