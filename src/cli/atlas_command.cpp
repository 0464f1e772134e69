// The atlas subcommand: arguments, the rows on threads and processes, and
// the outputs.
#include "cli/atlas_command.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "atlas/lanes.h"
#include "atlas/picture.h"
#include "cli/cluster.h"
#include "cli/command_line.h"
#include "cli/outputs.h"
#include "cli/progress.h"
#include "cli/run_record.h"
#include "cli/thread_pool.h"
#include "model/equations.h"
#include "model/lyapunov.h"
#include "platform/csv_file.h"
#include "platform/npy_file.h"
#include "platform/video/png_file.h"

namespace cli {
namespace {

using atlas::Measure;

// Computes one value for each cell of a grid of start angles and delivers the grid as files
// (RunAtlasCommand) or as an array in memory (ComputeAtlas). Both read their words with
// ReadOptions, build a CellMeasure and hand a list of rows to ComputeAtlasRows, whose threads draw
// cells from one shared counter. When several processes run the command, each computes the rows it
// owns, and rank 0 gathers them and writes the outputs. The processes decide together whether to
// go on, so they must pass through the cluster calls in the same order.
constexpr const char* kHelp =
    "usage: pendulum atlas [--measure flip|lyapunov] [--size WxH] (--png FILE | --npy FILE |\n"
    "                      --csv FILE ...) [OPTIONS]\n"
    "Measures the motion started from every cell of a grid of angles (phi0, psi0), both\n"
    "velocities zero, with fixed-step Runge-Kutta; under mpirun the processes share the rows.\n"
    "example: pendulum atlas --size 256x256 --duration 50 --png atlas.png --npy atlas.npy\n"
    "  --measure flip             the time until either rod first passes its upright position\n"
    "                             (inf: not within the duration, nan: its energy cannot)\n"
    "  --measure lyapunov         the largest Lyapunov exponent in 1/s, from the growth of a\n"
    "                             tangent vector renormalised every 0.5 s: the benettin value\n"
    "                             of pendulum lyapunov for the cell's start\n"
    "  --size WxH                 cells of the grid (default 512x512)\n"
    "  --phi0-range MIN,MAX       start angles of the inner rod in degrees (default -180,180)\n"
    "  --psi0-range MIN,MAX       start angles of the outer rod in degrees (default -180,180);\n"
    "                             each cell starts at its centre\n"
    "  --duration S               time to follow each cell, greater than 0 (default 100)\n"
    "  --png FILE                 the grid as a picture, with axes and a colour bar\n"
    "  --png-size WxH             size of the picture (default: the grid, at least 384 pixels\n"
    "                             on its longer side, with the margins)\n"
    "  --npy FILE                 the values as a float64 array of HEIGHT rows (psi0) and\n"
    "                             WIDTH columns (phi0), for numpy.load\n"
    "  --csv FILE                 one row per cell: phi0_deg,psi0_deg,value\n"
    "  --lanes 1|2|4|8            cells computed at once in one thread (default: 8 with\n"
    "                             AVX-512F, 4 with AVX2, else 2); the values do not depend on it\n"
    "  --jobs N                   threads to compute on (default: the CPUs it may run on,\n"
    "                             shared among the processes of one machine); the values do\n"
    "                             not depend on it\n"
    "  --max-steps K              steps a cell may take (default 100000000); a longer\n"
    "                             --duration / --step is refused\n"
    "  --quiet                    no progress bar\n"
    "  --help                     show this text\n";

constexpr int kMaxSide = 65536;
// A bound of its own, because two sides within kMaxSide can still multiply to 65536 x 65536 =
// 4294967296 cells. At this limit the values alone take 800 MB as doubles. ReadOptions holds the
// pixels of --png-size to the same number.
constexpr long kMaxCells = 100'000'000;

struct AtlasOptions {
    ModelOptions model;
    RecordOptions record;
    StepLimit limit;
    Measure measure = Measure::Flip;
    atlas::Grid grid;
    double duration = 100.0;
    std::string pngPath;
    std::optional<atlas::PictureSize> pngSize;
    std::string npyPath;
    std::string csvPath;
    // The default comes from the processor at run time, so it passes the check against WidestLanes
    // in ReadOptions on whatever machine this is.
    long lanes = atlas::WidestLanes();
    std::optional<long> jobs;
    bool quiet = false;
};

// Writes min and max together and only once both numbers have been read and their span accepted,
// so a refused range leaves the grid as it was. Callers may ignore the result, because the refusal
// also stands in the line.
bool ReadRange(CommandLine& line, double& min, double& max) {
    std::vector<double> numbers;
    if (!line.Numbers(numbers, 2)) {
        return false;
    }
    CheckSpan(line, line.Option(), numbers[0], numbers[1]);
    if (line.Failed()) {
        return false;
    }
    min = numbers[0];
    max = numbers[1];
    return true;
}

// The purpose changes a single check: a run for files needs at least one of the three grid
// outputs, while a caller that takes arrays needs none. A --meta file alone does not count as an
// output.
void ReadOptions(CommandLine& line, AtlasOptions& o, ReadFor purpose) {
    while (line.Next()) {
        const std::string& option = line.Option();
        if (o.model.Read(line) || o.record.Read(line) || o.limit.Read(line)) {
        } else if (option == "--measure") {
            if (const auto choice = line.Choice({"flip", "lyapunov"})) {
                o.measure = *choice == 0 ? Measure::Flip : Measure::Lyapunov;
            }
        } else if (option == "--size") {
            line.Size(o.grid.width, o.grid.height, kMaxSide);
        } else if (option == "--phi0-range") {
            ReadRange(line, o.grid.phiMin, o.grid.phiMax);
        } else if (option == "--psi0-range") {
            ReadRange(line, o.grid.psiMin, o.grid.psiMax);
        } else if (option == "--duration") {
            line.Number(o.duration, Range::Positive);
        } else if (option == "--png") {
            line.Text(o.pngPath);
        } else if (option == "--png-size") {
            atlas::PictureSize size;
            if (line.Size(size.width, size.height, kMaxSide)) {
                o.pngSize = size;
            }
        } else if (option == "--npy") {
            line.Text(o.npyPath);
        } else if (option == "--csv") {
            line.Text(o.csvPath);
        } else if (option == "--lanes") {
            // A power of two shares no bit with the number below it: 4 & 3 is 0 and passes, 6 & 5
            // is 4 and is refused. Count has already limited the value to 1 to 8, which leaves 1,
            // 2, 4 and 8.
            if (line.Count(o.lanes, 1, 8) && (o.lanes & (o.lanes - 1)) != 0) {
                line.Fail("--lanes needs 1, 2, 4 or 8, not " + std::to_string(o.lanes));
            }
        } else if (option == "--jobs") {
            long jobs = 0;
            if (line.Count(jobs, 1, 1024)) {
                o.jobs = jobs;
            }
        } else if (option == "--quiet" || option == "-q") {
            o.quiet = true;
        } else {
            line.FailUnknown();
        }
    }
    if (line.Done()) {
        return;
    }
    // The chain reports the first problem it meets, so its order decides which message the user
    // sees.
    if (purpose == ReadFor::Files && o.pngPath.empty() && o.npyPath.empty() && o.csvPath.empty()) {
        line.Fail("nothing to write: give --png FILE, --npy FILE or --csv FILE");
    } else if (o.grid.Cells() > kMaxCells) {
        line.Fail("--size gives more than " + std::to_string(kMaxCells) + " cells");
    } else if (o.lanes > atlas::WidestLanes()) {
        line.Fail(o.lanes == 8 ? "--lanes 8 needs a processor with AVX-512F" : "--lanes 4 needs a processor with AVX2");
    } else if (o.pngSize && (o.pngSize->width < atlas::kSmallestPicture.width ||
                             o.pngSize->height < atlas::kSmallestPicture.height)) {
        line.Fail("--png-size must be at least " + std::to_string(atlas::kSmallestPicture.width) + "x" +
                  std::to_string(atlas::kSmallestPicture.height));
    } else if (o.pngSize && long(o.pngSize->width) * long(o.pngSize->height) > kMaxCells) {
        line.Fail("--png-size gives more than " + std::to_string(kMaxCells) + " pixels");
    }
    // Outside the chain above, so the step is compared with the duration whether or not something
    // was reported there.
    if (o.model.stepSize > o.duration) {
        line.Fail("--step must not be greater than --duration");
    }
    o.limit.CheckFixedSteps(line, o.duration, o.model.stepSize);
    o.model.Check(line, false);
}

// Serves two purposes: the record of the run and, with no words, the text by which RunAtlasCommand
// compares the processes. What is added here must therefore agree on all of them. Lanes and
// threads may differ from machine to machine, so they are left out and come in later through
// SetExecution.
RunRecord MakeRecord(const std::vector<std::string>& words, const AtlasOptions& o) {
    RunRecord record("atlas", words);
    record.Add("measure", o.measure == Measure::Flip ? "flip" : "lyapunov");
    record.Add("width", long(o.grid.width));
    record.Add("height", long(o.grid.height));
    record.Add("phi0_min_deg", o.grid.phiMin);
    record.Add("phi0_max_deg", o.grid.phiMax);
    record.Add("psi0_min_deg", o.grid.psiMin);
    record.Add("psi0_max_deg", o.grid.psiMax);
    record.Add("phidot0", 0.0);
    record.Add("psidot0", 0.0);
    record.Add("duration", o.duration);
    record.Add("method", "rk4");
    record.Add("steps", FixedStepCount(o.duration, o.model.stepSize));
    record.Add("max_steps", o.limit.maxSteps);
    // Recorded for the one measure that uses it, so a flip record does not list a setting without
    // effect.
    if (o.measure == Measure::Lyapunov) {
        record.Add("renormalisation_interval", model::kRenormalisationInterval);
    }
    o.model.Record(record);
    return record;
}

// The cells of a stream, counted as they are taken (progress may be null),
// and none after a stop is asked for (stop may be null).
class WatchedCells final : public atlas::CellStream {
public:
    WatchedCells(atlas::CellStream& cells, ProgressBar* progress, const StopFlag* stop)
        : cells_(cells), progress_(progress), stop_(stop) {}

