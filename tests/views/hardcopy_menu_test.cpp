// The printer menu on the key h of a running view, and the inversion of the
// screen for printing.
#include "views/hardcopy_menu.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>

#include "graphics/raster_hardcopy.h"
#include "platform/dos/drive.h"
#include "platform/host/file_io.h"
#include "platform/printer/printer.h"
#include "views/layouts.h"
#include "views/run_loop.h"
#include "views/view_fixture.h"

namespace {

namespace graph = platform::graph;
namespace fs = std::filesystem;
using model::ViewMode;
using views_test::CountDifferences;
using views_test::Screen;
using views_test::ViewTest;

class HardcopyMenuTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        spool_ = snapDir_ / "spool";
        ASSERT_FALSE(platform::printer::Configure("", spool_.string()));
    }

    void Run(ViewMode view, const std::string& script) {
        model::runFlags.view = view;
        Script(script);
        views::RunSimulation();
    }

    std::vector<fs::path> SpoolFiles() const {
        std::vector<fs::path> files;
        if (fs::exists(spool_)) {
            for (const auto& entry : fs::directory_iterator(spool_)) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    static std::string Text(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Pixels that differ outside the plot frame's inside, where the trace
    // goes on between two snapshots (and outside the status line's text).
    static int DifferencesOutsideThePlot(const Screen& a, const Screen& b, bool withStatusLine = true) {
        int count = 0;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool plot =
                    x > views::kFrameLeft && x < views::kFrameRight && y > views::kFrameTop && y < views::kFrameBottom;
                const bool status = !withStatusLine && y >= 340 && y <= 347;
                const bool time = views_test::InTimeReadout(model::runFlags.view, x, y);
                count += !plot && !status && !time && a.At(x, y) != b.At(x, y) ? 1 : 0;
            }
        }
        return count;
    }

    fs::path spool_;
};

constexpr bool kWithoutStatusLine = false;
constexpr const char* kMenu = "   <M>ATRIX  <L>ASERJET  <P>OSTSCRIPT  <E>XIT";

TEST_F(HardcopyMenuTest, EachPrinterKeyGivesASpoolFileOfItsKindAndNamesIt) {
    platform::dos::MountDrive('C', snapDir_.string(), platform::dos::Access::ReadWrite);
    Run(ViewMode::DoublePendulum,
        "ticks 3\nsnap before\nkey h\nsnap menu\nkey M\nsnap printed\nkey h\nkey l\nkey h\nkey P\nsnap after\n"
        "key x\nsnap cleared\nkey Esc\n");
    ExpectText(Snap("menu"), 2, 347, kMenu, 4);
    // One step of the trace between the snapshots, and the message on the
    // status line until the next key; all else is as it was.
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("printed"), kWithoutStatusLine), 0);
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("after"), kWithoutStatusLine), 0);
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("cleared")), 0);

    const auto files = SpoolFiles();
    ASSERT_EQ(files.size(), 3u);
    std::multiset<std::string> kinds;
    for (const fs::path& file : files) {
        kinds.insert(file.extension().string());
        std::string name = "C:\\SPOOL\\" + file.filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::toupper(c)); });
        if (file.extension() == ".prn") {
            ExpectText(Snap("printed"), 2, 347, "Hardcopy saved as " + name, 4);
        }
        if (file.extension() == ".eps") {
            ExpectText(Snap("after"), 2, 347, "Hardcopy saved as " + name, 4);
        }
    }
    EXPECT_EQ(kinds, (std::multiset<std::string>{".eps", ".pcl", ".prn"}));
    // Printed inverted: the grey background is white paper, so only the
    // frames and texts (x 1 to 638, y 1 to 348) are the drawing.
    for (const fs::path& file : files) {
        if (file.extension() == ".eps") {
            EXPECT_NE(Text(file).find("\r\n638 348 1    % image dimensions  bits/pixel\r\n"), std::string::npos);
        }
    }
}

TEST_F(HardcopyMenuTest, OtherKeysAreDroppedAndEscapeOrELeaveWithoutPrinting) {
    Run(ViewMode::PhaseSpaceInner,
        "ticks 3\nsnap before\nkey h\nkey x\nkey Right Down\nsnap still\nkey Esc\nsnap escaped\n"
        "key h\nkey e\nsnap left\nkey Esc\n");
    ExpectText(Snap("still"), 2, 347, kMenu, 4);
    // Right and Down arrive as 0 and the scan codes 77 and 80, "M" and "P":
    // they print nothing.
    EXPECT_TRUE(SpoolFiles().empty());
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("escaped")), 0);
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("left")), 0);
}

