// The atlas subcommand: its flip times are the times the trajectory command
// shows a rod passing the upright position, its values do not depend on the
// lanes or threads, its Lyapunov exponents tell regular from chaotic
// motion, its files hold the same numbers, and bad arguments end it with
// one line and exit code 2.
#include "cli/atlas_command.h"

#include <cmath>
#include <cstring>

#include "atlas/cells.h"
#include "atlas/lanes.h"
#include "atlas/picture.h"
#include "cli/command_fixture.h"
#include "cli/trajectory_command.h"
#include "platform/save_file.h"

namespace {

using cli_test::FileBytes;
using cli_test::ReadCsv;

class AtlasCommandTest : public cli_test::CommandTest {
protected:
    static cli_test::CommandResult Atlas(std::vector<std::string> words) {
        words.push_back("--quiet");
        return Run(cli::RunAtlasCommand, words);
    }
    void ExpectTheSameBytesOnLanes(const std::vector<std::string>& lanes) const;
};

std::string Shortest(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Every kind of cell over the whole square: quick flips near the top, cells
// that never get there in 4 s, and the low-energy middle that cannot flip.
// The trajectory of each start, with continuous angles, first leaves
// (-180, 180] at the row whose time is the cell's flip time. The atlas
// takes the pendulum of its options, not the program-wide one, which stays
// at the defaults while it runs.
TEST_F(AtlasCommandTest, FlipTimesAreWhenTheTrajectoryFirstPassesUpright) {
    const std::vector<std::string> pendulums[] = {{}, {"--m1", "2.5", "--l2", "0.6", "--g", "4"}};
    for (const std::vector<std::string>& pendulum : pendulums) {
        const std::string csv = Path("atlas.csv");
        std::vector<std::string> words = {"--size", "7x6", "--duration", "4", "--step", "0.01", "--csv", csv};
        words.insert(words.end(), pendulum.begin(), pendulum.end());
        model::pendulumParams = model::PendulumParams{};
        const auto result = Atlas(words);
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        const cli_test::Csv atlas = ReadCsv(csv);
        EXPECT_EQ(atlas.header, "phi0_deg,psi0_deg,value");
        ASSERT_EQ(atlas.rows.size(), 42u);
        int kinds[3] = {};
        for (const std::vector<double>& cell : atlas.rows) {
            const std::string motion = Path("motion.csv");
            std::vector<std::string> trajectoryWords = {
                "--method", "rk4",  "--phi0",   Shortest(cell[0]), "--psi0", Shortest(cell[1]), "--duration", "4",
                "--step",   "0.01", "--unwrap", "--csv",           motion,   "--quiet"};
            trajectoryWords.insert(trajectoryWords.end(), pendulum.begin(), pendulum.end());
            const auto trajectory = Run(cli::RunTrajectoryCommand, trajectoryWords);
            ASSERT_EQ(trajectory.exitCode, 0) << trajectory.errors;
            double upright = atlas::kNoFlip;
            for (const std::vector<double>& row : ReadCsv(motion).rows) {
                if (std::abs(row[2]) > 180.0 || std::abs(row[3]) > 180.0) {
                    upright = row[1];
                    break;
                }
            }
            if (std::isnan(cell[2])) {
                ++kinds[0];
                EXPECT_TRUE(std::isinf(upright)) << cell[0] << "," << cell[1] << " cannot flip but does";
            } else {
                ++kinds[std::isinf(cell[2]) ? 1 : 2];
                EXPECT_EQ(cell[2], upright) << cell[0] << "," << cell[1] << " with" << pendulum.size() << " options";
            }
        }
        EXPECT_GT(kinds[0], 0);
        EXPECT_GT(kinds[1], 0);
        EXPECT_GT(kinds[2], 0);
    }
}

// A start given a whole turn further round is the same pendulum: it flips
// when the rod passes upright, not at once for lying beyond 180 degrees.
TEST_F(AtlasCommandTest, StartsWholeTurnsAwayFlipLikeTheirTwins) {
    const auto measure = atlas::CellMeasure::For(atlas::Measure::Flip, model::PendulumParams{}, 10.0, 0.003);
    for (const auto& [phi, psi] : {std::pair{130.0, -120.0}, std::pair{-100.0, 175.0}}) {
        const double time = atlas::FlipTime(measure, atlas::CellStart(phi, psi));
        ASSERT_GT(time, 0.1) << phi << "," << psi;
        ASSERT_TRUE(std::isfinite(time));
        const double turned = atlas::FlipTime(measure, atlas::CellStart(phi + 720.0, psi - 360.0));
        EXPECT_NEAR(turned, time, 0.05) << phi << "," << psi;
    }
}

// The lane widths given and any number of threads give the same files as
// one lane. The Lyapunov grid straddles 8192 radians, where the sine and
// cosine leave their fast path, so some lanes of a vector take it and some
// do not; angles near 10^6 radians take the slow path, whose numbers differ
// there from what the fast path would give.
void AtlasCommandTest::ExpectTheSameBytesOnLanes(const std::vector<std::string>& lanes) const {
    const std::vector<std::string> cases[] = {
        {"--size", "13x9", "--duration", "3"},
        {"--size", "7x5", "--duration", "3", "--phi0-range", "0,720", "--psi0-range", "-900,-540"},
        {"--size", "9x3", "--duration", "1", "--phi0-range", "57295700,57295800"},
        {"--measure", "lyapunov", "--size", "9x5", "--duration", "2"},
        {"--measure", "lyapunov", "--size", "9x3", "--duration", "1", "--phi0-range", "469300,469400"},
        {"--measure", "lyapunov", "--size", "5x3", "--duration", "0.5", "--phi0-range", "57295700,57295800"},
    };
    for (const std::vector<std::string>& c : cases) {
        std::string first;
        for (const std::string& lane : lanes) {
            for (const char* jobs : {"1", "8"}) {
                std::vector<std::string> words = c;
                const std::string csv = Path("a.csv");
                const std::string npy = Path("a.npy");
                const std::string png = Path("a.png");
                words.insert(words.end(), {"--lanes", lane, "--jobs", jobs, "--csv", csv, "--npy", npy, "--png", png});
                const auto result = Atlas(words);
                ASSERT_EQ(result.exitCode, 0) << result.errors;
                const std::string bytes = FileBytes(csv) + FileBytes(npy) + cli_test::PngImageChunks(FileBytes(png));
                if (first.empty()) {
                    first = bytes;
                } else {
                    EXPECT_TRUE(bytes == first) << c[1] << " on " << lane << " lanes, " << jobs << " threads";
                }
            }
        }
    }
}

TEST_F(AtlasCommandTest, LanesAndThreadsGiveTheSameBytes) {
    std::vector<std::string> lanes = {"1", "2"};
    if (atlas::WidestLanes() >= 4) {
        lanes.push_back("4");
    }
    ExpectTheSameBytesOnLanes(lanes);
}

TEST_F(AtlasCommandTest, EightLanesGiveTheSameBytes) {
    if (atlas::WidestLanes() < 8) {
        GTEST_SKIP() << "--lanes 8 not compared: this processor has no AVX-512F";
    }
    ExpectTheSameBytesOnLanes({"1", "8"});
}

// A small oscillation is regular: its neighbour stays close and the
// exponent falls towards 0. A start high up is chaotic.
TEST_F(AtlasCommandTest, LyapunovExponentsTellRegularFromChaoticMotion) {
    const auto measure = atlas::CellMeasure::For(atlas::Measure::Lyapunov, model::PendulumParams{}, 40.0, 0.003);
    const double regular = atlas::LyapunovExponent(measure, atlas::CellStart(10.0, 10.0));
    const double chaotic = atlas::LyapunovExponent(measure, atlas::CellStart(120.0, -150.0));
    EXPECT_LT(std::abs(regular), 0.2);
    EXPECT_GT(chaotic, 1.0);
}

// The array numpy loads: its header and its numbers, row i of the file
// being psi0 row i, as the CSV lists them.
TEST_F(AtlasCommandTest, TheArrayHoldsTheRowsOfTheCsv) {
    const std::string csv = Path("a.csv");
    const std::string npy = Path("a.npy");
    const auto result = Atlas({"--size", "5x3", "--duration", "2", "--phi0-range", "100,180", "--psi0-range", "-30,30",
                               "--csv", csv, "--npy", npy});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string bytes = FileBytes(npy);
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
    const size_t headerLength =
        size_t(static_cast<unsigned char>(bytes[8])) | size_t(static_cast<unsigned char>(bytes[9])) << 8;
    EXPECT_EQ((10 + headerLength) % 64, 0u);
    EXPECT_EQ(bytes.substr(10, headerLength).rfind("{'descr': '<f8', 'fortran_order': False, 'shape': (3, 5), }", 0),
              0u);
    const cli_test::Csv table = ReadCsv(csv);
    ASSERT_EQ(bytes.size(), 10 + headerLength + 15 * sizeof(double));
    ASSERT_EQ(table.rows.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        double value = 0.0;
        std::memcpy(&value, bytes.data() + 10 + headerLength + i * sizeof(double), sizeof value);
        EXPECT_EQ(std::memcmp(&value, &table.rows[i][2], sizeof value), 0) << "cell " << i;
        EXPECT_EQ(table.rows[i][0], 100.0 + (double(i % 5) + 0.5) * 16.0);
        EXPECT_EQ(table.rows[i][1], -30.0 + (double(i / 5) + 0.5) * 20.0);
    }
}

// The Oklab lightness of an 8-bit sRGB colour.
double Lightness(draw::Rgb c) {
    auto linear = [](std::uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    const double r = linear(c.r);
    const double g = linear(c.g);
    const double b = linear(c.b);
    const double l = 0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b;
    const double m = 0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b;
    const double s = 0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b;
    return 0.2104542553 * std::cbrt(l) + 0.7936177850 * std::cbrt(m) - 0.0040720468 * std::cbrt(s);
}

// The ramp's lightness rises evenly from dark to light, up to the rounding
// to 8 bits; the picture has the size asked for, and written band by band
// it is the picture drawn whole.
TEST_F(AtlasCommandTest, ARampOfEvenlyRisingLightnessAndPicturesOfAnySize) {
    for (int i = 0; i <= 255; ++i) {
        EXPECT_NEAR(Lightness(atlas::RampColour(i / 255.0)), 0.25 + 0.68 * i / 255.0, 0.005) << i;
    }

    const atlas::Grid grid{4, 3, -180.0, 180.0, -180.0, 180.0};
    const std::vector<double> values = {0.5, 1.0, 2.0, 4.0, atlas::kNoFlip, atlas::kCannotFlip, 8.0, 16.0,
                                        0.5, 0.5, 0.5, 0.5};
    const auto size = atlas::DefaultPictureSize(grid);
    const draw::Canvas picture = atlas::DrawAtlasPicture(grid, atlas::Measure::Flip, 16.0, values, size);
    EXPECT_EQ(picture.Width(), size.width);
    EXPECT_GE(size.width - 56 - 136, 384);
    const draw::Canvas wide = atlas::DrawAtlasPicture(grid, atlas::Measure::Lyapunov, 16.0, values, {900, 300});
    EXPECT_EQ(wide.Picture().rgb.size(), 900u * 300u * 3u);

    std::string bytes[2];
    for (int banded = 0; banded < 2; ++banded) {
        const std::string path = Path("picture" + std::to_string(banded) + ".png");
        platform::SaveFile file;
        ASSERT_TRUE(file.Open(path));
        const atlas::AtlasPicture banding(grid, atlas::Measure::Lyapunov, 16.0, values, {900, 300});
        ASSERT_TRUE(banded == 1 ? cli::EncodeAtlasPicture(file, banding, {})
                                : platform::video::EncodePng(file, wide.Picture(), {}));
        ASSERT_TRUE(file.Commit());
        bytes[banded] = cli_test::FileBytes(path);
    }
    EXPECT_TRUE(bytes[0] == bytes[1]);
}

TEST_F(AtlasCommandTest, BadArgumentsEndWithOneLineAndExitCodeTwo) {
    const std::string csv = Path("a.csv");
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    const Case cases[] = {
        {{"--size", "8x8"}, "nothing to write"},
        {{"--measure", "chaos", "--csv", csv}, "--measure needs flip or lyapunov, not 'chaos'"},
        {{"--size", "0x8", "--csv", csv}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "8", "--csv", csv}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "8x8x", "--csv", csv}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "20000x20000", "--csv", csv}, "more than 100000000 cells"},
        {{"--phi0-range", "10,-10", "--csv", csv}, "--phi0-range needs MIN < MAX"},
        {{"--psi0-range", "10", "--csv", csv}, "--psi0-range needs 2 numbers"},
        {{"--duration", "0", "--csv", csv}, "--duration must be greater than 0"},
        {{"--duration", "1e10", "--step", "1e-5", "--csv", csv}, "more than --max-steps 100000000 steps"},
        {{"--duration", "10", "--max-steps", "3000", "--csv", csv}, "more than --max-steps 3000 steps"},
        {{"--csv", csv, "--npy", csv}, "--csv and --npy name the same file"},
        {{"--csv", "-", "--npy", "/dev/stdout"}, "--csv and --npy both write to standard output"},
        {{"--lanes", "3", "--csv", csv}, "--lanes needs 1, 2, 4 or 8, not 3"},
        {{"--lanes", "6", "--csv", csv}, "--lanes needs 1, 2, 4 or 8, not 6"},
        {{"--lanes", "16", "--csv", csv}, "--lanes needs a whole number from 1 to 8"},
        {{"--png-size", "100x100", "--png", csv}, "--png-size must be at least 256x200"},
        {{"--png-size", "20000x20000", "--png", csv}, "--png-size gives more than 100000000 pixels"},
        {{"--energy", "3", "--csv", csv}, "unknown option '--energy'"},
        {{"--phi0-range", "-1e308,1e308", "--csv", csv}, "--phi0-range spans more than the largest number"},
        {{"--duration", "1", "--step", "2", "--csv", csv}, "--step must not be greater than --duration"},
    };
    for (const Case& c : cases) {
        const auto result = Atlas(c.words);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.errors.rfind("pendulum atlas: ", 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(csv));
}

// Every output is made before the work: one that cannot be ends the run at
// once with its reason, and none of the others is written.
TEST_F(AtlasCommandTest, AnOutputThatCannotBeWrittenEndsWithExitCodeOne) {
    const std::string csv = Path("a.csv");
    const std::string missing = Path("no/such/folder/a.npy");
    const auto result = Atlas({"--size", "3x3", "--duration", "1", "--csv", csv, "--npy", missing});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "pendulum atlas: cannot write '" + missing + "': No such file or directory\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
}

}  // namespace
