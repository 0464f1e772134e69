// The large pendulum picture of the chaos views: its world window (metres,
// pivot at the origin, y downward, lengths true on the 4:3 screen) and the
// drawing of a pendulum in it, erased by drawing it again in black.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draw/colours.h"
#include "draw/world_draw.h"
#include "model/integrators.h"
#include "model/state.h"

namespace views {

// The inside of the plot frame, where the picture lies.
inline constexpr int kPictureLeft = 11, kPictureTop = 10, kPictureRight = 449, kPictureBottom = 324;
inline constexpr int16_t kPictureBackground = draw::colour::kBlack;

struct PictureWindow {
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool valid = false;                  // false for lengths that give no finite scale
    int bobRadius1 = 0, bobRadius2 = 0;  // pixels across
};

// The pivot in the middle of the plot frame; the reach |l1| + |l2| with a
// margin and the bobs fits inside it both across and up and down. Needs the
// graphics library's aspect ratio, so graphics mode.
PictureWindow ComputePictureWindow();

// Selects the picture window while it lives and the window before again
// afterwards.
class PictureScope {
public:
    explicit PictureScope(const PictureWindow& window);
    ~PictureScope();
    PictureScope(const PictureScope&) = delete;
    PictureScope& operator=(const PictureScope&) = delete;

private:
    draw::WorldDraw saved_;
};

// The pixels of one pendulum as drawn.
struct PendulumPixels {
    bool drawn = false;
    draw::Pixel pivot, bob1, bob2;
    int radius1 = 0, radius2 = 0;
};

// Where the state's pendulum lies on the screen; not drawn (drawn false)
// when a bob is not finite or the pendulum would leave the picture.
PendulumPixels PlacePendulum(const PictureWindow& window, const model::PendulumState& s);
void DrawPendulumPixels(const PendulumPixels& p, int16_t colourInner, int16_t colourOuter);
// Calls visit(x1, y1, x2, y2) with the bounding rectangles of the rods and
// bobs, limited to the picture: what an erasure may have touched.
template <typename Visit>
void ForEachPendulumBox(const PendulumPixels& p, Visit visit);

// The pivot, a small yellow mark.
void DrawPivot(const PictureWindow& window);

// A number in the form -1.234E-05, in at least the given width.
std::string ScientificText(double value, int width);

// Read-out lines that change every step: only the characters that differ
// from the text shown last are erased and written again, which keeps the
// step fast. Forget after the screen was redrawn.
class ReadoutLines {
public:
    void Show(int x, int y, std::string_view text);
    void Forget() { shown_.clear(); }

private:
    struct Line {
        int x = 0, y = 0;
        std::string text;
    };
    std::vector<Line> shown_;
};

// The two views' own parts (chaos_motion.cpp, chaos_butterfly.cpp).
void DrawMotionFrame();
void MotionStep(const model::MotionModel& motion);
void StartButterfly(const model::MotionModel& motion);
void DrawButterflyFrame();
void ButterflyStep();

template <typename Visit>
void ForEachPendulumBox(const PendulumPixels& p, Visit visit) {
    if (!p.drawn) {
        return;
    }
    auto clipped = [&](int x1, int y1, int x2, int y2) {
        const int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
        const int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
        visit(left < kPictureLeft ? kPictureLeft : left, top < kPictureTop ? kPictureTop : top,
              right > kPictureRight ? kPictureRight : right, bottom > kPictureBottom ? kPictureBottom : bottom);
    };
    clipped(p.pivot.x, p.pivot.y, p.bob1.x, p.bob1.y);
    clipped(p.bob1.x, p.bob1.y, p.bob2.x, p.bob2.y);
    const int r1 = p.radius1 + 1, r2 = p.radius2 + 1;  // the height is at most the width
    clipped(p.bob1.x - r1, p.bob1.y - r1, p.bob1.x + r1, p.bob1.y + r1);
    clipped(p.bob2.x - r2, p.bob2.y - r2, p.bob2.x + r2, p.bob2.y + r2);
}

}  // namespace views
