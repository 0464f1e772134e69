// Parameter files: the 72-byte layout, the bit-exact round trip, the I/O
// errors (returned, loading nothing and keeping an old file), and the names
// without extension.
#include "app/parameter_files.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "model/state.h"
#include "platform/dos/dos_fixture.h"
#include "platform/dos/path.h"
#include "platform/host/file_io.h"

namespace {

namespace dos = platform::dos;

class ParameterFileTest : public DosFixture {
protected:
    // The parameters are global, so each test starts from the defaults again; several tests
    // compare with them.
    void SetUp() override {
        DosFixture::SetUp();
        model::SetDefaults();
    }
    // A fault still armed after a test that ended early must not reach the file calls of the
    // clean-up or of the next test.
    void TearDown() override {
        platform::host::ClearFaults();
        DosFixture::TearDown();
    }

    // Builds the expected bytes by shifting, lowest byte first, so they do not depend on the byte
    // order of the machine. 1.0 is 0x3FF0000000000000 and becomes six zero bytes, then F0 and 3F.
    // Nine values give the 72 bytes of a file.
    static std::string LittleEndian(std::initializer_list<double> values) {
        std::string bytes;
        for (const double value : values) {
            auto word = std::bit_cast<uint64_t>(value);
            for (int b = 0; b < 8; ++b, word >>= 8) {
                bytes += char(word & 0xFF);
            }
        }
        return bytes;
    }
    // ParameterVariables gives pointers to the model's own variables, so each assignment changes
    // the model directly. The list may hold at most nine values, as the loop does not look for the
    // end of the pointers.
    static void SetVariables(std::initializer_list<double> values) {
        const auto variables = app::ParameterVariables();
        auto variable = variables.begin();
        for (const double value : values) {
            **variable++ = value;
        }
    }
};

TEST_F(ParameterFileTest, NineDoublesInTheOrderOfTheParameterMask) {
    ASSERT_EQ(app::WriteParameterFile("TEST.PAR"), 0);
    EXPECT_EQ(FileText(cFolder + "/TEST.PAR"), LittleEndian({1, 1, 90, 0, 1, 1, 90, 0, 9.81}));

    model::PendulumParams& p = model::pendulumParams;
    model::InitialConditions& c = model::initialConditions;
    // The defaults repeat 1, 90 and 0 and could not show two values swapped. Here each variable
    // holds its place in the file: m1, l1, phi0, phiDot0, then the same four for the outer
    // pendulum, then g. The 99 in t0 must not appear.
    p = {.m1 = 1, .m2 = 5, .l1 = 2, .l2 = 6, .g = 9};
    c = {.t0 = 99, .phi0 = 3, .phiDot0 = 4, .psi0 = 7, .psiDot0 = 8};
    ASSERT_EQ(app::WriteParameterFile("ORDER.PAR"), 0);
    EXPECT_EQ(FileText(cFolder + "/ORDER.PAR"), LittleEndian({1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ParameterFileTest, LoadingRestoresTheNineValuesBitForBitAndNothingElse) {
    // Values that a detour through text or arithmetic could change: a negative zero, the smallest
    // denormal, a signalling NaN with a payload, infinity and the largest double.
    const std::initializer_list<double> values = {-0.0,
                                                  std::numeric_limits<double>::denorm_min(),
                                                  1.0 / 3.0,
                                                  -1e308,
                                                  std::bit_cast<double>(uint64_t{0x7FF4000000000123}),
                                                  std::numeric_limits<double>::infinity(),
                                                  123.456,
                                                  std::numeric_limits<double>::max(),
                                                  9.81};
    SetVariables(values);
    ASSERT_EQ(app::WriteParameterFile("C:\\ROUND.PAR"), 0);

    // Wipes all nine, so that whatever is found later came from the file. The settings below are
    // not part of a parameter file and must survive the load.
    SetVariables({0, 0, 0, 0, 0, 0, 0, 0, 0});
    model::initialConditions.t0 = 5.0;
    model::integrationSettings.method = model::IntegrationMethod::Euler;
    model::integrationSettings.stepSize = 0.25;
    model::poincareSettings.energy = 42.0;
    ASSERT_EQ(app::ReadParameterFile("C:\\ROUND.PAR"), 0);

    const auto variables = app::ParameterVariables();
    auto variable = variables.begin();
    for (const double value : values) {
        // The bits are compared because == would accept 0.0 for -0.0 and would reject a NaN that
        // came back unchanged.
        EXPECT_EQ(std::bit_cast<uint64_t>(**variable++), std::bit_cast<uint64_t>(value));
    }
    EXPECT_EQ(model::initialConditions.t0, 5.0);
    EXPECT_EQ(model::integrationSettings.method, model::IntegrationMethod::Euler);
    EXPECT_EQ(model::integrationSettings.stepSize, 0.25);
    EXPECT_EQ(model::poincareSettings.energy, 42.0);
}

TEST_F(ParameterFileTest, BytesAfterTheNinthValueAreIgnored) {
    // Ten values and four letters, 84 bytes. The first nine, 2 to 10, are loaded, so m1 is 2 and g
    // is 10; the 11 and the tail are left alone.
    PutFile(cFolder + "/LONG.PAR", LittleEndian({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) + "tail");
    EXPECT_EQ(app::ReadParameterFile("LONG.PAR"), 0);
    EXPECT_EQ(model::pendulumParams.m1, 2.0);
    EXPECT_EQ(model::pendulumParams.g, 10.0);
}

TEST_F(ParameterFileTest, AFileThatCannotBeReadWholeLoadsNothing) {
    // One byte short of 72. Eight values are complete in it, yet none may reach the model: m1, the
    // first, and g, the ninth, are checked for their defaults.
    PutFile(cFolder + "/SHORT.PAR", LittleEndian({5, 5, 5, 5, 5, 5, 5, 5, 5}).substr(0, 71));
    PutFile(cFolder + "/EMPTY.PAR", "");
    struct Case {
        const char* name;
        int error;
    };
    for (const Case& c : {Case{"SHORT.PAR", dos::kDiskReadError}, Case{"EMPTY.PAR", dos::kDiskReadError},
                          Case{"MISSING.PAR", dos::kFileNotFound}, Case{"NODIR\\A.PAR", dos::kPathNotFound}}) {
        EXPECT_EQ(app::ReadParameterFile(c.name), c.error) << c.name;
        EXPECT_EQ(model::pendulumParams.m1, 1.0) << c.name;
        EXPECT_EQ(model::pendulumParams.g, 9.81) << c.name;
        EXPECT_EQ(dos::IoResult(), 0) << "nothing is left pending";
    }
}

TEST_F(ParameterFileTest, AFailedSaveReturnsItsErrorAndKeepsTheOldFile) {
    PutFile(cFolder + "/locked/TEST.PAR", "old locked");
    // Without the right to write, no new file can be made in the folder, while the old one can
    // still be read for the check.
    std::filesystem::permissions(cFolder + "/locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(app::WriteParameterFile("LOCKED\\TEST.PAR"), dos::kAccessDenied);
    EXPECT_EQ(FileText(cFolder + "/locked/TEST.PAR"), "old locked");

    // A full disk: the write fails after the new file was made beside the old one.
    PutFile(cFolder + "/TEST.PAR", "old");
    platform::host::InjectFault(platform::host::FileCall::Write, ENOSPC);
    EXPECT_EQ(app::WriteParameterFile("TEST.PAR"), dos::kDiskWriteError);
    EXPECT_EQ(FileText(cFolder + "/TEST.PAR"), "old");
    int entries = 0;
    // The iterator does not enter folders, so locked/ counts as one entry whatever is in it.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(cFolder)) {
        ++entries;
    }
    EXPECT_EQ(entries, 2) << "only locked/ and TEST.PAR: no unfinished file is left";
}

// The other host faults of a save over an old file, through the seam: each
// returns its error, and the old file stays whole with nothing left beside
// it.
TEST_F(ParameterFileTest, HostFaultsWhileSavingKeepTheOldFile) {
    struct Case {
        platform::host::FileCall call;
        int errorNumber;
        int error;
    };
    // The calls stand in the order of a save. Even a failure at the last one, the rename, must
    // leave the old file, since only that step puts the new one in its place. Running out of file
    // handles has its own error; the others report a disk write error.
    for (const Case& c : {Case{platform::host::FileCall::Open, EMFILE, dos::kTooManyOpenFiles},
                          Case{platform::host::FileCall::Write, EIO, dos::kDiskWriteError},
                          Case{platform::host::FileCall::Sync, EIO, dos::kDiskWriteError},
                          Case{platform::host::FileCall::Close, EIO, dos::kDiskWriteError},
                          Case{platform::host::FileCall::Rename, ENOSPC, dos::kDiskWriteError}}) {
        SCOPED_TRACE(int(c.call));
        PutFile(cFolder + "/TEST.PAR", "old");
        platform::host::InjectFault(c.call, c.errorNumber);
        EXPECT_EQ(app::WriteParameterFile("TEST.PAR"), c.error);
        // Disarmed before the checks, so that reading the file back and the next round's PutFile
        // meet no fault.
        platform::host::ClearFaults();
        EXPECT_EQ(FileText(cFolder + "/TEST.PAR"), "old");
        // Exactly one entry, TEST.PAR itself; an unfinished new file would make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cFolder), {}), 1);
    }
}

}  // namespace
