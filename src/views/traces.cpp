// Trace points, the pendulum picture and the boundary of view 0.
#include "views/traces.h"

#include <cmath>
#include <numbers>

#include "draw/world_draw.h"
#include "model/equations.h"
#include "model/log_atan.h"
#include "model/trig.h"
#include "views/layouts.h"

namespace views {
namespace {

constexpr double kPi = std::numbers::pi;

// The angle wrap of the commit, on a copy: the trace of an uncommitted
// state lies in (-pi, pi] too.
double Wrap(double a) {
    if (!(a < kPi)) {
        a = a - 2.0 * kPi;
    }
    if (!(a > -kPi)) {
        a = a + 2.0 * kPi;
    }
    return a;
}

// The phase and configuration planes; a NaN coordinate fails the test.
void PlotAngleTrace(double angle, double y, int16_t colour) {
    const double x = Wrap(angle) * viewScales.angleScale + 230.0;
    if (y > 9.0 && y < 325.0) {
        draw::DrawPoint(x, y, colour);
    }
}

void PlotEnergyPlane(double kinetic, double potential, double kineticScale, double potentialScale, int16_t colour) {
    const double x = 10.0 + kinetic * kineticScale;
    const double y = 325.0 - potential * potentialScale * 0.75;
    if (x > 10.0 && x < 450.0 && y > 9.0) {
        draw::DrawPoint(x, y, colour);
    }
}

}  // namespace

void ResetColumns() {
    writeColumn = 11;
    eraseColumn = 41;
}

void AdvanceColumns() {
    ++writeColumn;
    ++eraseColumn;
    if (writeColumn == 450) {
        writeColumn = 11;
    }
    if (eraseColumn == 450) {
        eraseColumn = 11;
    }
}

void PlotConfiguration() {
    const model::PendulumState& s = model::slotState[1];
    PlotAngleTrace(s.phi, 167.0 - Wrap(s.psi) * viewScales.angleScale * model::plotAspect, colour::kBlack);
}

void PlotPhaseInner() {
    const model::PendulumState& s = model::slotState[1];
    PlotAngleTrace(s.phi, 167.0 - s.phiDot * viewScales.omegaScale * 0.75, colour::kBlue);
}

void PlotPhaseOuter() {
    const model::PendulumState& s = model::slotState[1];
    PlotAngleTrace(s.psi, 167.0 - s.psiDot * viewScales.omegaScale * 0.75, colour::kRed);
}

void PlotEnergiesInner() {
    PlotEnergyPlane(model::KineticEnergyInner(), model::PotentialEnergyInner(), viewScales.ekinInnerScale,
                    viewScales.epotInnerScale, colour::kBlue);
}

void PlotEnergiesOuter() {
    PlotEnergyPlane(model::KineticEnergyOuter(), model::PotentialEnergyOuter(), viewScales.ekinOuterScale,
                    viewScales.epotOuterScale, colour::kRed);
}

// Four bands of 79 pixels from bottom to top (Epot1, Epot2, Ekin1, Ekin2),
// each with its zero line at the band's bottom; a value outside its band is
// not drawn.
void PlotIndividualEnergies() {
    AdvanceColumns();
    const double f = viewScales.energyTimeScale * 0.75 * 0.5;
    const double yA = 325.0 - model::PotentialEnergyInner() * f;
    const double yB = 246.0 - model::PotentialEnergyOuter() * f;
    const double yC = 167.0 - model::KineticEnergyInner() * f;
    const double yD = 88.0 - model::KineticEnergyOuter() * f;
    draw::DrawLine(eraseColumn, 10, eraseColumn, 324, kBackground);
    draw::DrawPoint(writeColumn, 246, colour::kBlack);
    draw::DrawPoint(writeColumn, 167, colour::kBlack);
    draw::DrawPoint(writeColumn, 88, colour::kBlack);
    if (yA > 246.0 && yA < 325.0) {
        draw::DrawPoint(writeColumn, yA, colour::kBlue);
    }
    if (yB > 167.0 && yB < 246.0) {
        draw::DrawPoint(writeColumn, yB, colour::kRed);
    }
    if (yC > 88.0 && yC < 167.0) {
        draw::DrawPoint(writeColumn, yC, colour::kBlue);
    }
    if (yD > 9.0 && yD < 88.0) {
        draw::DrawPoint(writeColumn, yD, colour::kRed);
    }
}

void DrawPendulum(double x0, double y0, model::PendulumState s, int16_t colourInner, int16_t colourOuter) {
    PendulumPicture& p = pendulumPicture;
    draw::DrawLine(x0, y0, p.x1, p.y1, kBackground);
    draw::DrawLine(p.x1, p.y1, p.x2, p.y2, kBackground);
    const double x1 = x0 + model::Sin(s.phi) * viewScales.rod1Px;
    const double y1 = y0 + model::Cos(s.phi) * viewScales.rod1Px * 0.75;
    const double x2 = x1 + model::Sin(s.psi) * viewScales.rod2Px;
    const double y2 = y1 + model::Cos(s.psi) * viewScales.rod2Px * 0.75;
    // A state that is not a number (a zero mass or length) has no picture,
    // as it has no trace point: NaN would become a pixel far off the box.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return;
    }
    p = PendulumPicture{x1, y1, x2, y2};
    draw::DrawLine(x0, y0, x1, y1, colourInner);
    draw::DrawLine(x1, y1, x2, y2, colourOuter);
}

// psi = +-arccos(u(phi)) where (m1 + m2) g l1 (1 - cos phi) + m2 g l2
// (1 - cos psi) = energyRef. The vertical factor is 0.75, not the trace's
// plotAspect, so the curve stands about 4 % taller than the trace's scale.
void DrawBoundary() {
    const model::PendulumParams& p = model::pendulumParams;
    const ViewScales& v = viewScales;
    for (int n = 720; n >= -720; --n) {
        const double phi = n / 720.0 * kPi;
        const double u =
            1.0 - (v.energyRef - (p.m1 + p.m2) * p.g * p.l1 * (1.0 - model::Cos(phi))) / (p.m2 * p.g * p.l2);
        const double r = std::sqrt(1.0 - u * u);  // NaN where no psi reaches the energy
        if (u == 0.0 || std::isnan(u)) {
            continue;
        }
        double psiB = model::ArcTan(r / u);
        if (u < 0.0) {
            psiB = psiB + kPi;
        }
        const double x = phi * v.angleScale + 230.0;
        const double yTop = 167.0 - psiB * v.angleScale * 0.75;
        const double yBottom = 167.0 + psiB * v.angleScale * 0.75;
        if (yTop > 9.0 && yTop < 325.0) {
            draw::DrawPoint(x, yTop, colour::kCyan);
            draw::DrawPoint(x, yBottom, colour::kCyan);
        }
    }
}

}  // namespace views
