// "Chaos Map": the atlas of the starts (phi0, psi0) at rest as a view. Each
// pixel of the plot frame is a cell of the atlas's grid, computed in passes
// that sharpen the map while the keys keep working; the crosshair reads out
// a cell, a dragged rectangle zooms, and a cell opens the motion or the
// butterfly view from its start.
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "atlas/cells.h"
#include "draw/world_draw.h"
#include "graphics/graph_state.h"
#include "graphics/graphics_start.h"
#include "graphics/user_coords.h"
#include "input/console_keys.h"
#include "input/key_input.h"
#include "masks/file_error_box.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/csv_file.h"
#include "platform/dos/drive.h"
#include "platform/dos/io_result.h"
#include "platform/graph/graph.h"
#include "platform/host/file_io.h"
#include "platform/language/language.h"
#include "platform/npy_file.h"
#include "platform/printer/print_job.h"
#include "platform/save_file.h"
#include "platform/video/notice.h"
#include "views/chaos_map.h"
#include "views/chaos_picture.h"
#include "views/chaos_views.h"
#include "views/hardcopy_menu.h"
#include "views/layouts.h"
#include "views/map_passes.h"
#include "views/run_loop.h"
#include "views/screen_buttons.h"

namespace views {
namespace {

namespace graph = platform::graph;
namespace con = platform::console;
namespace ctrl = platform::console::ctrl;
namespace scan = platform::console::scan;
using model::ViewMode;
using platform::language::Text;
using platform::language::TextId;

// The map fills the inside of the plot frame, one cell a pixel.
constexpr int kMapLeft = kFrameLeft + 1, kMapTop = kFrameTop + 1;
constexpr int kMapWidth = kFrameRight - kFrameLeft - 1, kMapHeight = kFrameBottom - kFrameTop - 1;
constexpr int16_t kPromptColour = colour::kRed, kCrosshairColour = colour::kWhite;
constexpr int kStatusCells = 79;
// The cursor keys' steps, as in the other pickers.
constexpr int kCoarseStep = 8, kFineStep = 1;
// A drag shorter than this on either axis is a click.
constexpr int kSmallestZoom = 3;
// The narrowest window zoomed into, relative to the angles' size: some
// thousand times a double's precision for each of the pixels.
constexpr double kSmallestWindow = 1e-9;
// How long the emulated PC waits for a pass between looks at the keys.
constexpr int kWaitMs = 15;

// Flip times shown from kQuickestFlip (lightest) to the duration (darkest),
// on a logarithmic scale; exponents from 0 (darkest) to kLargestExponent.
constexpr double kQuickestFlip = 0.1;     // s
constexpr double kLargestExponent = 3.0;  // 1/s

struct MapSettings {
    atlas::Measure measure = atlas::Measure::Flip;
    int durationIndex = 1;
    std::vector<atlas::Grid> zooms;  // the windows zoomed into, the current one last
    int cursorX = kMapWidth / 2, cursorY = kMapHeight / 2;
    int cursorStep = kCoarseStep;  // pixels a cursor key moves; Tab toggles
};

MapSettings mapSettings;

double Duration() { return kMapDurations[size_t(mapSettings.durationIndex)]; }

atlas::Grid FullGrid() { return atlas::Grid{kMapWidth, kMapHeight, -180.0, 180.0, -180.0, 180.0}; }

std::string Number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool Exists(const std::string& hostPath) {
    int fd = -1;
    if (platform::host::OpenFile(hostPath, O_RDONLY, 0, fd) != 0) {
        return false;
    }
    (void)platform::host::CloseFile(fd);
    return true;
}

// The colour register of a value: black when it never flips, grey when it
// cannot (or, for pendulums that give no number, is not a number), else
// its place on the ramp.
int16_t ColourOf(double value) {
    if (std::isnan(value)) {
        return kCannotFlipRegister;
    }
    double fraction = 0.0;
    if (mapSettings.measure == atlas::Measure::Flip) {
        if (std::isinf(value)) {
            return kNoFlipRegister;
        }
        fraction = 1.0 - std::log(value / kQuickestFlip) / std::log(Duration() / kQuickestFlip);
    } else {
        fraction = value / kLargestExponent;
    }
    const int step = int(std::lround(std::clamp(fraction, 0.0, 1.0) * double(kRampRegisters.size() - 1)));
    return kRampRegisters[size_t(step)];
}

class ChaosMap {
public:
    explicit ChaosMap(MapPasses& passes) : passes_(passes) {}

