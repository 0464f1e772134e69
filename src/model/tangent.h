// The tangent map of the motion: how a small change v of the state
// (phi, psi, phiDot, psiDot) grows along it. v obeys the variational
// equations v' = J(y) v, J the Jacobian of the equations of motion
// y' = f(y), and is stepped with the motion's own method, so its growth is
// that of two infinitely close motions of the method, without the rounding
// a neighbour motion at a finite distance suffers. The Lyapunov estimates
// (lyapunov.h) and the atlas's lanes are built on it.
//
// The Jacobian, from equations.h. With d = phi - psi, sd = sin d, cd = cos d,
//   A = psiDot^2 sd + b1 sin phi,   B = -phiDot^2 sd + b2 sin psi,
//   det = a1 a2 - cd^2,   phi'' = (cd B - a2 A) / det,   psi'' = (cd A - a1 B) / det,
// the change of each term along v = (dphi, dpsi, dphiDot, dpsiDot) is, with
// dd = dphi - dpsi, dsd = cd dd and dcd = -sd dd,
//   dA = 2 psiDot dpsiDot sd + psiDot^2 dsd + b1 cos(phi) dphi,
//   dB = -2 phiDot dphiDot sd - phiDot^2 dsd + b2 cos(psi) dpsi,
//   ddet = -2 cd dcd,
// and the quotient rule gives the rows of the accelerations,
//   dphi'' = (dcd B + cd dB - a2 dA - phi'' ddet) / det,
//   dpsi'' = (dcd A + cd dA - a1 dB - psi'' ddet) / det,
// while the rows of the angles are dphi' = dphiDot and dpsi' = dpsiDot.
//
// The templates run on doubles and on the atlas's vector lanes alike,
// with the operations in the order written, so that each lane computes
// exactly what the scalar code does; SinCos is the caller's sine and cosine
// (the model's, or its lane version, which gives the same bits).
#pragma once

#include "model/equations.h"
#include "model/state.h"
#include "model/trig.h"

namespace model {

struct MotionModel;

// A point of the phase space, its rate, or a tangent vector.
template <class V>
struct PhaseVector {
    V phi{};
    V psi{};
    V phiDot{};
    V psiDot{};
};

// The model's sine and cosine as the templates take them.
struct ModelSinCos {
    void operator()(double x, double& s, double& c) const { SinCos(x, s, c); }
};

// The rate of the point y (its accelerations) and that of the tangent v
// at y: J(y) v.
template <class V, class SinCosFunction>
[[gnu::always_inline]] inline void VariationalRate(const MotionCoefficients& c, const PhaseVector<V>& y,
                                                   const PhaseVector<V>& v, SinCosFunction sinCos,
                                                   PhaseVector<V>& yRate, PhaseVector<V>& vRate) {
    V sd, cd, sinPhi, cosPhi, sinPsi, cosPsi;
    sinCos(y.phi - y.psi, sd, cd);
    sinCos(y.phi, sinPhi, cosPhi);
    sinCos(y.psi, sinPsi, cosPsi);
    const V termA = y.psiDot * y.psiDot * sd + c.b1 * sinPhi;
    const V termB = -(y.phiDot * y.phiDot) * sd + c.b2 * sinPsi;
    const V det = c.a1 * c.a2 - cd * cd;
    yRate.phi = y.phiDot;
    yRate.psi = y.psiDot;
    yRate.phiDot = (cd * termB - c.a2 * termA) / det;
    yRate.psiDot = (cd * termA - c.a1 * termB) / det;
    const V dd = v.phi - v.psi;
    const V dsd = cd * dd;
    const V dcd = -(sd * dd);
    const V dA = V(2.0) * y.psiDot * v.psiDot * sd + y.psiDot * y.psiDot * dsd + c.b1 * cosPhi * v.phi;
    const V dB = -(V(2.0) * y.phiDot * v.phiDot * sd) - y.phiDot * y.phiDot * dsd + c.b2 * cosPsi * v.psi;
    const V dDet = -(V(2.0) * cd * dcd);
    vRate.phi = v.phiDot;
    vRate.psi = v.psiDot;
    vRate.phiDot = (dcd * termB + cd * dB - c.a2 * dA - yRate.phiDot * dDet) / det;
    vRate.psiDot = (dcd * termA + cd * dA - c.a1 * dB - yRate.psiDot * dDet) / det;
}

template <class V>
[[gnu::always_inline]] inline PhaseVector<V> Along(const PhaseVector<V>& x, double step, const PhaseVector<V>& rate) {
    return {x.phi + step * rate.phi, x.psi + step * rate.psi, x.phiDot + step * rate.phiDot,
            x.psiDot + step * rate.psiDot};
}

// One classical Runge-Kutta step of the given length of the time t, the
// point y and its tangent v together: the method applied to the motion and
// its variational equations at once, whose tangent part is the exact
// derivative of the motion's step. The motion part is the model's
// RungeKuttaStep to the last bit: the same stages (the first, too, formed
// from a zero rate), the same terms in the same order (the sine of SinCos
// is Sin's), the same combination.
template <class V, class SinCosFunction>
[[gnu::always_inline]] inline void RungeKuttaVariation(const MotionCoefficients& c, V& t, PhaseVector<V>& y,
                                                       PhaseVector<V>& v, double step, SinCosFunction sinCos) {
    const double halfStep = step / 2.0;
    PhaseVector<V> ky[4];
    PhaseVector<V> kv[4];
    VariationalRate(c, Along(y, halfStep, PhaseVector<V>{}), Along(v, halfStep, PhaseVector<V>{}), sinCos, ky[0],
                    kv[0]);
    VariationalRate(c, Along(y, halfStep, ky[0]), Along(v, halfStep, kv[0]), sinCos, ky[1], kv[1]);
    VariationalRate(c, Along(y, halfStep, ky[1]), Along(v, halfStep, kv[1]), sinCos, ky[2], kv[2]);
    VariationalRate(c, Along(y, step, ky[2]), Along(v, step, kv[2]), sinCos, ky[3], kv[3]);
    const double sixth = step / 6.0;
    auto combine = [sixth](V k1, V k2, V k3, V k4, V x) { return (k1 + V(2.0) * k2 + V(2.0) * k3 + k4) * sixth + x; };
    auto combineAll = [&combine](const PhaseVector<V>* k, const PhaseVector<V>& x) {
        return PhaseVector<V>{combine(k[0].phi, k[1].phi, k[2].phi, k[3].phi, x.phi),
                              combine(k[0].psi, k[1].psi, k[2].psi, k[3].psi, x.psi),
                              combine(k[0].phiDot, k[1].phiDot, k[2].phiDot, k[3].phiDot, x.phiDot),
                              combine(k[0].psiDot, k[1].psiDot, k[2].psiDot, k[3].psiDot, x.psiDot)};
    };
    // The rate of t is 1 at every stage, as in the model's step.
    t = V((1.0 + 2.0 * 1.0 + 2.0 * 1.0 + 1.0) * sixth) + t;
    y = combineAll(ky, y);
    v = combineAll(kv, v);
}

// The tangent v carried through the step from s to n that the method made
// (n.t - s.t long for the adapted method, whose tangent takes a Runge-Kutta
// step of that length).
PhaseVector<double> StepTangent(const MotionModel& motion, const PendulumState& s, const PendulumState& n,
                                const PhaseVector<double>& v);

}  // namespace model
