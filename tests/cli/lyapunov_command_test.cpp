// The lyapunov subcommand: rows every K steps up to the duration for the
// fixed and the adapted steps, the estimates of the last row on standard
// output, and bad arguments ended with one line and exit code 2.
#include "cli/lyapunov_command.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#include "atlas/cells.h"
#include "atlas/lanes.h"
#include "cli/command_fixture.h"
#include "model/lyapunov.h"

namespace {

using cli_test::ReadCsv;

class LyapunovCommandTest : public cli_test::CommandTest {
protected:
    static cli_test::CommandResult Lyapunov(const std::vector<std::string>& words) {
        return Run(cli::RunLyapunovCommand, words);
    }
};

TEST_F(LyapunovCommandTest, RowsEveryKStepsAndTheLastEstimatesOnStandardOutput) {
    const std::string csv = Path("fixed.csv");
    testing::internal::CaptureStdout();
    auto result = Lyapunov({"--duration", "3", "--every", "250", "--csv", csv});
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const cli_test::Csv table = ReadCsv(csv);
    EXPECT_EQ(table.header, "step,t,separation,slope,benettin,uncertainty");
    ASSERT_EQ(table.rows.size(), 5u);            // steps 0, 250, ..., 1000
    EXPECT_NEAR(table.rows[0][2], 1e-6, 1e-15);  // the spread: the first and the last pendulum
    EXPECT_TRUE(std::isnan(table.rows[0][4]));   // no time has passed
    EXPECT_NEAR(table.rows.back()[1], 3.0, 1e-9);
    // The last estimates with the decimals their uncertainty gives.
    const auto& last = table.rows.back();
    const int decimals = model::EstimateDecimals(last[5]);
    char expected[200];
    std::snprintf(expected, sizeof expected, "slope %.*f 1/s, Benettin %.*f \u00b1 %.*f 1/s", decimals, last[3],
                  decimals, last[4], decimals, last[5]);
    EXPECT_NE(out.find(expected), std::string::npos) << out;

    // The adapted steps go on until the duration is reached.
    testing::internal::CaptureStdout();
    result = Lyapunov({"--method", "adaptive", "--duration", "2", "--count", "10", "--csv", Path("adaptive.csv")});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const cli_test::Csv adaptive = ReadCsv(Path("adaptive.csv"));
    ASSERT_GE(adaptive.rows.size(), 3u);
    EXPECT_GE(adaptive.rows.back()[1], 2.0);
    EXPECT_LT(adaptive.rows[adaptive.rows.size() - 2][1], 2.0);
}

// --spectrum adds the four exponents, the first being the Benettin
// estimate, and their pairs' sums on standard output; the symplectic
// method runs too.
TEST_F(LyapunovCommandTest, SpectrumAddsFourColumns) {
    const std::string csv = Path("spectrum.csv");
    testing::internal::CaptureStdout();
    const auto result =
        Lyapunov({"--duration", "20", "--every", "1000", "--spectrum", "--method", "gauss", "--csv", csv});
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const cli_test::Csv table = ReadCsv(csv);
    EXPECT_EQ(table.header, "step,t,separation,slope,benettin,uncertainty,lambda1,lambda2,lambda3,lambda4");
    const auto& last = table.rows.back();
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last[6], last[4]);
    EXPECT_GT(last[6], last[7]);
    EXPECT_GT(last[7], last[8]);
    EXPECT_GT(last[8], last[9]);
    EXPECT_NE(out.find("pair sums"), std::string::npos) << out;
}

// The cells of the given starts, one after the other.
class StartCells final : public atlas::CellStream {
public:
    StartCells(std::span<const model::PendulumState> starts, std::span<double> values)
        : starts_(starts), values_(values) {}
    bool Next(model::PendulumState& start, double*& value) override {
        if (next_ == starts_.size()) {
            return false;
        }
        start = starts_[next_];
        value = &values_[next_++];
        return true;
    }

private:
    std::span<const model::PendulumState> starts_;
    std::span<double> values_;
    size_t next_ = 0;
};

// The atlas's Lyapunov cell is the subcommand's Benettin estimate for the
// same pendulum, start, step and duration, to the last bit, on every lane
// width: one estimator for both. The cells take the pendulum they are given,
// whatever the program-wide records hold (the subcommand sets them to its
// own): each pendulum is computed with the records set to the other one.
TEST_F(LyapunovCommandTest, AtlasCellIsTheBenettinEstimateOfItsStart) {
    model::PendulumParams other;
    other.m1 = 2.5;
    other.l2 = 0.6;
    other.g = 4.0;
    struct Pendulum {
        std::vector<std::string> options;
        model::PendulumParams params;
        model::PendulumParams records;
    };
    const Pendulum pendulums[] = {
        {{}, model::PendulumParams{}, other},
        {{"--m1", "2.5", "--l2", "0.6", "--g", "4"}, other, model::PendulumParams{}},
    };
    const std::pair<double, double> angles[] = {{120.0, -30.0}, {45.0, 0.0}, {-170.5, 179.5}};
    std::vector<double> firstValues;
    for (const Pendulum& pendulum : pendulums) {
        std::vector<model::PendulumState> starts;
        std::vector<double> benettin;
        for (const auto& [phi, psi] : angles) {
            const std::string csv = Path("cell.csv");
            std::vector<std::string> words = {"--phi0",     std::to_string(phi),
                                              "--psi0",     std::to_string(psi),
                                              "--duration", "7",
                                              "--every",    "100000",
                                              "--csv",      csv};
            words.insert(words.end(), pendulum.options.begin(), pendulum.options.end());
            testing::internal::CaptureStdout();
            const auto result = Lyapunov(words);
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(result.exitCode, 0) << result.errors;
            benettin.push_back(ReadCsv(csv).rows.back()[4]);
            starts.push_back(atlas::CellStart(phi, psi));
        }
        model::pendulumParams = pendulum.records;
        const auto measure = atlas::CellMeasure::For(atlas::Measure::Lyapunov, pendulum.params, 7.0, 0.003);
        for (const int lanes : {1, 2, 4, 8}) {
            if (lanes > atlas::WidestLanes()) {
                continue;
            }
            std::vector<double> values(starts.size());
            StartCells cells(starts, values);
            atlas::ComputeCells(measure, cells, lanes);
            for (size_t i = 0; i < starts.size(); ++i) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(values[i]), std::bit_cast<std::uint64_t>(benettin[i]))
                    << lanes << " lanes, start " << i << ": " << values[i] << " against " << benettin[i];
            }
        }
        if (firstValues.empty()) {
            firstValues = benettin;
        } else {
            EXPECT_NE(benettin, firstValues) << "the other pendulum gives other exponents";
        }
    }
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
