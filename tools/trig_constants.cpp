// Derives the constants of the program's sine and cosine (src/model/trig.h
// and trig.cpp) with MPFR and prints them as C++ source:
//
//   trig_constants
//
// - pi/2 split into two 40-bit parts and a 53-bit third part, so that k
//   times either of the first two is exact for k < 2^13;
// - 2/pi rounded to a double, pi/2 as a sum of two doubles;
// - the binary digits of 2/pi in 64-bit words, for the exact reduction of
//   large arguments;
// - the minimax polynomials of the kernels on |r| <= 0.786 (a little more
//   than pi/4), found by the Remez exchange on the relative error:
//     sin r = r + r^3 (S1 + z S2 + ... + z^5 S6),
//     cos r = 1 - z/2 + z^2 (C1 + z C2 + ... + z^5 C6),   z = r^2.
//   The coefficients are rounded to doubles and the largest relative error
//   of the rounded polynomial is printed next to them.
#include <mpfr.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr mpfr_prec_t kPrecision = 320;

// A number of kPrecision bits with the arithmetic the Remez exchange needs.
class Big {
public:
    Big() {
        mpfr_init2(value_, kPrecision);
        mpfr_set_zero(value_, 1);
    }
    Big(double d) {
        mpfr_init2(value_, kPrecision);
        mpfr_set_d(value_, d, MPFR_RNDN);
    }
    Big(const Big& other) {
        mpfr_init2(value_, kPrecision);
        mpfr_set(value_, other.value_, MPFR_RNDN);
    }
    Big& operator=(const Big& other) {
        mpfr_set(value_, other.value_, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(value_); }

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }
    double ToDouble() const { return mpfr_get_d(value_, MPFR_RNDN); }

    friend Big operator+(const Big& a, const Big& b) {
        Big r;
        mpfr_add(r.value_, a.value_, b.value_, MPFR_RNDN);
        return r;
    }
    friend Big operator-(const Big& a, const Big& b) {
        Big r;
        mpfr_sub(r.value_, a.value_, b.value_, MPFR_RNDN);
        return r;
    }
    friend Big operator*(const Big& a, const Big& b) {
        Big r;
        mpfr_mul(r.value_, a.value_, b.value_, MPFR_RNDN);
        return r;
    }
    friend Big operator/(const Big& a, const Big& b) {
        Big r;
        mpfr_div(r.value_, a.value_, b.value_, MPFR_RNDN);
        return r;
    }
    friend bool operator<(const Big& a, const Big& b) { return mpfr_less_p(a.value_, b.value_) != 0; }

private:
    mpfr_t value_;
};

Big Abs(const Big& a) {
    Big r;
    mpfr_abs(r.get(), a.get(), MPFR_RNDN);
    return r;
}
Big Sqrt(const Big& a) {
    Big r;
    mpfr_sqrt(r.get(), a.get(), MPFR_RNDN);
    return r;
}
Big SinOf(const Big& a) {
    Big r;
    mpfr_sin(r.get(), a.get(), MPFR_RNDN);
    return r;
}
Big CosOf(const Big& a) {
    Big r;
    mpfr_cos(r.get(), a.get(), MPFR_RNDN);
    return r;
}
Big Pi() {
    Big r;
    mpfr_const_pi(r.get(), MPFR_RNDN);
    return r;
}

// x rounded to a number of the given bits.
Big RoundToBits(const Big& x, mpfr_prec_t bits) {
    mpfr_t t;
    mpfr_init2(t, bits);
    mpfr_set(t, x.get(), MPFR_RNDN);
    Big r;
    mpfr_set(r.get(), t, MPFR_RNDN);
    mpfr_clear(t);
    return r;
}

// The polynomial sum c[i] z^i by Horner's rule.
Big Horner(const std::vector<Big>& c, const Big& z) {
    Big sum = c.back();
    for (size_t i = c.size() - 1; i-- > 0;) {
        sum = c[i] + z * sum;
    }
    return sum;
}