    // The stop flag is looked at first, so no cell is drawn from the stream and then dropped. A
    // cell is counted when it is handed out, not when it is finished, so the bar can run slightly
    // ahead of the work. Relaxed order is enough, because the flag guards no other data.
    bool Next(model::PendulumState& start, double*& value) override {
        if ((stop_ != nullptr && stop_->load(std::memory_order_relaxed)) || !cells_.Next(start, value)) {
            return false;
        }
        if (progress_ != nullptr) {
            progress_->Advance(1);
        }
        return true;
    }

private:
    atlas::CellStream& cells_;
    ProgressBar* progress_;
    const StopFlag* stop_;
};

// The threads of this process: --jobs, or the CPUs it may run on shared
// among the processes on its machine.
int JobsHere(const AtlasOptions& o, int processesHere) {
    // With 16 CPUs and 3 processes each gets 5 threads; with 4 CPUs and 8 processes the division
    // gives 0 and max raises it to 1. A given --jobs is taken as it is, for each process, and is
    // not divided. processesHere must be at least 1.
    return int(o.jobs.value_or(std::max(1, HardwareThreads() / processesHere)));
}

// Needs the complete grid in row order, so on a cluster it can run only after Gather. phi0 changes
// fastest from line to line.
void WriteCsv(platform::SaveFile& file, const atlas::Grid& grid, std::span<const double> values,
              std::span<const std::string> comments) {
    platform::CsvFile csv(file, {"phi0_deg", "psi0_deg", "value"}, comments);
    for (int row = 0; row < grid.height; ++row) {
        const double psi = grid.PsiDeg(row);
        for (int column = 0; column < grid.width; ++column) {
            csv.Number(grid.PhiDeg(column));
            csv.Number(psi);
            // Row after row: with a width of 512, row 2 and column 3 are at 2 * 512 + 3 = 1027.
            // The factors are widened to size_t before the product.
            csv.Number(values[size_t(row) * size_t(grid.width) + size_t(column)]);
            csv.EndRow();
        }
    }
}

// Rows of the picture drawn at a time when it is written.
constexpr int kBandRows = 16;

}  // namespace

// Draws the picture in bands as the encoder asks for its rows, so that one band of pixels is held
// at a time instead of the whole image.
bool EncodeAtlasPicture(platform::SaveFile& file, const atlas::AtlasPicture& picture,
                        std::span<const platform::video::PngText> texts) {
    const atlas::PictureSize size = picture.Size();
    // Starts with no rows, so the request for row 0 already lies past its end and draws the first
    // band.
    draw::Canvas band(0, 0, draw::Rgb{});
    return platform::video::EncodePng(
        file, size.width, size.height,
        [&](int y) {
            // Tests the lower edge alone, which relies on rows being asked for from top to bottom.
            // A picture 40 rows high is drawn in bands of 16, 16 and 8 rows, starting at 0, 16 and
            // 32.
            if (y >= band.Top() + band.Picture().height) {
                band = picture.Band(y, std::min(kBandRows, size.height - y));
            }
            // Three bytes a pixel, counted from the top of the band: row 18 in the band from 16 is
            // two rows in. The pointer holds until the next band replaces this one.
            return band.Picture().rgb.data() + size_t(y - band.Top()) * size_t(size.width) * 3;
        },
        texts);
}

// Values takes the listed rows packed one after another in the order of the list, not at their
// places in the grid, so it needs rows.size() times the width in numbers. Both progress and stop
// may be null.
void ComputeAtlasRows(const atlas::CellMeasure& measure, const atlas::Grid& grid, std::span<const int> rows, int lanes,
                      int jobs, ProgressBar* progress, const StopFlag* stop, std::span<double> values) {
    std::atomic<size_t> next{0};
    // One task a thread, each with its own RowCells over the same counter. A thread that meets
    // quick cells simply draws more of them, so no split has to be planned ahead.
    RunTasks(std::max(jobs, 1), jobs, [&](int) {
        atlas::RowCells cells(grid, rows, values, next);
        // With nothing to watch, the cells go straight to the kernel without the wrapper's call
        // for each one.
        if (progress == nullptr && stop == nullptr) {
            atlas::ComputeCells(measure, cells, lanes);
        } else {
            WatchedCells watched(cells, progress, stop);
            atlas::ComputeCells(measure, watched, lanes);
        }
    });
}

// Works in this process alone and computes all the rows. Refused words give a result that holds
// just the message; a stopped run still returns its array, marked as stopped by End.
ArrayRun ComputeAtlas(const std::vector<std::string>& words, const StopFlag& stop) {
    CommandLine line("atlas", words);
    AtlasOptions o;
    ReadOptions(line, o, ReadFor::Arrays);
    if (line.Failed()) {
        return ArrayRun::Refused(line.Error());
    }
    // The kernel reads none of the model's records.
    const atlas::CellMeasure measure = atlas::CellMeasure::For(o.measure, o.model.params, o.duration, o.model.stepSize);
    std::vector<int> rows(size_t(o.grid.height));
    for (int row = 0; row < o.grid.height; ++row) {
        rows[size_t(row)] = row;
    }
    std::vector<double> values(size_t(o.grid.Cells()));
    // Settled once, so that the record names the thread count the computation was really given.
    const int jobs = JobsHere(o, 1);
    ComputeAtlasRows(measure, o.grid, rows, int(o.lanes), jobs, nullptr, &stop, values);
    ArrayRun result;
    // Moved rather than copied, since the array can reach 800 MB.
    result.columns.push_back({"value", std::move(values)});
    result.height = o.grid.height;
    result.width = o.grid.width;
    RunRecord record = MakeRecord(words, o);
    record.SetExecution(o.lanes, jobs, 1);
    result.End("", stop, record);
    return result;
}

// Returns 2 for refused options or processes that disagree, 1 when an output cannot be opened,
// encoded or committed, and 0 otherwise. A failed write shows in the exit code of rank 0 alone, as
// the others have returned after the gather.
int RunAtlasCommand(const std::vector<std::string>& words) {
    const Cluster cluster;
    CommandLine line("atlas", words);
    AtlasOptions o;
    ReadOptions(line, o, ReadFor::Files);
    Outputs outputs("atlas");
    platform::SaveFile* csvFile = outputs.Add("--csv", o.csvPath);
    platform::SaveFile* npyFile = outputs.Add("--npy", o.npyPath);
    platform::SaveFile* pngFile = outputs.Add("--png", o.pngPath);
    platform::SaveFile* metaFile = outputs.Add("--meta", o.record.metaPath);
    // Must come before the processes compare notes, because a clash between output paths is one
    // more refusal they have to learn of.
    if (!line.Done()) {
        outputs.CheckDistinct(line);
    }
    // Every process checks its own arguments (--lanes 4 needs AVX2 on its
    // own machine) and all decide together: a refusal anywhere ends them
    // all, told once, as does a help or version asked anywhere; processes
    // given different grids or parameters would gather rows of different
    // atlases, and are refused too.
    const int refusing = cluster.FirstRankWith(line.Failed());
    const int finishing = cluster.FirstRankWith(line.Done());
    // FirstRankWith gives Size() when no rank qualifies. If rank 0 of 4 asks for help and rank 2
    // refuses its arguments, refusing is 2 and finishing is 0: rank 2 speaks, and all four return
    // 2.
    if (finishing < cluster.Size()) {
        const bool tells = cluster.Rank() == (refusing < cluster.Size() ? refusing : finishing);
        const int exitCode = refusing < cluster.Size() ? 2 : 0;
        if (tells) {
            (void)FinishOptions(line, kHelp);
        }
        return exitCode;
    }
    // Built without the words, which may rightly differ, for instance in --jobs. The texts are
    // compared through their hashes, so one number per process is enough.
    const std::string parameters = MakeRecord({}, o).Json();
    if (!cluster.AllEqual(std::hash<std::string>{}(parameters))) {
        if (cluster.Rank() == 0) {
            std::fprintf(stderr,
                         "pendulum atlas: the processes were given different grids, ranges, durations or "
                         "parameters; give every process the same\n");
        }
        return 2;
    }
    // Rank 0 writes the files; none computes when it cannot.
    const bool opened = cluster.Rank() != 0 || outputs.Open();
    // Ranks other than 0 report success, so this carries the verdict of rank 0 to the rest.
    // Without it they would compute and then wait in Gather for a process that had left.
    if (cluster.FirstRankWith(!opened) < cluster.Size()) {
        return 1;
    }

    const atlas::CellMeasure measure = atlas::CellMeasure::For(o.measure, o.model.params, o.duration, o.model.stepSize);
    const atlas::Grid& grid = o.grid;

    std::vector<int> rows;
    for (int row = 0; row < grid.height; ++row) {
        if (cluster.Owns(row)) {
            rows.push_back(row);
        }
    }
    // The one array of the grid: this process's rows first, which rank 0
    // then spreads to their places as it gathers the others' into theirs.
    const size_t mine = rows.size() * size_t(grid.width);
    // A process with 128 rows of 512 cells has mine = 65536 and allocates that much; rank 0
    // allocates the whole grid, 262144 numbers at 512x512.
    std::vector<double> values(cluster.Rank() == 0 ? size_t(grid.Cells()) : mine);
    const int jobs = JobsHere(o, cluster.LocalSize());
    {
        const bool shown = cluster.Rank() == 0 && !o.quiet;
        // The total is this process's own cells, so the bar can be full while other processes
        // still compute. The enclosing block ends it before Gather, and its line is finished
        // before any later message is printed.
        ProgressBar progress("cells", long(mine), shown ? ProgressBar::Display::Auto : ProgressBar::Display::Off);
        // Cuts the full array of rank 0 down to the packed part at its front; elsewhere the span
        // is the whole array.
        ComputeAtlasRows(measure, grid, rows, int(o.lanes), jobs, &progress, nullptr, std::span(values).first(mine));
    }
    cluster.Gather(values, grid.width, grid.height);
    if (cluster.Rank() != 0) {
        return 0;
    }

    // Made anew with the words this time, as the outputs show the command as it was given. The
    // thread count in it is that of rank 0.
    RunRecord record = MakeRecord(words, o);
    record.SetExecution(o.lanes, jobs, cluster.Size());
    int exitCode = 0;
    // A failure is remembered and the remaining outputs are still written, so one bad file does
    // not cost the results of a long run.
    auto commit = [&](platform::SaveFile* file) {
        if (file != nullptr && !outputs.Commit(file)) {
            exitCode = 1;
        }
    };
    if (!outputs.CommitMeta(metaFile, record)) {
        exitCode = 1;
    }
    if (csvFile != nullptr) {
        WriteCsv(*csvFile, grid, values, o.record.Comments(record));
        commit(csvFile);
    }
    if (npyFile != nullptr) {
        // Height goes before width, the order of a numpy shape.
        platform::WriteNpy(*npyFile, values, grid.height, grid.width);
        commit(npyFile);
    }
    if (pngFile != nullptr) {
        const atlas::PictureSize size = o.pngSize.value_or(atlas::DefaultPictureSize(grid));
        const atlas::AtlasPicture picture(grid, o.measure, o.duration, values, size);
        // The file is committed only after the encoder has succeeded; otherwise the message names
        // it and the exit code becomes 1.
        if (EncodeAtlasPicture(*pngFile, picture, record.PngTexts())) {
            commit(pngFile);
        } else {
            std::fprintf(stderr, "pendulum atlas: cannot encode the picture '%s'\n", o.pngPath.c_str());
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace cli
