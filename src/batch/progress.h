// A progress bar on standard error, for the long computations of the
// subcommands. It is drawn only when standard error is a terminal and the
// user did not ask for quiet, by a thread of its own a few times a second,
// so the computing threads only count.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace batch {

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
    void Draw(long done) const;

    std::string label_;
    long total_;
    std::atomic<long> done_{0};
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread painter_;
};

// Whether a bar is on the screen with its line not yet ended; read by the
// signal handler, which ends the line.
bool ProgressLineOpen();

}  // namespace batch
