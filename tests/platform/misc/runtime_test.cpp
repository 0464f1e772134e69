// Floating-point masks, the heap model, the clock, the exit chain and the
// command line of the emulated PC.
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/dos/runtime.h"
#include "platform/fpu/fpu.h"
#include "platform/heap/heap.h"
#include "platform/machine_fixture.h"

namespace {

using RuntimeTest = FreshMachine;
using RuntimeDeathTest = FreshMachine;

// Being volatile, these are read at run time, so the compiler cannot work out the results
// beforehand and the operations run in the floating-point environment set by the test.
volatile double gZero = 0.0;
volatile double gHuge = 1e308;

TEST_F(RuntimeTest, MaskedExceptionsGiveInfinitiesAndNotANumber) {
    platform::fpu::MaskExceptions();
    platform::fpu::MaskExceptions();  // a second masking keeps the first saved environment
    EXPECT_TRUE(std::isinf(1.0 / gZero));
    EXPECT_TRUE(std::isnan(gZero / gZero));
    // 1e309 is beyond the largest double, about 1.8e308, so the product overflows.
    EXPECT_TRUE(std::isinf(gHuge * 10.0));
    EXPECT_TRUE(platform::fpu::ExceptionsMasked());
    // One call undoes both maskings above; they are not counted.
    platform::fpu::UnmaskExceptions();
    EXPECT_FALSE(platform::fpu::ExceptionsMasked());
    // Unmasking restores the environment from before, where nothing trapped.
    EXPECT_TRUE(std::isinf(1.0 / gZero));
}

// A block is charged for exactly its size while it lives, with nothing added for bookkeeping.
TEST_F(RuntimeTest, HeapBlocksCountAgainstTheConfiguredMemory) {
    platform::heap::Configure(10000);
    EXPECT_EQ(platform::heap::MaxAvail(), 10000u);
    {
        // The inner scope ends the block's life before the last check, which expects all 10000
        // bytes back.
        auto block = platform::heap::Block::Take(4096);
        ASSERT_TRUE(block);
        EXPECT_EQ(platform::heap::MemAvail(), 10000u - 4096u);
        // Only 10000 - 4096 = 5904 bytes are left, so 6000 are refused, and the refusal itself
        // takes nothing.
        EXPECT_FALSE(platform::heap::Block::Take(6000));
        // Moving hands over the charge: the 4096 bytes are counted once while both objects exist,
        // and given back once when the scope ends.
        auto moved = std::move(*block);
        EXPECT_EQ(moved.size(), 4096u);
        EXPECT_EQ(platform::heap::MaxAvail(), 10000u - 4096u);
    }
    EXPECT_EQ(platform::heap::MaxAvail(), 10000u);
}

TEST_F(RuntimeTest, ClockStartsAtTheFixedTimeAndRunsWithDelays) {
    struct Case {
        const char* text;
        bool valid;
    };
    // 2026 is no leap year and 2024 is. A blank in place of the T, a month 13 and a date in 1979
    // are refused.
    const Case cases[] = {{"2026-12-22T12:30:05", true},  {"2026-02-29T00:00:00", false},
                          {"2024-02-29T23:59:59", true},  {"2026-13-01T00:00:00", false},
                          {"2026-12-22 12:30:05", false}, {"1979-12-31T00:00:00", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::clock::ParseDateTime(c.text).has_value(), c.valid) << c.text;
    }
    // Adding 1.5 seconds to the last second of 2026 carries through each field, to 00:00:00.50 on
    // 1 January 2027.
    platform::clock::Configure(platform::clock::ParseDateTime("2026-12-31T23:59:59"), platform::clock::Pace::Virtual);
    platform::clock::Advance(1500);
    const auto t = platform::clock::Now();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.hundredths, 50);
    // The days count from Sunday as 0.
    EXPECT_EQ(t.dayOfWeek, 5);  // a Friday

    // A change of pace goes on from the time shown, in both directions;
    // only the virtual pace moves with delays.
    namespace clock = platform::clock;
    clock::SetPace(clock::Pace::RealTime);
    // The 1500 ms advanced so far carry over. The upper bound allows a second for the test's own
    // running time.
    const int64_t real = clock::ElapsedMilliseconds();
    EXPECT_GE(real, 1500);
    EXPECT_LT(real, 1500 + 1000);
    // In real time this must have no effect; 100 seconds more would break the bound on the next
    // line.
    clock::Advance(100000);
    EXPECT_LT(clock::ElapsedMilliseconds(), 1500 + 1000);
    clock::SetPace(clock::Pace::Virtual);
    // Real time may have moved on since the last reading, so this is only checked to be no
    // earlier. Once the pace is virtual the clock stands still between advances, and the sum below
    // is exact.
    const int64_t held = clock::ElapsedMilliseconds();
    EXPECT_GE(held, real);
    clock::Advance(250);
    EXPECT_EQ(clock::ElapsedMilliseconds(), held + 250);
}

std::vector<int> gOrder;
platform::dos::ExitProcedure gPrevious = nullptr;
// An exit procedure keeps the chain going by putting its predecessor back into exitProc. Without
// that assignment Second would not run.
void First() {
    // Written to stderr because EXPECT_EXIT matches its pattern against that stream.
    std::fprintf(stderr, "first ");
    platform::dos::exitProc = gPrevious;
}
// Sets no successor, which ends the chain.
void Second() { std::fprintf(stderr, "second "); }

