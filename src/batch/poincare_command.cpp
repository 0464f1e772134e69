// The poincare subcommand: arguments, starts, computation and output.
#include "batch/poincare_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <optional>

#include "batch/command_line.h"
#include "batch/map_picture.h"
#include "batch/model_lock.h"
#include "batch/orbit_batch.h"
#include "batch/outputs.h"
#include "batch/progress.h"
#include "batch/run_record.h"
#include "batch/thread_pool.h"
#include "model/equations.h"
#include "platform/csv_file.h"
#include "platform/video/png_file.h"
#include "poincare/initial_conditions.h"
#include "poincare/map_drawing.h"
#include "views/layouts.h"

namespace batch {
namespace {

// Reads the words of the poincare subcommand into PoincareOptions, turns the starts into states on
// the section and computes their orbits, whose crossings MapWriter takes in the orbits' order. Two
// entries share this path: RunPoincareCommand sends the crossings to CSV and PNG files,
// ComputePoincare to the columns of an ArrayRun. Errors gather in the CommandLine, which both look
// at after reading the options and again after StartMap. StartMap writes the options into the
// shared model records, so it has to run before the window is used, the picture set up or an orbit
// stepped.
constexpr const char* kHelp =
    "usage: pendulum poincare --energy E (--orbit PHI_DEG,PHIDOT ... | --orbits-file FILE)\n"
    "                         [--csv FILE] [--png FILE] [OPTIONS]\n"
    "Computes orbits of the Poincare map of energy E (section psi = 0, outer bob moving in +x)\n"
    "exactly as the map view does, and writes their crossings.\n"
    "example: pendulum poincare --energy 10 --orbit 0,0 --orbit 30,1 --points 500 --png map.png\n"
    "  --energy J                 total energy of the map, greater than 0 (required)\n"
    "  --orbit PHI_DEG,PHIDOT     start an orbit at this point of the map (repeatable); psi = 0\n"
    "                             and dpsi/dt from the energy, as a point picked on the map;\n"
    "                             PHI_DEG is taken into (-180, 180]\n"
    "  --orbits-file FILE         one PHI_DEG,PHIDOT a line; '#' starts a comment; at most\n"
    "                             1000000 lines of at most 1000 characters\n"
    "  --points N                 crossings per orbit, the start being the first (default 50)\n"
    "  --window XMIN,XMAX,YMIN,YMAX  part of the map shown, in degrees and 1/s\n"
    "                             (default: the whole allowed region, as the map view)\n"
    "  --boundary                 draw the boundary of the allowed region in the picture\n"
    "  --csv FILE                 one row per crossing: orbit,index,t,phi_deg,phidot,psi_deg,\n"
    "                             psidot,energy\n"
    "  --png FILE                 the map screen as the map view draws it (640 x 350)\n"
    "  --png-style screen|plain   the map screen (default), or the map alone without the\n"
    "                             frame and key legend, at any size\n"
    "  --png-size WxH             size of the plain picture (default 640x350)\n"
    "  --jobs N                   threads to compute on (default: the CPUs it may run on); the\n"
    "                             output does not depend on it\n"
    "  --max-steps-per-crossing K\n"
    "                             give an orbit up after K steps without a crossing\n"
    "                             (default 1000000)\n"
    "  --quiet                    no progress bar\n"
    "  --help                     show this text\n";

// Bounds --points by itself and also orbits times points: 100 orbits of 1000000 points are just
// accepted, 101 are refused.
constexpr long kMaxCrossingsKept = 100'000'000;

// A start as the user gave it, with where it came from for messages.
struct OrbitStart {
    // Already taken through ReduceAngle when stored, so messages and the run record show the
    // reduced angle, not the one typed.
    double phiDeg = 0.0;
    double phiDot = 0.0;
    // Either the path and line, as in "starts.txt:7", or the option as typed, as in "--orbit
    // 30,1". Messages about the start begin with it.
    std::string origin;
};

enum class PngStyle { Screen, Plain };

// An empty optional means the option was not given, which the checks at the end of ReadOptions and
// the later defaults rely on.
struct PoincareOptions {
    ModelOptions model;
    RecordOptions record;
    std::optional<double> energy;
    // Points of --orbit and --orbits-file in the order read. The place in this vector is the
    // orbit's number throughout.
    std::vector<OrbitStart> starts;
    long points = 50;
    // Stays empty for the default window, which can be had only after StartMap has set the energy
    // and the view scales.
    std::optional<poincare::MapWindow> window;
    Boundary boundary = Boundary::Hidden;
    std::string csvPath;
    std::string pngPath;
    PngStyle pngStyle = PngStyle::Screen;
    // Kept empty instead of holding 640x350, so that a size given together with the screen style
    // can be told apart and refused.
    std::optional<std::pair<int, int>> pngSize;
    long jobs = HardwareThreads();
    long maxStepsPerCrossing = 1'000'000;
    bool quiet = false;
};

// Limits of an orbits file, so that an endless or huge file is refused
// while it is read.
constexpr int kMaxOrbitLines = 1'000'000;
// Counts every character before the newline, comment and carriage return included.
constexpr size_t kMaxOrbitLine = 1000;

// Appends to starts, keeping those already there. The first fault ends the reading with the error
// in line, while points read before it stay in starts, so the caller has to look at line and not
// at the vector.
void ReadOrbitsFile(CommandLine& line, const std::string& path, std::vector<OrbitStart>& starts) {
    std::ifstream in(path);
    if (!in) {
        line.Fail("cannot read the orbits file '" + path + "'");
        return;
    }
    std::string text;
    // Peeking first means that a newline at the end of the file does not begin another, empty
    // line. An empty file adds no start and is no error here.
    for (int number = 1; in.peek() != std::ifstream::traits_type::eof(); ++number) {
        const std::string origin = path + ":" + std::to_string(number);
        // Blank and comment lines count too, since the check comes before the line is read.
        if (number > kMaxOrbitLines) {
            line.Fail("the orbits file '" + path + "' has more than " + std::to_string(kMaxOrbitLines) + " lines");
            return;
        }
        text.clear();
        // Read by the character so that an overlong line is refused at its 1001st character,
        // before the rest of it is taken into memory.
        for (int c = in.get(); c != std::ifstream::traits_type::eof() && c != '\n'; c = in.get()) {
            if (text.size() == kMaxOrbitLine) {
                line.Fail(origin + ": the line is longer than " + std::to_string(kMaxOrbitLine) + " characters");
                return;
            }
            text += char(c);
        }
        std::string_view content = text;
        // Without a '#', find gives npos and substr keeps the whole line; "30,1 # fast" is cut to
        // "30,1 ".
        content = content.substr(0, content.find('#'));
        // The carriage return counts as blank, so empty lines of a file with CRLF line ends are
        // skipped as well.
        if (content.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        std::vector<double> point;
        if (!ParseNumbers(content, 2, point)) {
            line.Fail(origin + ": expected PHI_DEG,PHIDOT, not '" + text + "'");
            return;
        }
        starts.push_back({ReduceAngle(point[0]), point[1], origin});
    }
    // peek and get report end of file for a failed read too. Without this check, a file broken off
    // by a read error would pass as a shorter one.
    if (in.bad()) {
        line.Fail("cannot read the orbits file '" + path + "'");
    }
}

// Takes the options one by one, then checks those that depend on each other. It returns nothing:
// the callers ask line whether an error was found.
void ReadOptions(CommandLine& line, PoincareOptions& o, ReadFor purpose) {
    while (line.Next()) {
        const std::string& option = line.Option();
        std::string text;
        std::vector<double> numbers;
        // The shared option groups are asked first; when one of them takes the option, nothing is
        // left to do and the body is empty.
        if (o.model.Read(line) || o.record.Read(line)) {
        } else if (option == "--energy") {
            double energy = 0.0;
            if (line.Number(energy, Range::Positive)) {
                o.energy = energy;
            }
        } else if (option == "--orbit") {
            if (line.Text(text)) {
                if (ParseNumbers(text, 2, numbers)) {
                    o.starts.push_back({ReduceAngle(numbers[0]), numbers[1], "--orbit " + text});
                } else {
                    line.Fail("--orbit needs PHI_DEG,PHIDOT, not '" + text + "'");
                }
            }
        } else if (option == "--orbits-file") {
            if (line.Text(text)) {
                ReadOrbitsFile(line, text, o.starts);
            }
        } else if (option == "--points") {
            line.Count(o.points, 1, kMaxCrossingsKept);
        } else if (option == "--window") {
            if (line.Numbers(numbers, 4)) {
                CheckSpan(line, "--window XMIN,XMAX", numbers[0], numbers[1]);
                CheckSpan(line, "--window YMIN,YMAX", numbers[2], numbers[3]);
                o.window = poincare::MapWindow{numbers[0], numbers[1], numbers[2], numbers[3]};
            }
        } else if (option == "--boundary") {
            o.boundary = Boundary::Drawn;
        } else if (option == "--csv") {
            line.Text(o.csvPath);
        } else if (option == "--png") {
            line.Text(o.pngPath);
        } else if (option == "--png-style") {
            if (const auto choice = line.Choice({"screen", "plain"})) {
                o.pngStyle = *choice == 0 ? PngStyle::Screen : PngStyle::Plain;
            }
        } else if (option == "--png-size") {
            int width = 0;
            int height = 0;
            if (line.Size(width, height, 16384)) {
                o.pngSize = {width, height};
            }
        } else if (option == "--jobs") {
            line.Count(o.jobs, 1, 1024);
        } else if (option == "--max-steps-per-crossing") {
            line.Count(o.maxStepsPerCrossing, 1, StepLimit::kLargest);
        } else if (option == "--quiet" || option == "-q") {
            o.quiet = true;
        } else {
            line.FailUnknown();
        }
    }
    // The checks below are for options read to the end; a line already done skips them.
    if (line.Done()) {
        return;
    }
    if (!o.energy) {
        line.Fail("--energy is required (see pendulum poincare --help)");
    } else if (o.starts.empty()) {
        // Also reached when an orbits file held nothing but blank lines and comments.
        line.Fail("no orbits: give --orbit PHI_DEG,PHIDOT or --orbits-file FILE");
    } else if (purpose == ReadFor::Files && o.csvPath.empty() && o.pngPath.empty()) {
        // Asked only of the file command; an array run returns its crossings and needs no path.
        line.Fail("nothing to write: give --csv FILE, --png FILE or both");
    } else if (o.pngSize && o.pngStyle != PngStyle::Plain) {
        // Also refuses --png-size without any --png-style, as the style is then Screen.
        line.Fail("--png-size needs --png-style plain: the map screen is 640x350");
    } else if (double(o.points) * double(o.starts.size()) > double(kMaxCrossingsKept)) {
        // The product is taken in double, so that it cannot overflow a long before it is compared.
        line.Fail("too many crossings to keep: orbits times --points must not exceed " +
                  std::to_string(kMaxCrossingsKept));
    }
    o.model.Check(line, true);
}

// to_chars without a precision gives the shortest text that reads back as the same double, so the
// recorded starts repeat the run exactly. It writes no terminating zero; the end comes from
// result.ptr.
std::string Exact(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// For messages only: %g keeps six digits, so 123.456789 shows as 123.457. The run record uses
// Exact instead.
std::string PointText(const OrbitStart& start) {
    char text[80];
    std::snprintf(text, sizeof text, "(%g deg, %g 1/s)", start.phiDeg, start.phiDot);
    return text;
}

// The states on the section for the starts, as a point picked on the map
// gives it; a point outside the allowed region is an error.
std::vector<model::PendulumState> SectionStarts(CommandLine& line, const std::vector<OrbitStart>& starts) {
    std::vector<model::PendulumState> states;
    for (const OrbitStart& start : starts) {
        const poincare::EnergyBalance balance = poincare::BalanceAt(start.phiDeg, start.phiDot);
        if (!balance.allowed()) {
            char energy[40];
            std::snprintf(energy, sizeof energy, "%g J", model::poincareSettings.energy);
            line.Fail(start.origin + ": the point " + PointText(start) + " lies outside the region the energy " +
                      energy + " allows");
            // The first point outside ends the work, and the states made so far are dropped.
            // StartMap sees the failure through line, not through the empty vector.
            return {};
        }
        // One state per start in the same order, so that MapWriter can find a start's origin by
        // its orbit number.
        states.push_back(poincare::StateAt(start.phiDeg, start.phiDot, balance));
    }
    return states;
}

// Needs options that passed ReadOptions, as the energy is taken without a test. The window comes
// separately because o.window is empty when the default was used, and the record should hold the
// one in effect.
RunRecord MakeRecord(const std::vector<std::string>& words, const PoincareOptions& o,
                     const poincare::MapWindow& window) {
    RunRecord record("poincare", words);
    record.Add("energy", *o.energy);
    std::string starts;
    for (const OrbitStart& start : o.starts) {
        // Points are separated by a space: starts 0,0 and 30,1 give "0,0 30,1".
        starts += (starts.empty() ? "" : " ") + Exact(start.phiDeg) + "," + Exact(start.phiDot);
    }
    record.Add("orbits", starts);
    record.Add("points", o.points);
    record.Add("window_xmin_deg", window.xMin);
    record.Add("window_xmax_deg", window.xMax);
    record.Add("window_ymin", window.yMin);
    record.Add("window_ymax", window.yMax);
    record.Add("boundary", o.boundary == Boundary::Drawn ? "drawn" : "hidden");
    record.Add("method", "adaptive");
    record.Add("max_steps_per_crossing", o.maxStepsPerCrossing);
    o.model.Record(record);
    record.SetExecution(1, o.jobs, 1);
    return record;
}

// A map: the starts on the section and its window.
struct MapRun {
    std::vector<model::PendulumState> starts;
    poincare::MapWindow window;
};

// The map of the options into the model's records, its starts and window;
// false, with the error in line, when a start lies outside the allowed
// region.
bool StartMap(CommandLine& line, const PoincareOptions& o, MapRun& run) {
    // The order matters: the options and the energy go into the records first, then the motion
    // coefficients are computed, and only then are the starts balanced.
    o.model.Apply();
    model::poincareSettings.energy = *o.energy;
    model::runFlags.view = model::ViewMode::PoincareMap;
    model::ComputeMotionCoefficients();
    run.starts = SectionStarts(line, o.starts);
    if (line.Failed()) {
        return false;
    }
    // The default window of the map view: its scales for the map energy.
    views::ComputeViewScales();
    // DefaultWindow() is evaluated even when a window was given; the given one still wins.
    run.window = o.window.value_or(poincare::DefaultWindow());
    return true;
}

// Where the crossings go as the orbits come in their order: the CSV rows,
// the picture, the columns of an array run, each when there; and what is
// said about the orbits given up.
class MapWriter final : public OrbitOutput {
public:
    // Keeps a reference, so the options must outlive the writer.
    explicit MapWriter(const PoincareOptions& o) : o_(o) {}

    std::optional<platform::CsvFile> csv;
    std::optional<MapPicture> picture;
    // Not owned; points at the caller's result and is null when the crossings go to files.
    ArrayRun* columns = nullptr;
    std::vector<std::string> notices;

    // May be called several times for one orbit. index_ carries on between calls: after a first
    // part of 200 crossings, the next part starts at index 201. It is counted even with no rows to
    // write, since End reports it.
    void Crossings(int orbit, std::span<const model::PendulumState> crossings) override {
        for (const model::PendulumState& crossing : crossings) {
            ++index_;
            const auto numbers = CrossingNumbers(crossing);
            if (csv) {
                csv->Row({long(orbit) + 1, index_}, numbers);
            }
            if (columns != nullptr) {
                columns->AddRow({long(orbit) + 1, index_}, numbers);
            }
        }
        if (picture) {
            picture->Plot(orbit, crossings);
        }
    }

    // An orbit that found 12 crossings of 50 is reported "with 12 of 50 crossings". Resetting
    // index_ has to come after the notice, and it suffices for the next orbit because orbits never
    // interleave.
    void End(int orbit, bool complete) override {
        if (!complete) {
            char text[120];
            std::snprintf(text, sizeof text, ": gave up after %ld steps without a crossing, with %ld of %ld crossings",
                          o_.maxStepsPerCrossing, index_, o_.points);
            notices.push_back(o_.starts[size_t(orbit)].origin + text);
        }
        index_ = 0;
    }

private:
    const PoincareOptions& o_;
    long index_ = 0;  // crossings of the orbit so far
};

// The casts to int lose nothing, as ReadOptions holds the points to 100000000 and the jobs to
// 1024.
void ComputeMapOrbits(const PoincareOptions& o, ProgressBar* progress, const StopFlag* stop, const MapRun& run,
                      MapWriter& writer) {
    StreamOrbits(run.starts, OrbitLimits{int(o.points), o.maxStepsPerCrossing, stop}, int(o.jobs), progress, writer);
}

// Samples of the boundary curve across the window.
constexpr int kBoundarySamples = 1001;

}  // namespace

// Bad options and starts outside the region come back as a refused run carrying the error, before
// any orbit is computed.
ArrayRun ComputePoincare(const std::vector<std::string>& words, const StopFlag& stop) {
    CommandLine line("poincare", words);
    PoincareOptions o;
    ReadOptions(line, o, ReadFor::Arrays);
    if (line.Failed()) {
        return ArrayRun::Refused(line.Error());
    }
    // Held until the return: StartMap changes the shared records, and the orbits and the boundary
    // read them afterwards. Options are read before it, so a refused line does not wait for the
    // lock.
    const auto records = LockModelRecords();
    MapRun run;
    if (!StartMap(line, o, run)) {
        return ArrayRun::Refused(line.Error());
    }
    ArrayRun result;
    result.NameColumns(kCrossingColumns);
    MapWriter writer(o);
    writer.columns = &result;
    ComputeMapOrbits(o, nullptr, &stop, run, writer);
    if (o.boundary == Boundary::Drawn) {
        ArrayColumn phi{"phi_deg", {}};
        ArrayColumn phiDot{"phidot", {}};
        const poincare::MapWindow& w = run.window;
        for (int i = 0; i < kBoundarySamples; ++i) {
            // Dividing by 1000 for 1001 samples puts the first on xMin and the last on xMax: from
            // -180 to 180 the spacing is 0.36 degrees, and sample 500 lies at 0.
            const double phiDeg = w.xMin + (w.xMax - w.xMin) * i / (kBoundarySamples - 1);
            phi.values.push_back(phiDeg);
            phiDot.values.push_back(poincare::BoundaryVelocity(phiDeg * std::numbers::pi / 180.0));
        }
        result.boundary = {std::move(phi), std::move(phiDot)};
    }
    result.End("", stop, MakeRecord(words, o, run.window));
    // Orbits cut short by the stop also end incomplete, and their notices would wrongly say they
    // ran out of steps, so a stopped run leaves them out.
    if (!result.stopped) {
        result.notices = std::move(writer.notices);
    }
    return result;
}

// Errors in the arguments, a start outside the region among them, return 2 before the outputs are
// opened. Later failures give 1 but do not keep the remaining outputs from being tried.
int RunPoincareCommand(const std::vector<std::string>& words) {
    CommandLine line("poincare", words);
    PoincareOptions o;
    ReadOptions(line, o, ReadFor::Files);
    Outputs outputs("poincare");
    platform::SaveFile* csvFile = outputs.Add("--csv", o.csvPath);
    platform::SaveFile* pngFile = outputs.Add("--png", o.pngPath);
    platform::SaveFile* metaFile = outputs.Add("--meta", o.record.metaPath);
    if (!line.Done()) {
        outputs.CheckDistinct(line);
    }
    if (auto exitCode = FinishOptions(line, kHelp)) {
        return *exitCode;
    }

    MapRun run;
    if (!StartMap(line, o, run)) {
        std::fprintf(stderr, "%s\n", line.ErrorLine().c_str());
        return 2;
    }
    if (!outputs.Open()) {
        return 1;
    }
    const RunRecord record = MakeRecord(words, o, run.window);
    // The rows are written and the points drawn as the orbits end; the
    // picture is set up before the orbits start, as it resets the records
    // they read.
    MapWriter writer(o);
    if (csvFile != nullptr) {
        writer.csv.emplace(*csvFile, kCrossingColumns, o.record.Comments(record));
    }
    if (pngFile != nullptr) {
        if (o.pngStyle == PngStyle::Plain) {
            const auto [width, height] = o.pngSize.value_or(std::pair{640, 350});
            writer.picture.emplace(run.window, o.boundary, width, height);
        } else {
            writer.picture.emplace(run.window, o.boundary);
        }
    }
    {
        // The block ends the bar's life before the notices: its destructor joins the drawing
        // thread and ends the line, so they start on a line of their own. The total assumes full
        // orbits, 100 for two orbits of 50 points, so an orbit given up leaves the bar short.
        ProgressBar progress("crossings", o.points * long(run.starts.size()),
                             o.quiet ? ProgressBar::Display::Off : ProgressBar::Display::Auto);
        ComputeMapOrbits(o, &progress, nullptr, run, writer);
    }

    int exitCode = 0;
    // An orbit given up makes the exit code 1, yet the crossings it did find are still written.
    for (const std::string& notice : writer.notices) {
        std::fprintf(stderr, "pendulum poincare: %s\n", notice.c_str());
        exitCode = 1;
    }
    if (!outputs.CommitMeta(metaFile, record)) {
        exitCode = 1;
    }
    if (csvFile != nullptr && !outputs.Commit(csvFile)) {
        exitCode = 1;
    }
    if (pngFile != nullptr) {
        // The picture exists whenever pngFile is set. A failed encoding skips the commit.
        if (!writer.picture->Encode(*pngFile, record.PngTexts())) {
            std::fprintf(stderr, "pendulum poincare: cannot encode the picture '%s'\n", o.pngPath.c_str());
            exitCode = 1;
        } else if (!outputs.Commit(pngFile)) {
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace batch
