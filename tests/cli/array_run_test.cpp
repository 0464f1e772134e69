// The subcommands' computations for callers without files: the CSV's
// numbers in columns, the command's refusals, and the stop flag.
#include "cli/array_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cli/atlas_command.h"
#include "cli/command_fixture.h"
#include "cli/lyapunov_command.h"
#include "cli/poincare_command.h"
#include "cli/trajectory_command.h"

namespace {

using cli_test::CommandTest;

class ArrayRunTest : public CommandTest {};

// Stricter than == for numbers, since 0.0 and -0.0 differ here, but looser for NaN: the text nan
// in a CSV keeps neither sign nor payload, so two NaNs count as equal whatever their bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

TEST_F(ArrayRunTest, ColumnsHoldTheCsvRows) {
    // A command and the computation that must give the same numbers for the same words.
    struct Case {
        int (*command)(const std::vector<std::string>&);
        cli::ArrayRun (*compute)(const std::vector<std::string>&, const cli::StopFlag&);
        std::vector<std::string> words;
    };
    // Starting at 170 degrees with --unwrap lets an angle run on past 180. The Poincare case uses
    // two jobs, and as rows are compared by index, their order must not depend on the threads.
    const Case cases[] = {
        {cli::RunTrajectoryCommand,
         cli::ComputeTrajectory,
         {"--method", "adaptive", "--duration", "2", "--every", "3", "--unwrap", "--phi0", "170"}},
        {cli::RunLyapunovCommand, cli::ComputeLyapunov, {"--method", "euler", "--duration", "1", "--count", "3"}},
        {cli::RunPoincareCommand,
         cli::ComputePoincare,
         {"--energy", "12", "--orbit", "0,0", "--orbit", "20,1", "--points", "6", "--jobs", "2"}},
    };
    for (const Case& c : cases) {
        const cli::StopFlag stop{false};
        const cli::ArrayRun run = c.compute(c.words, stop);
        ASSERT_EQ(run.refusal, "") << c.words[0];
        // The computation ran without an output file; the command needs one, so --csv is added to
        // a copy of the words.
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"--csv", Path("out.csv")});
        ASSERT_EQ(Run(c.command, words).exitCode, 0);
        const cli_test::Csv csv = cli_test::ReadCsv(Path("out.csv"));
        // An empty CSV makes at(0) throw, which fails the test instead of letting it pass with
        // nothing compared.
        ASSERT_EQ(run.columns.size(), csv.rows.at(0).size());
        for (size_t column = 0; column < run.columns.size(); ++column) {
            // The run is stored by column and the CSV by row, so this length check must come
            // before the swapped indices below.
            ASSERT_EQ(run.columns[column].values.size(), csv.rows.size());
            for (size_t row = 0; row < csv.rows.size(); ++row) {
                EXPECT_TRUE(SameBits(run.columns[column].values[row], csv.rows[row][column]))
                    << run.columns[column].name << " row " << row;
            }
        }
        EXPECT_FALSE(run.stopped);
        EXPECT_NE(run.recordJson.find("\"parameters\""), std::string::npos);
    }
}

// The texts are compared whole: a refusal carries the message alone, without the "pendulum atlas:
// " prefix and the line end that the command writes to standard error.
TEST_F(ArrayRunTest, RefusalsAreTheCommandsMessagesWithoutAnOutput) {
    const cli::StopFlag stop{false};
    EXPECT_EQ(cli::ComputeAtlas({"--lanes", "3"}, stop).refusal, "--lanes needs 1, 2, 4 or 8, not 3");
    EXPECT_EQ(cli::ComputeTrajectory({"--duration", "1"}, stop).refusal,
              "--method is required (see pendulum trajectory --help)");
    EXPECT_EQ(cli::ComputeLyapunov({"--duration", "0"}, stop).refusal, "--duration must be greater than 0, not 0");
    EXPECT_EQ(cli::ComputePoincare({"--energy", "10", "--orbit", "0,100"}, stop).refusal,
              "--orbit 0,100: the point (0 deg, 100 1/s) lies outside the region the energy 10 J allows");
    // No output is needed, and none is taken for granted.
    EXPECT_EQ(cli::ComputeAtlas({"--size", "2x2", "--duration", "1"}, stop).refusal, "");
}

TEST_F(ArrayRunTest, AStopEndsEveryComputationAtOnce) {
    // Raised before the work begins, so each computation has to notice it by itself; the sizes
    // below are large enough that ignoring it would show as a very long test.
    const cli::StopFlag stop{true};
    const cli::ArrayRun atlas = cli::ComputeAtlas({"--size", "4096x4096", "--jobs", "2"}, stop);
    EXPECT_TRUE(atlas.stopped);
    // A stopped atlas still has its full array of 16777216 values, whereas the stopped trajectory
    // below holds no more than two rows.
    EXPECT_EQ(atlas.columns.at(0).values.size(), size_t(4096 * 4096));
    const cli::ArrayRun motion = cli::ComputeTrajectory({"--method", "rk4", "--duration", "1e5"}, stop);
    EXPECT_TRUE(motion.stopped);
    // A run that was stopped reports this through its flag alone and adds no notice about the
    // missing part.
    EXPECT_TRUE(motion.notices.empty());
    EXPECT_LE(motion.columns.at(0).values.size(), 2u);
    const cli::ArrayRun map = cli::ComputePoincare({"--energy", "10", "--orbit", "0,0", "--points", "100000"}, stop);
    EXPECT_TRUE(map.stopped);
    EXPECT_TRUE(map.notices.empty());
}

}  // namespace
