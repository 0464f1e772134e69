// The run loop of views 0 to 6 driven through scripted keys: the frames of
// every view, the first trace points, the key commands, delays and
// single-step mode, and degenerate parameters.
#include "views/run_loop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/console_keys.h"
#include "input/key_input.h"
#include "platform/backend/presentation.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/mouse/mouse_device.h"
#include "views/chaos_views.h"
#include "views/comparison.h"
#include "views/layouts.h"
#include "views/traces.h"
#include "views/view_fixture.h"

namespace {

namespace con = platform::console;
using model::ViewMode;
using views_test::CountDifferences;
using views_test::CountDifferencesOutsideTime;
using views_test::Screen;
using views_test::ViewTest;

class RunLoopTest : public ViewTest {
protected:
    void Run(ViewMode view, const std::string& script) { RunView(view, script); }
    static double Steps() { return model::slotState[1].t / model::integrationSettings.stepSize; }
    static Screen Golden(const std::string& name) {
        return views_test::ReadPng(std::filesystem::path(PENDULUM_TEST_SOURCE_DIR) / "views/golden" / (name + ".png"));
    }
};

// Each frame at the defaults, with the first step's trace element.
TEST_F(RunLoopTest, FramesOfEveryViewAtTheDefaults) {
    for (int view = 0; view <= 6; ++view) {
        const std::string name = "view" + std::to_string(view);
        Run(ViewMode(view), "snap " + name + "\nkey Esc\n");
        ExpectGolden(name);
    }
    // View 0 starts at (230 + 110, 167 - 110 * 316/440).
    EXPECT_EQ(Snap("view0").At(340, 88), 0);
    EXPECT_EQ(Snap("view0").At(341, 88), 7);
    // View 3 at rest: the first point has x = 10 exactly and is not drawn.
    EXPECT_EQ(CountColour(Snap("view3"), 10, 9, 450, 325, 1), 0);
}

TEST_F(RunLoopTest, PendulumAndEnergyKeysToggle) {
    Run(ViewMode::DoublePendulum,
        "ticks 2\nkey p\nsnap shown\nkey p\nsnap hidden\nkey e\nsnap energy\nkey e\nsnap cleared\nkey Esc\n");
    // Both rods horizontal to the right from the pivot (545, 71).
    const Screen shown = Snap("shown");
    EXPECT_EQ(shown.At(560, 71), 1);
    EXPECT_EQ(shown.At(620, 71), 4);
    EXPECT_EQ(CountColour(shown, 453, 2, 637, 140, 0), 0);  // no parameter panel

    const Screen hidden = Snap("hidden");
    const Screen start = Golden("view0");
    for (int y = 2; y <= 140; ++y) {
        for (int x = 453; x <= 637; ++x) {
            ASSERT_EQ(hidden.At(x, y), start.At(x, y)) << x << ", " << y;
        }
    }
    ExpectText(Snap("energy"), 454, 153, "Total Energy :", 0);
    ExpectText(Snap("energy"), 614, 163, "[J]", 0);
    ExpectText(Snap("energy"), 454, 163, "  29.43", 0);
    EXPECT_EQ(CountColour(Snap("cleared"), 453, 144, 637, 163, 7), 185 * 20);
}

TEST_F(RunLoopTest, ClearAndStartAgain) {
    Run(ViewMode::DoublePendulum, "ticks 30\nkey c\nsnap cleared\nkey n\nsnap restarted\nkey Esc\n");
    // After c only the point of the step after it is on the frame.
    EXPECT_LE(CountDifferencesOutsideTime(Snap("cleared"), Golden("view0"), ViewMode::DoublePendulum), 2);
    // n starts from the initial conditions on a fresh frame; erasing the
    // hidden energy label keeps inside the energy box.
    EXPECT_EQ(CountDifferences(Snap("restarted"), Golden("view0")), 0);
}

TEST_F(RunLoopTest, MagnifyAndReduceRestoreTheScale) {
    Run(ViewMode::PhaseSpaceInner, "ticks 20\nkey +\nsnap plus\nkey +\nkey -\nkey -\nsnap back\nkey Esc\n");
    EXPECT_EQ(views::viewScales.omegaRange, std::sqrt(58.86));
    EXPECT_EQ(views::viewTexts.yMaxLabel, "   7.67203");
    // The labels are back, the trace is lost.
    EXPECT_LE(CountDifferencesOutsideTime(Snap("back"), Golden("view1"), ViewMode::PhaseSpaceInner), 2);
    EXPECT_GT(CountDifferencesOutsideTime(Snap("plus"), Golden("view1"), ViewMode::PhaseSpaceInner), 2);
}

TEST_F(RunLoopTest, ScaleKeysOfTheEnergyViews) {
    struct Case {
        ViewMode view;
        const char* keys;
        double views::ViewScales::*scale;
        double factor;
    };
    const Case cases[] = {
        {ViewMode::EnergiesInner, "key +\n", &views::ViewScales::ekinInnerScale, 2.0},
        {ViewMode::EnergiesInner, "key -\n", &views::ViewScales::epotInnerScale, 0.5},
        {ViewMode::EnergiesOuter, "key +\n", &views::ViewScales::epotOuterScale, 2.0},
        {ViewMode::IndividualEnergies, "key -\n", &views::ViewScales::energyTimeScale, 0.5},
    };
    for (const Case& c : cases) {
        Run(c.view, "key Esc\n");
        const double before = views::viewScales.*c.scale;
        Run(c.view, std::string(c.keys) + "key Esc\n");
        EXPECT_EQ(views::viewScales.*c.scale, before * c.factor) << int(c.view);
    }
    EXPECT_EQ(views::viewTexts.xMinLabel, "");
}

TEST_F(RunLoopTest, SpaceWaitsForAnyKeyAndConsumesIt) {
    // The Escape after the space only ends the wait: ten steps are made.
    Run(ViewMode::DoublePendulum, "ticks 5\nkey Space\nkey Esc\nticks 3\nkey Esc\n");
    EXPECT_NEAR(Steps(), 10.0, 1e-9);
}

// Pointing, a left click is a space: the view stands, the status line says
// so, and another click goes on; the wheel is + away from the user and -
// towards; a right click is Escape. Keys work as before meanwhile.
TEST_F(RunLoopTest, ClicksStopAndGoOnTheWheelScalesARightClickLeaves) {
    platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
    input::keyInput.mousePresent = true;
    Run(ViewMode::PhaseSpaceInner,
        "ticks 5\nclick left 200 200\nticks 2\nsnap stopped\nticks 10\nsnap still\nclick left\nticks 3\nsnap going\n"
        "wheel 1\nticks 2\nwheel -2\nticks 2\nkey Space\nticks 2\nsnap keyStop\nclick left\nticks 2\nclick right\n");
    ExpectText(Snap("stopped"), 2, 347, "Stopped: any key goes on", 4);
    EXPECT_EQ(Snap("still"), Snap("stopped"));  // no step while it stands
    EXPECT_GT(CountDifferences(Snap("going"), Snap("stopped")), 0);
    EXPECT_EQ(CountColour(Snap("going"), 2, 340, 400, 347, 4), 0);
    ExpectText(Snap("keyStop"), 2, 347, "Stopped: any key goes on", 4);
    EXPECT_EQ(views::viewScales.omegaRange, std::sqrt(58.86) * 2.0);
    input::keyInput.mousePresent = false;
}

// Pointing, a click at a prompt of the view answers it and is not left to
// act later: a left click in the hardcopy menu is no choice, a right click
// leaves it, and the view then runs on instead of standing.
TEST_F(RunLoopTest, AClickAtTheHardcopyMenuIsNotLeftForTheView) {
    platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
    input::keyInput.mousePresent = true;
    Run(ViewMode::PhaseSpaceInner,
        "ticks 5\nkey h\nticks 2\nclick left 300 200\nticks 2\nsnap menu\nclick right\n"
        "ticks 5\nsnap after\nticks 5\nsnap later\nkey Esc\n");
    ExpectText(Snap("menu"), 2, 347, "   <M>ATRIX  <L>ASERJET  <P>OSTSCRIPT  <E>XIT", 4);
    EXPECT_EQ(CountColour(Snap("after"), 2, 340, 400, 347, 4), 0);  // no "Stopped"
    EXPECT_GT(CountDifferences(Snap("later"), Snap("after")), 0);   // still running
    input::keyInput.mousePresent = false;
}

// Each key command shows the simulated time in the legend box at once; in
// a run the clock stands still headless, so it is not rewritten between.
TEST_F(RunLoopTest, TheTimeShowsInTheLegendBox) {
    Run(ViewMode::IndividualEnergies, "ticks 40\nkey c\nticks 5\nsnap cleared\nkey Esc\n");
    ExpectText(Golden("view5"), 455, 190, "t =    0.00 s", 0);
    ExpectText(Snap("cleared"), 455, 190, "t =    0.12 s", 0);  // 40 steps of 3 ms
    // Long after the clock stood still, a delay key still gets the read-out
    // rewritten as the clock runs: 2000 steps, then 30 of 3 ms with 40 ms
    // of delay each, the last shown at most 100 ms of the clock before.
    Run(ViewMode::IndividualEnergies, "ticks 2000\nkey F5\nticks 30\nsnap delayed\nkey Esc\n");
    EXPECT_NEAR(model::slotState[1].t, 6.096, 1e-9);
    ExpectText(Snap("delayed"), 455, 190, "t =    6.10 s", 0);
}

// Real-time pace: the run waits whenever its simulated time is ahead of the
// clock, so the two stay within a step, and the delay keys still slow it
// down further.
TEST_F(RunLoopTest, RealTimePaceKeepsTheSimulatedTimeToTheClock) {
    for (const char* keys : {"", "key F5\n"}) {
        platform::clock::Configure(platform::clock::DateTime{}, platform::clock::Pace::Virtual);
        platform::clock::SetRealTimePace(true);
        Run(ViewMode::DoublePendulum, std::string(keys) + "ticks 300\nkey Esc\n");
        const double simulatedMs = model::slotState[1].t * 1000.0;
        EXPECT_GT(simulatedMs, 100.0) << keys;
        const double elapsedMs = double(platform::clock::ElapsedMilliseconds());
        if (*keys == '\0') {
            EXPECT_NEAR(simulatedMs, elapsedMs, model::integrationSettings.stepSize * 1000.0 + 1e-9);
        } else {
            EXPECT_GT(elapsedMs, simulatedMs * 5.0);  // 40 ms a step of 3 ms
        }
    }
    platform::clock::SetRealTimePace(false);
}

// A window's pacing on the virtual clock: capped, each poll waits for its
// slot, which moves the clock on; uncapped, the clock stands still and the
// polls between two calls double, as in a window whose steps cost nothing.
// The speed changes at the calls given, as F11 changes it; Escape comes at
// the last call. Each call notes when the time read-out last changed.
class PacedHost final : public platform::host::Backend {
public:
    struct SpeedChange {
        long call;
        long speed;
    };
    PacedHost(long speed, std::vector<SpeedChange> changes, long lastCall, long measureFrom)
        : pacer_(speed, Now()), changes_(std::move(changes)), lastCall_(lastCall), measureFrom_(measureFrom) {}

