// Picking initial conditions of the map energy, orbit colours, and the
// boundary of the allowed region.
#include "poincare/initial_conditions.h"

#include <cmath>
#include <numbers>
#include <string>

#include "draw/world_draw.h"
#include "graphics/user_coords.h"
#include "input/console_keys.h"
#include "input/key_input.h"
#include "model/trig.h"
#include "platform/console/keys.h"
#include "platform/language/language.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"

namespace poincare {
namespace scan = platform::console::scan;
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr int16_t kTextColour = 0, kPromptColour = 4, kCrosshairColour = 15;

void Erase(double x, double y, int blocks) { draw::DrawText(x, y, views::Blocks(blocks), views::kBackground); }

constexpr double kLabelX = 454.0;
// Blocks from x 420 and from x 453 that end inside the status line's box
// (x 637), so that its right edge stays.
constexpr int kColourKeyCells = 27, kOrbitNumberCells = 23;
constexpr double kLabelRows[] = {177.0, 187.0, 197.0, 207.0};

}  // namespace

EnergyBalance BalanceAt(double x, double y) {
    const model::PendulumParams& p = model::pendulumParams;
    const double e = model::poincareSettings.energy;
    const double m = p.m1 + p.m2;
    const double phi = x * std::numbers::pi / 180.0;
    EnergyBalance balance;
    balance.a = (p.l1 / p.l2) * y * model::Cos(phi);
    const double t1 = 0.5 * m * p.l1 * p.l1 * y * y;
    const double v = m * p.g * p.l1 * (1.0 - model::Cos(phi));
    balance.d = balance.a * balance.a + 2.0 * (e - t1 - v) / (p.m2 * p.l2 * p.l2);
    return balance;
}

model::PendulumState StateAt(double x, double y, const EnergyBalance& balance) {
    model::PendulumState state;
    state.phi = x * std::numbers::pi / 180.0;
    state.phiDot = y;
    if (balance.allowed()) {
        state.psiDot = -balance.a + std::sqrt(balance.d);
    }
    return state;
}

void ChooseInitialCondition(model::PendulumState& state, const MapWindow& window, bool& cancelled,
                            std::optional<std::pair<int, int>> clicked) {
    // The map reads the keyboard only: a click made before the pick is not for it.
    input::DropMouseKeys();
    using platform::language::Text, platform::language::TextId;
    draw::DrawText(kLabelX, kLabelRows[0], Text(TextId::NewStartLabel), kTextColour);
    draw::DrawText(kLabelX, kLabelRows[1], Text(TextId::AngleLabel), kTextColour);
    draw::DrawText(kLabelX, kLabelRows[2], Text(TextId::VelocityLabel1), kTextColour);
    draw::DrawText(kLabelX, kLabelRows[3], Text(TextId::VelocityLabel2), kTextColour);
    views::ShowStatus(Text(TextId::PickHelp), kPromptColour);

    graphics::SetUserFrame({model::PlotFrame::left, model::PlotFrame::top, model::PlotFrame::right,
                            model::PlotFrame::bottom, window.xMin, window.yMax, window.xMax, window.yMin});
    // The read-outs go into the blank middle of the angle line and of the
    // second angular-velocity line.
    graphics::PickArea area{{window.xMin, window.yMax}, {window.xMax, window.yMin}, {}, {}};
    graphics::PixelToUser(510, 187, area.readoutX.x, area.readoutX.y);
    graphics::PixelToUser(510, 207, area.readoutY.x, area.readoutY.y);

    graphics::UserPoint point = mapRun.pickPosition;
    EnergyBalance balance;
    do {
        if (clicked) {
            graphics::PixelToUser(int16_t(clicked->first), int16_t(clicked->second), point.x, point.y);
            cancelled = false;
            clicked.reset();
        } else {
            cancelled = !graphics::PickPoint(point, area, kCrosshairColour);
        }
        mapRun.pickPosition = point;
        model::InitialConditions& ic = model::initialConditions;
        ic.phi0 = point.x;
        ic.psi0 = 0.0;
        ic.phiDot0 = point.y;
        balance = BalanceAt(point.x, point.y);
        if (!balance.allowed() && !cancelled) {
            views::EraseStatus(58);
            views::ShowStatus(platform::language::Text(platform::language::TextId::StartNotAllowed), kPromptColour);
            input::WaitKeyAndFlush();
            views::EraseStatus(58);
        }
    } while (!balance.allowed() && !cancelled);

    if (balance.allowed()) {
        state = StateAt(point.x, point.y, balance);
        model::initialConditions.psiDot0 = state.psiDot;
    }
    views::EraseStatus(50);
    for (const double y : kLabelRows) {
        Erase(kLabelX, y, views::kBoxTextCells);  // the inside of the legend box only
    }
}

void ChooseOrbitColour(int16_t& colour) {
    if (model::poincareSettings.autoColour) {
        colour = int16_t(colour % 10 + 1);
        return;
    }
    views::ShowStatus(platform::language::Text(platform::language::TextId::SelectColour), kPromptColour);
    views::EraseStatus(kColourKeyCells, 420);
    views::DrawColourKey();
    // There is no way out without a colour: every other key is ignored.
    for (;;) {
        uint8_t key = 0;
        bool extended = false;
        input::ReadKeyExtended(key, extended);
        if (extended && key >= scan::kF1 && key <= scan::kF10) {
            colour = int16_t(key - scan::kF1 + 1);
            break;
        }
    }
    views::EraseStatus(40);
    views::EraseStatus(kColourKeyCells, 420);
}

void CollectInitialConditions(const MapWindow& window, bool& quit) {
    mapRun.pickPosition = {0.0, 0.0};
    int16_t colour = 0;
    for (int i = 1; i <= OrbitCount() && !quit; ++i) {
        views::ShowStatus(platform::language::Text(platform::language::TextId::OrbitStart, {std::to_string(i)}),
                          kTextColour, 453);
        ChooseInitialCondition(mapRun.orbitStarts[i], window, quit);
        ChooseOrbitColour(colour);
        mapRun.orbitStartColours[i] = uint8_t(colour);
        const model::PendulumState& start = mapRun.orbitStarts[i];
        PlotInFrame(start.phi * kDegrees, start.phiDot, window, OrbitColour(colour));
        views::EraseStatus(kOrbitNumberCells, 453);
    }
}

// W is |dphi/dt| where D = 0 at the angle phi: with psi = 0 the energy
// balance gives W^2 = 2 (E - M g l1 (1 - cos phi)) / ((M - m2 cos^2 phi) l1^2).
// Where the energy does not reach the angle the curve runs along 0.
double BoundaryVelocity(double phi) {
    const model::PendulumParams& p = model::pendulumParams;
    const double e = model::poincareSettings.energy;
    const double m = p.m1 + p.m2;
    const double cp = model::Cos(phi);
    const double w2 = 2.0 * (e - m * p.g * p.l1 * (1.0 - cp)) / ((m - p.m2 * cp * cp) * p.l1 * p.l1);
    return w2 > 0.0 ? std::sqrt(w2) : 0.0;
}

void DrawSectionBoundary(const MapWindow& window) {
    const int n = model::PlotFrame::right - model::PlotFrame::left;
    const double dx = (window.xMax - window.xMin) / n;
    for (int i = 0; i <= n; ++i) {
        const double phi = (window.xMin + i * dx) * std::numbers::pi / 180.0;
        const double w = BoundaryVelocity(phi);
        PlotInFrame(phi * kDegrees, w, window, kBoundaryColour);
        PlotInFrame(phi * kDegrees, -w, window, kBoundaryColour);
    }
}

}  // namespace poincare