TEST_F(HardcopyMenuTest, APrinterThatIsNotReadyIsReportedAndTheViewGoesOn) {
    ASSERT_FALSE(platform::printer::Configure("none", spool_.string()));
    Run(ViewMode::AlgorithmComparison, "ticks 3\nsnap before\nkey h\nkey P\nsnap report\nkey x\nsnap after\nkey Esc\n");
    const Screen report = Snap("report");
    ExpectText(report, 2, 347, "    Printer not ready. Please press any key", 4);
    // The message sits on the screen as it was before the menu.
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("after")), 0);
    EXPECT_TRUE(SpoolFiles().empty());
}

// A print command gets its job when the hardcopy closes the printer, so a
// command that fails (here the first time only, in the middle of the job)
// is reported on its own hardcopy, and the next hardcopy is tried afresh
// and succeeds.
TEST_F(HardcopyMenuTest, AFailingPrintCommandIsReportedOnItsOwnHardcopy) {
    const fs::path flag = snapDir_ / "failed once", printed = snapDir_ / "printed.eps";
    ASSERT_FALSE(platform::printer::Configure("|sh -c \"test -e '" + flag.string() +
                                                  "' || { head -c 100 >/dev/null; touch '" + flag.string() +
                                                  "'; exit 1; }; cat > '" + printed.string() + "'\"",
                                              spool_.string()));
    testing::internal::CaptureStderr();
    Run(ViewMode::PhaseSpaceInner,
        "ticks 3\nsnap before\nkey h\nkey P\nsnap report\nkey x\nsnap after\nkey h\nkey P\nsnap again\nkey Esc\n");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ended with status 1"), std::string::npos);
    ExpectText(Snap("report"), 2, 347, "    Printer not ready. Please press any key", 4);
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("after")), 0);
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("again")), 0);
    EXPECT_EQ(Text(printed).rfind("%!PS-Adobe", 0), 0u);
    EXPECT_TRUE(SpoolFiles().empty());
}

// A print command that takes longer than the program waits: the hardcopy
// says so and the view goes on; the command finishes in the background.
TEST_F(HardcopyMenuTest, ASlowPrintCommandGoesOnInTheBackground) {
    platform::printer::detail::commandWait = std::chrono::milliseconds(50);
    ASSERT_FALSE(platform::printer::Configure("|sleep 3600", spool_.string()));
    Run(ViewMode::PhaseSpaceInner, "ticks 3\nsnap before\nkey h\nkey P\nsnap report\nkey x\nsnap after\nkey Esc\n");
    ExpectText(Snap("report"), 2, 347, "    Printing goes on in the background. Please press any key", 4);
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("after")), 0);
    EXPECT_EQ(platform::printer::detail::commandsInBackground, 1);
    platform::printer::ResetPrinter();
    platform::printer::detail::commandWait = std::chrono::milliseconds(3000);
}

// A hardcopy into a disk file on a full disk: the menu reports it as a
// printer that is not ready, the view goes on, and the file that was there
// stays as it was.
TEST_F(HardcopyMenuTest, AFullDiskUnderAHardcopyFileIsReportedAndKeepsTheOldFile) {
    namespace dos = platform::dos;
    dos::MountDrive('C', snapDir_.string(), dos::Access::ReadWrite);
    std::ofstream(snapDir_ / "OLD.PCL") << "old";
    graphics::hardcopySettings.printerName = "C:\\OLD.PCL";
    platform::host::InjectFault(platform::host::FileCall::Write, ENOSPC);
    Run(ViewMode::EnergiesInner, "ticks 3\nsnap before\nkey h\nkey L\nsnap report\nkey x\nsnap after\nkey Esc\n");
    platform::host::ClearFaults();
    graphics::hardcopySettings.printerName = "LPT1";
    ExpectText(Snap("report"), 2, 347, "    Printer not ready. Please press any key", 4);
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("after")), 0);
    std::ifstream in(snapDir_ / "OLD.PCL");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

// A spool file on a full drive: that hardcopy says the printer is not
// ready, nothing is left in the spool folder, and the next hardcopy, with
// room again, is saved and named.
TEST_F(HardcopyMenuTest, ASpoolFileOnAFullDriveIsReportedOnItsOwnHardcopy) {
    platform::dos::MountDrive('C', snapDir_.string(), platform::dos::Access::ReadWrite);
    testing::internal::CaptureStderr();
    platform::host::InjectFault(platform::host::FileCall::Write, ENOSPC);
    Run(ViewMode::DoublePendulum, "ticks 3\nsnap before\nkey h\nkey L\nsnap report\nkey x\nsnap after\nkey Esc\n");
    platform::host::ClearFaults();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);
    ExpectText(Snap("report"), 2, 347, "    Printer not ready. Please press any key", 4);
    EXPECT_EQ(DifferencesOutsideThePlot(Snap("before"), Snap("after")), 0);
    EXPECT_TRUE(SpoolFiles().empty());

    Run(ViewMode::DoublePendulum, "ticks 3\nkey h\nkey L\nsnap again\nkey Esc\n");
    ASSERT_EQ(SpoolFiles().size(), 1u);
    std::string name = "C:\\SPOOL\\" + SpoolFiles()[0].filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::toupper(c)); });
    ExpectText(Snap("again"), 2, 347, "Hardcopy saved as " + name, 4);
}

