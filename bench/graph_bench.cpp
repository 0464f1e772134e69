// Cost of the graphics library's busiest operations, each against a plain
// loop over the same framebuffer bytes in the same run: put pixel (one point
// per simulation step), a full-screen bar, a full-screen flood fill, and get
// and put image of the 441 x 317 map region.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "platform/video/video.h"

namespace graph = platform::graph;

namespace {

// The size of the EGA high-resolution mode that StartGraphics selects. The baselines index the
// framebuffer as rows of kWidth bytes, one per pixel, so both constants must match that mode.
constexpr int kWidth = 640;
constexpr int kHeight = 350;

void StartGraphics() {
    platform::ResetMachine();
    int driver = graph::kEga;
    int mode = graph::kEgaHi;
    graph::InitGraph(driver, mode, "");
}

// Mean time of one call of body. The body gets the iteration index, so a baseline can vary pixel
// and colour as the measured loop does; iterations must be above zero because it is the divisor.
template <typename Body>
double Nanoseconds(long iterations, Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations; ++i) {
        body(i);
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / double(iterations);
}

// Times the baseline only now, after the operation's loop, and for the same number of iterations,
// so both means cover equal work. An operation of 6 ns against a baseline of 2 ns gives a ratio of
// 3.
template <typename Body>
void Report(benchmark::State& state, double operationNs, Body&& baseline) {
    const double baselineNs = Nanoseconds(long(state.iterations()), baseline);
    state.counters["operation_ns"] = operationNs;
    state.counters["baseline_ns"] = baselineNs;
    state.counters["ratio_to_baseline"] = operationNs / baselineNs;
}

void PutPixel(benchmark::State& state) {
    StartGraphics();
    long i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Walks the screen row by row and wraps at the bottom: i = 641 gives x = 1, y = 1 and
        // colour 1.
        graph::PutPixel(int(i % kWidth), int((i / kWidth) % kHeight), int(i & 15));
        ++i;
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    uint8_t* pixels = platform::video::Graphics().pixels.data();
    Report(state, elapsed.count() / double(state.iterations()), [pixels](long n) {
        pixels[size_t((n / kWidth) % kHeight) * kWidth + size_t(n % kWidth)] = uint8_t(n & 15);
        // Makes each store count as observed, so the compiler can't merge or drop writes across
        // iterations.
        benchmark::ClobberMemory();
    });
}

void FullScreenBar(benchmark::State& state) {
    StartGraphics();
    int colour = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        graph::SetFillStyle(graph::FillStyle::Solid, ++colour);
        // The corners are inclusive, hence the minus one; the bar covers the same 224,000 pixels
        // as the baseline loop.
        graph::Bar(0, 0, kWidth - 1, kHeight - 1);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    uint8_t* pixels = platform::video::Graphics().pixels.data();
    Report(state, elapsed.count() / double(state.iterations()), [pixels](long n) {
        for (size_t i = 0; i < size_t(kWidth * kHeight); ++i) {
            pixels[i] = uint8_t(n & 15);
        }
        benchmark::ClobberMemory();
    });
}

void FullScreenFloodFill(benchmark::State& state) {
    StartGraphics();
    // Taken modulo 14 plus 1, this gives colours 1 to 14 in turn (13 gives 14, 14 gives 1). The
    // fill therefore never paints the border colour, which would stop the next fill at its seed,
    // and each pass changes every pixel.
    int colour = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // No pixel has the border colour 15, so every fill covers the screen.
        graph::SetFillStyle(graph::FillStyle::Solid, 1 + (++colour % 14));
        graph::FloodFill(320, 175, 15);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    uint8_t* pixels = platform::video::Graphics().pixels.data();
    Report(state, elapsed.count() / double(state.iterations()), [pixels](long n) {
        // A plain linear write with no search for the region, so the ratio includes what finding
        // the area costs the flood fill.
        for (size_t i = 0; i < size_t(kWidth * kHeight); ++i) {
            pixels[i] = uint8_t(1 + n % 14);
        }
        benchmark::ClobberMemory();
    });
}

void GetAndPutImage(benchmark::State& state) {
    StartGraphics();
    // Inclusive corners: 450 - 10 + 1 = 441 columns and 325 - 9 + 1 = 317 rows.
    constexpr int kLeft = 10;
    constexpr int kTop = 9;
    constexpr int kRight = 450;
    constexpr int kBottom = 325;
    uint8_t* pixels = platform::video::Graphics().pixels.data();
    // Gives neighbouring pixels different colours (0, 7, 14, 5, ...), so the copied region isn't
    // uniform.
    for (size_t i = 0; i < size_t(kWidth * kHeight); ++i) {
        pixels[i] = uint8_t(i * 7 % 16);
    }
    // Allocated once before the clock starts, so the loop times only the copying.
    std::vector<uint8_t> image(graph::ImageSize(kLeft, kTop, kRight, kBottom));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        graph::GetImage(kLeft, kTop, kRight, kBottom, image);
        // Puts the image back where it came from, so every pass reads the same picture.
        graph::PutImage(kLeft, kTop, image, graph::PutOp::Copy);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    std::vector<uint8_t> copy(size_t((kRight - kLeft + 1) * (kBottom - kTop + 1)));
    Report(state, elapsed.count() / double(state.iterations()), [&](long) {
        size_t at = 0;
        for (int y = kTop; y <= kBottom; ++y) {
            for (int x = kLeft; x <= kRight; ++x) {
                copy[at++] = pixels[y * kWidth + x];
            }
        }
        // Memory counts as possibly changed here, so the compiler can't treat the write-back as
        // storing bytes already in place and drop it.
        benchmark::ClobberMemory();
        at = 0;
        for (int y = kTop; y <= kBottom; ++y) {
            for (int x = kLeft; x <= kRight; ++x) {
                pixels[y * kWidth + x] = copy[at++];
            }
        }
        benchmark::ClobberMemory();
    });
}

}  // namespace

// The fixed counts fall as the cost of one iteration rises; 50 million pixels make about 223
// passes over the screen. The units affect only the library's own time column, as the counters are
// always in nanoseconds.
BENCHMARK(PutPixel)->Iterations(50'000'000)->Unit(benchmark::kNanosecond);
BENCHMARK(FullScreenBar)->Iterations(20'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullScreenFloodFill)->Iterations(2'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetAndPutImage)->Iterations(2'000)->Unit(benchmark::kMicrosecond);
