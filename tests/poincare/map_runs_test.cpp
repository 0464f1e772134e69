// The map runs in headless sessions: the interactive run with picked
// orbits, boundary, zoom, save and load, and printing; the run to file with
// its golden map; the zoom arithmetic.
#include "poincare/map_runs.h"

#include "platform/console/console.h"
#include "poincare/map_files.h"
#include "poincare/map_fixture.h"
#include "views/layouts.h"

namespace {

using views_test::CurrentScreen;
using views_test::Screen;

class MapRunsTest : public poincare_test::MapTest {
protected:
    static Screen Frame(const Screen& s) {
        Screen frame{441, 317, {}};
        for (int y = 9; y <= 325; ++y) {
            for (int x = 10; x <= 450; ++x) {
                frame.pixels.push_back(s.At(x, y));
            }
        }
        return frame;
    }
    static int MapPixels(const Screen& s, uint8_t colour) { return CountColour(s, 11, 10, 449, 324, colour); }
};

TEST_F(MapRunsTest, ZoomWindowMapsTheRectangleAndTheWholeFrameGoesBack) {
    views::ComputeViewScales();
    poincare::MapWindow w{-44, 44, -31.6, 31.6};  // 0.2 units per pixel
    poincare::ZoomWindow({30, 29, 100, 109}, w);
    EXPECT_NEAR(w.xMin, -40, 1e-12);
    EXPECT_NEAR(w.xMax, -26, 1e-12);
    EXPECT_NEAR(w.yMax, 27.6, 1e-12);
    EXPECT_NEAR(w.yMin, 11.6, 1e-12);
    poincare::ZoomWindow({10, 9, 450, 325}, w);
    EXPECT_EQ(w, poincare::DefaultWindow());
}

TEST_F(MapRunsTest, InteractiveMapWithOrbitsBoundaryZoomSaveAndLoad) {
    Script(
        "key x\nticks 3000\n"  // the default orbit first
        "key i\nkey Right Right Right Enter\nticks 30000\n"
        "key i\nkey Tab Down Down Down Enter\nticks 30000\n"
        "key b\nsnap map\n"
        "key s\nkey Tab\ntype MAP1.POI\nkey Enter\nsnap saved\n"
        "key z\nkey Right Enter\nsnap zoomed\n"
        "key l\nkey Tab\ntype MAP1.POI\nkey Enter\nsnap loaded\n"
        "key Esc\nkey n\nsnap stayed\nkey Esc\nkey y\n");
    poincare::RunPoincareInteractive();
    EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Text);

    const Screen map = Snap("map");
    const model::PoincareSettings& s = model::poincareSettings;
    EXPECT_GT(MapPixels(map, uint8_t(poincare::kDefaultOrbitColour)), 2);
    EXPECT_GT(MapPixels(map, uint8_t(s.orbitColours[1])), 20);
    EXPECT_GT(MapPixels(map, uint8_t(s.orbitColours[2])), 20);
    EXPECT_GT(MapPixels(map, 15), 600);                     // the boundary
    ExpectText(map, 455, 254, "Total Energy    < e >", 0);  // e joins the legend after a pick

    EXPECT_TRUE(std::filesystem::exists(Host("MAP1.pop")));
    EXPECT_TRUE(std::filesystem::exists(Host("MAP1.poi")));
    EXPECT_EQ(Frame(Snap("saved")), Frame(map));
    // The zoom clears the map; the window follows the rectangle.
    EXPECT_EQ(MapPixels(Snap("zoomed"), 0), 439 * 315);
    // Loading puts the saved map back, with the default window's labels,
    // and stops the integration: the map stays as loaded.
    EXPECT_EQ(Frame(Snap("loaded")), Frame(map));
    EXPECT_EQ(Frame(Snap("stayed")), Frame(map));
    views::ComputeViewScales();
    EXPECT_EQ(poincare::mapRun.window, poincare::DefaultWindow());
    // The run's first state: both rods down, all the energy in the outer rod.
    EXPECT_EQ(model::initialConditions.phi0, poincare::mapRun.pickPosition.x);
}

TEST_F(MapRunsTest, PrintingFromTheMapGivesASpoolFile) {
    Script("key x\nticks 50\nkey h\nkey P\nticks 2\nkey Esc\nkey y\n");
    poincare::RunPoincareInteractive();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Host("hardcopy"))) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".eps");
    EXPECT_EQ(FileText(files[0].string()).substr(0, 4), "%!PS");
}

