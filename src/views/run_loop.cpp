// Run loop and key commands of the simulation views.
#include "views/run_loop.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/world_draw.h"
#include "graphics/graphics_start.h"
#include "input/console_keys.h"
#include "input/key_input.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/state.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/language/language.h"
#include "views/chaos_map.h"
#include "views/chaos_views.h"
#include "views/comparison.h"
#include "views/hardcopy_menu.h"
#include "views/layouts.h"
#include "views/screen_buttons.h"
#include "views/traces.h"

namespace views {
namespace {

namespace clock = platform::clock;
namespace con = platform::console;
namespace ctrl = platform::console::ctrl;
namespace scan = platform::console::scan;
using model::ViewMode;

constexpr double kPivotX = 545.0, kPivotY = 71.0;

bool InComparison() { return model::runFlags.view == ViewMode::AlgorithmComparison; }

// A view's key set holds its command characters, and 0 when it takes the
// function keys.
bool InKeySet(con::Key key) { return viewTexts.keySet[key.extended ? con::kExtendedPrefix : key.code]; }
bool IsEscape(con::Key key) { return !key.extended && key.code == ctrl::kEscape; }

// The label of the energy read-out, or its erasure, as energyShown says.
void ShowEnergyLabels() {
    const bool shown = model::runFlags.energyShown;
    if (InComparison()) {
        for (int i = 1; i <= 4; ++i) {
            if (shown) {
                draw::DrawText(200, 75 * i - 30,
                               platform::language::Text(platform::language::TextId::ComparisonTotalEnergy),
                               colour::kBlack);
            } else {
                draw::DrawText(200, 75 * i - 30, Blocks(30), kBackground);
                comparisonEnergyReadouts[i - 1].Erase();  // a long number reaches past the blocks
            }
        }
    } else if (shown) {
        draw::DrawText(454, 153, platform::language::Text(platform::language::TextId::TotalEnergy), colour::kBlack);
        draw::DrawText(614, 163, "[J]", colour::kBlack);
    } else {
        // The inside of the energy box, x 454 to 637: its right edge stays.
        draw::DrawText(454, 153, Blocks(kBoxTextCells), kBackground);
        draw::DrawText(454, 163, Blocks(kBoxTextCells), kBackground);
        totalEnergyReadout.lastCells = 0;
    }
}

// + and -: f = 2 enlarges the traces of views 1 to 5 and shrinks the
// deviations of view 6; f = 0.5 does the opposite.
void ChangeScale(double f) {
    ViewScales& v = viewScales;
    switch (model::runFlags.view) {
    case ViewMode::PhaseSpaceInner:
    case ViewMode::PhaseSpaceOuter:
        v.omegaRange = v.omegaRange / f;
        v.omegaScale = v.omegaScale * f;
        break;
    case ViewMode::EnergiesInner:
        v.ekinInnerScale = v.ekinInnerScale * f;
        v.epotInnerScale = v.epotInnerScale * f;
        break;
    case ViewMode::EnergiesOuter:
        v.ekinOuterScale = v.ekinOuterScale * f;
        v.epotOuterScale = v.epotOuterScale * f;
        break;
    case ViewMode::IndividualEnergies:
        v.energyTimeScale = v.energyTimeScale * f;
        break;
    case ViewMode::AlgorithmComparison:
        deviationScale = deviationScale / f;
        break;
    default:
        break;
    }
    MakeAxisLabels();
    DrawFrame();
}

void PlotTracePoint() {
    switch (model::runFlags.view) {
    case ViewMode::DoublePendulum:
        PlotConfiguration();
        break;
    case ViewMode::PhaseSpaceInner:
        PlotPhaseInner();
        break;
    case ViewMode::PhaseSpaceOuter:
        PlotPhaseOuter();
        break;
    case ViewMode::EnergiesInner:
        PlotEnergiesInner();
        break;
    case ViewMode::EnergiesOuter:
        PlotEnergiesOuter();
        break;
    case ViewMode::IndividualEnergies:
        PlotIndividualEnergies();
        break;
    default:
        break;
    }
}

// The motion of the current run, from the program's records at its start;
// the chaos views step with the Chaos Explorer's method.
model::MotionModel runMotion;

// One step of the loop. Views 0 to 5 draw slot 1 and step it with the
// selected method; view 6 plots and steps all four slots and commits them.
// False when the step of views 0 to 5 did not advance the time.
bool Step() {
    model::RunFlags& flags = model::runFlags;
    bool advanced = true;
    if (InComparison()) {
        advanced = ComparisonStep(runMotion);
        if (flags.energyShown) {
            ShowComparisonEnergies();
        }
        for (int i = 1; i <= 4; ++i) {
            model::CommitState(model::slotState[i], model::slotNext[i]);
        }
    } else if (IsChaosView(flags.view)) {
        ChaosStep(runMotion);
    } else {
        PlotTracePoint();
        model::StepSlot(runMotion);
        advanced = model::slotNext[1].t > model::slotState[1].t;
    }
    if (flags.pendulumShown) {
        // Views 0 to 5 show the state before this step's commit.
        DrawPendulum(kPivotX, kPivotY, model::slotState[InComparison() ? 3 : 1], colour::kBlue, colour::kRed);
    }
    if (flags.energyShown && !InComparison()) {
        ShowTotalEnergy();
    }
    model::CommitState(model::slotState[1], model::slotNext[1]);
    return advanced;
}

// The simulated time of slot 1, rewritten at most ten times a second of the
// PC's clock, and at once by Show.
class TimeReadout {
public:
    void Show() {
        const std::string text = "t =" + FittedText(model::slotState[1].t, 8, 2, kNumberCells) + " s";
        const double y = TimeReadoutY(model::runFlags.view);
        draw::DrawText(kTimeReadoutX, y, Blocks(std::max(lastCells_, int(text.size()))), kBackground);
        draw::DrawText(kTimeReadoutX, y, text, colour::kBlack);
        lastCells_ = int(text.size());
        shownAtMs_ = checkedAtMs_ = clock::ElapsedMilliseconds();
        // A key command may have changed the pace (a delay key): the count
        // of steps between readings of the clock is found anew.
        interval_ = countdown_ = 1;
    }
    // Called after every step. Reading the clock costs more than a step in
    // the browser, so it is read only every so many steps, about every few
    // milliseconds: the count doubles while the clock has moved less than a
    // millisecond since its last reading and halves when it has moved more
    // than ten. Each Show starts it at 1 again, and so does a change of the
    // polls' pace: a count tuned at full speed would leave thousands of
    // seconds between readings at a capped one.
    void Update() {
        if (clock::PaceChanges() != paceChanges_) {
            paceChanges_ = clock::PaceChanges();
            interval_ = countdown_ = 1;
        }
        if (--countdown_ > 0) {
            return;
        }
        const int64_t now = clock::ElapsedMilliseconds();
        const int64_t since = now - checkedAtMs_;
        if (since < 1 && interval_ < kMaxInterval) {
            interval_ *= 2;
        } else if (since > 10 && interval_ > 1) {
            interval_ /= 2;
        }
        countdown_ = interval_;
        checkedAtMs_ = now;
        if (now - shownAtMs_ >= kPeriodMs) {
            Show();
        }
    }

private:
    static constexpr int kNumberCells = kTimeReadoutCells - 5;  // "t =" and " s" around it
    static constexpr int64_t kPeriodMs = 100;
    static constexpr int kMaxInterval = 1 << 16;
    int lastCells_ = 0;
    int64_t shownAtMs_ = 0;
    int64_t checkedAtMs_ = 0;
    int interval_ = 1;
    int countdown_ = 1;
    uint32_t paceChanges_ = clock::PaceChanges();
};

TimeReadout timeReadout;  // of the run going on

// Real-time pace: after each step, waits while the simulated time since the
// stepping started (or the pace was turned on) is ahead of the PC's clock.
// A key ends the wait early; a clock far ahead (the host was busy) starts
// the reckoning anew instead of letting the steps race to catch up.
class RealTimePace {
public:
    RealTimePace() { Restart(); }
    void Keep() {
        if (!clock::RealTimePace()) {
            on_ = false;
            return;
        }
        if (!on_) {
            Restart();
            on_ = true;
        }
        for (;;) {
            const double ahead =
                (model::slotState[1].t - startT_) * 1000.0 - double(clock::ElapsedMilliseconds() - startMs_);
            if (ahead < -kCatchUpMs) {
                Restart();
                return;
            }
            if (ahead < 1.0 || input::RunKeyAvailable()) {
                return;
            }
            con::Delay(int(std::min(ahead, kWaitMs)));
        }
    }

private:
    static constexpr double kWaitMs = 50.0;  // keys are noticed between waits
    static constexpr double kCatchUpMs = 250.0;
    void Restart() {
        startT_ = model::slotState[1].t;
        startMs_ = clock::ElapsedMilliseconds();
    }
    bool on_ = clock::RealTimePace();
    double startT_ = 0.0;
    int64_t startMs_ = 0;
};

// A bob dragged and let go: the motion starts anew from rest at the new
// angles, which are now the program's start, with the energy and its drift
// measured from there.
void DragAndStartAgain() {
    if (!DragPendulum()) {
        return;
    }
    HandleRunKey('n');
    referenceEnergy = model::PotentialEnergy(model::slotState[1]) + model::KineticEnergy(model::slotState[1]);
    model::ResetAdaptiveStepControl(model::adaptiveStepControl, runMotion);
    timeReadout.Show();
}

// Space: waits for any key or click, which is taken and does nothing else;
// a press on the pendulum of "Pendulum in Motion" drags it. The status line
// says so meanwhile; in view 6 the deviation read-out to the right of the
// message stays.
void Stop() {
    timeReadout.Show();  // the time it stands at
    const std::string_view stopped = platform::language::Text(platform::language::TextId::Stopped);
    const int cells = InComparison() ? int(stopped.size()) : 44;
    EraseStatus(cells);
    ShowStatus(stopped, colour::kRed);
    const con::Key key = input::ReadRunKey();
    EraseStatus(cells);
    if (IsDragKey(key)) {
        DragAndStartAgain();
    }
}

}  // namespace

// In the legend box above the legend's entries; in the butterfly view, whose
// panel holds its estimates there, in the row of the + and - it lacks.
double TimeReadoutY(ViewMode view) { return view == ViewMode::ButterflyEffect ? 294.0 : 190.0; }

void ResetViews() {
    viewScales = {};
    viewTexts = {};
    pendulumPicture = {};
    ResetColumns();
    ResetChaosMap();
    referenceEnergy = 0.0;
    deviationScale = kStartDeviationScale;
    totalEnergyReadout.lastCells = 0;
    stateEnergyReadout.lastCells = 0;
    for (NumberReadout& readout : comparisonEnergyReadouts) {
        readout.lastCells = 0;
    }
    butterflyRun = {};
    runMotion = {};
}

void PrepareRun() {
    model::RunFlags& flags = model::runFlags;
    runMotion = model::ProgramMotion();
    if (IsChaosView(flags.view)) {
        runMotion.method = model::ExplorerMethod();
    }
    model::InitSlots();
    StartChaosRun(runMotion);
    ComputeViewScales();
    MakeAxisLabels();
    SetViewTexts();
    // The flags of the last run are cleared before the frame is drawn, so
    // that a new run never starts with a stale energy label or without its
    // parameter panel.
    flags.pendulumShown = false;
    flags.energyShown = false;
    graphics::OpenGraphics();
    DrawFrame();
    model::ResetAdaptiveStepControl(model::adaptiveStepControl, runMotion);
    referenceEnergy = model::PotentialEnergy(model::slotState[1]) + model::KineticEnergy(model::slotState[1]);
    ResetColumns();
    deviationScale = kStartDeviationScale;
    flags.singleStep = false;
    flags.delayMs = 0;
}

void RunSimulation() {
    model::RunFlags& flags = model::runFlags;
    PrepareRun();
    input::DropRunKeys();
    timeReadout = TimeReadout{};
    con::Key lastKey;
    do {
        if (InComparison()) {
            DrawComparisonFrame();
        }
        timeReadout.Show();  // a key command may have redrawn the frame
        RealTimePace pace;
        bool stop = false;
        StallNotice stall;
        do {
            stall.Check(Step());
            timeReadout.Update();
            pace.Keep();
            if (flags.singleStep) {
                // Only a command key or Escape goes on; a space performs one
                // more step, a function key its command and then a step.
                con::Key key;
                do {
                    key = input::ReadRunKey();
                } while (!InKeySet(key) && !IsEscape(key));
                if (key.extended || key.code != ' ') {
                    stop = true;
                }
                lastKey = key;
            } else if (flags.delayMs > 0) {
                con::Delay(flags.delayMs);
            }
        } while (!stop && !input::RunKeyAvailable());
        if (!flags.singleStep) {
            lastKey = input::ReadRunKey();
        }
        if (IsDragKey(lastKey)) {
            DragAndStartAgain();
        } else if (InKeySet(lastKey)) {
            if (lastKey.extended) {
                HandleFunctionKey(lastKey.code);
            } else {
                HandleRunKey(lastKey.code);
            }
        }
    } while (!IsEscape(lastKey));
    ClearScreenButtons();
    input::DropRunKeys();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
}

void HandleRunKey(uint8_t key) {
    model::RunFlags& flags = model::runFlags;
    const ViewMode view = flags.view;
    switch (key) {
    case 'p':
        flags.pendulumShown = !flags.pendulumShown;
        ClearPictureBox();
        if (flags.pendulumShown) {
            // In the background colour: only records where the bobs are.
            DrawPendulum(kPivotX, kPivotY, model::slotState[1], kBackground, kBackground);
        } else if (view == ViewMode::DoublePendulum || view == ViewMode::PhaseSpaceInner ||
                   view == ViewMode::PhaseSpaceOuter || view == ViewMode::PoincareMap) {
            DrawParameterPanel();
        }
        break;
    case 'e':
        flags.energyShown = !flags.energyShown;
        ShowEnergyLabels();
        break;
    case 'c':
        DrawFrame();
        break;
    case 'n':
        model::InitSlots();
        StartChaosRun(runMotion);
        ResetColumns();
        DrawFrame();
        ShowEnergyLabels();
        break;
    case '+':
        ChangeScale(2.0);
        break;
    case '-':
        ChangeScale(0.5);
        break;
    case ' ':
        Stop();
        break;
    case 'b':
        DrawBoundary();
        break;
    case 'h':
        HardcopyMenu();
        break;
    default:
        // q and the rest do nothing.
        break;
    }
}

void StallNotice::Check(bool advanced) {
    if (advanced || shown_) {
        return;
    }
    // In view 6 the message covers the deviation read-out, which the next
    // key command draws again.
    EraseStatus(InComparison() ? 79 : 44);
    ShowStatus(platform::language::Text(platform::language::TextId::ToleranceTooSmall), colour::kRed);
    shown_ = true;
}

void HandleFunctionKey(uint8_t scanCode) {
    model::RunFlags& flags = model::runFlags;
    if (scanCode == scan::kF10) {
        flags.singleStep = !flags.singleStep;
    } else if (scanCode >= scan::kF1 && scanCode <= scan::kF9) {
        flags.delayMs = int16_t((scanCode - scan::kF1) * 10);
        flags.singleStep = false;
    }
    if (flags.singleStep) {
        ShowStatus(platform::language::Text(platform::language::TextId::SingleStep), colour::kRed);
    } else {
        EraseStatus(44);
    }
}

}  // namespace views
