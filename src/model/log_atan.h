// The program's own natural logarithm and arctangent of doubles, for the
// same reason as its sine and cosine (trig.h): the C library's differ in
// the last bit between processors, C libraries and the browser, and the
// Lyapunov exponents, the atlas and the traces of the views must not.
// They use only +, -, *, / and sqrt of doubles in the order written, so
// they give the same bits on every IEEE-754 machine (without contraction
// into fused multiply-adds, as the rest of the program). Their error is
// below one unit in the last place, measured against MPFR
// (tests/model/log_atan_test.cpp).
#pragma once

namespace model {

// log x; NaN for x < 0 and NaN, -infinity for 0, infinity for infinity.
double Log(double x);
// atan x in [-pi/2, pi/2]; NaN for NaN.
double ArcTan(double x);

}  // namespace model
