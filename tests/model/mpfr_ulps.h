// The error of a computed double against MPFR's value of the function, in
// units of the last place of the exact value.
#pragma once

#include <mpfr.h>

#include <algorithm>
#include <cmath>

namespace model_test {

class Exact {
public:
    using Function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

    Exact() { mpfr_inits2(200, x_, y_, d_, static_cast<mpfr_ptr>(nullptr)); }
    // MPFR keeps caches per thread; a worker thread must free its own.
    ~Exact() {
        mpfr_clears(x_, y_, d_, static_cast<mpfr_ptr>(nullptr));
        mpfr_free_cache();
    }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;

    // |computed - f(x)| / ulp(f(x)).
    double Ulps(Function f, double x, double computed) {
        mpfr_set_d(x_, x, MPFR_RNDN);
        f(y_, x_, MPFR_RNDN);
        if (mpfr_zero_p(y_)) {
            return computed == 0.0 ? 0.0 : 1e9;
        }
        mpfr_set_d(d_, computed, MPFR_RNDN);
        mpfr_sub(d_, d_, y_, MPFR_RNDN);
        // y = m 2^e with 1/2 <= m < 1, so the last place of a double is 2^(e - 53),
        // but never below the smallest subnormal.
        const long exponent = std::max<long>(mpfr_get_exp(y_) - 53, -1074);
        mpfr_div_2si(d_, d_, exponent, MPFR_RNDN);
        return std::fabs(mpfr_get_d(d_, MPFR_RNDN));
    }

private:
    mpfr_t x_, y_, d_;
};

}  // namespace model_test
