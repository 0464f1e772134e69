// The printer device: jobs into the spool folder, to a command, or none.
#include "platform/printer/printer.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos_fixture.h"
#include "platform/dos/ioctl.h"
#include "platform/dos/text_file.h"
#include "platform/host/file_io.h"
#include "platform/printer/print_job.h"

namespace {

namespace dos = platform::dos;
namespace printer = platform::printer;
namespace fs = std::filesystem;

class PrinterTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        spool = cFolder + "/hardcopy";
        ASSERT_FALSE(printer::Configure("", spool));
    }

    // Everything in the spool folder, by name.
    std::set<std::string> SpoolFiles() const {
        std::set<std::string> names;
        if (fs::exists(spool)) {
            for (const auto& entry : fs::directory_iterator(spool)) {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }

    // A job as the PostScript hardcopy writes it: "%!", the device opened
    // again, then the document.
    static void PrintPostScript(const char* device) {
        dos::TextFile lpt;
        dos::Assign(lpt, device);
        dos::Rewrite(lpt);
        dos::WriteLine(lpt, "%!");
        dos::Rewrite(lpt);
        dos::WriteLine(lpt, "%!PS-Adobe-2.0 EPSF-2.0");
        dos::WriteLine(lpt, "showpage");
        dos::Close(lpt);
    }

    // The program asks for a key.
    static void AskForKey() {
        platform::console::PushKey({'x', 0});
        (void)platform::console::ReadKey();
    }

    std::string spool;
};

TEST_F(PrinterTest, APostScriptJobBecomesAnEpsFileWhenAKeyIsAskedFor) {
    PrintPostScript("LPT1");
    ASSERT_EQ(dos::IoResult(), 0);
    EXPECT_TRUE(SpoolFiles().empty());  // the job goes on until a key is asked for
    AskForKey();
    const auto files = SpoolFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = *files.begin();
    EXPECT_EQ(name, "19800101-000000-1.eps");
    EXPECT_EQ(FileText(spool + "/" + name), "%!PS-Adobe-2.0 EPSF-2.0\r\nshowpage\r\n");
}

TEST_F(PrinterTest, TwoHardcopiesGiveTwoFilesNamedByTheirContent) {
    PrintPostScript("prn");
    AskForKey();
    dos::TextFile lpt;
    dos::Assign(lpt, "LPT1:");
    dos::Rewrite(lpt);
    dos::Write(lpt,
               "\x1B"
               "E\r\x1B*r1A");
    dos::Close(lpt);
    printer::EndJobIfAny();
    dos::Rewrite(lpt);
    dos::Write(lpt, "\x1B@\x1B!");
    dos::Close(lpt);
    printer::EndJobIfAny();
    printer::EndJobIfAny();  // no job: nothing more
    EXPECT_EQ(dos::IoResult(), 0);
    EXPECT_EQ(SpoolFiles(),
              (std::set<std::string>{"19800101-000000-1.eps", "19800101-000000-2.pcl", "19800101-000000-3.prn"}));
}

TEST_F(PrinterTest, RawModeLetsEveryByteThrough) {
    dos::TextFile lpt;
    dos::Assign(lpt, "LPT1");
    dos::Rewrite(lpt);
    const uint16_t info = dos::GetDeviceInfo(lpt.handle);
    EXPECT_TRUE(info & dos::kIsDevice);
    EXPECT_FALSE(info & dos::kRawMode);
    dos::Write(lpt, std::string("\x1B"
                                "Z\x1A\x00 cooked",
                                10));  // cooked: ends at Ctrl-Z
    dos::SetDeviceInfo(lpt.handle, uint16_t(info | dos::kRawMode));
    EXPECT_TRUE(dos::GetDeviceInfo(lpt.handle) & dos::kRawMode);
    dos::Write(lpt, std::string("\x1A\x00raw", 5));
    dos::SetDeviceInfo(lpt.handle, info);
    dos::Close(lpt);
    EXPECT_EQ(dos::IoResult(), 0);
    printer::EndJob();
    ASSERT_EQ(SpoolFiles().size(), 1u);
    EXPECT_EQ(FileText(spool + "/" + *SpoolFiles().begin()), std::string("\x1BZ\x1A\x00raw", 7));

    // A disk file is no device.
    dos::TextFile disk;
    dos::Assign(disk, "OUT.PRN");
    dos::Rewrite(disk);
    EXPECT_FALSE(dos::GetDeviceInfo(disk.handle) & dos::kIsDevice);
    dos::Close(disk);
    (void)dos::GetDeviceInfo(99);
    EXPECT_EQ(dos::IoResult(), dos::kInvalidHandle);
}

TEST_F(PrinterTest, NoneIsAPrinterThatIsNotReady) {
    ASSERT_FALSE(printer::Configure("none", spool));
    dos::TextFile lpt;
    dos::Assign(lpt, "LPT1");
    dos::Rewrite(lpt);
    const int error = dos::IoResult();
    EXPECT_GE(error, 150);  // a device error
    EXPECT_LE(error, 162);
    EXPECT_EQ(lpt.mode, dos::FileMode::Closed);
}

// A command gets the job when the device is closed, at the end of the
// hardcopy: the bare "%!" line before the device is opened again does not
// end it.
TEST_F(PrinterTest, ACommandGetsTheJobWithoutAShellWhenTheDeviceIsClosed) {
    const std::string target = cFolder + "/job;touch injected";
    ASSERT_FALSE(printer::Configure("|tee '" + target + "'", spool));
    PrintPostScript("LPT1");
    ASSERT_EQ(dos::IoResult(), 0);
    EXPECT_EQ(FileText(target), "%!PS-Adobe-2.0 EPSF-2.0\r\nshowpage\r\n");
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_TRUE(SpoolFiles().empty());
}

// A failing command is that hardcopy's device write fault, and the next
// print is tried afresh: here the command fails once, then works. A command
// that is not there: the printer is not ready.
TEST_F(PrinterTest, AFailingCommandIsReportedOnItsOwnHardcopy) {
    const std::string flag = cFolder + "/failed once", target = cFolder + "/printed";
    ASSERT_FALSE(printer::Configure(
        "|sh -c \"test -e '" + flag + "' || { touch '" + flag + "'; exit 1; }; cat > '" + target + "'\"", spool));
    testing::internal::CaptureStderr();
    PrintPostScript("LPT1");
    EXPECT_EQ(dos::IoResult(), dos::kDeviceWriteFault);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("status 1"), std::string::npos);
    PrintPostScript("LPT1");
    EXPECT_EQ(dos::IoResult(), 0);
    EXPECT_EQ(FileText(target), "%!PS-Adobe-2.0 EPSF-2.0\r\nshowpage\r\n");
    printer::ResetPrinter();

    ASSERT_FALSE(printer::Configure("|/no/such/printer-command", spool));
    PrintPostScript("LPT1");
    EXPECT_EQ(dos::IoResult(), dos::kDriveNotReady);
}

