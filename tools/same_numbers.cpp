// Prints the numbers that must come out the same on every machine and in
// every build: a hash of the state after 100 000 steps of each integrator
// from the defaults, stepped and committed as the views do, a hash of the
// logarithm and arctangent of a sweep of arguments, the Lyapunov
// estimates and spectrum of 20 000 steps from a chaotic start, the atlas's
// cells of a small grid on one lane and on the widest lanes, and the
// columns of every crossing of a Poincaré map, exactly (as hexadecimal
// floating point), that `pendulum poincare --csv` writes for
//   --energy 10 --points 300 --orbit 0,0 --orbit 40,1.5 --orbit -30,-1
//   --orbit 20,-2.5
// It is built natively and, in the web build, as WebAssembly for node, whose
// C++ library lacks the batch commands' threads and number formatting; the
// orbits are stepped here as the batch commands step them.
// tests/e2e/same_numbers_test.sh compares the runs.
//
//   same_numbers [CSV_FILE]
//
// With CSV_FILE, a CSV that `pendulum poincare` wrote for that map, it also
// reads the file back and exits with 1 unless every number in it is
// exactly the number computed here.
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "atlas/cells.h"
#include "atlas/grid.h"
#include "atlas/lanes.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/log_atan.h"
#include "model/lyapunov.h"
#include "model/state.h"
#include "poincare/initial_conditions.h"
#include "poincare/section.h"

namespace {

// FNV-1a over the bits of the numbers.
std::uint64_t BitsHash(std::span<const double> numbers) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const double component : numbers) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &component, sizeof bits);
        for (int byte = 0; byte < 8; ++byte) {
            hash = (hash ^ (bits & 0xFF)) * 1099511628211ull;
            bits >>= 8;
        }
    }
    return hash;
}

std::uint64_t StateHash(const model::PendulumState& s) {
    const double components[] = {s.t, s.phi, s.psi, s.phiDot, s.psiDot};
    return BitsHash(components);
}

