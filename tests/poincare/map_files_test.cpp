// Map files: the 88-byte parameter layout and the picture, save then load,
// a short parameter file and a missing picture, and failed saves that are
// reported over the map and leave the old pair on the disk.
#include "poincare/map_files.h"

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>

#include "draw/screen_region.h"
#include "platform/dos/io_result.h"
#include "platform/graph/graph.h"
#include "platform/host/file_io.h"
#include "poincare/map_fixture.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"

namespace {

namespace dos = platform::dos;
namespace graph = platform::graph;
using views_test::CurrentScreen;
using views_test::Screen;

class MapFilesTest : public poincare_test::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        model::pendulumParams = {1.5, 2.5, 0.75, 1.25, 9.5};  // m1, m2, l1, l2, g
        model::poincareSettings.energy = 12.0;
        views::ComputeViewScales();
        window = {-30.5, 40.25, -3.5, 4.75};
        poincare::PrepareMapScreen(window);
        std::mt19937 random(7);
        for (int i = 0; i < 3000; ++i) {
            graph::PutPixel(11 + int(random() % 439), 10 + int(random() % 315), int(random() % 16));
        }
        model::fileName = "POINC";
    }

    static std::array<double, 11> Values(const std::string& bytes) {
        std::array<double, 11> values{};
        std::memcpy(values.data(), bytes.data(), std::min(bytes.size(), sizeof values));
        return values;
    }
    static Screen Frame(const Screen& s) {
        Screen frame{441, 317, {}};
        for (int y = 9; y <= 325; ++y) {
            for (int x = 10; x <= 450; ++x) {
                frame.pixels.push_back(s.At(x, y));
            }
        }
        return frame;
    }

    poincare::MapWindow window;
};

TEST_F(MapFilesTest, SavingWritesTheLayoutAndTheBaseName) {
    ASSERT_TRUE(poincare::SaveMap(window));
    EXPECT_EQ(model::fileName, "C:\\POINC");
    const std::string pop = FileText(Host("POINC.pop"));
    ASSERT_EQ(pop.size(), 88u);
    const auto v = Values(pop);
    EXPECT_EQ((std::array<double, 5>{v[0], v[1], v[2], v[3], v[4]}),
              (std::array<double, 5>{1.5, 0.75, 2.5, 1.25, 9.5}));
    EXPECT_EQ(v[5], 12.0);
    EXPECT_EQ((std::array<double, 4>{v[7], v[8], v[9], v[10]}), (std::array<double, 4>{-30.5, 40.25, -3.5, 4.75}));
    EXPECT_EQ(std::filesystem::file_size(Host("POINC.poi")) % 512, 0u);

    // A chosen ABC.POI loses its extension; both are appended again.
    model::fileName = "C:\\ABC.POI";
    ASSERT_TRUE(poincare::SaveMap(window));
    EXPECT_TRUE(std::filesystem::exists(Host("ABC.pop")));
    EXPECT_TRUE(std::filesystem::exists(Host("ABC.poi")));
    EXPECT_EQ(model::fileName, "C:\\ABC");
}

TEST_F(MapFilesTest, LoadingRestoresParametersWindowAndPicture) {
    const Screen saved = CurrentScreen();
    ASSERT_TRUE(poincare::SaveMap(window));
    model::pendulumParams = model::PendulumParams{};
    model::poincareSettings.energy = 3.0;
    poincare::MapWindow loaded{1, 2, 3, 4};
    views::DrawFrame();
    EXPECT_TRUE(poincare::LoadMap(loaded));
    EXPECT_EQ(loaded, window);
    const model::PendulumParams& p = model::pendulumParams;
    EXPECT_EQ((std::array<double, 5>{p.m1, p.m2, p.l1, p.l2, p.g}), (std::array<double, 5>{1.5, 2.5, 0.75, 1.25, 9.5}));
    EXPECT_EQ(model::poincareSettings.energy, 12.0);
    // The screen is rebuilt with the loaded window's labels, the picture
    // put back into the frame.
    EXPECT_EQ(Frame(CurrentScreen()), Frame(saved));
    EXPECT_EQ(views::viewTexts.xMinLabel, "-30.50");
    EXPECT_EQ(views::viewTexts.yMaxLabel, "   4.75000");
    EXPECT_EQ(CountDifferences(CurrentScreen(), saved), 0);
    // The default window now follows the loaded energy and parameters.
    EXPECT_NEAR(poincare::DefaultWindow().yMax, std::sqrt(2 * 12.0 / 1.5) / 0.75, 1e-12);
}

