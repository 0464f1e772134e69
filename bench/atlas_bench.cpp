// Speed of the atlas.
//
// AtlasLanesOneCore: the same cells of the default grid on one thread, on
// the scalar path and on 2, 4 and 8 lanes, in the same run; ratio_sse2,
// ratio_avx2 and ratio_avx512 are the scalar time divided by the lanes'
// time (4 lanes only where the processor has AVX2, 8 where it has
// AVX-512F). Argument 0 measures the flips, 1 the Lyapunov exponents (a
// tangent beside every cell).
//
// AtlasAgainstFastMath: the flips of the same cells on one thread on the
// widest lanes, and on 4 lanes, against the fast-math loop with the C
// library's vector sine and cosine (fast_math_flips.h) on the cells that
// can flip, in the same run; of_fast_math is the program's cells per second
// divided by the loop's (of_fast_math_avx2 on 4 lanes), work_ratio the
// steps the loop took over the steps the program took.
//
// AtlasAllCores: the atlas the subcommand computes by default (every row of
// a 512 x 512 grid, 100 s of motion a cell) on one thread and on up to 14
// (every core of a smaller machine), on the widest lanes, round after round;
// efficiency is the one-thread time divided by the many-threads time and the
// number of threads. A run as long as the default one gives the threads'
// start and the last cells' tail the share they have in use.
// machine_efficiency is what the machine gives when all those cores are busy
// (machine_ceiling.h), measured in each round, and
// of_machine the efficiency divided by it: medians over the rounds.
//
// The fastest of the iterations gives the one-core benchmarks' times, which
// keeps their ratios steady on a shared machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

#include "atlas/cells.h"
#include "atlas/lanes.h"
#include "cli/atlas_command.h"
#include "cli/thread_pool.h"
#include "fast_math_flips.h"
#include "machine_ceiling.h"
#include "model/equations.h"

namespace {

using atlas::CellMeasure;
using atlas::Grid;
using atlas::Measure;

// Every rowStep-th row of a grid over the whole square (256 x 256 unless
// given), so the quick, slow and impossible flips come in their usual
// shares.
struct Workload {
    Grid grid;
    std::vector<int> rows;
    CellMeasure measure;

    Workload(Measure kind, double duration, int rowStep, const Grid& whole = {256, 256, -180.0, 180.0, -180.0, 180.0})
        : grid(whole) {
        measure = CellMeasure::For(kind, model::PendulumParams{}, duration, model::IntegrationSettings{}.stepSize);
        for (int row = rowStep / 2; row < grid.height; row += rowStep) {
            rows.push_back(row);
        }
    }

