// The lyapunov subcommand: rows every K steps up to the duration for the
// fixed and the adapted steps, the estimates of the last row on standard
// output, and bad arguments ended with one line and exit code 2.
#include "batch/lyapunov_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "batch/command_fixture.h"

namespace {

using batch_test::ReadCsv;

class LyapunovCommandTest : public batch_test::CommandTest {
protected:
    static batch_test::CommandResult Lyapunov(const std::vector<std::string>& words) {
        return Run(batch::RunLyapunovCommand, words);
    }
};

TEST_F(LyapunovCommandTest, RowsEveryKStepsAndTheLastEstimatesOnStandardOutput) {
    const std::string csv = Path("fixed.csv");
    testing::internal::CaptureStdout();
    auto result = Lyapunov({"--duration", "3", "--every", "250", "--csv", csv});
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const batch_test::Csv table = ReadCsv(csv);
    EXPECT_EQ(table.header, "step,t,separation,slope,benettin");
    ASSERT_EQ(table.rows.size(), 5u);            // steps 0, 250, ..., 1000
    EXPECT_NEAR(table.rows[0][2], 1e-6, 1e-15);  // the spread: the first and the last pendulum
    EXPECT_TRUE(std::isnan(table.rows[0][4]));   // no time has passed
    EXPECT_NEAR(table.rows.back()[1], 3.0, 1e-9);
    char expected[200];
    std::snprintf(expected, sizeof expected, "slope %.6g 1/s, Benettin %.6g 1/s", table.rows.back()[3],
                  table.rows.back()[4]);
    EXPECT_NE(out.find(expected), std::string::npos) << out;

    // The adapted steps go on until the duration is reached.
    testing::internal::CaptureStdout();
    result = Lyapunov({"--method", "adaptive", "--duration", "2", "--count", "10", "--csv", Path("adaptive.csv")});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const batch_test::Csv adaptive = ReadCsv(Path("adaptive.csv"));
    ASSERT_GE(adaptive.rows.size(), 3u);
    EXPECT_GE(adaptive.rows.back()[1], 2.0);
    EXPECT_LT(adaptive.rows[adaptive.rows.size() - 2][1], 2.0);
}

TEST_F(LyapunovCommandTest, BadArgumentsEndWithOneLine) {
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    const Case cases[] = {
        {{"--csv", "x.csv"}, "--duration is required"},
        {{"--duration", "1"}, "--csv FILE is required"},
        {{"--duration", "1", "--csv", "x.csv", "--count", "11"}, "--count"},
        {{"--duration", "1", "--csv", "x.csv", "--count", "1"}, "--count"},
        {{"--duration", "1", "--csv", "x.csv", "--spread", "0"}, "--spread"},
        {{"--duration", "1", "--csv", "x.csv", "--spread", "2"},
         "--spread needs a number greater than 0 and at most 1"},
        {{"--duration", "1", "--csv", "x.csv", "--method", "adaptive", "--g", "0"}, "--method adaptive needs"},
        {{"--duration", "1", "--csv", "x.csv", "--method", "verlet"}, "--method needs euler"},
    };
    for (const Case& c : cases) {
        const auto result = Lyapunov(c.words);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.errors.find(std::string("pendulum lyapunov: ") + c.message), std::string::npos)
            << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("x.csv")));
}

}  // namespace