// Both chaos views print through the menu like the others: a PostScript
// page of the frames and texts, and the view goes on as it was.
TEST_F(HardcopyMenuTest, TheChaosViewsPrint) {
    for (const ViewMode view : {ViewMode::PendulumMotion, ViewMode::ButterflyEffect}) {
        Run(view, "ticks 50\nsnap before\nkey h\nsnap menu\nkey P\nkey x\nsnap after\nkey Esc\n");
        ExpectText(Snap("menu"), 2, 347, kMenu, 4);
        // After the key that ends the file's notice, the key legend and the
        // status line are as before; the picture and the read-outs have gone
        // on.
        const Screen before = Snap("before"), after = Snap("after");
        int differences = 0;
        for (int y = 216; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                differences += x > views::kFrameRight && !views_test::InTimeReadout(view, x, y) &&
                                       before.At(x, y) != after.At(x, y)
                                   ? 1
                                   : 0;
            }
        }
        EXPECT_EQ(differences, 0) << int(view);
        EXPECT_EQ(CountColour(after, 2, 337, 637, 347, 4), 0) << int(view);
    }
    const auto files = SpoolFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const fs::path& file : files) {
        EXPECT_EQ(file.extension(), ".eps");
        EXPECT_NE(Text(file).find("\r\n638 348 1    % image dimensions  bits/pixel\r\n"), std::string::npos);
    }
}

TEST_F(HardcopyMenuTest, InversionLeavesThePoincareMapBlackAndIsUndoneBySecondCall) {
    graphics::OpenGraphics();
    graph::SetFillStyle(graph::FillStyle::Solid, 7);
    graph::Bar(0, 0, 639, 349);
    graph::SetFillStyle(graph::FillStyle::Solid, 0);
    graph::Bar(11, 10, 449, 324);
    graph::PutPixel(200, 100, 12);
    // A dotted line style left by a view does not thin the inversion out.
    graph::SetLineStyle(graph::LineStyle::Dotted, 0, graph::LineThickness::Normal);
    const Screen screen = views_test::CurrentScreen();

    struct Case {
        ViewMode view;
        int x, y;
        int inverted;  // colour after the first call
    };
    const Case cases[] = {
        {ViewMode::PoincareMap, 0, 0, 0},
        {ViewMode::PoincareMap, 10, 100, 0},
        {ViewMode::PoincareMap, 11, 100, 0},
        {ViewMode::PoincareMap, 200, 100, 12},
        {ViewMode::PoincareMap, 449, 324, 0},
        {ViewMode::PoincareMap, 450, 200, 0},
        {ViewMode::PoincareMap, 639, 349, 0},
        {ViewMode::PoincareMap, 300, 325, 0},
        {ViewMode::DoublePendulum, 11, 100, 7},
        {ViewMode::DoublePendulum, 200, 100, 12 ^ 7},
        {ViewMode::DoublePendulum, 0, 0, 0},
        // The chaos views draw their picture on black as well.
        {ViewMode::PendulumMotion, 200, 100, 12},
        {ViewMode::PendulumMotion, 11, 100, 0},
        {ViewMode::ButterflyEffect, 449, 324, 0},
        {ViewMode::ButterflyEffect, 500, 100, 0},
        // The chaos map is a picture of its own colours.
        {ViewMode::ChaosMap, 200, 100, 12},
        {ViewMode::ChaosMap, 500, 100, 0},
    };
    for (const Case& c : cases) {
        model::runFlags.view = c.view;
        views::InvertForPrint();
        EXPECT_EQ(views_test::CurrentScreen().At(c.x, c.y), c.inverted)
            << "view " << int(c.view) << " at " << c.x << ", " << c.y;
        EXPECT_EQ(graph::GetWriteMode(), graph::WriteMode::Copy);
        EXPECT_EQ(graph::GetLineSettings().lineStyle, graph::LineStyle::Dotted);
        views::InvertForPrint();
        EXPECT_EQ(CountDifferences(views_test::CurrentScreen(), screen), 0);
    }
    // The whole inside of the plot frame is left alone in the Poincaré view,
    // every other pixel is turned from 7 to 0.
    model::runFlags.view = ViewMode::PoincareMap;
    views::InvertForPrint();
    const Screen inverted = views_test::CurrentScreen();
    EXPECT_EQ(CountColour(inverted, 0, 0, 639, 349, 0), 640 * 350 - 1);
    views::InvertForPrint();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
}

}  // namespace