    int Poll() override {
        ++calls_;
        double now = Now();
        if (const double slot = pacer_.NextSlot(now); slot > now) {
            platform::clock::Advance(int64_t(std::ceil(slot - now)));
            now = Now();
        }
        for (const SpeedChange& change : changes_) {
            if (change.call == calls_) {
                pacer_.SetSpeed(change.speed, now);
            }
        }
        const int interval = pacer_.NextInterval(now);
        pacer_.Polled(now);
        NoteReadout(now);
        if (calls_ == lastCall_) {
            con::PushKey(con::KeyForCharacter(con::ctrl::kEscape));
        }
        return interval;
    }
    void Idle() override { platform::clock::Advance(1); }
    void Delay(int milliseconds) override { platform::clock::Advance(milliseconds); }
    void Bell() override {}
    void Shutdown() override {}

    // The longest time the read-out stood still from the call measureFrom on.
    double LongestStillMs() const { return longestStillMs_; }

private:
    static double Now() { return double(platform::clock::ElapsedMilliseconds()); }
    void NoteReadout(double now) {
        const platform::video::Framebuffer& fb = platform::video::Graphics();
        const int left = int(views::kTimeReadoutX), bottom = int(views::TimeReadoutY(ViewMode::DoublePendulum));
        std::vector<uint8_t> readout;
        for (int y = bottom - 7; y <= bottom; ++y) {
            const auto row = fb.pixels.begin() + y * fb.width + left;
            readout.insert(readout.end(), row, row + 8 * views::kTimeReadoutCells);
        }
        if (calls_ < measureFrom_ || readout != readout_) {
            readout_ = readout;
            changedAtMs_ = now;
        }
        longestStillMs_ = std::max(longestStillMs_, now - changedAtMs_);
    }