TEST_F(MapFilesTest, AShortParameterFileReplacesOnlyTheValuesItHolds) {
    ASSERT_TRUE(poincare::SaveMap(window));
    const std::string pop = FileText(Host("POINC.pop"));
    PutFile(Host("POINC.pop"), pop.substr(0, 5 * 8 + 3));  // m1..g and 3 bytes of E
    model::pendulumParams = model::PendulumParams{};
    model::poincareSettings.energy = 3.0;
    poincare::MapWindow loaded{1, 2, 3, 4};
    Script("snap report\nkey x\nticks 1\n");
    EXPECT_FALSE(poincare::LoadMap(loaded));
    EXPECT_EQ(model::pendulumParams.l1, 0.75);
    EXPECT_EQ(model::pendulumParams.g, 9.5);
    EXPECT_EQ(model::poincareSettings.energy, 3.0);
    EXPECT_EQ(loaded, (poincare::MapWindow{1, 2, 3, 4}));
    // The screen is rebuilt, the picture not loaded: the map is black.
    EXPECT_EQ(CountColour(CurrentScreen(), 11, 10, 449, 324, 0), 439 * 315);
    EXPECT_EQ(platform::dos::IoResult(), 0);
    ExpectErrorBox(Snap("report"), "Cannot load C:\\POINC.pop: File too short");
}

TEST_F(MapFilesTest, AMissingPictureIsReportedAfterTheParametersAreLoaded) {
    ASSERT_TRUE(poincare::SaveMap(window));
    std::filesystem::remove(Host("POINC.poi"));
    poincare::MapWindow loaded{1, 2, 3, 4};
    Script("snap report\nkey x\nticks 1\n");
    EXPECT_FALSE(poincare::LoadMap(loaded));
    EXPECT_EQ(loaded, window);
    ExpectErrorBox(Snap("report"), "Cannot load C:\\POINC.poi: File not found");
    // A missing parameter file changes nothing at all, the map on the
    // screen included.
    std::filesystem::remove(Host("POINC.pop"));
    model::poincareSettings.energy = 3.0;
    poincare::PrepareMapScreen(window);
    graph::PutPixel(100, 100, 13);
    const Screen before = CurrentScreen();
    Script("snap missing\nkey x\nticks 1\n");
    EXPECT_FALSE(poincare::LoadMap(loaded));
    EXPECT_EQ(model::poincareSettings.energy, 3.0);
    EXPECT_EQ(CountDifferences(CurrentScreen(), before), 0);
    ExpectErrorBox(Snap("missing"), "Cannot load C:\\POINC.pop: File not found");
}