// Whether the CSV holds exactly the rows, after its header line.
bool SameAsCsv(const char* path, const std::vector<std::vector<double>>& rows) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) {
        std::fprintf(stderr, "same_numbers: cannot read '%s'\n", path);
        return false;
    }
    size_t row = 0;
    for (; std::getline(in, line); ++row) {
        std::vector<double> numbers;
        for (const char* p = line.c_str(); *p != '\0';) {
            char* end = nullptr;
            numbers.push_back(std::strtod(p, &end));
            p = *end == ',' ? end + 1 : end;
            if (end == p && *p != '\0') {
                break;
            }
        }
        if (row >= rows.size() || numbers != rows[row]) {
            std::fprintf(stderr, "same_numbers: %s: row %zu differs: %s\n", path, row + 1, line.c_str());
            return false;
        }
    }
    if (row != rows.size()) {
        std::fprintf(stderr, "same_numbers: %s has %zu rows, not %zu\n", path, row, rows.size());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: same_numbers [CSV_FILE]\n");
        return 2;
    }
    const model::IntegrationMethod methods[] = {
        model::IntegrationMethod::Euler, model::IntegrationMethod::Leapfrog, model::IntegrationMethod::RungeKuttaSimple,
        model::IntegrationMethod::RungeKuttaAdapted, model::IntegrationMethod::GaussLegendre};
    for (const model::IntegrationMethod method : methods) {
        model::SetDefaults();
        model::integrationSettings.method = method;
        const model::MotionModel motion = model::ProgramMotion();
        model::InitSlots();
        model::ResetAdaptiveStepControl(model::adaptiveStepControl, motion);
        for (int i = 0; i < 100000; ++i) {
            model::StepSlot(motion);
            model::CommitState(model::slotState[1], model::slotNext[1]);
        }
        const std::string_view name = model::MethodName(method);
        std::printf("%.*s: %016llx\n", static_cast<int>(name.size()), name.data(),
                    static_cast<unsigned long long>(StateHash(model::slotState[1])));
    }

    std::uint64_t logHash = 14695981039346656037ull;
    for (int i = -2000; i <= 2000; ++i) {
        const double x = std::ldexp(1.0 + i / 2001.0, i / 4);
        model::PendulumState s;
        s.t = model::Log(x);
        s.phi = model::ArcTan(x);
        s.psi = model::ArcTan(-x / 7.0);
        s.phiDot = model::ArcCos(i / 2001.0);
        logHash ^= StateHash(s);
        logHash *= 1099511628211ull;
    }
    std::printf("log, atan: %016llx\n", static_cast<unsigned long long>(logHash));

    model::SetDefaults();
    model::PendulumState chaotic;
    chaotic.phi = 2.0;
    chaotic.psi = 2.5;
    model::LyapunovRun lyapunov;
    model::StartLyapunovRun(lyapunov, model::ProgramMotion(), chaotic, 3, 1e-6, true);
    for (int i = 0; i < 20000; ++i) {
        model::StepLyapunovRun(lyapunov);
    }
    const std::array<double, 4> spectrum = model::SpectrumEstimates(lyapunov);
    std::printf("lyapunov: %a %a %a; spectrum %a %a %a %a\n", model::SlopeEstimate(lyapunov),
                model::BenettinEstimate(lyapunov), model::BenettinUncertainty(lyapunov), spectrum[0], spectrum[1],
                spectrum[2], spectrum[3]);

    // The atlas's cells of either measure over a 12 x 8 grid, on the scalar
    // path and on the widest lanes (in the page's SIMD build its SIMD lanes).
    model::SetDefaults();
    const atlas::Grid grid{12, 8, -180.0, 180.0, -180.0, 180.0};
    std::vector<int> gridRows(size_t(grid.height));
    std::iota(gridRows.begin(), gridRows.end(), 0);
    for (const atlas::Measure measure : {atlas::Measure::Flip, atlas::Measure::Lyapunov}) {
        const atlas::CellMeasure cells = atlas::CellMeasure::For(measure, model::pendulumParams, 5.0, 0.01);
        for (const int lanes : {1, atlas::WidestLanes()}) {
            std::vector<double> values(size_t(grid.Cells()));
            std::atomic<size_t> next{0};
            atlas::RowCells stream(grid, gridRows, values, next);
            atlas::ComputeCells(cells, stream, lanes);
            std::printf("atlas, %s, %s: %016llx\n", measure == atlas::Measure::Flip ? "flip" : "lyapunov",
                        lanes == 1 ? "one lane" : "widest lanes", static_cast<unsigned long long>(BitsHash(values)));
        }
    }

    model::SetDefaults();
    model::poincareSettings.energy = 10.0;
    model::runFlags.view = model::ViewMode::PoincareMap;
    const model::MotionModel motion = model::ProgramMotion();
    std::vector<model::PendulumState> starts;
    for (const auto& [phiDeg, phiDot] : {std::pair{0.0, 0.0}, {40.0, 1.5}, {-30.0, -1.0}, {20.0, -2.5}}) {
        starts.push_back(poincare::StateAt(phiDeg, phiDot, poincare::BalanceAt(phiDeg, phiDot)));
    }
    std::vector<std::vector<double>> rows;
    for (size_t orbit = 0; orbit < starts.size(); ++orbit) {
        model::AdaptiveStepControl control;
        model::ResetAdaptiveStepControl(control, motion);
        model::PendulumState state = starts[orbit];
        model::PendulumState next = state;
        for (int index = 1, steps = 0; index <= 300; ++steps) {
            if (steps == 1'000'000) {
                std::fprintf(stderr, "same_numbers: orbit %zu found no crossing in a million steps\n", orbit + 1);
                return 1;
            }
            if (const auto c = poincare::StepOrbit(motion, state, next, control)) {
                steps = 0;
                rows.push_back({double(orbit + 1), double(index++), c->t, c->phi * 180.0 / std::numbers::pi, c->phiDot,
                                c->psi * 180.0 / std::numbers::pi, c->psiDot,
                                model::KineticEnergy(*c) + model::PotentialEnergy(*c)});
                std::printf("%g,%g,%a,%a,%a,%a,%a,%a\n", rows.back()[0], rows.back()[1], rows.back()[2], rows.back()[3],
                            rows.back()[4], rows.back()[5], rows.back()[6], rows.back()[7]);
            }
            model::CommitState(state, next);
        }
    }
    return argc == 2 && !SameAsCsv(argv[1], rows) ? 1 : 0;
}