// Solves a x = b by Gaussian elimination with partial pivoting.
std::vector<Big> Solve(std::vector<std::vector<Big>> a, std::vector<Big> b) {
    const size_t n = b.size();
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t row = col + 1; row < n; ++row) {
            if (Abs(a[pivot][col]) < Abs(a[row][col])) {
                pivot = row;
            }
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (size_t row = col + 1; row < n; ++row) {
            const Big factor = a[row][col] / a[col][col];
            for (size_t k = col; k < n; ++k) {
                a[row][k] = a[row][k] - factor * a[col][k];
            }
            b[row] = b[row] - factor * b[col];
        }
    }
    std::vector<Big> x(n);
    for (size_t row = n; row-- > 0;) {
        Big sum = b[row];
        for (size_t k = row + 1; k < n; ++k) {
            sum = sum - a[row][k] * x[k];
        }
        x[row] = sum / a[row][row];
    }
    return x;
}

using Function = std::function<Big(const Big&)>;

// The weighted error w(z) (f(z) - p(z)) of the coefficients c.
Big WeightedError(const Function& f, const Function& w, const std::vector<Big>& c, const Big& z) {
    return w(z) * (f(z) - Horner(c, z));
}

// The polynomial of the given number of coefficients that minimises the
// largest weighted error max |w (f - p)| on (0, zMax], by the Remez exchange
// on a fine grid.
std::vector<Big> Remez(const Function& f, const Function& w, size_t count, const Big& zMax) {
    const size_t points = count + 1;
    constexpr size_t kGrid = 6000;
    const Big pi = Pi();
    std::vector<Big> grid;
    for (size_t i = 1; i <= kGrid; ++i) {
        // Denser near both ends, where the extrema gather.
        const Big angle = pi * Big(static_cast<double>(i)) / Big(static_cast<double>(kGrid));
        grid.push_back(zMax * (Big(1.0) - CosOf(angle)) / Big(2.0));
    }
    std::vector<Big> reference;
    for (size_t i = 0; i < points; ++i) {
        const Big angle = pi * Big(static_cast<double>(i) + 0.5) / Big(static_cast<double>(points));
        reference.push_back(zMax * (Big(1.0) - CosOf(angle)) / Big(2.0));
    }
    std::vector<Big> c;
    for (int iteration = 0; iteration < 40; ++iteration) {
        // p(z_i) + (-1)^i E / w(z_i) = f(z_i) at every reference point.
        std::vector<std::vector<Big>> a(points, std::vector<Big>(points));
        std::vector<Big> b(points);
        for (size_t i = 0; i < points; ++i) {
            Big power(1.0);
            for (size_t k = 0; k < count; ++k) {
                a[i][k] = power;
                power = power * reference[i];
            }
            a[i][count] = Big(i % 2 == 0 ? 1.0 : -1.0) / w(reference[i]);
            b[i] = f(reference[i]);
        }
        std::vector<Big> solution = Solve(a, b);
        c.assign(solution.begin(), solution.begin() + static_cast<long>(count));
        // The extremum of each run of one sign of the error on the grid.
        std::vector<Big> extrema;
        std::vector<Big> magnitudes;
        int sign = 0;
        for (const Big& z : grid) {
            const Big e = WeightedError(f, w, c, z);
            const int s = mpfr_sgn(e.get()) >= 0 ? 1 : -1;
            if (s != sign) {
                extrema.push_back(z);
                magnitudes.push_back(Abs(e));
                sign = s;
            } else if (magnitudes.back() < Abs(e)) {
                extrema.back() = z;
                magnitudes.back() = Abs(e);
            }
        }
        // Too many runs: drop the smaller end until the count fits.
        while (extrema.size() > points) {
            const bool dropFront = magnitudes.front() < magnitudes.back();
            extrema.erase(dropFront ? extrema.begin() : extrema.end() - 1);
            magnitudes.erase(dropFront ? magnitudes.begin() : magnitudes.end() - 1);
        }
        if (extrema.size() < points) {
            break;
        }
        reference = extrema;
    }
    return c;
}