TEST_F(MapRunsTest, RunToFileComputesEveryOrbitAndSavesTheMap) {
    model::poincareSettings.saveToFile = true;
    model::poincareSettings.orbitCount = 3;
    model::poincareSettings.pointsPerOrbit = 50;
    Script(
        "key y\nkey Right Right Enter\nkey Tab Down Down Down Enter\nkey Left Left Left Left Enter\n"
        "ticks 1000000\n");
    poincare::RunPoincareToFile();
    // Each orbit ends when its counter passes pointsPerOrbit.
    EXPECT_EQ(poincare::mapRun.orbit, 3);
    EXPECT_EQ(poincare::mapRun.pointCount, 51);
    EXPECT_EQ(model::fileName, "C:\\POINC");
    ASSERT_TRUE(std::filesystem::exists(Host("POINC.pop")));

    // The saved pair shows the map as it was computed.
    graphics::OpenGraphics();
    poincare::MapWindow window;
    ASSERT_TRUE(poincare::LoadMap(window));
    Script("snap poincare_batch\nkey x\n");
    platform::console::ReadKey();
    ExpectGolden("poincare_batch");
}

TEST_F(MapRunsTest, ARunToFileCancelledAtTheBoundaryPromptStillSaves) {
    model::poincareSettings.saveToFile = true;
    Script("key Esc\nsnap quit\nkey Esc\n");
    poincare::RunPoincareToFile();
    ExpectText(Snap("quit"), 2, 347, " Quit ?   < Y / any other key >", 4);
    EXPECT_EQ(std::filesystem::file_size(Host("POINC.pop")), 88u);
    EXPECT_TRUE(std::filesystem::exists(Host("POINC.poi")));
}

// A computed map whose save fails is not lost: after the error box the
// selector offers another name; cancelling it asks before the map is
// dropped, and only y drops it.
TEST_F(MapRunsTest, ARunToFileWhoseSaveFailsOffersAnotherName) {
    model::poincareSettings.saveToFile = true;
    model::poincareSettings.orbitCount = 1;
    model::poincareSettings.pointsPerOrbit = 5;
    struct Case {
        const char* afterReport;  // the keys after the error box
        bool savedAsGood;
    };
    const Case cases[] = {
        {"key Tab\ntype GOOD.POI\nkey Enter\n", true},
        {"key Esc\nsnap discard\nkey n\nkey Tab\ntype GOOD.POI\nkey Enter\n", true},
        {"key Esc\nkey y\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterReport);
        std::filesystem::remove(Host("GOOD.pop"));
        std::filesystem::remove(Host("GOOD.poi"));
        model::fileName = "C:\\NODIR\\POINC";
        Script(std::string("key n\nkey Enter\nticks 100000\nsnap report\nkey x\n") + c.afterReport);
        poincare::RunPoincareToFile();
        ExpectErrorBox(Snap("report"), "Cannot save C:\\NODIR\\POINC.pop: Path not found");
        EXPECT_EQ(std::filesystem::exists(Host("GOOD.pop")), c.savedAsGood);
        EXPECT_EQ(std::filesystem::exists(Host("GOOD.poi")), c.savedAsGood);
        EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Text);
    }
    ExpectText(Snap("discard"), 2, 347, " Map not saved. Discard it ?  < Y / any other key >", 4);
}

TEST_F(MapRunsTest, ResetGivesTheRecordOfAFreshStart) {
    poincare::mapRun.window = {-1, 1, -2, 2};
    poincare::mapRun.orbitStarts[3].phi = 1.0;
    poincare::mapRun.orbitStartColours[2] = 5;
    poincare::mapRun.orbit = 4;
    poincare::mapRun.pointCount = 9;
    poincare::mapRun.motion.stepSize = 0.1;
    poincare::ResetMapRun();
    const poincare::MapRun fresh;
    EXPECT_EQ(poincare::mapRun.window, fresh.window);
    EXPECT_EQ(poincare::mapRun.orbitStarts, fresh.orbitStarts);
    EXPECT_EQ(poincare::mapRun.orbitStartColours, fresh.orbitStartColours);
    EXPECT_EQ(poincare::mapRun.orbit, 0);
    EXPECT_EQ(poincare::mapRun.pointCount, 0);
    EXPECT_EQ(poincare::mapRun.motion.stepSize, model::MotionModel{}.stepSize);
}

}  // namespace
