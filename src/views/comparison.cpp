// The comparison of the four integrators by the drift of their energy.
#include "views/comparison.h"

#include "draw/world_draw.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "platform/language/language.h"
#include "views/layouts.h"
#include "views/traces.h"

namespace views {
namespace {

double TotalEnergy(const model::PendulumState& s) { return model::KineticEnergy(s) + model::PotentialEnergy(s); }

}  // namespace

void DrawComparisonFrame() {
    for (int i = 1; i <= 4; ++i) {
        const int y = 75 * i - 30;
        draw::DrawText(12, y, model::MethodName(model::IntegrationMethod(i - 1)), colour::kBlack);
        draw::DrawLine(12, y, 450, y, colour::kBlack);
        draw::DrawLine(12, y + 50, 450, y + 50, colour::kBlack);
    }
    draw::DrawText(455, 155, "E : ", colour::kBlack);
    draw::DrawText(614, 163, "[J]", colour::kBlack);
    draw::DrawText(455, 163, Blocks(20), kBackground);
    draw::DrawText(455, 163, FittedText(referenceEnergy, 15, 10, 19), colour::kBlack);
    // 24 pixels of half a strip times 100 %: the deviation that reaches the
    // edge of a strip, in percent.
    ShowStatus(std::string(platform::language::Text(platform::language::TextId::MaxDeviation)) +
                   FixedText(2400.0 / deviationScale, 3, 3) + " %",
               colour::kBlack, 200);
}

bool ComparisonStep(const model::MotionModel& motion) {
    for (int16_t i = 1; i <= 4; ++i) {
        PlotDeviation(model::slotState[i], i, deviationScale);
    }
    AdvanceColumns();
    model::EulerStep(motion, model::slotState[1], model::slotNext[1]);
    model::LeapfrogStep(motion, model::slotState[2], model::slotNext[2]);
    model::RungeKuttaStep(motion.coefficients, model::slotState[3], model::slotNext[3], motion.stepSize);
    // Normally the adaptive slot needs one step of its own here, or none.
    // Parameters far outside any pendulum can leave it a step so small that
    // catching up would take hours; it then goes on catching up in the next
    // steps, between which the keys are read.
    constexpr int kMostCatchUpSteps = 4096;
    for (int n = 0; n < kMostCatchUpSteps && model::slotNext[1].t >= model::slotNext[4].t; ++n) {
        const double before = model::slotNext[4].t;
        model::RungeKuttaAdaptedStep(motion, model::slotState[4], model::slotNext[4], model::adaptiveStepControl);
        model::CommitState(model::slotState[4], model::slotNext[4]);
        // A step size of 0 or below never gets ahead; try again next step
        // instead of hanging here.
        if (!(model::slotNext[4].t > before)) {
            return false;
        }
    }
    return true;
}

void PlotDeviation(model::PendulumState s, int16_t i, double scale) {
    const int x = writeColumn;
    const int base = 75 * i - 5;
    const int top = 75 * i - 29;
    const int bottom = 75 * i + 19;
    // A gain of energy moves the point up.
    const double y = base - (TotalEnergy(s) - referenceEnergy) * scale / referenceEnergy;
    draw::DrawLine(eraseColumn, top, eraseColumn, bottom, kBackground);
    if (top <= y && y <= bottom) {
        draw::DrawPoint(x, y, colour::kRed);
    } else {
        draw::DrawLine(x, top, x, bottom, colour::kCyan);  // a cyan column: beyond the strip, or no number
    }
}

void ShowComparisonEnergies() {
    for (int i = 1; i <= 4; ++i) {
        comparisonEnergyReadouts[i - 1].Show(TotalEnergy(model::slotState[i]), 1, 9);
    }
}

}  // namespace views