// A command that stops in the middle of a job: with an error status after
// reading a part, or with status 0 after reading less than the job (one
// larger than the socket's buffer, so that the rest cannot be sent).
TEST_F(PrinterTest, ACommandThatStopsInTheMiddleOfAJobIsADeviceWriteFault) {
    struct Case {
        const char* command;
        size_t jobBytes;
    };
    for (const Case& c : {Case{"|sh -c \"head -c 100 >/dev/null; exit 3\"", 4000},
                          Case{"|sh -c \"head -c 100 >/dev/null\"", size_t(8) << 20}}) {
        SCOPED_TRACE(c.command);
        ASSERT_FALSE(printer::Configure(c.command, spool));
        dos::TextFile lpt;
        dos::Assign(lpt, "LPT1");
        dos::Rewrite(lpt);
        const std::string line(99, 'x');
        for (size_t written = 0; written < c.jobBytes; written += line.size() + 2) {
            dos::WriteLine(lpt, line);
        }
        testing::internal::CaptureStderr();
        dos::Close(lpt);
        EXPECT_EQ(dos::IoResult(), dos::kDeviceWriteFault);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("print command"), std::string::npos);
        printer::ResetPrinter();
    }
    EXPECT_TRUE(SpoolFiles().empty());
}

// A command that takes longer than the program waits prints on in the
// background: the close succeeds at once with the notice, the job goes on
// feeding at the key polls, and the result is reported when it ends. One
// that never ends is killed with a fresh machine.
TEST_F(PrinterTest, ASlowCommandPrintsOnInTheBackground) {
    printer::detail::commandWait = std::chrono::milliseconds(50);
    const std::string target = cFolder + "/printed";
    struct Case {
        std::string command;
        const char* report;
    };
    for (const Case& c : {Case{"|sh -c \"sleep 0.3; cat > '" + target + "'\"", "has finished the job"},
                          Case{"|sh -c \"sleep 0.3; cat > /dev/null; exit 4\"", "ended with status 4"}}) {
        SCOPED_TRACE(c.command);
        ASSERT_FALSE(printer::Configure(c.command, spool));
        const auto start = std::chrono::steady_clock::now();
        PrintPostScript("LPT1");
        EXPECT_EQ(dos::IoResult(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
        EXPECT_TRUE(printer::TakeBackgroundNotice());
        EXPECT_FALSE(printer::TakeBackgroundNotice());
        testing::internal::CaptureStderr();
        for (int i = 0; i < 500 && printer::detail::commandsInBackground != 0; ++i) {
            ::usleep(10000);
            printer::EndJobIfAny();
        }
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.report), std::string::npos);
    }
    EXPECT_EQ(FileText(target), "%!PS-Adobe-2.0 EPSF-2.0\r\nshowpage\r\n");

    ASSERT_FALSE(printer::Configure("|sleep 3600", spool));
    PrintPostScript("LPT1");
    EXPECT_EQ(dos::IoResult(), 0);
    EXPECT_EQ(printer::detail::commandsInBackground, 1);
    printer::ResetPrinter();
    EXPECT_EQ(printer::detail::commandsInBackground, 0);
    printer::detail::commandWait = std::chrono::milliseconds(3000);
}