TEST_F(MapFilesTest, AFailedPictureLeavesTheOldPairIntact) {
    ASSERT_TRUE(poincare::SaveMap(window));
    const std::string oldPop = FileText(Host("POINC.pop"));
    const std::string oldPoi = FileText(Host("POINC.poi"));
    ASSERT_GT(oldPoi.size(), 1024u);

    // Files may not grow beyond 1024 bytes: the parameters fit, the
    // picture's writes fail.
    model::poincareSettings.energy = 99.0;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The report waits for a key (no snapshot: it could not be written).
    Script("key x\nticks 1\n");
    const bool saved = poincare::SaveMap(window);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(FileText(Host("POINC.pop")), oldPop);
    EXPECT_EQ(FileText(Host("POINC.poi")), oldPoi);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

// Faults of the host while a map is saved over an older one, through the
// seam of the DOS layer, and a folder that does not exist. Each is shown in
// an error box naming the file, the map on the screen stays as it was, and
// the old pair stays on the disk with no file left beside it.
TEST_F(MapFilesTest, FailedSavesAreReportedAndKeepTheMapAndTheOldPair) {
    ASSERT_TRUE(poincare::SaveMap(window));
    const std::string oldPop = FileText(Host("POINC.pop"));
    const std::string oldPoi = FileText(Host("POINC.poi"));
    model::poincareSettings.energy = 99.0;

    struct Case {
        const char* name;
        platform::host::FileCall call;
        int errorNumber;  // 0: no fault of the host
        int after;        // calls of the kind that succeed first
        const char* report;
    };
    const Case cases[] = {
        {"C:\\NODIR\\POINC", platform::host::FileCall::Write, 0, 0, "Cannot save C:\\NODIR\\POINC.pop: Path not found"},
        {"POINC", platform::host::FileCall::Write, ENOSPC, 0, "Cannot save C:\\POINC.pop: Disk full"},
        {"POINC", platform::host::FileCall::Open, ENOSPC, 1, "Cannot save C:\\POINC.poi: Access denied"},
        {"POINC", platform::host::FileCall::Write, ENOSPC, 1, "Cannot save C:\\POINC.poi: Disk full"},
        {"POINC", platform::host::FileCall::Write, EIO, 3, "Cannot save C:\\POINC.poi: Disk full"},
        {"POINC", platform::host::FileCall::Close, EIO, 0, "Cannot save C:\\POINC.poi: Disk full"},
        {"POINC", platform::host::FileCall::Rename, ENOSPC, 0, "Cannot save C:\\POINC.poi: Disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        model::fileName = c.name;
        poincare::PrepareMapScreen(window);
        graph::PutPixel(100, 100, 13);
        const Screen before = CurrentScreen();
        Script("snap report\nkey x\nticks 1\n");
        if (c.errorNumber != 0) {
            platform::host::InjectFault(c.call, c.errorNumber, c.after);
        }
        EXPECT_FALSE(poincare::SaveMap(window));
        platform::host::ClearFaults();
        EXPECT_EQ(CountDifferences(CurrentScreen(), before), 0);
        ExpectErrorBox(Snap("report"), c.report);
        EXPECT_EQ(FileText(Host("POINC.pop")), oldPop);
        EXPECT_EQ(FileText(Host("POINC.poi")), oldPoi);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
    }
}

// A save cut off between its two renames (here the parameters' rename
// fails) leaves the new picture beside the old parameters: the load sees by
// the parameters' check that the picture is not theirs, says so and leaves
// the map as it was, its values, panel and picture. Parameters without a
// check (0, as files saved before it) load any picture as before.
TEST_F(MapFilesTest, APictureThatIsNotTheParametersOwnLeavesTheMapAsItWas) {
    ASSERT_TRUE(poincare::SaveMap(window));
    const std::string oldPop = FileText(Host("POINC.pop"));
    EXPECT_NE(Values(oldPop)[6], 0.0);
    poincare::PrepareMapScreen(window);
    graph::PutPixel(100, 100, 13);
    Script("key x\nticks 1\n");
    platform::host::InjectFault(platform::host::FileCall::Rename, ENOSPC, 1);
    EXPECT_FALSE(poincare::SaveMap(window));
    platform::host::ClearFaults();
    ASSERT_EQ(FileText(Host("POINC.pop")), oldPop);

    // The map on the screen has other values than the refused file.
    model::pendulumParams = {2.0, 3.0, 1.0, 1.5, 9.81};
    model::poincareSettings.energy = 20.0;
    poincare::MapWindow shown{-10, 10, -2, 2};
    views::ComputeViewScales();
    poincare::PrepareMapScreen(shown);
    graph::PutPixel(200, 200, 14);
    const Screen before = CurrentScreen();
    Script("snap report\nkey x\nticks 1\n");
    EXPECT_FALSE(poincare::LoadMap(shown));
    EXPECT_EQ(shown, (poincare::MapWindow{-10, 10, -2, 2}));
    const model::PendulumParams& p = model::pendulumParams;
    EXPECT_EQ((std::array<double, 5>{p.m1, p.m2, p.l1, p.l2, p.g}), (std::array<double, 5>{2.0, 3.0, 1.0, 1.5, 9.81}));
    EXPECT_EQ(model::poincareSettings.energy, 20.0);
    EXPECT_EQ(CountDifferences(CurrentScreen(), before), 0);
    ExpectText(Snap("report"), 2, 347, "Map files do not belong together. Press any key", 4);
    EXPECT_EQ(platform::dos::IoResult(), 0);

    std::string unchecked = oldPop;
    std::fill(unchecked.begin() + 48, unchecked.begin() + 56, '\0');
    PutFile(Host("POINC.pop"), unchecked);
    views::DrawFrame();
    poincare::MapWindow loaded{1, 2, 3, 4};
    EXPECT_TRUE(poincare::LoadMap(loaded));
    EXPECT_EQ(loaded, window);
    EXPECT_EQ(graph::GetPixel(100, 100), 13);
    EXPECT_EQ(platform::dos::IoResult(), 0);
}

// A picture larger than any picture of the plot frame is refused as not
// the parameters' own before it is read: a sparse file of 4 GiB takes no
// longer than loading a map; the densest picture the frame can show is
// still loaded.
TEST_F(MapFilesTest, APictureLargerThanAnyOfThePlotFrameIsRefusedUnread) {
    // A lit pixel every 16 columns: row images of literal and zero bytes in
    // turn, the longest packing there is.
    for (int y = 10; y <= 324; ++y) {
        for (int x = 11; x <= 449; x += 16) {
            graph::PutPixel(x, y, 15);
        }
    }
    ASSERT_TRUE(poincare::SaveMap(window));
    const auto packedSize = std::filesystem::file_size(Host("POINC.poi"));
    const size_t largest = draw::LargestRegionFile(model::PlotFrame::left, model::PlotFrame::top,
                                                   model::PlotFrame::right, model::PlotFrame::bottom);
    EXPECT_GT(packedSize, largest * 9 / 10);
    auto millisecondsToLoad = [this] {
        const auto start = std::chrono::steady_clock::now();
        Script("key x\nticks 1\n");
        poincare::MapWindow loaded = window;
        const bool ok = poincare::LoadMap(loaded);
        return std::pair{ok,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()};
    };
    const auto [normalLoaded, normalMs] = millisecondsToLoad();
    EXPECT_TRUE(normalLoaded);

    std::filesystem::resize_file(Host("POINC.poi"), 4ull << 30);
    const Screen before = CurrentScreen();
    const auto [hugeLoaded, hugeMs] = millisecondsToLoad();
    EXPECT_FALSE(hugeLoaded);
    EXPECT_EQ(CountDifferences(CurrentScreen(), before), 0);
    EXPECT_LT(hugeMs, 3.0 * normalMs + 5.0) << "a map of " << packedSize << " bytes loads in " << normalMs << " ms";
}

}  // namespace
