// Initial conditions of the Poincaré maps, picked on the map itself: the
// crosshair gives phi and dphi/dt of the inner rod, the outer rod is put on
// the section (psi = 0) and its dpsi/dt is fitted to the map energy. Also
// the orbit colours, the collection of all starts of a run to file, and
// the boundary of the energetically allowed region.
#pragma once

#include <optional>
#include <utility>

#include <cstdint>

#include "draw/colours.h"
#include "model/state.h"
#include "poincare/section.h"

namespace poincare {

// The energy balance on the section for a point (phi, dphi/dt). With
// M = m1 + m2 and E the map energy,
//   a  = (l1 / l2) phiDot cos(phi),
//   T1 = M l1^2 phiDot^2 / 2,   V = M g l1 (1 - cos(phi)),
//   D  = a^2 + 2 (E - T1 - V) / (m2 l2^2).
// The kinetic energy at psi = 0 is T1 + m2 l2^2 psiDot^2 / 2
// + m2 l1 l2 phiDot psiDot cos(phi), so the energy E is reached where
// psiDot^2 + 2 a psiDot - (D - a^2) = 0. The point is allowed when D >= 0;
// the larger root psiDot = -a + sqrt(D) gives the outer bob the horizontal
// velocity l2 sqrt(D) >= 0, the crossing direction of the section.
struct EnergyBalance {
    double a = 0.0;
    double d = 0.0;
    // NaN from degenerate parameters is refused too.
    bool allowed() const { return d >= 0.0; }
};

// The balance of the point x degrees, y 1/s, and the state for it (t = 0,
// psi = 0, psiDot from the larger root, or 0 when it is not allowed).
EnergyBalance BalanceAt(double x, double y);
model::PendulumState StateAt(double x, double y, const EnergyBalance& balance);

// Crosshair choice of one allowed initial condition, from pickPosition on.
// Escape (cancelled) still takes the point the crosshair started from when
// it is allowed; otherwise state keeps its value. The point becomes the
// program's initial conditions as well. Given a pixel of the plot frame
// (a click on the map), the point there is taken at once, as a click with
// the crosshair there would; the crosshair comes only when it is not
// allowed.
void ChooseInitialCondition(model::PendulumState& state, const MapWindow& window, bool& cancelled,
                            std::optional<std::pair<int, int>> clicked = std::nullopt);
// The next colour index 1..10: the following one with automatic colours,
// else the one chosen with F1..F10.
void ChooseOrbitColour(int16_t& colour);
// Fills orbitStarts and orbitStartColours for orbits 1..orbitCount; Escape
// sets quit and ends the collection after the current orbit.
void CollectInitialConditions(const MapWindow& window, bool& quit);
// The curve where D = 0, in colour 15.
void DrawSectionBoundary(const MapWindow& window);
// The largest dphi/dt the map energy allows on the section at the angle phi
// (radians), 0 where it allows none; the boundary is at plus and minus it.
double BoundaryVelocity(double phi);
// The colour number the boundary is drawn in.
inline constexpr int16_t kBoundaryColour = draw::colour::kWhite;

}  // namespace poincare
