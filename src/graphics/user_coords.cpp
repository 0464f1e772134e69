// User coordinates, the crosshair and the rubber rectangle.
#include "graphics/user_coords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

#include "draw/world_draw.h"
#include "graphics/graph_state.h"
#include "graphics/graphics_start.h"
#include "input/key_input.h"
#include "platform/graph/graph.h"
#include "platform/heap/heap.h"

namespace graphics {
namespace {

namespace graph = platform::graph;
namespace key = input::key;

constexpr int kCoarseStep = 8;
constexpr int kFineStep = 1;

void ComposePixelMap() {
    UserCoordinates& u = userCoordinates;
    u.pixelMap = draw::Compose(draw::Compose(u.deviceScale, u.deviceNorm), u.userMap);
}

struct Cursor {
    int x = 0, y = 0;
};

struct Limits {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

int ToggledStep(int step) { return step == kCoarseStep ? kFineStep : kCoarseStep; }

// Reads one input of the picking. Every mouse count is a pixel here, so
// the threshold of the cursor keys is lowered meanwhile.
void ReadOneInput() {
    input::KeyInput& k = input::keyInput;
    const int16_t threshold = k.motionThreshold;
    k.motionThreshold = 0;
    input::ReadCommandKey();
    k.motionThreshold = threshold;
}

// Moves the cursor by the input just read: a pointer event puts it on the
// pointer's pixel; every mouse count is one pixel; without mouse motion the
// cursor keys (and Home, End, PgUp, PgDn diagonally) move it by the step.
// The mouse counts as moved as soon as it moves at all.
void MoveByInput(Cursor& c, int step, const Limits& limits) {
    input::KeyInput& k = input::keyInput;
    if (input::PointerKey()) {
        if (k.pointer.kind != input::PointerEvent::Kind::Wheel) {
            c = {k.pointer.x, k.pointer.y};
        }
    } else if (!k.mousePresent || (k.lastMotionX == 0 && k.lastMotionY == 0)) {
        const int16_t code = k.lastKeyCode;
        if (code == key::kRight || code == key::kPgUp || code == key::kPgDn) {
            c.x += step;
        }
        if (code == key::kLeft || code == key::kHome || code == key::kEnd) {
            c.x -= step;
        }
        if (code == key::kUp || code == key::kHome || code == key::kPgUp) {
            c.y -= step;
        }
        if (code == key::kDown || code == key::kEnd || code == key::kPgDn) {
            c.y += step;
        }
    } else {
        c.x += k.lastMotionX;
        c.y += k.lastMotionY;
        // The motion has been taken as pixels in full. What the other axis
        // still holds would otherwise come as a cursor key at the next read
        // and move the cursor a whole step further.
        k.accumulatedX = 0;
        k.accumulatedY = 0;
    }
    c.x = std::clamp(c.x, limits.minX, limits.maxX);
    c.y = std::clamp(c.y, limits.minY, limits.maxY);
}

bool LeftPointerEvent(input::PointerEvent::Kind kind) {
    const input::PointerEvent& e = input::keyInput.pointer;
    return input::PointerKey() && e.kind == kind && e.button == 0;
}

// The picking's input counts as Enter from here on.
void TakeAsEnter() { input::keyInput.lastKeyCode = key::kEnter; }

// While the picking draws its own pointer, the host's pointer is hidden
// (pointing only), whichever way the picking ends.
class HiddenSystemPointer {
public:
    HiddenSystemPointer() : hidden_(input::Pointing()) {
        if (hidden_) {
            platform::mouse::HideSystemPointer(true);
        }
    }
    ~HiddenSystemPointer() {
        if (hidden_) {
            platform::mouse::HideSystemPointer(false);
        }
    }
    HiddenSystemPointer(const HiddenSystemPointer&) = delete;
    HiddenSystemPointer& operator=(const HiddenSystemPointer&) = delete;

private:
    bool hidden_;
};

bool Finished() {
    const int16_t code = input::keyInput.lastKeyCode;
    return input::keyInput.lastKeyChar == key::kCommandChar && (code == key::kEnter || code == key::kEscape);
}

bool Confirmed() { return Finished() && input::keyInput.lastKeyCode == key::kEnter; }

bool TabPressed() {
    return input::keyInput.lastKeyChar == key::kCommandChar && input::keyInput.lastKeyCode == key::kTab;
}

// The screen under one read-out field, from (x, y - height) to (x + width, y).
class SavedField {
public:
    SavedField(int x, int y, int width, int height) : x_(x), top_(y - height) {
        block_ = platform::heap::Block::Take(graph::ImageSize(x, top_, x + width, y));
        if (block_) {
            graph::GetImage(x, top_, x + width, y, std::span<uint8_t>(block_->data(), block_->size()));
        }
    }
    bool saved() const { return block_.has_value(); }
    void Restore() const {
        if (block_) {
            graph::PutImage(x_, top_, std::span<const uint8_t>(block_->data(), block_->size()), graph::PutOp::Copy);
        }
    }

private:
    int x_, top_;
    std::optional<platform::heap::Block> block_;
};

struct Readout {
    int x = 0, y = 0;
    SavedField field;
};

// The crosshair over the whole limits and the read-outs of its position.
// Drawn twice at the same place it is gone; the read-out fields get their
// saved background back before every text, so they never smear. Without
// memory for a field its read-out is not shown.
void DrawCrosshair(const Cursor& c, const Limits& limits, const Readout& rx, const Readout& ry) {
    graph::Line(c.x, limits.minY, c.x, limits.maxY);
    graph::Line(limits.minX, c.y, limits.maxX, c.y);
    double x = 0.0;
    double y = 0.0;
    PixelToUser(int16_t(c.x), int16_t(c.y), x, y);
    if (rx.field.saved()) {
        rx.field.Restore();
        graph::OutTextXY(rx.x, rx.y, ReadoutText(int16_t(c.x), x));
    }
    if (ry.field.saved()) {
        ry.field.Restore();
        graph::OutTextXY(ry.x, ry.y, ReadoutText(int16_t(c.y), y));
    }
}

// The frame as two horizontal lines and, between them, two vertical lines
// without their ends, so that XOR touches no pixel twice.
void DrawFrame(const PixelRectangle& r) {
    graph::Line(r.left, r.top, r.right, r.top);
    graph::Line(r.left, r.bottom, r.right, r.bottom);
    if (r.top < r.bottom - 1) {
        graph::Line(r.left, r.top + 1, r.left, r.bottom - 1);
        graph::Line(r.right, r.top + 1, r.right, r.bottom - 1);
    }
}

// Pointing, the rectangle is dragged with the left button held: the press
// is one corner, the pointer the other, and the release ends the picking
// as Enter. Between press and release the corners are in order and at
// least a pixel apart.
struct Drag {
    bool active = false;
    Cursor anchor;