TEST_F(RuntimeDeathTest, ExitProceduresRunAsAChainBeforeTheEnd) {
    // The statement runs in a child process, so the exit procedures it installs are not seen by
    // the parent or by the second check.
    EXPECT_EXIT(
        {
            platform::dos::exitProc = Second;
            gPrevious = platform::dos::exitProc;
            platform::dos::exitProc = First;
            platform::dos::Halt(0);
        },
        ::testing::ExitedWithCode(0), "first second ");
    // RunError runs the chain too, then prints its message and ends with the error number as the
    // exit code.
    EXPECT_EXIT(
        {
            platform::dos::exitProc = Second;
            platform::dos::RunError(101);
        },
        ::testing::ExitedWithCode(101), "second Runtime error 101\n");
}

TEST_F(RuntimeTest, CommandLineOptions) {
    struct Case {
        std::vector<std::string> words;
        const char* error;  // nullptr: accepted
    };
    // An expected error need only be part of the message, so some rows give just its opening
    // words. Values may follow an option as the next word or after an equals sign.
    const Case cases[] = {
        {{"--speed", "max", "--scale", "3", "--mono"}, nullptr},
        {{"--headless", "--script", "s.txt", "--max-ticks", "50", "--snap-dir", "out"}, nullptr},
        {{"--drive", "d=/tmp", "--printer", "none", "--no-mouse", "--heap", "1000"}, nullptr},
        {{"--clock", "2026-01-01T08:00:00"}, nullptr},
        {{
             "--scale=3",
             "--mono",
             "--",
         },
         nullptr},
        {{"--frobnicate"}, "unknown option '--frobnicate' (see pendulum --help)"},
        {{"--scael", "3"}, "unknown option '--scael'; did you mean '--scale'?"},
        {{"--mono=yes"}, "--mono takes no value"},
        {{"--speed", "fast"}, "--speed needs"},
        {{"--scale", "0"}, "--scale needs"},
        {{"--scale"}, "--scale needs"},
        {{"--clock", "tomorrow"}, "--clock needs"},
        {{"--drive", "=x"}, "--drive needs"},
        {{"--headless"}, "--headless needs --script"},
        {{"--record", "session.script", "--mouse", "classic"}, nullptr},
        {{"--record"}, "--record needs"},
        {{"--record", "a", "--headless", "--script", "b"}, "--record records the window's session"},
    };
    for (const Case& c : cases) {
        bool help = false;
        bool version = false;
        auto error = platform::ParseOptions(c.words, help, version);
        if (c.error == nullptr) {
            EXPECT_FALSE(error) << *error;
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the error.
            ASSERT_TRUE(error) << c.error;
            EXPECT_NE(error->find(c.error), std::string::npos) << *error;
        }
    }
    bool help = false;
    bool version = false;
    ASSERT_FALSE(platform::ParseOptions({"--speed", "max", "--drive", "d=/data"}, help, version));
    EXPECT_EQ(platform::Options().speed, 0);
    // The drive letter comes back in upper case. The table above also set a D drive, to /tmp, and
    // this later parse takes its place.
    EXPECT_EQ(platform::Options().drives.at(0).first, 'D');
    EXPECT_EQ(platform::Options().drives.at(0).second, "/data");
    // Words after "--" are no options, whatever they look like.
    ASSERT_FALSE(platform::ParseOptions({"word", "--mono", "--", "--scale"}, help, version));
    // The "--" itself is dropped, and "--mono" before it is still read as an option.
    EXPECT_EQ(platform::Options().arguments, (std::vector<std::string>{"word", "--scale"}));
    ASSERT_FALSE(platform::ParseOptions({"--speed=real"}, help, version));
    // The speed words become numbers: "max" is 0 and "real" is -1.
    EXPECT_EQ(platform::Options().speed, -1);
    ASSERT_FALSE(platform::ParseOptions({"--help"}, help, version));
    // Asking for help is no error; it only sets the flag and leaves the rest to the caller.
    EXPECT_TRUE(help);
    ASSERT_FALSE(platform::ParseOptions({"--version"}, help, version));
    EXPECT_TRUE(version);
    // One line per option in the help text.
    const std::string text = platform::HelpText();
    for (const char* option : {"--scale", "--speed", "--mono", "--heap", "--clock", "--drive", "--printer",
                               "--no-mouse", "--mouse", "--headless", "--script", "--snap-dir", "--max-ticks"}) {
        // The line break and two blanks ask for the name at the start of a help line, so a mention
        // inside another option's text does not count. The blank after it rules out a longer name.
        EXPECT_NE(text.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
    // Every line whole: an option's text ends its line, however long.
    const size_t options = text.find("options:\n");
    ASSERT_NE(options, std::string::npos);
    // 9 is the length of "options:\n", so the walk starts at the first option and moves to just
    // behind each line break. The text has to end with a line break, which brings the position to
    // text.size() and ends the loop.
    for (size_t at = options + 9; at < text.size(); at = text.find('\n', at) + 1) {
        EXPECT_EQ(text.compare(at, 4, "  --"), 0) << text.substr(at, 60);
    }
}

}  // namespace