    platform::backend::Pacer pacer_;
    std::vector<SpeedChange> changes_;
    long lastCall_, measureFrom_;
    long calls_ = 0;
    std::vector<uint8_t> readout_;
    double changedAtMs_ = 0.0;
    double longestStillMs_ = 0.0;
};

// Back from full speed to a capped one (F11 twice), the time read-out is
// rewritten as often as in a run that was capped all along: the count of
// steps between readings of the clock, grown at full speed, starts anew.
TEST_F(RunLoopTest, TheTimeReadoutKeepsUpAfterFullSpeed) {
    using platform::backend::kMaxSpeed;
    auto longestStill = [](long speed, std::vector<PacedHost::SpeedChange> changes, long measureFrom) {
        auto host = std::make_unique<PacedHost>(speed, std::move(changes), measureFrom + 3000, measureFrom);
        const PacedHost& paced = *host;
        platform::host::Install(std::move(host));
        model::runFlags.view = ViewMode::DoublePendulum;
        views::RunSimulation();
        return paced.LongestStillMs();
    };
    const double capped = longestStill(1000, {}, 100);
    // 14 calls at full speed pass 65 000 steps with the clock standing still:
    // thousands of steps between readings, seconds at a capped speed.
    const double afterFullSpeed = longestStill(1000, {{2, kMaxSpeed}, {16, 1000}}, 16);
    EXPECT_GT(capped, 50.0);
    EXPECT_LE(afterFullSpeed, 2.0 * capped) << "capped all along: " << capped << " ms";
}

TEST_F(RunLoopTest, FunctionKeysSetTheDelay) {
    const auto before = platform::clock::ElapsedMilliseconds();
    Run(ViewMode::PhaseSpaceOuter, "key F3\nticks 10\nkey Esc\n");
    // F3 arrives after the first step and delays every later one by 20 ms.
    EXPECT_GT(Steps(), 5.0);
    EXPECT_NEAR(double(platform::clock::ElapsedMilliseconds() - before), 20.0 * (Steps() - 1.0), 1e-6);
    EXPECT_EQ(model::runFlags.delayMs, 20);
}

TEST_F(RunLoopTest, SingleStepModeStepsOnSpaceOnly) {
    Run(ViewMode::DoublePendulum,
        "ticks 3\nkey F10\nticks 20\nsnap single\nkey Space\nticks 10\nkey x\nkey c\nsnap afterC\nkey Esc\n");
    // Four steps before F10, one after it, one per space, one after c; the
    // ticks while a key is awaited and the key x make none.
    EXPECT_NEAR(Steps(), 7.0, 1e-9);
    EXPECT_TRUE(model::runFlags.singleStep);
    ExpectText(Snap("single"), 2, 347, "SINGLE-STEP-MODE  <SPACE> : Next Step", 4);
    EXPECT_EQ(CountColour(Snap("afterC"), 2, 340, 400, 347, 4), 0);  // c redrew the frame
}

TEST_F(RunLoopTest, FunctionKeysAreNoCommandsInTheComparison) {
    Run(ViewMode::AlgorithmComparison, "key F10\nticks 5\nkey Esc\n");
    EXPECT_FALSE(model::runFlags.singleStep);
    EXPECT_GT(Steps(), 5.0);
    // Nor is an extended key whose scan code is a command character: Alt+X
    // (45, '-') keeps the scale and Alt+D (32, ' ') does not stop the run.
    const double scale = views::deviationScale;
    Run(ViewMode::AlgorithmComparison, "key Alt+X Alt+D\nticks 5\nkey Esc\n");
    EXPECT_EQ(views::deviationScale, scale);
    EXPECT_GT(Steps(), 5.0);
}

TEST_F(RunLoopTest, HandleFunctionKeyTable) {
    graphics::OpenGraphics();
    struct Case {
        bool singleStepBefore;
        uint8_t scanCode;
        int16_t delayMs;
        bool singleStep;
    };
    const Case cases[] = {
        {false, 59, 0, false}, {false, 60, 10, false}, {true, 67, 80, false},   {false, 68, 50, true},
        {true, 68, 50, false}, {true, 72, 50, true},   {false, 133, 50, false},
    };
    for (const Case& c : cases) {
        model::runFlags.singleStep = c.singleStepBefore;
        model::runFlags.delayMs = 50;
        views::HandleFunctionKey(c.scanCode);
        EXPECT_EQ(model::runFlags.delayMs, c.delayMs) << int(c.scanCode);
        EXPECT_EQ(model::runFlags.singleStep, c.singleStep) << int(c.scanCode);
        const int red = CountColour(views_test::CurrentScreen(), 2, 340, 400, 347, 4);
        EXPECT_EQ(red > 0, c.singleStep) << int(c.scanCode);
    }
}

TEST_F(RunLoopTest, BoundaryOfTheAllowedRegion) {
    Run(ViewMode::DoublePendulum, "key b\nsnap boundary\nkey Esc\n");
    const Screen shot = Snap("boundary");
    EXPECT_GT(CountColour(shot, 11, 10, 449, 324, 3), 100);
    // The curve is symmetric about the phi axis.
    EXPECT_EQ(CountColour(shot, 11, 10, 449, 166, 3), CountColour(shot, 11, 168, 449, 324, 3));
}

TEST_F(RunLoopTest, NewRunStartsWithoutTheLastRunsPictureAndEnergy) {
    Run(ViewMode::DoublePendulum, "key p\nkey e\nkey Esc\nsnap second\nkey Esc\n");
    EXPECT_TRUE(model::runFlags.pendulumShown);
    views::RunSimulation();
    EXPECT_EQ(CountDifferences(Snap("second"), Golden("view0")), 0);
}

// Zero masses or lengths give NaN states after the first step: nothing more
// is drawn and nothing hangs.
TEST_F(RunLoopTest, DegenerateParametersDrawNoFurtherPoints) {
    struct Trace {
        ViewMode view;
        uint8_t colour;
    };
    const Trace traces[] = {{ViewMode::DoublePendulum, 0},    {ViewMode::PhaseSpaceInner, 1},
                            {ViewMode::PhaseSpaceOuter, 4},   {ViewMode::EnergiesInner, 1},
                            {ViewMode::EnergiesOuter, 4},     {ViewMode::IndividualEnergies, 1},
                            {ViewMode::IndividualEnergies, 4}};
    double model::PendulumParams::*const fields[] = {&model::PendulumParams::m1, &model::PendulumParams::m2,
                                                     &model::PendulumParams::l1, &model::PendulumParams::l2};
    for (auto field : fields) {
        for (const Trace& trace : traces) {
            model::SetDefaults();
            model::pendulumParams.*field = 0.0;
            Run(trace.view, "snap first\nticks 50\nsnap later\nkey Esc\n");
            EXPECT_EQ(CountColour(Snap("later"), 11, 10, 449, 324, trace.colour),
                      CountColour(Snap("first"), 11, 10, 449, 324, trace.colour))
                << int(trace.view);
        }
        model::SetDefaults();
        model::pendulumParams.*field = 0.0;
        Run(ViewMode::AlgorithmComparison, "ticks 50\nkey Esc\n");
    }
}

TEST(KeyHelpersTest, ReadUpperWaitAndFlushReadExtended) {
    platform::ResetMachine();
    for (const char c : std::string("a1z")) {
        con::PushKey(con::KeyForCharacter(uint8_t(c)));
    }
    EXPECT_EQ(input::ReadUpperKey(), 'A');
    EXPECT_EQ(input::ReadUpperKey(), '1');
    EXPECT_EQ(input::ReadUpperKey(), 'Z');

    for (const char c : std::string("xyz")) {
        con::PushKey(con::KeyForCharacter(uint8_t(c)));
    }
    input::WaitKeyAndFlush();
    EXPECT_FALSE(con::KeyPressed());

    uint8_t key = 0;
    bool extended = false;
    con::PushKey(con::ExtendedKey(con::scan::kF1));
    con::PushKey(con::KeyForCharacter('q'));
    input::ReadKeyExtended(key, extended);
    EXPECT_EQ(key, 59);
    EXPECT_TRUE(extended);
    input::ReadKeyExtended(key, extended);
    EXPECT_EQ(key, 'q');
    EXPECT_FALSE(extended);
    platform::ResetMachine();
}

// After a run of every kind, the reset gives the views' records those of a
// fresh start.
TEST_F(RunLoopTest, ResetGivesTheRecordsOfAFreshStart) {
    RunView(ViewMode::AlgorithmComparison, "ticks 5\nkey Esc\n");
    RunView(ViewMode::ButterflyEffect, "ticks 5\nkey Esc\n");
    views::pendulumPicture.x1 = 1.0;
    views::referenceEnergy = 3.0;
    views::totalEnergyReadout.lastCells = 7;
    views::comparisonEnergyReadouts[2].lastCells = 7;
    views::AdvanceColumns();
    ASSERT_NE(views::viewScales, views::ViewScales{});
    ASSERT_NE(views::viewTexts, views::ViewTexts{});
    ASSERT_GT(views::butterflyRun.count, 0);
    views::ResetViews();
    EXPECT_EQ(views::viewScales, views::ViewScales{});
    EXPECT_EQ(views::viewTexts, views::ViewTexts{});
    EXPECT_EQ(views::pendulumPicture, views::PendulumPicture{});
    EXPECT_EQ(views::writeColumn, 11);
    EXPECT_EQ(views::eraseColumn, 41);
    EXPECT_EQ(views::referenceEnergy, 0.0);
    EXPECT_EQ(views::deviationScale, views::kStartDeviationScale);
    EXPECT_EQ(views::totalEnergyReadout.lastCells, 0);
    EXPECT_EQ(views::comparisonEnergyReadouts[2].lastCells, 0);
    EXPECT_EQ(views::butterflyRun.count, 0);
}

}  // namespace
