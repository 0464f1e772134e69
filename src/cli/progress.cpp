// The progress bar of the subcommands.
#include "cli/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include <unistd.h>

namespace cli {

namespace {

constexpr int kBarWidth = 40;
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

std::atomic<bool> lineOpen{false};
std::atomic<bool> interrupted{false};

// H:MM:SS, or M:SS under an hour.
std::string Duration(double seconds) {
    const long whole = long(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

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
                Draw(done_.load(std::memory_order_relaxed), Phase::Running);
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
    painter_.join();
    Draw(done_.load(std::memory_order_relaxed), Phase::Finished);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    lineOpen.store(false);
}

void EndProgressLineForInterrupt() {
    interrupted.store(true);
    if (lineOpen.load()) {
        const char newline = '\n';
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, &newline, 1);
    }
}

void ProgressBar::Draw(long done, Phase phase) const {
    const double fraction = std::clamp(double(done) / double(total_), 0.0, 1.0);
    const int filled = int(fraction * kBarWidth);
    std::string bar(size_t(filled), '#');
    bar.resize(size_t(kBarWidth), '.');
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string time;
    if (phase == Phase::Finished) {
        time = "in " + Duration(elapsed);
    } else if (done > 0) {
        time = Duration(elapsed * (1.0 - fraction) / fraction) + " left";
    } else {
        time = "-:-- left";
    }
    // Trailing spaces clear what a longer earlier line left. The line is
    // made first, counted open before it is written (a signal may come as
    // soon as it shows) and written in one call straight after the check, so
    // that a line drawn while a signal ends the program comes before its
    // newline.
    char line[256];
    const int length = std::snprintf(line, sizeof line, "\r%s [%s] %3d%% %ld/%ld %s   ", label_.c_str(), bar.c_str(),
                                     int(fraction * 100.0), std::min(done, total_), total_, time.c_str());
    lineOpen.store(true);
    if (interrupted.load() || length < 0) {
        return;
    }
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::min(size_t(length), sizeof line - 1));
}

}  // namespace cli