    void Follow(PixelRectangle& r, const PixelRectangle& limits) {
        const input::PointerEvent& e = input::keyInput.pointer;
        if (LeftPointerEvent(input::PointerEvent::Kind::Press)) {
            active = true;
            anchor = At(e, limits);
        }
        if (!active || e.kind == input::PointerEvent::Kind::Wheel) {
            return;
        }
        const Cursor at = At(e, limits);
        r.left = int16_t(std::min(anchor.x, at.x));
        r.right = int16_t(std::max(anchor.x, at.x));
        r.top = int16_t(std::min(anchor.y, at.y));
        r.bottom = int16_t(std::max(anchor.y, at.y));
        if (r.left == r.right) {
            if (r.left == limits.left) {
                ++r.right;
            } else {
                --r.left;
            }
        }
        if (r.top == r.bottom) {
            if (r.top == limits.top) {
                ++r.bottom;
            } else {
                --r.top;
            }
        }
        if (LeftPointerEvent(input::PointerEvent::Kind::Release)) {
            active = false;
            TakeAsEnter();
        }
    }

private:
    static Cursor At(const input::PointerEvent& e, const PixelRectangle& limits) {
        return {std::clamp(e.x, int(limits.left), int(limits.right)),
                std::clamp(e.y, int(limits.top), int(limits.bottom))};
    }
};

void SetXorDrawing(int colour) {
    graph::SetColor(colour);
    graph::SetLineStyle(graph::LineStyle::Solid, 0xFFFF, graph::LineThickness::Normal);
    graph::SetWriteMode(graph::WriteMode::Xor);
}

}  // namespace

void InitUserCoordinates() {
    userCoordinates = UserCoordinates{};
    recomputeUserCoordinateMaps = RecomputeUserCoordinateMaps;
}

void RecomputeUserCoordinateMaps(int maxX, int maxY) {
    UserCoordinates& u = userCoordinates;
    u.deviceNorm = {{0.0, 1.0 / maxX, 0.0}, {0.0, 0.0, 1.0 / maxY}};
    u.deviceScale = {{0.0, double(maxX), 0.0}, {0.0, 0.0, double(maxY)}};
    ComposePixelMap();
}

void SetUserFrame(const UserFrame& f) {
    UserCoordinates& u = userCoordinates;
    u.userWindow = f;
    const double sx = (f.px2 - f.px1) / (f.wx2 - f.wx1);
    const double sy = (f.py2 - f.py1) / (f.wy2 - f.wy1);
    u.userMap = {{f.px1 - f.wx1 * sx, sx, 0.0}, {f.py1 - f.wy1 * sy, 0.0, sy}};
    ComposePixelMap();
}

void UserToPixel(double x, double y, int16_t& px, int16_t& py) {
    const draw::AffineMap& m = userCoordinates.pixelMap;
    px = draw::ToPixel(x * m.x[1] + m.x[0]);
    py = draw::ToPixel(y * m.y[2] + m.y[0]);
}

void PixelToUser(int16_t px, int16_t py, double& x, double& y) {
    const draw::AffineMap& m = userCoordinates.pixelMap;
    x = (px - m.x[0]) / m.x[1];
    y = (py - m.y[0]) / m.y[2];
}

std::string ReadoutText(int16_t pixel, double user) {
    char text[64];
    if (userCoordinates.readoutFormat == ReadoutFormat::Integer) {
        std::snprintf(text, sizeof text, "%9d", int(pixel));
        return text;
    }
    // The read-out is the number in 11 characters with a four-digit
    // exponent whose first two digits are dropped, so the exponent shows
    // modulo 100.
    if (!std::isfinite(user)) {
        std::snprintf(text, sizeof text, "%9.9s", std::isnan(user) ? "NAN" : (user > 0 ? "+INF" : "-INF"));
        return text;
    }
    char mantissa[32];
    std::snprintf(mantissa, sizeof mantissa, "%.2E", std::abs(user));  // "d.ddE+xx"
    const int exponent = std::atoi(mantissa + 5);
    std::snprintf(text, sizeof text, "%c%.4sE%c%02d", user < 0.0 ? '-' : ' ', mantissa, exponent < 0 ? '-' : '+',
                  std::abs(exponent) % 100);
    return text;
}

bool PickPoint(UserPoint& point, const PickArea& area, int16_t colour) {
    UserCoordinates& u = userCoordinates;
    u.readoutFormat = ReadoutFormat::User;
    const UserPoint initial = point;
    int16_t px = 0, py = 0;
    UserToPixel(point.x, point.y, px, py);
    int16_t ax = 0, ay = 0, bx = 0, by = 0;
    UserToPixel(area.corner1.x, area.corner1.y, ax, ay);
    UserToPixel(area.corner2.x, area.corner2.y, bx, by);
    const Limits limits{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    int16_t rxx = 0, rxy = 0, ryx = 0, ryy = 0;
    UserToPixel(area.readoutX.x, area.readoutX.y, rxx, rxy);
    UserToPixel(area.readoutY.x, area.readoutY.y, ryx, ryy);

    {
        const GraphStateSaver state;
        SetXorDrawing(colour);
        graph::SetTextJustify(graph::HorizJustify::Left, graph::VertJustify::Bottom);
        graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Horizontal, 1);
        int step = kCoarseStep;

        const int width = graph::TextWidth("123456789");
        const int height = graph::TextHeight("1");
        const Readout readoutX{rxx, rxy, SavedField(rxx, rxy, width, height)};
        const Readout readoutY{ryx, ryy, SavedField(ryx, ryy, width, height)};
        Cursor cursor{std::clamp(int(px), limits.minX, limits.maxX), std::clamp(int(py), limits.minY, limits.maxY)};
        const input::PointerReader reader;
        const HiddenSystemPointer hidden;
        do {
            DrawCrosshair(cursor, limits, readoutX, readoutY);
            Cursor moved = cursor;
            ReadOneInput();
            MoveByInput(moved, step, limits);
            DrawCrosshair(cursor, limits, readoutX, readoutY);
            cursor = moved;
            if (LeftPointerEvent(input::PointerEvent::Kind::Press)) {
                TakeAsEnter();  // a left click picks the point under it
            }
            if (TabPressed()) {
                step = ToggledStep(step);
            }
        } while (!Finished());
        // The read-out fields get the screen back before their blocks go.
        readoutX.field.Restore();
        readoutY.field.Restore();
        px = int16_t(cursor.x);
        py = int16_t(cursor.y);
    }

    const bool accepted = Confirmed();
    if (accepted) {
        PixelToUser(px, py, point.x, point.y);
        // A coordinate on the pixel of the initial point or of a limit
        // corner takes that point's exact value.
        for (const UserPoint& reference : {initial, area.corner1, area.corner2}) {
            int16_t rx = 0, ry = 0;
            UserToPixel(reference.x, reference.y, rx, ry);
            if (rx == px) {
                point.x = reference.x;
            }
            if (ry == py) {
                point.y = reference.y;
            }
        }
    }
    u.readoutFormat = ReadoutFormat::Integer;
    return accepted;
}

bool PickRectangle(PixelRectangle& r, const PixelRectangle& limits) {
    {
        const GraphStateSaver state;
        SetXorDrawing(graph::GetMaxColor());
        int step = kCoarseStep;
        bool topLeftMoves = true;
        const input::PointerReader reader;
        Drag drag;

        r.left = std::clamp(r.left, limits.left, int16_t(limits.right - 1));
        r.top = std::clamp(r.top, limits.top, int16_t(limits.bottom - 1));
        r.right = std::clamp(r.right, int16_t(limits.left + 1), limits.right);
        r.bottom = std::clamp(r.bottom, int16_t(limits.top + 1), limits.bottom);
        do {
            if (topLeftMoves) {
                if (r.left >= r.right) {
                    r.right = int16_t(r.left + 1);
                }
                if (r.top >= r.bottom) {
                    r.bottom = int16_t(r.top + 1);
                }
            } else {
                if (r.left >= r.right) {
                    r.left = int16_t(r.right - 1);
                }
                if (r.top >= r.bottom) {
                    r.top = int16_t(r.bottom - 1);
                }
            }
            DrawFrame(r);
            ReadOneInput();
            DrawFrame(r);
            if (input::PointerKey()) {
                drag.Follow(r, limits);
            } else if (topLeftMoves) {
                Cursor corner{r.left, r.top};
                MoveByInput(corner, step, Limits{limits.left, limits.top, limits.right - 1, limits.bottom - 1});
                r.left = int16_t(corner.x);
                r.top = int16_t(corner.y);
            } else {
                Cursor corner{r.right, r.bottom};
                MoveByInput(corner, step, Limits{limits.left + 1, limits.top + 1, limits.right, limits.bottom});
                r.right = int16_t(corner.x);
                r.bottom = int16_t(corner.y);
            }
            if (TabPressed()) {
                step = ToggledStep(step);
            }
            if (input::keyInput.lastKeyChar == ' ') {
                topLeftMoves = !topLeftMoves;
            }
        } while (!Finished());
    }
    return Confirmed();
}

}  // namespace graphics