// The largest |w (f - p)| on a fine grid, for p with its coefficients rounded
// to doubles.
double LargestRoundedError(const Function& f, const Function& w, const std::vector<double>& c, const Big& zMax) {
    std::vector<Big> rounded(c.begin(), c.end());
    Big largest;
    for (int i = 1; i <= 20000; ++i) {
        const Big z = zMax * Big(i / 20000.0);
        const Big e = Abs(WeightedError(f, w, rounded, z));
        if (largest < e) {
            largest = e;
        }
    }
    return largest.ToDouble();
}

void PrintCoefficients(const char* name, const Function& f, const Function& w, const Big& zMax) {
    const std::vector<Big> c = Remez(f, w, 6, zMax);
    std::vector<double> rounded;
    for (const Big& x : c) {
        rounded.push_back(x.ToDouble());
    }
    for (size_t i = 0; i < rounded.size(); ++i) {
        std::printf("inline constexpr double k%s%zu = %a;\n", name, i + 1, rounded[i]);
    }
    std::printf("// largest relative error of the %s polynomial: %.3g\n\n", name,
                LargestRoundedError(f, w, rounded, zMax));
}

}  // namespace

int main() {
    const Big pi = Pi();
    const Big halfPi = pi / Big(2.0);

    const Big p1 = RoundToBits(halfPi, 40);
    const Big p2 = RoundToBits(halfPi - p1, 40);
    const Big p3 = RoundToBits(halfPi - p1 - p2, 53);
    std::printf("inline constexpr double kHalfPi1 = %a;\n", p1.ToDouble());
    std::printf("inline constexpr double kHalfPi2 = %a;\n", p2.ToDouble());
    std::printf("inline constexpr double kHalfPi3 = %a;\n", p3.ToDouble());
    std::printf("inline constexpr double kTwoOverPi = %a;\n", (Big(2.0) / pi).ToDouble());
    const Big halfPiHigh(halfPi.ToDouble());
    std::printf("constexpr double kHalfPiHigh = %a;\n", halfPiHigh.ToDouble());
    std::printf("constexpr double kHalfPiLow = %a;\n\n", (halfPi - halfPiHigh).ToDouble());

    // Word 0 is the integer part of 2/pi (zero); word j holds the binary
    // digits of weights 2^(-64 j + 63) down to 2^(-64 j).
    std::printf("constexpr std::uint64_t kTwoOverPiWords[] = {\n    0x0000000000000000,");
    mpfr_t rest, whole;
    mpfr_init2(rest, 1400);
    mpfr_init2(whole, 1400);
    mpfr_const_pi(rest, MPFR_RNDN);
    mpfr_ui_div(rest, 2, rest, MPFR_RNDN);
    for (int j = 1; j < 20; ++j) {
        mpfr_mul_2ui(rest, rest, 64, MPFR_RNDN);
        mpfr_floor(whole, rest);
        mpfr_sub(rest, rest, whole, MPFR_RNDN);
        const auto digits = static_cast<std::uint64_t>(mpfr_get_ui(whole, MPFR_RNDN));
        std::printf("%s0x%016" PRIx64 ",", j % 3 == 0 ? "\n    " : " ", digits);
    }
    mpfr_clear(rest);
    mpfr_clear(whole);
    std::printf("\n};\n\n");

    const Big zMax = Big(0.786) * Big(0.786);
    PrintCoefficients(
        "Sin",
        [](const Big& z) {
            const Big r = Sqrt(z);
            return (SinOf(r) - r) / (z * r);
        },
        [](const Big& z) {
            const Big r = Sqrt(z);
            return z * r / SinOf(r);
        },
        zMax);
    PrintCoefficients(
        "Cos", [](const Big& z) { return (CosOf(Sqrt(z)) - Big(1.0) + z / Big(2.0)) / (z * z); },
        [](const Big& z) { return z * z / CosOf(Sqrt(z)); }, zMax);
    return 0;
}
