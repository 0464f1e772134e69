// Tick rules of the headless backend, seen from the program's key polls.
#include "platform/backend/headless/headless_backend.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/dos/runtime.h"
#include "platform/machine_fixture.h"
#include "platform/mouse/mouse_device.h"
#include "platform/video/video.h"

namespace con = platform::console;
namespace backend = platform::backend;

namespace {

class HeadlessTest : public FreshMachine {
protected:
    // Parses the script and installs the backend as the host, which then owns it. The returned
    // reference serves only to read the tick count while that backend stays installed.
    backend::HeadlessBackend& Start(const std::string& text, std::optional<long> maxTicks = {}) {
        auto loaded = backend::HeadlessBackend::FromText(text, "test.script", snapDir_.string(), maxTicks);
        EXPECT_TRUE(loaded.backend) << loaded.error;
        // Taken before the move, which leaves loaded.backend null.
        auto* raw = loaded.backend.get();
        platform::host::Install(std::move(loaded.backend));
        return *raw;
    }
    void TearDown() override {
        std::filesystem::remove_all(snapDir_);
        FreshMachine::TearDown();
    }
    // One folder per process: ctest runs the tests in parallel.
    std::filesystem::path snapDir_ =
        std::filesystem::temp_directory_path() / ("pendulum_headless_" + std::to_string(::getpid()));
};

TEST_F(HeadlessTest, KeysArriveAtTheTickThatRunsTheirCommand) {
    // A tick passes when the program polls and no key waits. Ticks 1 to 3 belong to "ticks 3", and
    // the fourth runs the key command.
    auto& headless = Start("ticks 3\nkey a b\nticks 1\nkey Enter\nticks 100\n");
    EXPECT_FALSE(con::KeyPressed());  // ticks 3: this poll and two more pass
    EXPECT_FALSE(con::KeyPressed());
    EXPECT_FALSE(con::KeyPressed());
    EXPECT_TRUE(con::KeyPressed());  // the fourth tick queues a and b
    EXPECT_EQ(headless.Ticks(), 4);
    EXPECT_EQ(con::ReadKey(), 'a');
    EXPECT_TRUE(con::KeyPressed());  // a key waits: not a tick
    EXPECT_EQ(headless.Ticks(), 4);
    EXPECT_EQ(con::ReadKey(), 'b');
    EXPECT_FALSE(con::KeyPressed());  // ticks 1
    EXPECT_EQ(con::ReadKey(), 13);    // ReadKey waits through ticks itself
    // The poll above was tick 5 for "ticks 1"; ReadKey then found no key, and its own tick 6
    // queued Enter.
    EXPECT_EQ(headless.Ticks(), 6);
}

TEST_F(HeadlessTest, TheScanCodeOfAHalfReadKeyIsNoTick) {
    auto& headless = Start("key F1\nticks 5\n");
    EXPECT_TRUE(con::KeyPressed());
    // An extended key is read in two halves, first 0 and then the scan code, here 59 for F1.
    EXPECT_EQ(con::ReadKey(), 0);
    // The second half still waits, so this poll answers true and the count stays at 1. A tick here
    // could run script commands in the middle of a key.
    EXPECT_TRUE(con::KeyPressed());
    EXPECT_EQ(headless.Ticks(), 1);
    EXPECT_EQ(con::ReadKey(), 59);
    EXPECT_FALSE(con::KeyPressed());
    EXPECT_EQ(headless.Ticks(), 2);
}

TEST_F(HeadlessTest, SnapshotShowsTheScreenOnWhichTheNextKeyArrives) {
    Start("snap before\nkey x\nsnap after\nexpect hello x\nticks 5\n");
    con::Write("hello ");
    // No key waits yet, so this tick runs "snap before" and "key x" together: the picture is taken
    // with "hello " on the screen and before the program can echo the x.
    const uint8_t key = con::ReadKey();
    con::Write(std::string(1, char(key)));
    EXPECT_FALSE(con::KeyPressed());  // runs snap after and expect
    std::ifstream before(snapDir_ / "before.txt");
    std::string firstRow;
    std::getline(before, firstRow);
    // The sixth character is the space written above, the seventh a cell not yet written.
    EXPECT_EQ(firstRow.substr(0, 7), "hello  ");
    std::ifstream after(snapDir_ / "after.txt");
    std::getline(after, firstRow);
    EXPECT_EQ(firstRow.substr(0, 7), "hello x");
    // 80 columns x 25 rows x 2 bytes, character and attribute.
    EXPECT_EQ(std::filesystem::file_size(snapDir_ / "after.cells"), 4000u);
    EXPECT_TRUE(std::filesystem::exists(snapDir_ / "after.png"));
}

TEST_F(HeadlessTest, MouseAndClicksReachTheDevice) {
    Start("mouse 100 -30\nclick left\nticks 10\n");
    // Mouse input is no key, so the polls stay false while the device changes.
    EXPECT_FALSE(con::KeyPressed());
    EXPECT_EQ(platform::mouse::Device().motionX, 100);
    EXPECT_EQ(platform::mouse::Device().motionY, -30);
    EXPECT_FALSE(con::KeyPressed());
    // The press stays counted after the button is up again, so a program that polls late still
    // learns of the click. Index 0 is the left button.
    EXPECT_EQ(platform::mouse::Device().presses[0], 1);
    EXPECT_FALSE(platform::mouse::Device().down[0]);
}

TEST_F(HeadlessTest, DelaysAdvanceTheVirtualClockAtOnce) {
    Start("ticks 1\n");
    const auto before = platform::clock::ElapsedMilliseconds();
    con::Delay(3000);
    // Exact equality holds because the clock is virtual: the delay adds its 3000 ms without real
    // waiting.
    EXPECT_EQ(platform::clock::ElapsedMilliseconds() - before, 3000);
}

using HeadlessDeathTest = HeadlessTest;

// Each EXPECT_EXIT body runs in a child process, so ending the run there leaves the test itself
// alive. Code 124 stands for a run that ran out, by its script or its tick limit, and 3 for a
// failed expect.
TEST_F(HeadlessDeathTest, EndOfScriptFailedExpectAndMaxTicksEndTheRun) {
    EXPECT_EXIT(
        {
            Start("key a\n");
            con::ReadKey();
            con::ReadKey();
        },
        ::testing::ExitedWithCode(124), "script ended");
    EXPECT_EXIT(
        {
            Start("expect nowhere\nticks 5\n");
            con::KeyPressed();
        },
        ::testing::ExitedWithCode(3), "test.script:1: expected \"nowhere\"");
    EXPECT_EXIT(
        {
            Start("ticks 1000\n", 10);
            for (;;) {
                // The loop has no exit of its own; the limit of 10 must end it long before the
                // script's 1000 ticks.
                con::KeyPressed();
            }
        },
        ::testing::ExitedWithCode(124), "stopped after 10 ticks");
}

}  // namespace
