// The tangent map of each integrator: the derivative of its step with
// respect to the state it starts from, applied to a tangent vector.
#include "model/tangent.h"

#include "model/integrators.h"

namespace model {
namespace {

PhaseVector<double> PointOf(const PendulumState& s) { return {s.phi, s.psi, s.phiDot, s.psiDot}; }

// The acceleration rows of J(y) v.
PhaseVector<double> Rate(const MotionCoefficients& c, const PhaseVector<double>& y, const PhaseVector<double>& v) {
    PhaseVector<double> yRate;
    PhaseVector<double> vRate;
    VariationalRate(c, y, v, ModelSinCos{}, yRate, vRate);
    return vRate;
}

// Semi-implicit Euler, w' = w + h a(q, w) and q' = q + h w':
//   dw' = dw + h (J v)_w at s,   dq' = dq + h dw'.
PhaseVector<double> EulerTangent(const MotionCoefficients& c, const PendulumState& s, const PhaseVector<double>& v,
                                 double h) {
    const PhaseVector<double> rate = Rate(c, PointOf(s), v);
    PhaseVector<double> next;
    next.phiDot = rate.phiDot * h + v.phiDot;
    next.psiDot = rate.psiDot * h + v.psiDot;
    next.phi = next.phiDot * h + v.phi;
    next.psi = next.psiDot * h + v.psi;
    return next;
}

// Leapfrog, q' = q + h w and w' = w + h a(q', w):
//   dq' = dq + h dw,   dw' = dw + h (J (dq', dw))_w at (q', w).
PhaseVector<double> LeapfrogTangent(const MotionCoefficients& c, const PendulumState& s, const PhaseVector<double>& v,
                                    double h) {
    PhaseVector<double> next;
    next.phi = h * v.phiDot + v.phi;
    next.psi = h * v.psiDot + v.psi;
    const PhaseVector<double> moved{h * s.phiDot + s.phi, h * s.psiDot + s.psi, s.phiDot, s.psiDot};
    const PhaseVector<double> rate = Rate(c, moved, {next.phi, next.psi, v.phiDot, v.psiDot});
    next.phiDot = rate.phiDot * h + v.phiDot;
    next.psiDot = rate.psiDot * h + v.psiDot;
    return next;
}

// Gauss-Legendre: with the stages Y_i of the step, the tangent stages solve
//   dK_i = J(Y_i) (v + h sum_j a_ij dK_j),
// by the same fixed-point iteration as the stages, and v' = v + h/2 (dK1 + dK2).
PhaseVector<double> GaussLegendreTangent(const MotionCoefficients& c, const PendulumState& s,
                                         const PhaseVector<double>& v, double h) {
    PhaseVector<double> k1;
    PhaseVector<double> k2;
    GaussLegendreStages(c, s, h, k1, k2);
    const PhaseVector<double> y = PointOf(s);
    const PhaseVector<double> y1 = GaussLegendrePoint(y, h, kGaussLegendreA11, k1, kGaussLegendreA12, k2);
    const PhaseVector<double> y2 = GaussLegendrePoint(y, h, kGaussLegendreA21, k1, kGaussLegendreA22, k2);
    PhaseVector<double> d1 = Rate(c, y1, v);
    PhaseVector<double> d2 = Rate(c, y2, v);
    for (int i = 0; i < kGaussLegendreIterations; ++i) {
        d1 = Rate(c, y1, GaussLegendrePoint(v, h, kGaussLegendreA11, d1, kGaussLegendreA12, d2));
        d2 = Rate(c, y2, GaussLegendrePoint(v, h, kGaussLegendreA21, d1, kGaussLegendreA22, d2));
    }
    const double half = h / 2.0;
    return {(d1.phi + d2.phi) * half + v.phi, (d1.psi + d2.psi) * half + v.psi,
            (d1.phiDot + d2.phiDot) * half + v.phiDot, (d1.psiDot + d2.psiDot) * half + v.psiDot};
}

}  // namespace

PhaseVector<double> StepTangent(const MotionModel& motion, const PendulumState& s, const PendulumState& n,
                                const PhaseVector<double>& v) {
    const MotionCoefficients& c = motion.coefficients;
    const double h = motion.stepSize;
    const IntegrationMethod method = motion.method;
    switch (method) {
    case IntegrationMethod::Euler:
        return EulerTangent(c, s, v, h);
    case IntegrationMethod::Leapfrog:
        return LeapfrogTangent(c, s, v, h);
    case IntegrationMethod::RungeKuttaSimple:
    case IntegrationMethod::RungeKuttaAdapted: {
        double t = s.t;
        PhaseVector<double> y = PointOf(s);
        PhaseVector<double> next = v;
        RungeKuttaVariation(c, t, y, next, method == IntegrationMethod::RungeKuttaSimple ? h : n.t - s.t,
                            ModelSinCos{});
        return next;
    }
    case IntegrationMethod::GaussLegendre:
        return GaussLegendreTangent(c, s, v, h);
    }
    return v;
}

}  // namespace model