    void Run();

private:
    void Restart();
    void Enter();
    void DrawScreen();
    void DrawColourKey();
    void DrawPass(int pass);
    void DrawNewPasses();
    void ShowPanel();
    void Crosshair();
    void HandleKey(con::Key key);
    void HandlePointer(const input::PointerEvent& e);
    void Zoom(int left, int top, int right, int bottom);
    void ZoomByKeys();
    void StepInto(ViewMode view);
    void Save();
    bool WaitForLastPass();
    bool InMap(int x, int y) const { return x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight; }
    void DragFrame() const;

    MapPasses& passes_;
    graph::Palette saved_;
    int drawnPasses_ = 0;
    ReadoutLines readouts_;
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0, dragToX_ = 0, dragToY_ = 0;
    bool done_ = false;
    // The map reads the pointer; the views it opens and the printer menu
    // take the mouse as their run keys.
    std::optional<input::PointerReader> reader_;
};

void SetMapPalette() {
    for (size_t i = 0; i < kRampRegisters.size(); ++i) {
        graph::SetPalette(kRampRegisters[i], kRampColours[i]);
    }
}

void ChaosMap::Restart() {
    const atlas::CellMeasure measure = atlas::CellMeasure::For(mapSettings.measure, model::pendulumParams, Duration(),
                                                               model::integrationSettings.stepSize);
    passes_.Start(mapSettings.zooms.back(), measure);
    drawnPasses_ = 0;
}

// Into graphics mode with the map's palette and the screen of the map as
// far as its passes are done.
void ChaosMap::Enter() {
    graphics::OpenGraphics();
    saved_ = graph::GetPalette();
    SetMapPalette();
    DrawScreen();
}

void ChaosMap::DrawScreen() {
    const atlas::Grid& grid = mapSettings.zooms.back();
    SetViewTexts();
    // The fewest significant digits, from 3, that tell the window's edges
    // apart, as far as the labels' room allows.
    int digits = 3;
    auto label = [&](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        return std::string(text);
    };
    while (digits < 8 && (label(grid.phiMin) == label(grid.phiMax) || label(grid.psiMin) == label(grid.psiMax))) {
        ++digits;
    }
    viewTexts.xMinLabel = label(grid.phiMin);
    viewTexts.xMaxLabel = "";
    viewTexts.yMinLabel = label(grid.psiMin);
    viewTexts.yMaxLabel = label(grid.psiMax);
    DrawFrame();
    // Right-aligned before the unit.
    const std::string phiMax = label(grid.phiMax);
    draw::DrawText(396 - 8 * double(phiMax.size()), 335, phiMax, colour::kBlack);
    draw::DrawText(230, 335, "phi0", colour::kBlack);
    draw::DrawTextVertical(9, 230, "psi0", colour::kBlack);
    draw::FillBar(kMapLeft, kMapTop, kMapLeft + kMapWidth - 1, kMapTop + kMapHeight - 1, kNoFlipRegister);
    DrawParameterPanel();
    DrawColourKey();
    readouts_.Forget();
    drawnPasses_ = passes_.PassesDone();
    for (int pass = 0; pass < drawnPasses_; ++pass) {
        DrawPass(pass);
    }
    ShowPanel();
    Crosshair();
}

void ChaosMap::DrawColourKey() {
    const bool flip = mapSettings.measure == atlas::Measure::Flip;
    // The Lyapunov title starts with a space, as in the butterfly view.
    draw::DrawText(flip ? 455 : 447, 176, Text(flip ? TextId::MapFlipKey : TextId::LyapunovTitle), colour::kBlack);
    for (size_t i = 0; i < kRampRegisters.size(); ++i) {
        const int x = 455 + int(i) * 13;
        draw::FillBar(x, 180, x + 12, 188, kRampRegisters[i]);
    }
    draw::DrawText(455, 198, flip ? Number("%g", Duration()) : "0", colour::kBlack);
    const std::string high = flip ? Number("%g", kQuickestFlip) : Number("%g", kLargestExponent);
    draw::DrawText(637 - 8 * double(high.size()), 198, high, colour::kBlack);
    if (flip) {
        draw::FillBar(455, 202, 466, 210, kNoFlipRegister);
        draw::DrawText(470, 210, Text(TextId::MapNoFlipKey), colour::kBlack);
        draw::FillBar(520, 202, 531, 210, kCannotFlipRegister);
        draw::DrawText(535, 210, Text(TextId::MapCannotFlipKey), colour::kBlack);
    }
}

// The pixels a pass measured, each as a block of its spacing.
void ChaosMap::DrawPass(int pass) {
    const int spacing = MapPasses::kSpacing[size_t(pass)];
    for (int y = 0; y < kMapHeight; y += spacing) {
        for (int x = 0; x < kMapWidth; x += spacing) {
            if (MapPasses::PassOf(x, y) != pass) {
                continue;
            }
            const int16_t colour = ColourOf(passes_.Value(x, y));
            if (spacing == 1) {
                graph::PutPixel(kMapLeft + x, kMapTop + y, colour);
            } else {
                draw::FillBar(kMapLeft + x, kMapTop + y, kMapLeft + std::min(x + spacing, kMapWidth) - 1,
                              kMapTop + std::min(y + spacing, kMapHeight) - 1, colour);
            }
        }
    }
}

void ChaosMap::DrawNewPasses() {
    const int done = passes_.PassesDone();
    if (done == drawnPasses_) {
        return;
    }
    Crosshair();
    if (dragging_) {
        DragFrame();
    }
    for (int pass = drawnPasses_; pass < done; ++pass) {
        DrawPass(pass);
    }
    drawnPasses_ = done;
    if (dragging_) {
        DragFrame();
    }
    Crosshair();
    ShowPanel();
}

void ChaosMap::ShowPanel() {
    const atlas::Grid& grid = mapSettings.zooms.back();
    const bool flip = mapSettings.measure == atlas::Measure::Flip;
    const int x = mapSettings.cursorX, y = mapSettings.cursorY;
    readouts_.Show(kPanelLeft, 95,
                   Text(flip ? TextId::MapFlipTime : TextId::MapLyapunovTime, {Number("%5g", Duration())}));
    // Degrees, to the digits a deep zoom needs.
    readouts_.Show(kPanelLeft, 110, " phi0 :" + Number("%16.10g", grid.PhiDeg(x)));
    readouts_.Show(kPanelLeft, 120, " psi0 :" + Number("%16.10g", grid.PsiDeg(grid.height - 1 - y)));
    std::string value(Text(TextId::MapValuePending));
    if (MapPasses::PassOf(x, y) < passes_.PassesDone()) {
        const double v = passes_.Value(x, y);
        if (!flip) {
            value = Text(TextId::MapLyapunovValue, {Number("%10.5f", v)});
        } else if (std::isnan(v)) {
            value = Text(TextId::MapCannotFlip);
        } else if (std::isinf(v)) {
            value = Text(TextId::MapNoFlip);
        } else {
            value = Text(TextId::MapFlipValue, {Number("%10.3f", v)});
        }
    }
    readouts_.Show(kPanelLeft, 130, value);
    const int done = passes_.PassesDone();
    readouts_.Show(455, 158,
                   done == MapPasses::kPassCount
                       ? std::string(Text(TextId::MapComplete))
                       : Text(TextId::MapPass, {std::to_string(done + 1), std::to_string(MapPasses::kPassCount)}));
}

// A small cross in XOR: drawn again, it is gone.
void ChaosMap::Crosshair() {
    const graphics::GraphStateSaver state;
    graph::SetColor(kCrosshairColour);
    graph::SetWriteMode(graph::WriteMode::Xor);
    const int x = kMapLeft + mapSettings.cursorX, y = kMapTop + mapSettings.cursorY;
    graph::Line(std::max(kMapLeft, x - 6), y, x - 2, y);
    graph::Line(x + 2, y, std::min(kMapLeft + kMapWidth - 1, x + 6), y);
    graph::Line(x, std::max(kMapTop, y - 6), x, y - 2);
    graph::Line(x, y + 2, x, std::min(kMapTop + kMapHeight - 1, y + 6));
}

void ChaosMap::DragFrame() const {
    const graphics::GraphStateSaver state;
    graph::SetColor(kCrosshairColour);
    graph::SetWriteMode(graph::WriteMode::Xor);
    graph::Rectangle(kMapLeft + std::min(dragX_, dragToX_), kMapTop + std::min(dragY_, dragToY_),
                     kMapLeft + std::max(dragX_, dragToX_), kMapTop + std::max(dragY_, dragToY_));
}

// The pixels left to right and top to bottom, both included, become the
// window.
void ChaosMap::Zoom(int left, int top, int right, int bottom) {
    const atlas::Grid& grid = mapSettings.zooms.back();
    const double phiStep = (grid.phiMax - grid.phiMin) / grid.width;
    const double psiStep = (grid.psiMax - grid.psiMin) / grid.height;
    atlas::Grid zoomed = grid;
    zoomed.phiMin = grid.phiMin + left * phiStep;
    zoomed.phiMax = grid.phiMin + (right + 1) * phiStep;
    zoomed.psiMax = grid.psiMax - top * psiStep;
    zoomed.psiMin = grid.psiMax - (bottom + 1) * psiStep;
    // Below this the pixels' starts are no longer different doubles.
    const double limit = kSmallestWindow * std::max({1.0, std::abs(zoomed.phiMin), std::abs(zoomed.psiMin)});
    if (!(zoomed.phiMax - zoomed.phiMin > limit && zoomed.psiMax - zoomed.psiMin > limit)) {
        ShowStatus(Text(TextId::MapNoCloser), kPromptColour);
        (void)input::ReadUpperRunKey();
        EraseStatus(kStatusCells);
        return;
    }
    mapSettings.zooms.push_back(zoomed);
    Restart();
    DrawScreen();
}

void ChaosMap::ZoomByKeys() {
    Crosshair();
    ShowStatus(Text(TextId::ZoomHelp), kPromptColour);
    const int x = kMapLeft + mapSettings.cursorX, y = kMapTop + mapSettings.cursorY;
    graphics::PixelRectangle picked{int16_t(std::max(kMapLeft, x - 40)), int16_t(std::max(kMapTop, y - 30)),
                                    int16_t(std::min(kMapLeft + kMapWidth - 1, x + 40)),
                                    int16_t(std::min(kMapTop + kMapHeight - 1, y + 30))};
    const bool accepted = graphics::PickRectangle(
        picked,
        {int16_t(kMapLeft), int16_t(kMapTop), int16_t(kMapLeft + kMapWidth - 1), int16_t(kMapTop + kMapHeight - 1)});
    EraseStatus(kStatusCells);
    Crosshair();
    if (accepted) {
        Zoom(picked.left - kMapLeft, picked.top - kMapTop, picked.right - kMapLeft, picked.bottom - kMapTop);
    }
}

// The start of the pixel under the crosshair becomes the program's start,
// and the view runs from it; Escape there comes back to the map as it was.
void ChaosMap::StepInto(ViewMode view) {
    const atlas::Grid& grid = mapSettings.zooms.back();
    model::InitialConditions& start = model::initialConditions;
    start.phi0 = grid.PhiDeg(mapSettings.cursorX);
    start.psi0 = grid.PsiDeg(grid.height - 1 - mapSettings.cursorY);
    start.phiDot0 = 0.0;
    start.psiDot0 = 0.0;
    graph::SetAllPalette(saved_);
    reader_.reset();
    model::runFlags.view = view;
    RunSimulation();
    model::runFlags.view = ViewMode::ChaosMap;
    input::DropRunKeys();
    reader_.emplace();
    Enter();
}

// Waits for the passes still running, the status line saying so; false
// when Escape cancels.
bool ChaosMap::WaitForLastPass() {
    if (passes_.Finished()) {
        return true;
    }
    ShowStatus(Text(TextId::MapSavingWhenComplete), kPromptColour);
    bool complete = true;
    while (!passes_.Finished()) {
        if (input::RunKeyAvailable()) {
            if (const con::Key key = input::ReadRunKey(); !key.extended && key.code == ctrl::kEscape) {
                complete = false;
                break;
            }
        }
        passes_.Work(kWaitMs);
        DrawNewPasses();
    }
    EraseStatus(kStatusCells);
    return complete;
}

void ChaosMap::Save() {
    if (!WaitForLastPass()) {
        return;
    }
    const atlas::Grid& grid = passes_.Grid();
    const std::vector<double> values = passes_.GridValues();
    const std::string folder = platform::dos::DriveHostFolder('C') + "/";
    const platform::clock::DateTime now = platform::clock::Now();
    std::string name;
    for (int number = 1;; ++number) {
        name = platform::printer::JobFileName(now, number, "");
        if (!Exists(folder + name + ".npy") && !Exists(folder + name + ".csv")) {
            break;
        }
    }
    const std::string npyPath = folder + name + ".npy";
    const std::string csvPath = folder + name + ".csv";
    // The file that failed and why, for the status line.
    std::string failed;
    auto save = [&](const std::string& path, const auto& write) {
        platform::SaveFile file;
        if (file.Open(path)) {
            write(file);
            if (file.Commit()) {
                return;
            }
        }
        if (failed.empty()) {
            // In the words of the other file errors, in the chosen language.
            const std::string dosName = platform::dos::DosNameOfHostFile(path);
            failed = dosName + ": " +
                     masks::FileErrorReason(dosName,
                                            platform::dos::DosErrorFor(platform::host::FileCall::Write, file.Error()));
        }
    };
    save(npyPath, [&](platform::SaveFile& file) { platform::WriteNpy(file, values, grid.height, grid.width); });
    save(csvPath, [&](platform::SaveFile& file) {
        platform::CsvFile csv(file, {"phi0_deg", "psi0_deg", "value"});
        for (int row = 0; row < grid.height; ++row) {
            for (int column = 0; column < grid.width; ++column) {
                csv.Number(grid.PhiDeg(column));
                csv.Number(grid.PsiDeg(row));
                csv.Number(values[size_t(row) * size_t(grid.width) + size_t(column)]);
                csv.EndRow();
            }
        }
    });
    if (failed.empty()) {
        platform::video::ShowNotice(Text(TextId::ChaosMapSaved, {platform::dos::DosNameOfHostFile(npyPath),
                                                                 platform::dos::DosNameOfHostFile(csvPath)}));
    } else {
        ShowStatus(Text(TextId::MapNotSaved, {failed}), kPromptColour);
        (void)input::ReadUpperRunKey();
        EraseStatus(kStatusCells);
    }
}

void ChaosMap::HandlePointer(const input::PointerEvent& e) {
    using Kind = input::PointerEvent::Kind;
    const int x = e.x - kMapLeft, y = e.y - kMapTop;
    if (e.kind == Kind::Press && e.button == 1) {
        done_ = true;  // the right button is Escape
        return;
    }
    if (dragging_) {
        DragFrame();
        dragToX_ = std::clamp(x, 0, kMapWidth - 1);
        dragToY_ = std::clamp(y, 0, kMapHeight - 1);
        if (e.kind == Kind::Release && e.button == 0) {
            dragging_ = false;
            if (std::abs(dragToX_ - dragX_) + 1 >= kSmallestZoom && std::abs(dragToY_ - dragY_) + 1 >= kSmallestZoom) {
                Zoom(std::min(dragX_, dragToX_), std::min(dragY_, dragToY_), std::max(dragX_, dragToX_),
                     std::max(dragY_, dragToY_));
            } else {
                StepInto(ViewMode::PendulumMotion);
            }
            return;
        }
        DragFrame();
        return;
    }
    if (!InMap(x, y)) {
        // A legend line acts as its key.
        if (e.kind == Kind::Press && e.button == 0) {
            if (const std::optional<con::Key> key = ScreenButtonAt(e.x, e.y)) {
                HandleKey(*key);
            }
        }
        return;
    }
    Crosshair();
    mapSettings.cursorX = x;
    mapSettings.cursorY = y;
    Crosshair();
    ShowPanel();
    if (e.kind == Kind::Press && e.button == 0) {
        dragging_ = true;
        dragX_ = dragToX_ = x;
        dragY_ = dragToY_ = y;
        DragFrame();
    }
}

void ChaosMap::HandleKey(con::Key key) {
    if (key.extended) {
        int dx = 0, dy = 0;
        switch (key.code) {
        case scan::kLeft:
            dx = -mapSettings.cursorStep;
            break;
        case scan::kRight:
            dx = mapSettings.cursorStep;
            break;
        case scan::kUp:
            dy = -mapSettings.cursorStep;
            break;
        case scan::kDown:
            dy = mapSettings.cursorStep;
            break;
        default:
            return;
        }
        Crosshair();
        mapSettings.cursorX = std::clamp(mapSettings.cursorX + dx, 0, kMapWidth - 1);
        mapSettings.cursorY = std::clamp(mapSettings.cursorY + dy, 0, kMapHeight - 1);
        Crosshair();
        ShowPanel();
        return;
    }
    switch (key.code) {
    case ctrl::kEscape:
        done_ = true;
        break;
    case ctrl::kTab:
        mapSettings.cursorStep = mapSettings.cursorStep == kCoarseStep ? kFineStep : kCoarseStep;
        break;
    case ctrl::kEnter:
        StepInto(ViewMode::PendulumMotion);
        break;
    case 'b':
        StepInto(ViewMode::ButterflyEffect);
        break;
    case 'z':
        ZoomByKeys();
        break;
    case 'u':
        if (mapSettings.zooms.size() > 1) {
            mapSettings.zooms.pop_back();
            Restart();
            DrawScreen();
        }
        break;
    case 'm':
        mapSettings.measure =
            mapSettings.measure == atlas::Measure::Flip ? atlas::Measure::Lyapunov : atlas::Measure::Flip;
        Restart();
        DrawScreen();
        break;
    case '+':
    case '-': {
        const int index =
            std::clamp(mapSettings.durationIndex + (key.code == '+' ? 1 : -1), 0, int(kMapDurations.size()) - 1);
        if (index != mapSettings.durationIndex) {
            mapSettings.durationIndex = index;
            Restart();
            DrawScreen();
        }
        break;
    }
    case 's':
        Save();
        break;
    case 'h':
        Crosshair();
        reader_.reset();
        HardcopyMenu();
        reader_.emplace();
        Crosshair();
        break;
    default:
        break;
    }
}

void ChaosMap::Run() {
    if (mapSettings.zooms.empty()) {
        mapSettings.zooms.push_back(FullGrid());
    }
    Restart();
    Enter();
    input::DropRunKeys();
    reader_.emplace();
    while (!done_) {
        while (!passes_.Finished() && !input::KeyAvailable()) {
            passes_.Work(kWaitMs);
            DrawNewPasses();
        }
        DrawNewPasses();
        con::Key key;
        if (input::ReadKeyOrPointer(key)) {
            HandlePointer(input::keyInput.pointer);
        } else {
            HandleKey(key);
        }
    }
    reader_.reset();
    passes_.Cancel();
    ClearScreenButtons();
    graph::SetAllPalette(saved_);
    input::DropRunKeys();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
}

}  // namespace

void RunChaosMap() {
    MapPasses passes(MapPasses::MachineThreads());
    ChaosMap view(passes);
    view.Run();
}

void ResetChaosMap() { mapSettings = MapSettings{}; }

}  // namespace views
