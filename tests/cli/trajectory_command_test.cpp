// The trajectory subcommand: each method steps as the simulation views do,
// the rows come every K steps up to the duration, and bad arguments end it
// with one line and exit code 2.
#include "cli/trajectory_command.h"

#include <cmath>
#include <numbers>
#include <tuple>

#include "cli/command_fixture.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "platform/host/file_io.h"

namespace {

using cli_test::ReadCsv;

class TrajectoryCommandTest : public cli_test::CommandTest {
protected:
    static cli_test::CommandResult Trajectory(const std::vector<std::string>& words) {
        return Run(cli::RunTrajectoryCommand, words);
    }
};

// The rows for each method: the start as step 0, then every K-th step and
// the final one; the fixed-step methods make duration / step steps, the
// adaptive one steps until the duration is reached. The last row is the state the views'
// stepping reaches after as many steps, in degrees.
TEST_F(TrajectoryCommandTest, EachMethodStepsAsTheViewsDo) {
    struct Case {
        const char* method;
        model::IntegrationMethod integrator;
        const char* duration;
        const char* every;
        size_t rows;
        long lastStep;
    };
    const Case cases[] = {
        {"euler", model::IntegrationMethod::Euler, "0.3", "1", 101, 100},  // 0.3 / 0.003 is a hair under 100
        {"leapfrog", model::IntegrationMethod::Leapfrog, "3", "100", 11, 1000},
        // The final state is the last row, whatever K is.
        {"rk4", model::IntegrationMethod::RungeKuttaSimple, "0.3", "7", 16, 100},
        {"rk4", model::IntegrationMethod::RungeKuttaSimple, "0.3001", "50", 4, 101},  // 100.03 steps: 101
        {"adaptive", model::IntegrationMethod::RungeKuttaAdapted, "2", "1", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string csv = Path(std::string(c.method) + ".csv");
        const auto result = Trajectory({"--method", c.method, "--duration", c.duration, "--every", c.every, "--phi0",
                                        "80", "--psidot0", "1.5", "--l2", "0.5", "--csv", csv});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        const cli_test::Csv table = ReadCsv(csv);
        EXPECT_EQ(table.header, "step,t,phi_deg,psi_deg,phidot,psidot,ekin1,ekin2,epot1,epot2,etotal");
        ASSERT_GE(table.rows.size(), 2u);
        if (c.rows != 0) {
            EXPECT_EQ(table.rows.size(), c.rows) << c.method << " " << c.duration;
            EXPECT_EQ(table.rows.back()[0], double(c.lastStep)) << c.method;
        } else {
            const double duration = std::stod(c.duration);
            EXPECT_GE(table.rows.back()[1], duration);
            EXPECT_LT(table.rows[table.rows.size() - 2][1], duration);
        }

        model_test::ResetModel();
        model::pendulumParams.l2 = 0.5;
        model::initialConditions.phi0 = 80.0;
        model::initialConditions.psiDot0 = 1.5;
        model::integrationSettings.method = c.integrator;
        model_test::StartRun();
        for (long step = 0; step < long(table.rows.back()[0]); ++step) {
            model::StepSlot(model::ProgramMotion());
            model::CommitState(model::slotState[1], model::slotNext[1]);
        }
        const model::PendulumState& s = model::slotState[1];
        const double expected[] = {s.t,
                                   s.phi * 180.0 / std::numbers::pi,
                                   s.psi * 180.0 / std::numbers::pi,
                                   s.phiDot,
                                   s.psiDot,
                                   model::KineticEnergyInner(),
                                   model::KineticEnergyOuter(),
                                   model::PotentialEnergyInner(),
                                   model::PotentialEnergyOuter()};
        for (size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(table.rows.back()[i + 1], expected[i]) << c.method << " column " << i + 1;
        }
        const std::vector<double>& start = table.rows.front();
        EXPECT_EQ(start[2], 80.0);
        EXPECT_EQ(start[3], 90.0);
        EXPECT_EQ(start[10], start[6] + start[7] + start[8] + start[9]);
    }
}

// The final state is the last row whatever --every is; --unwrap gives the
// same angles up to whole turns, with no jump between rows.
TEST_F(TrajectoryCommandTest, TheFinalStateIsTheLastRowAndUnwrappedAnglesAreContinuous) {
    const std::string wrapped = Path("wrapped.csv");
    const std::string unwrapped = Path("unwrapped.csv");
    for (const auto& [csv, extra] : {std::pair{wrapped, "--quiet"}, std::pair{unwrapped, "--unwrap"}}) {
        const auto result =
            Trajectory({"--method", "rk4", "--psidot0", "9", "--duration", "10", "--every", "7", "--csv", csv, extra});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
    }
    const cli_test::Csv a = ReadCsv(wrapped);
    const cli_test::Csv b = ReadCsv(unwrapped);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    EXPECT_EQ(a.rows.back()[0], 3334.0);  // 10 / 0.003 steps, rounded up
    EXPECT_EQ(a.rows[a.rows.size() - 2][0], 3332.0);
    bool turned = false;
    for (size_t r = 0; r < a.rows.size(); ++r) {
        for (const size_t column : {2u, 3u}) {
            const double turns = (b.rows[r][column] - a.rows[r][column]) / 360.0;
            EXPECT_NEAR(turns, std::round(turns), 1e-9) << "row " << r;
            turned = turned || std::round(turns) != 0.0;
            if (r > 0) {
                EXPECT_LT(std::abs(b.rows[r][column] - b.rows[r - 1][column]), 90.0) << "row " << r;
            }
        }
        // Velocities and energies do not change.
        EXPECT_EQ(std::vector(a.rows[r].begin() + 4, a.rows[r].end()),
                  std::vector(b.rows[r].begin() + 4, b.rows[r].end()));
    }
    EXPECT_TRUE(turned);
}

TEST_F(TrajectoryCommandTest, BadArgumentsEndWithOneLineAndExitCodeTwo) {
    const std::string csv = Path("t.csv");
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    const Case cases[] = {
        {{"--method", "verlet", "--duration", "1", "--csv", csv},
         "--method needs euler, leapfrog, rk4, adaptive or gauss"},
        {{"--duration", "1", "--csv", csv}, "--method is required"},
        {{"--method", "rk4", "--csv", csv}, "--duration is required"},
        {{"--method", "rk4", "--duration", "1"}, "--csv FILE is required"},
        {{"--method", "rk4", "--duration", "0", "--csv", csv}, "--duration must be greater than 0"},
        {{"--method", "rk4", "--duration", "1", "--csv", csv, "--every", "0"}, "--every needs a whole number"},
        {{"--method", "rk4", "--duration", "1", "--csv", csv, "--m2", "0"}, "--m2 must be greater than 0"},
        {{"--method", "rk4", "--duration", "1", "--csv", csv, "--phi0", "1e999"}, "--phi0 needs a number"},
        {{"--method", "rk4", "--duration", "1", "--csv", csv, "--phi0=12deg"}, "--phi0 needs a number, not '12deg'"},
        {{"--method", "adaptive", "--duration", "1", "--csv", csv, "--g", "0"}, "--method adaptive needs"},
        {{"--method", "rk4", "--duration", "1e10", "--step", "1e-5", "--csv", csv}, "more than --max-steps 100000000"},
        {{"--method", "euler", "--duration", "1", "--max-steps", "300", "--csv", csv}, "more than --max-steps 300"},
        {{"--method", "rk4", "--duration", "1", "--max-steps", "0", "--csv", csv}, "--max-steps needs a whole"},
        {{"--method", "rk4", "--duration", "1", "--csv", csv, "--energy", "3"}, "unknown option '--energy'"},
        {{"--method", "rk4", "--duration", "10", "--step", "1e308", "--csv", csv}, "--step must not be greater"},
        {{"--method", "adaptive", "--duration", "10", "--tolerance", "1e308", "--csv", csv},
         "--tolerance must be less than the pendulum's range of energy, 58.86 J"},
        {{"--method", "rk4", "--duration", "1", "--m1", "1e308", "--m2", "1e308", "--csv", csv},
         "give energies beyond the largest number"},
        {{"--method", "rk4", "--duration", "1", "--csv", csv, "--quiet=yes"}, "--quiet takes no value"},
        {{"--method", "rk4", "--duration", "1", "--csv", csv, "--durration", "2"},
         "unknown option '--durration'; did you mean '--duration'? (see pendulum trajectory --help)"},
        {{"--method", "rk4", "--duration", "1", "--csv", csv, "--meta", "x\xe9.json"},
         "--meta needs a command line in UTF-8"},
    };
    for (const Case& c : cases) {
        const auto result = Trajectory(c.words);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.errors.rfind("pendulum trajectory: ", 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(csv));
}

// An adaptive run of an absurd duration stops at its step limit; its
// progress counts the milliseconds of motion without overflowing.
TEST_F(TrajectoryCommandTest, AnAbsurdAdaptiveDurationStopsAtTheStepLimit) {
    const std::string csv = Path("t.csv");
    const auto result = Trajectory({"--method", "adaptive", "--duration", "1e300", "--max-steps", "50", "--csv", csv});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("stopped after --max-steps 50 steps"), std::string::npos) << result.errors;
    EXPECT_EQ(ReadCsv(csv).rows.size(), 51u) << "the start and 50 steps";
}

// A tolerance so small that the adaptive step halves to nothing: the motion
// stops where time no longer advances, with the rows so far written.
TEST_F(TrajectoryCommandTest, AnAdaptiveStepThatNoLongerAdvancesEndsTheRun) {
    const std::string csv = Path("t.csv");
    const auto result =
        Trajectory({"--method", "adaptive", "--duration", "1", "--tolerance", "1e-300", "--csv", csv, "--quiet"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("the step no longer advances the time"), std::string::npos) << result.errors;
    EXPECT_GE(ReadCsv(csv).rows.size(), 1u);
}

// Start angles far outside a turn are taken into (-180, 180] before the
// run, exactly, so the motion is that of the reduced angle; without that
// 1e10 degrees leaves the sine no precision and the adaptive step shrinks
// without end.
TEST_F(TrajectoryCommandTest, StartAnglesAreTakenIntoOneTurn) {
    struct Case {
        const char* given;
        const char* reduced;
    };
    for (const Case& c :
         {Case{"1e10", "-80"}, Case{"540", "180"}, Case{"-180", "180"}, Case{"-900", "180"}, Case{"1e308", "-64"}}) {
        const std::string given = Path("given.csv"), reduced = Path("reduced.csv");
        const std::vector<std::string> common = {"--method", "adaptive", "--duration", "1", "--psi0", "30", "--quiet"};
        std::vector<std::string> a = common, b = common;
        a.insert(a.end(), {"--phi0", c.given, "--csv", given});
        b.insert(b.end(), {"--phi0", c.reduced, "--csv", reduced});
        ASSERT_EQ(Trajectory(a).exitCode, 0) << c.given;
        ASSERT_EQ(Trajectory(b).exitCode, 0) << c.reduced;
        EXPECT_EQ(cli_test::FileBytes(given), cli_test::FileBytes(reduced)) << c.given;
        EXPECT_EQ(ReadCsv(given).rows[0][2], std::stod(c.reduced)) << c.given;
    }
}

// --max-steps bounds every method, the adaptive one too: the run stops with
// exit code 1 and the rows so far.
TEST_F(TrajectoryCommandTest, MaxStepsStopsTheAdaptiveMethod) {
    const std::string csv = Path("t.csv");
    const auto result =
        Trajectory({"--method", "adaptive", "--duration", "1e6", "--max-steps", "50", "--csv", csv, "--quiet"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("stopped after --max-steps 50 steps"), std::string::npos) << result.errors;
    const cli_test::Csv table = ReadCsv(csv);
    ASSERT_EQ(table.rows.size(), 51u);
    EXPECT_EQ(table.rows.back()[0], 50.0);
}

// A host fault at any step of saving the CSV or the record ends the run with
// exit code 1 and the reason; the old files stay whole and no temporary is
// left.
TEST_F(TrajectoryCommandTest, HostFaultsKeepTheOldFiles) {
    using platform::host::FileCall;
    const std::string csv = Path("t.csv");
    const std::string meta = Path("t.json");
    for (const auto& [call, errorNumber, reason] :
         {std::tuple{FileCall::Open, EACCES, "Permission denied"}, std::tuple{FileCall::Write, ENOSPC, "No space left"},
          std::tuple{FileCall::Sync, EIO, "Input/output error"}, std::tuple{FileCall::Rename, EXDEV, "cross-device"}}) {
        SCOPED_TRACE(int(call));
        std::ofstream(csv) << "old csv\n";
        std::ofstream(meta) << "old meta\n";
        platform::host::InjectFault(call, errorNumber);
        const auto result = Trajectory({"--method", "rk4", "--duration", "0.3", "--csv", csv, "--meta", meta});
        platform::host::ClearFaults();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.errors.find("cannot write '"), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find(reason), std::string::npos) << result.errors;
        EXPECT_EQ(cli_test::FileBytes(csv), "old csv\n");
        EXPECT_EQ(cli_test::FileBytes(meta), "old meta\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
    }
}

}  // namespace
