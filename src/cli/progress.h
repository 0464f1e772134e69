// A progress bar on standard error, for the long computations of the
// subcommands. It is drawn only when standard error is a terminal and the
// user did not ask for quiet, by a thread of its own a few times a second,
// so the computing threads only count. It shows the count done of the
// total and the time left, estimated from the rate so far.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace cli {

class ProgressBar {
public:
    enum class Display { Auto, Off };  // Auto: shown when standard error is a terminal

    ProgressBar(std::string label, long total, Display display);
    // Draws the finished bar and ends the line, when it was shown.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Thread-safe.
    void Advance(long amount) { done_.fetch_add(amount, std::memory_order_relaxed); }
    void Set(long done) { done_.store(done, std::memory_order_relaxed); }

private:
    enum class Phase { Running, Finished };
    void Draw(long done, Phase phase) const;

    std::string label_;
    long total_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<long> done_{0};
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread painter_;
};

// For the signal handler (async-signal-safe): ends the line of a bar on the
// screen, after which no bar is drawn any more, so that the newline is the
// last output before the program ends.
void EndProgressLineForInterrupt();

}  // namespace cli
