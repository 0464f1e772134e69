// The interactive Poincaré map run and the run to file.
#include "poincare/map_runs.h"

#include <algorithm>
#include <cmath>

#include "draw/colours.h"
#include "draw/world_draw.h"
#include "filesel/file_selector_graphics.h"
#include "graphics/graphics_start.h"
#include "input/console_keys.h"
#include "input/key_input.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dos/path.h"
#include "platform/language/language.h"
#include "poincare/initial_conditions.h"
#include "poincare/map_files.h"
#include "views/hardcopy_menu.h"
#include "views/layouts.h"
#include "views/run_loop.h"
#include "views/screen_buttons.h"
#include "views/traces.h"

namespace poincare {

void ResetMapRun() { mapRun = {}; }

namespace {

namespace con = platform::console;
namespace ctrl = platform::console::ctrl;

constexpr int16_t kPromptColour = draw::colour::kRed;
constexpr double kPivotX = 545.0, kPivotY = 71.0;

void Prompt(std::string_view text) { views::ShowStatus(text, kPromptColour); }

// A question on the status line and its answer (ReadUpperRunKey); a tap
// on the answer the question names gives it.
uint8_t Ask(std::string_view text) {
    Prompt(text);
    const views::ScreenButtonsScope answers;
    views::AddPromptButtons(views::kStatusLineStart, views::kStatusLineY, text);
    return input::ReadUpperRunKey();
}

bool IsYes(uint8_t key) { return key == 'J' || key == 'Y'; }

// A click on the map of the interactive run: an extended key of a scan
// code no keyboard has.
constexpr uint8_t kPickKey = 0xF1;

// One adaptive step of slot 1; true when it crossed the section, which is
// then drawn. The state is not committed. A step whose time stood still
// says so on the status line.
bool StepAndPlot(const MapWindow& window, views::StallNotice& stall) {
    const auto crossing = StepOrbit(mapRun.motion, model::slotState[1], model::slotNext[1], model::adaptiveStepControl);
    if (crossing) {
        PlotSectionPoint(*crossing, window, OrbitColour(model::poincareSettings.colourIndex));
    }
    stall.Check(model::slotNext[1].t > model::slotState[1].t);
    return crossing.has_value();
}

// The integration of the interactive run until a key arrives, or in
// single-step mode until a key other than Space is read (then pending).
void IntegrateUntilKey(InteractiveRun& run, const MapWindow& window) {
    model::RunFlags& flags = model::runFlags;
    views::StallNotice stall;
    do {
        StepAndPlot(window, stall);
        if (flags.pendulumShown) {
            views::DrawPendulum(kPivotX, kPivotY, model::slotState[1], draw::colour::kBlue, draw::colour::kRed);
            if (flags.singleStep) {
                do {
                    input::ReadKeyExtended(run.key, run.extended);
                } while (!run.extended && !views::viewTexts.keySet[run.key] && run.key != ctrl::kEscape &&
                         run.key != ' ');
                run.keyPending = run.extended || run.key != ' ';
            } else {
                con::Delay(flags.delayMs);
            }
        }
        if (flags.energyShown) {
            views::ShowStateEnergy();
        }
        model::CommitState(model::slotState[1], model::slotNext[1]);
    } while (!run.keyPending && !input::RunKeyAvailable());
}

std::string_view SaveTitle() { return platform::language::Text(platform::language::TextId::SaveMap); }

// Lets the user choose a map file into FileName. False when the dialog was
// cancelled, and when its name entry ended with the directory alone.
bool ChooseMapFile(std::string_view title) {
    platform::String79 directory;
    platform::String79 pattern = "*.POI";
    return filesel::SelectFileGraphics(title, directory, pattern, model::fileName) &&
           !platform::dos::FSplit(model::fileName.view()).name.empty();
}

// The map of a run to file is saved under FileName; when that fails the
// user chooses another name, and the map is dropped only when the user
// cancels the choice and confirms it.
void SaveComputedMap(const MapWindow& window) {
    bool saved = SaveMap(window);
    while (!saved) {
        if (ChooseMapFile(SaveTitle())) {
            saved = SaveMap(window);
            continue;
        }
        views::EraseStatus(48);
        const bool discard = IsYes(Ask(platform::language::Text(platform::language::TextId::DiscardMap)));
        views::EraseStatus(52);
        if (discard) {
            return;
        }
    }
}

}  // namespace

int OrbitCount() { return std::clamp(int(model::poincareSettings.orbitCount), 0, kMaxOrbits); }

void MakeMapAxisLabels(const MapWindow& window) {
    views::ViewTexts& t = views::viewTexts;
    t.xMinLabel = views::FixedText(window.xMin, 6, 2);
    t.xMaxLabel = views::FixedText(window.xMax, 6, 2);
    t.yMinLabel = views::FixedText(window.yMin, 10, 5);
    t.yMaxLabel = views::FixedText(window.yMax, 10, 5);
}

void PrepareMapScreen(const MapWindow& window) {
    MakeMapAxisLabels(window);
    views::SetViewTexts();
    graphics::OpenGraphics();
    views::DrawFrame();
    if (!model::poincareSettings.saveToFile) {
        // A click on the map picks the initial condition there.
        views::AddScreenButton({views::kFrameLeft + 1,
                                views::kFrameTop + 1,
                                views::kFrameRight - 1,
                                views::kFrameBottom - 1,
                                {kPickKey, true},
                                nullptr,
                                ""});
    }
    mapRun.motion = model::ProgramMotion();
    model::RunFlags& flags = model::runFlags;
    flags.pendulumShown = false;
    flags.energyShown = false;
    flags.singleStep = false;
    flags.delayMs = 0;
    model::ResetAdaptiveStepControl(model::adaptiveStepControl, mapRun.motion);
}

void RunPoincareInteractive() {
    views::ComputeViewScales();
    MapWindow& window = mapRun.window;
    window = DefaultWindow();
    model::poincareSettings.colourIndex = 0;
    InteractiveRun run;
    mapRun.pickPosition = {0.0, 0.0};

    // Both rods hanging down, the inner one at rest, all the energy in the
    // swing of the outer rod.
    const model::PendulumParams& p = model::pendulumParams;
    model::initialConditions = model::InitialConditions{0.0, 0.0, 0.0, 0.0, 0.0};
    model::slotState[1] = model::PendulumState{};
    model::initialConditions.psiDot0 = std::sqrt(2.0 * model::poincareSettings.energy / (p.m2 * p.l2 * p.l2));
    model::slotState[1].psiDot = model::initialConditions.psiDot0;

    PrepareMapScreen(window);
    for (;;) {
        if (run.keyPending) {
            run.keyPending = false;
        } else {
            input::ReadKeyExtended(run.key, run.extended);
        }
        if (run.extended && run.key == kPickKey) {
            HandlePoincareKey(run, window);
        } else if (!run.extended && (views::viewTexts.keySet[run.key] || run.key == ctrl::kEscape)) {
            HandlePoincareKey(run, window);
        } else if (run.extended) {
            views::HandleFunctionKey(run.key);
        }
        if (run.key == ctrl::kEscape && !run.extended) {
            break;
        }
        if (run.zoomRequested) {
            ZoomWindow(run.zoomRectangle, window);
            PrepareMapScreen(window);
            run.zoomRequested = false;
        }
        if (run.running) {
            IntegrateUntilKey(run, window);
        }
    }
    views::ClearScreenButtons();
    input::DropRunKeys();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
}

void HandlePoincareKey(InteractiveRun& run, MapWindow& window) {
    model::RunFlags& flags = model::runFlags;
    model::PendulumState& state = model::slotState[1];
    switch (run.key) {
    case 'e':
        flags.energyShown = !flags.energyShown;
        if (flags.energyShown) {
            views::ShowStateEnergy();
        } else {
            views::stateEnergyReadout.Show(model::poincareSettings.energy, 15, 5);
        }
        break;
    case 'i':
    case kPickKey: {
        bool cancelled = false;
        ChooseInitialCondition(state, window, cancelled,
                               run.key == kPickKey ? std::optional(input::LastRunPress()) : std::nullopt);
        ChooseOrbitColour(model::poincareSettings.colourIndex);
        // A new state on the section draws itself, when its dpsi/dt gives
        // the crossing direction.
        if (state.psi * model::slotNext[1].psi <= 0.0 && state.psiDot > 0.0) {
            PlotCrossing(mapRun.motion, state, model::slotNext[1], RefinementStep(model::adaptiveStepControl), window);
        }
        run.running = true;
        views::viewTexts.keySet.set('e');  // the energy read-out once there is an orbit
        const std::string_view pendulumLine = platform::language::Text(platform::language::TextId::LegendPendulum);
        draw::DrawText(455, 244, pendulumLine, draw::colour::kBlack);
        views::AddTextButton(455, 244, pendulumLine, {'p', false});
        views::DrawKeyLegend();
        break;
    }
    case 'p':
        flags.pendulumShown = !flags.pendulumShown;
        if (flags.pendulumShown) {
            // In the background colour: only records where the bobs are.
            views::ClearPictureBox();
            views::DrawPendulum(kPivotX, kPivotY, state, views::kBackground, views::kBackground);
        } else {
            views::DrawPendulum(kPivotX, kPivotY, state, views::kBackground, views::kBackground);
            views::DrawParameterPanel();
        }
        break;
    case 'b':
        DrawSectionBoundary(window);
        break;
    case 's':
        // After a failed save the selector comes again for another name.
        while (ChooseMapFile(SaveTitle()) && !SaveMap(window)) {}
        mapRun.motion = model::ProgramMotion();
        break;
    case 'l':
        while (ChooseMapFile(platform::language::Text(platform::language::TextId::LoadMap))) {
            run.running = false;
            if (LoadMap(window)) {
                break;
            }
        }
        mapRun.motion = model::ProgramMotion();
        break;
    case 'z': {
        bool accepted = false;
        SelectZoomRectangle(run.zoomRectangle, accepted);
        run.zoomRequested = accepted;
        run.running = !accepted;
        break;
    }
    case 'h':
        views::HardcopyMenu();
        views::DrawColourKey();
        break;
    case ctrl::kEscape:
        views::EraseStatus(48);
        run.key =
            IsYes(Ask(platform::language::Text(platform::language::TextId::QuitMap))) ? ctrl::kEscape : uint8_t('x');
        views::EraseStatus(48);
        break;
    case 'c':
        views::DrawFrame();
        break;
    default:
        break;
    }
}

void RunPoincareToFile() {
    views::ComputeViewScales();
    mapRun.orbit = 0;
    model::poincareSettings.colourIndex = 0;
    BatchRun run;
    MapWindow& window = mapRun.window;
    window = DefaultWindow();
    std::fill(mapRun.orbitStartColours.begin(), mapRun.orbitStartColours.end(), uint8_t(0));
    PrepareMapScreen(window);

    views::EraseStatus(48);
    uint8_t answer = Ask(platform::language::Text(platform::language::TextId::DrawBoundary));
    if (IsYes(answer)) {
        DrawSectionBoundary(window);
    }
    views::EraseStatus(48);
    if (answer == ctrl::kEscape) {
        HandleBatchKey(answer, run, window);
    }
    run.quit = answer == ctrl::kEscape;
    CollectInitialConditions(window, run.quit);

    model::PoincareSettings& settings = model::poincareSettings;
    views::StallNotice stall;
    while (!run.quit && mapRun.orbit < OrbitCount()) {
        const int orbit = ++mapRun.orbit;
        if (settings.autoColour) {
            ChooseOrbitColour(settings.colourIndex);
        } else {
            settings.colourIndex = mapRun.orbitStartColours[orbit];
        }
        model::slotState[1] = mapRun.orbitStarts[orbit];
        mapRun.pointCount = 0;
        run.nextOrbit = false;
        // slotNext still holds the last state of the previous orbit; the new
        // state lies on the section, so only its direction counts.
        if (IsSectionCrossing(mapRun.motion.params, model::slotState[1], model::slotNext[1])) {
            PlotCrossing(mapRun.motion, model::slotState[1], model::slotNext[1],
                         RefinementStep(model::adaptiveStepControl), window);
            ++mapRun.pointCount;
        }
        // The initial condition meets the crossing test again in the first
        // step, so an orbit shows it and pointsPerOrbit - 1 further points.
        do {
            if (StepAndPlot(window, stall)) {
                ++mapRun.pointCount;
            }
            model::CommitState(model::slotState[1], model::slotNext[1]);
            if (input::RunKeyAvailable()) {
                const con::Key read = input::ReadRunKey();
                uint8_t key = read.extended ? 0 : read.code;  // no function key is a command here
                HandleBatchKey(key, run, window);
                stall.Forget();
            }
        } while (mapRun.pointCount - 1 < settings.pointsPerOrbit && !run.nextOrbit && !run.quit);
    }
    SaveComputedMap(window);
    views::ClearScreenButtons();
    input::DropRunKeys();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
}

void HandleBatchKey(uint8_t& key, BatchRun& run, MapWindow& window) {
    if (!views::viewTexts.keySet[key] && key != ctrl::kEscape) {
        return;
    }
    switch (key) {
    case 'z': {
        run.nextOrbit = true;
        graphics::PixelRectangle rectangle;
        bool accepted = false;
        SelectZoomRectangle(rectangle, accepted);
        if (accepted) {
            // All orbits again, from the first, in the new window.
            ZoomWindow(rectangle, window);
            PrepareMapScreen(window);
            model::poincareSettings.colourIndex = 0;
            mapRun.orbit = 0;
        }
        break;
    }
    case 'i':
        std::fill(mapRun.orbitStartColours.begin(), mapRun.orbitStartColours.end(), uint8_t(0));
        CollectInitialConditions(window, run.quit);
        mapRun.orbit = 0;
        run.nextOrbit = true;
        break;
    case ctrl::kEscape: {
        views::EraseStatus(48);
        key = Ask(platform::language::Text(platform::language::TextId::QuitMap));
        // Here a second Escape confirms as well.
        if (key == ctrl::kEscape || IsYes(key)) {
            key = ctrl::kEscape;
            run.quit = true;
            mapRun.pointCount = model::poincareSettings.pointsPerOrbit;
            mapRun.orbit = int16_t(OrbitCount());
            views::EraseStatus(48);
            Prompt(platform::language::Text(platform::language::TextId::PleaseWait));
        } else {
            key = 'x';
            views::EraseStatus(48);
        }
        break;
    }
    case 'c':
        views::DrawFrame();
        break;
    default:
        break;
    }
}

void SelectZoomRectangle(graphics::PixelRectangle& rectangle, bool& accepted) {
    input::DropMouseKeys();  // a click made before the choice is not for it
    Prompt(platform::language::Text(platform::language::TextId::ZoomHelp));
    graphics::PixelRectangle picked{30, 30, 100, 100};
    accepted = graphics::PickRectangle(
        picked, {model::PlotFrame::left, model::PlotFrame::top, model::PlotFrame::right, model::PlotFrame::bottom});
    if (accepted) {
        rectangle = picked;
    }
    views::EraseStatus(74);
}

void ZoomWindow(const graphics::PixelRectangle& rectangle, MapWindow& window) {
    constexpr graphics::PixelRectangle frame{model::PlotFrame::left, model::PlotFrame::top, model::PlotFrame::right,
                                             model::PlotFrame::bottom};
    if (rectangle == frame) {
        window = DefaultWindow();  // the way back to the full map
        return;
    }
    const MapWindow w = window;
    const double dx = (w.xMax - w.xMin) / (frame.right - frame.left);
    const double dy = (w.yMin - w.yMax) / (frame.bottom - frame.top);
    window.xMin = dx * (rectangle.left - frame.left) + w.xMin;
    window.xMax = dx * (rectangle.right - frame.left) + w.xMin;
    window.yMax = dy * (rectangle.top - frame.top) + w.yMax;
    window.yMin = dy * (rectangle.bottom - frame.top) + w.yMax;
}

}  // namespace poincare