    double Seconds(int lanes, int jobs) const {
        std::vector<double> values(rows.size() * size_t(grid.width));
        const auto start = std::chrono::steady_clock::now();
        cli::ComputeAtlasRows(measure, grid, rows, lanes, jobs, nullptr, nullptr, values);
        benchmark::DoNotOptimize(values.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double Cells() const { return double(rows.size()) * grid.width; }
};

void AtlasLanesOneCore(benchmark::State& state) {
    const Workload work(state.range(0) == 0 ? Measure::Flip : Measure::Lyapunov, 10.0, 32);
    const int widest = atlas::WidestLanes();
    // The fastest time on 1, 2, 4 and 8 lanes.
    double fastest[4] = {};
    std::fill(std::begin(fastest), std::end(fastest), std::numeric_limits<double>::infinity());
    for (auto _ : state) {
        const double lanes = work.Seconds(widest, 1);
        state.SetIterationTime(lanes);
        for (int i = 0, width = 1; width <= widest; ++i, width *= 2) {
            fastest[i] = std::min(fastest[i], width == widest ? lanes : work.Seconds(width, 1));
        }
    }
    state.counters["cells_per_s_scalar"] = work.Cells() / fastest[0];
    state.counters["ratio_sse2"] = fastest[0] / fastest[1];
    if (widest >= 4) {
        state.counters["cells_per_s_avx2"] = work.Cells() / fastest[2];
        state.counters["ratio_avx2"] = fastest[0] / fastest[2];
    }
    if (widest >= 8) {
        state.counters["cells_per_s_avx512"] = work.Cells() / fastest[3];
        state.counters["ratio_avx512"] = fastest[0] / fastest[3];
    }
}

void AtlasAgainstFastMath(benchmark::State& state) {
    const Workload work(Measure::Flip, 10.0, 32);
    const int widest = atlas::WidestLanes();
    std::vector<double> phi;
    std::vector<double> psi;
    for (const int row : work.rows) {
        for (int column = 0; column < work.grid.width; ++column) {
            const model::PendulumState start = atlas::CellStart(work.grid.PhiDeg(column), work.grid.PsiDeg(row));
            if (atlas::CanFlip(work.measure, start)) {
                phi.push_back(start.phi);
                psi.push_back(start.psi);
            }
        }
    }
    const model::MotionCoefficients& c = work.measure.coefficients;
    const bench::FastMathCoefficients coefficients{c.a1, c.b1, c.a2, c.b2};
    std::vector<double> times(phi.size());
    double program = std::numeric_limits<double>::infinity();
    double four = program;
    double loop = program;
    for (auto _ : state) {
        const double lanes = work.Seconds(widest, 1);
        state.SetIterationTime(lanes);
        program = std::min(program, lanes);
        if (widest > 4) {
            four = std::min(four, work.Seconds(4, 1));
        }
        const auto start = std::chrono::steady_clock::now();
        bench::FastMathFlipTimes(coefficients, work.measure.stepSize, work.measure.steps, phi, psi, times);
        benchmark::DoNotOptimize(times.data());
        loop = std::min(loop, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The steps both took, which differ only where the loop's other
    // roundings let a chaotic cell flip at another time: work_ratio near 1.
    std::vector<double> values(work.rows.size() * size_t(work.grid.width));
    cli::ComputeAtlasRows(work.measure, work.grid, work.rows, widest, 1, nullptr, nullptr, values);
    auto steps = [&work](std::span<const double> flips) {
        double total = 0.0;
        for (const double t : flips) {
            total += std::isnan(t) ? 0.0 : std::isinf(t) ? double(work.measure.steps) : t / work.measure.stepSize;
        }
        return total;
    };
    state.counters["work_ratio"] = steps(times) / steps(values);
    state.counters["lanes"] = widest;
    state.counters["cells_per_s"] = work.Cells() / program;
    state.counters["fast_math_cells_per_s"] = work.Cells() / loop;
    state.counters["of_fast_math"] = loop / program;
    if (widest > 4) {
        state.counters["of_fast_math_avx2"] = loop / four;
    }
}

void AtlasAllCores(benchmark::State& state) {
    // The subcommand's grid, and its duration.
    const Workload work(Measure::Flip, 100.0, 1, Grid{});
    const int threads = std::min(14, cli::HardwareThreads());
    const int lanes = atlas::WidestLanes();
    bench::CeilingRounds rounds;
    double all = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double one = work.Seconds(lanes, 1);
        // A unit of the control: one of the rows on one thread.
        const double machine = bench::MachineEfficiency(threads, 0.3, [&work, lanes](long k) {
            const int row[] = {work.rows[size_t(k) % work.rows.size()]};
            std::vector<double> values(size_t(work.grid.width));
            cli::ComputeAtlasRows(work.measure, work.grid, row, lanes, 1, nullptr, nullptr, values);
            benchmark::DoNotOptimize(values.data());
        });
        const double many = work.Seconds(lanes, threads);
        state.SetIterationTime(many);
        all = std::min(all, many);
        rounds.Add(one / many / threads, machine);
    }
    state.counters["threads"] = threads;
    state.counters["cells_per_s"] = work.Cells() / all;
    rounds.Report(state);
}

}  // namespace

BENCHMARK(AtlasLanesOneCore)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AtlasAgainstFastMath)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AtlasAllCores)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