// The spool folder is an entry of drive C: a link that leads out of the
// drive is not followed (the printer is not ready), one inside it is.
TEST_F(PrinterTest, ASpoolLinkOutOfTheDriveIsNotFollowed) {
    const fs::path outside = fs::path(cFolder).parent_path() / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, spool);
    testing::internal::CaptureStderr();
    PrintPostScript("LPT1");
    EXPECT_EQ(dos::IoResult(), dos::kDriveNotReady);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("leads out of its drive"), std::string::npos);
    AskForKey();
    EXPECT_TRUE(fs::is_empty(outside));

    fs::remove(spool);
    fs::create_directories(cFolder + "/prints");
    fs::create_directory_symlink(cFolder + "/prints", spool);
    PrintPostScript("LPT1");
    EXPECT_EQ(dos::IoResult(), 0);
    AskForKey();
    EXPECT_EQ(SpoolFiles().size(), 1u);
}

// A full disk or a failing close while a job is saved into the spool folder:
// no partial file is left, the job saved before stays, and the printer's
// next open reports a device write fault, as for a failed command.
TEST_F(PrinterTest, AJobThatCannotBeSavedIsReportedAtTheNextOpen) {
    struct Case {
        platform::host::FileCall call;
        int errorNumber;
    };
    for (const Case& c : {Case{platform::host::FileCall::Write, ENOSPC}, Case{platform::host::FileCall::Close, EIO},
                          Case{platform::host::FileCall::Open, ENOSPC}}) {
        SCOPED_TRACE(int(c.call));
        fs::remove_all(spool);
        printer::ResetPrinter();
        ASSERT_FALSE(printer::Configure("", spool));
        PrintPostScript("LPT1");
        AskForKey();
        const std::set<std::string> saved = SpoolFiles();
        ASSERT_EQ(saved.size(), 1u);
        const std::string savedText = FileText(spool + "/" + *saved.begin());

        PrintPostScript("LPT1");
        ASSERT_EQ(dos::IoResult(), 0);
        platform::host::InjectFault(c.call, c.errorNumber);
        testing::internal::CaptureStderr();
        AskForKey();
        platform::host::ClearFaults();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);
        EXPECT_EQ(SpoolFiles(), saved);
        EXPECT_EQ(FileText(spool + "/" + *saved.begin()), savedText);

        PrintPostScript("LPT1");
        EXPECT_EQ(dos::IoResult(), dos::kDeviceWriteFault);
        PrintPostScript("LPT1");
        EXPECT_EQ(dos::IoResult(), 0);
        AskForKey();
        EXPECT_EQ(SpoolFiles().size(), 2u);
    }
}

TEST_F(PrinterTest, CommandWordsAndOptions) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    for (const Case& c : {Case{"lpr -P office", {"lpr", "-P", "office"}}, Case{"  cat  >x;rm  ", {"cat", ">x;rm"}},
                          Case{"tee 'a b' \"c\\\"d\" e\\ f", {"tee", "a b", "c\"d", "e f"}},
                          Case{"$(reboot) `x`", {"$(reboot)", "`x`"}}}) {
        EXPECT_EQ(printer::SplitCommandWords(c.text), c.words) << c.text;
    }
    EXPECT_FALSE(printer::SplitCommandWords("lpr 'open"));
    EXPECT_TRUE(printer::Configure("|  ", spool));
    EXPECT_TRUE(printer::Configure("|lpr 'open", spool));
}

TEST_F(PrinterTest, OnlyABarePercentBangLineIsDropped) {
    struct Case {
        std::string job, kept;
    };
    for (const Case& c : {Case{"%!\r\n%!PS-Adobe", "%!PS-Adobe"}, Case{"%!\n%!PS", "%!PS"},
                          Case{"%!PS-Adobe\r\n", "%!PS-Adobe\r\n"}, Case{"%!\r\nplain", "%!\r\nplain"}}) {
        std::vector<uint8_t> job(c.job.begin(), c.job.end());
        printer::DropBarePostScriptLine(job);
        EXPECT_EQ(std::string(job.begin(), job.end()), c.kept) << c.job;
    }
}

}  // namespace
