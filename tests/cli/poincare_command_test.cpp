// The poincare subcommand: its crossings are the points the interactive map
// draws for the same start, its rows describe every crossing, bad arguments
// end it with one line and exit code 2, and what cannot be completed or
// written is reported with exit code 1.
#include "cli/poincare_command.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <tuple>

#include "cli/command_fixture.h"
#include "cli/map_picture.h"
#include "cli/orbit_batch.h"
#include "poincare/initial_conditions.h"
#include "poincare/map_fixture.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"

namespace {

using cli_test::ReadCsv;
using views_test::Screen;

// The inside of the map frame.
Screen MapInside(const Screen& s) {
    Screen inside{439, 315, {}};
    for (int y = 10; y <= 324; ++y) {
        for (int x = 11; x <= 449; ++x) {
            inside.pixels.push_back(s.At(x, y));
        }
    }
    return inside;
}

std::string Exact(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g,%.17g", x, y);
    return text;
}

class InteractiveMapTest : public poincare_test::MapTest {};

// The interactive run draws an orbit picked on the map for a while; the
// snapshot shows its first crossings. The same start given to the command
// gives exactly these crossings: some number of them draws the snapshot's
// map pixel for pixel, and the command's picture with that many points is
// the same map.
TEST_F(InteractiveMapTest, CommandCrossingsAreThePointsTheInteractiveRunDraws) {
    Script("key i\nkey Right Right Right Up Up Enter\nticks 20000\nsnap map\nkey Esc\nkey y\n");
    poincare::RunPoincareInteractive();
    const Screen interactive = MapInside(Snap("map"));
    const graphics::UserPoint picked = poincare::mapRun.pickPosition;
    ASSERT_NE(picked.x, 0.0);

    const poincare::MapWindow window = poincare::DefaultWindow();
    const poincare::EnergyBalance balance = poincare::BalanceAt(picked.x, picked.y);
    const cli::OrbitResult orbit =
        cli::ComputeOrbit(poincare::StateAt(picked.x, picked.y, balance), {200, 1'000'000}, nullptr);
    ASSERT_TRUE(orbit.complete);

    cli::MapPicture picture(window, cli::Boundary::Hidden);
    int matching = 0;
    for (size_t k = 0; k < orbit.crossings.size(); ++k) {
        picture.Plot(0, std::span(orbit.crossings).subspan(k, 1));
        if (MapInside(views_test::CurrentScreen()) == interactive) {
            matching = int(k) + 1;
            break;
        }
    }
    ASSERT_GT(matching, 30) << "no prefix of the command's crossings draws the interactive map";

    const std::string png = Host("map.png");
    testing::internal::CaptureStderr();
    const int exitCode = cli::RunPoincareCommand({"--energy", "10", "--orbit", Exact(picked.x, picked.y), "--points",
                                                  std::to_string(matching), "--png", png, "--quiet"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(views_test::CountDifferences(MapInside(views_test::ReadPng(png)), interactive), 0);
}

// The run to file stops after a number of crossings: the start, drawn once
// before the orbit and once by its first step, and pointsPerOrbit - 1
// more. The command with --points pointsPerOrbit draws the same map.
TEST_F(InteractiveMapTest, RunToFileOfOneOrbitIsTheCommandsMap) {
    model::poincareSettings.saveToFile = true;
    model::poincareSettings.orbitCount = 1;
    model::poincareSettings.pointsPerOrbit = 60;
    Script("key y\nkey Left Left Down Enter\nticks 1000000\n");
    poincare::RunPoincareToFile();
    const Screen runToFile = MapInside(views_test::CurrentScreen());
    const graphics::UserPoint picked = poincare::mapRun.pickPosition;

    const std::string png = Host("map.png");
    const int exitCode = cli::RunPoincareCommand(
        {"--energy", "10", "--orbit", Exact(picked.x, picked.y), "--points", "60", "--boundary", "--png", png});
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(views_test::CountDifferences(MapInside(views_test::ReadPng(png)), runToFile), 0);
}

class PoincareCommandTest : public cli_test::CommandTest {
protected:
    static cli_test::CommandResult Poincare(const std::vector<std::string>& words) {
        return Run(cli::RunPoincareCommand, words);
    }
};

TEST_F(PoincareCommandTest, RowsDescribeEveryCrossingFromTheStartOn) {
    const std::string csv = Path("map.csv");
    const auto result = Poincare({"--energy", "10", "--orbit", "0,0", "--orbit=-25.5,1.25", "--points", "40", "--m2",
                                  "1.5", "--csv", csv, "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const cli_test::Csv table = ReadCsv(csv);
    EXPECT_EQ(table.header, "orbit,index,t,phi_deg,phidot,psi_deg,psidot,energy");
    ASSERT_EQ(table.rows.size(), 80u);
    const double starts[2][2] = {{0.0, 0.0}, {-25.5, 1.25}};
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<double>& row = table.rows[r];
        ASSERT_EQ(row.size(), 8u);
        const size_t orbit = r / 40;
        EXPECT_EQ(row[0], double(orbit + 1));
        EXPECT_EQ(row[1], double(r % 40 + 1));
        if (r % 40 == 0) {
            // The start lies on the section and is the first crossing.
            EXPECT_EQ(row[2], 0.0);
            EXPECT_NEAR(row[3], starts[orbit][0], 1e-12);
            EXPECT_EQ(row[4], starts[orbit][1]);
            EXPECT_EQ(row[5], 0.0);
        } else {
            EXPECT_GT(row[2], table.rows[r - 1][2]);
            EXPECT_LE(std::abs(row[5]), 1e-4 * 180.0 / std::numbers::pi);
        }
        // The outer bob moves in +x (the rods are of equal length); the
        // energy is held by the adaptive step control.
        EXPECT_GT(row[4] * std::cos(row[3] * std::numbers::pi / 180.0) + row[6], 0.0);
        EXPECT_NEAR(row[7], 10.0, 1e-5);
    }
}

TEST_F(PoincareCommandTest, OutputDoesNotDependOnTheNumberOfThreads) {
    const std::string orbits = Path("orbits.txt");
    std::ofstream(orbits) << "# phi, dphi/dt\n0,0\n 30 , 1 \n\n-40,0.5\n10,-2\n5,3  # near the top\n-10,-3\n"
                             "50,0\n-55,0.2\n20,2\n0,-4\n";
    std::string outputs[2];
    for (const int jobs : {1, 8}) {
        const std::string base = Path("jobs" + std::to_string(jobs));
        const auto result =
            Poincare({"--energy", "10", "--orbits-file", orbits, "--points", "25", "--jobs", std::to_string(jobs),
                      "--boundary", "--csv", base + ".csv", "--png", base + ".png", "--quiet"});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        outputs[jobs == 1 ? 0 : 1] =
            cli_test::FileBytes(base + ".csv") + cli_test::PngImageChunks(cli_test::FileBytes(base + ".png"));
    }
    EXPECT_EQ(ReadCsv(Path("jobs1.csv")).rows.size(), 250u);
    EXPECT_TRUE(outputs[0] == outputs[1]);
}

TEST_F(PoincareCommandTest, BadArgumentsEndWithOneLineAndExitCodeTwo) {
    std::ofstream(Path("bad.txt")) << "10,1\n10;1\n";
    const std::string csv = Path("x.csv");
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    const Case cases[] = {
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--colour", "3"}, "unknown option '--colour'"},
        {{"--energy", "ten", "--orbit", "0,0", "--csv", csv}, "--energy needs a number, not 'ten'"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--m1", "0"}, "--m1 must be greater than 0"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--l2", "-1"}, "--l2 must be greater than 0"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--g", "-9.81"}, "--g must not be negative"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--step", "nan"}, "--step needs a number"},
        {{"--energy", "0", "--orbit", "0,0", "--csv", csv}, "--energy must be greater than 0"},
        {{"--orbit", "0,0", "--csv", csv}, "--energy is required"},
        {{"--energy", "10", "--csv", csv}, "no orbits"},
        {{"--energy", "10", "--orbit", "0,0"}, "nothing to write"},
        {{"--energy", "10", "--orbit", "0", "--csv", csv}, "--orbit needs PHI_DEG,PHIDOT, not '0'"},
        {{"--energy", "10", "--orbit", "0,0", "--orbit", "100,3", "--csv", csv},
         "--orbit 100,3: the point (100 deg, 3 1/s) lies outside the region the energy 10 J allows"},
        {{"--energy", "10", "--orbits-file", Path("bad.txt"), "--csv", csv}, "bad.txt:2: expected PHI_DEG,PHIDOT"},
        {{"--energy", "10", "--orbits-file", Path("none.txt"), "--csv", csv}, "cannot read the orbits file"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--window", "5,-5,-1,1"}, "XMIN,XMAX needs MIN < MAX"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--window", "0,1,-1e308,1e308"},
         "--window YMIN,YMAX spans more than the largest number"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--tolerance", "100"}, "--tolerance must be less than"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--jobs", "0"}, "--jobs needs a whole number from 1"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--points", "2.5"}, "--points needs a whole number"},
        {{"--energy", "10", "--orbit", "0,0", "--csv"}, "--csv needs a value"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "stray"}, "unexpected argument 'stray'"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--png-style", "fancy"}, "--png-style needs screen or"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--png-size", "300x200"}, "--png-size needs --png-style"},
        {{"--energy", "10", "--orbit", "0,0", "--csv", csv, "--png-style", "plain", "--png-size", "300"},
         "--png-size needs WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        const auto result = Poincare(c.words);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.errors.rfind("pendulum poincare: ", 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(csv));
}

// The plain picture is the map alone at the size asked for: every crossing
// inside the window is a pixel of its orbit's screen colour on black, and
// nothing else is drawn but the boundary.
TEST_F(PoincareCommandTest, ThePlainPictureIsTheMapAloneAtAnySize) {
    model::poincareSettings.energy = 10.0;
    const std::vector<model::PendulumState> starts = {poincare::StateAt(0.0, 0.0, poincare::BalanceAt(0.0, 0.0)),
                                                      poincare::StateAt(30.0, 1.0, poincare::BalanceAt(30.0, 1.0))};
    const std::vector<cli::OrbitResult> orbits = cli::ComputeOrbits(starts, {40, 1'000'000}, 2, nullptr);
    const poincare::MapWindow window{-60.0, 60.0, -6.0, 6.0};
    for (const auto& [width, height] : {std::pair{123, 77}, std::pair{1000, 20}}) {
        cli::MapPicture picture(window, cli::Boundary::Hidden, width, height);
        for (size_t i = 0; i < orbits.size(); ++i) {
            picture.Plot(int(i), orbits[i].crossings);
        }
        const draw::Canvas& plain = *picture.Plain();
        ASSERT_EQ(plain.Width(), width);
        ASSERT_EQ(plain.Height(), height);
        std::set<std::tuple<int, int, int>> colours;
        const std::vector<std::uint8_t>& rgb = plain.Picture().rgb;
        for (size_t i = 0; i < rgb.size(); i += 3) {
            colours.insert({rgb[i], rgb[i + 1], rgb[i + 2]});
        }
        // Black, light red (orbit 1) and yellow (orbit 2) only.
        EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 85, 85}, {255, 255, 85}}));
    }
    const std::string png = Path("plain.png");
    const auto result = Poincare({"--energy", "10", "--orbit", "0,0", "--points", "5", "--png", png, "--png-style",
                                  "plain", "--png-size", "321x123", "--boundary", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string bytes = cli_test::FileBytes(png);
    ASSERT_GT(bytes.size(), 24u);
    // The width and height of the PNG's header chunk, big-endian.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x01\x41\0\0\0\x7b", 8));
}

TEST_F(PoincareCommandTest, HelpListsTheOptions) {
    testing::internal::CaptureStdout();
    const int exitCode = cli::RunPoincareCommand({"--energy", "10", "--help"});
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, 0);
    for (const char* option : {"--energy", "--orbit", "--orbits-file", "--points", "--window", "--png", "--csv",
                               "--jobs", "--boundary", "--quiet", "--m1", "--tolerance"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

// An orbit that finds no crossing within the step limit is given up; the
// crossings found so far are still written, and the exit code says so.
TEST_F(PoincareCommandTest, AnOrbitGivenUpIsReportedAndItsCrossingsKept) {
    const std::string csv = Path("map.csv");
    const auto result = Poincare({"--energy", "10", "--orbit", "0,0", "--orbit", "30,1", "--points", "5",
                                  "--max-steps-per-crossing", "20", "--csv", csv});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("--orbit 0,0: gave up after 20 steps without a crossing, with 1 of 5 crossings"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(ReadCsv(csv).rows.size(), 2u);
}

// An output that cannot be made ends the run before its work, with the
// reason; the other output keeps its old file and no temporary stays.
TEST_F(PoincareCommandTest, AnOutputThatCannotBeWrittenFailsAndLeavesNothing) {
    std::ofstream(Path("old.csv")) << "kept\n";
    const std::string missing = Path("no/such/folder/map.png");
    const auto result = Poincare(
        {"--energy", "10", "--orbit", "0,0", "--points", "3", "--csv", Path("old.csv"), "--png", missing, "--quiet"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "pendulum poincare: cannot write '" + missing + "': No such file or directory\n");
    EXPECT_EQ(cli_test::FileBytes(Path("old.csv")), "kept\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
