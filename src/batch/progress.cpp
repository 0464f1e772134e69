// The progress bar of the subcommands.
#include "batch/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include <unistd.h>

namespace batch {

namespace {

// Draws a progress line on stderr from a thread of its own, reading the count in done_ at
// intervals. The constructor starts the thread unless the bar is off or stderr is no terminal; the
// destructor stops it, draws the last count and ends the line. lineOpen tells the rest of the
// program that a bar's line is still unfinished.
constexpr int kBarWidth = 40;
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

std::atomic<bool> lineOpen{false};

}  // namespace

ProgressBar::ProgressBar(std::string label, long total, Display display)
    : label_(std::move(label)), total_(std::max(total, 1L)) {
    if (display == Display::Off || ::isatty(STDERR_FILENO) == 0) {
        return;
    }
    try {
        painter_ = std::jthread([this](std::stop_token stop) {
            std::unique_lock lock(mutex_);
            while (!stop.stop_requested()) {
                // Woken early by the stop request.
                wake_.wait_for(lock, stop, kRedrawInterval, [] { return false; });
                Draw(done_.load(std::memory_order_relaxed));
            }
        });
    } catch (const std::system_error&) {
        // No thread for the bar: the computation runs without one.
    }
}

ProgressBar::~ProgressBar() {
    if (!painter_.joinable()) {
        return;
    }
    painter_.request_stop();
    // Joined before the last Draw, so two threads never write the bar at once.
    painter_.join();
    Draw(done_.load(std::memory_order_relaxed));
    std::fputc('\n', stderr);
    std::fflush(stderr);
    lineOpen.store(false);
}

bool ProgressLineOpen() { return lineOpen.load(); }

void ProgressBar::Draw(long done) const {
    // 25 of 200 gives 0.125: 5 marks, 35 dots and 12%.
    const double fraction = std::clamp(double(done) / double(total_), 0.0, 1.0);
    const int filled = int(fraction * kBarWidth);
    std::string bar(size_t(filled), '#');
    bar.resize(size_t(kBarWidth), '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), int(fraction * 100.0));
    std::fflush(stderr);
    lineOpen.store(true);
}

}  // namespace batch
