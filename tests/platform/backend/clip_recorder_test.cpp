// The GIF clips: which presents become frames, their delays and rectangles,
// the clip's limits, and the folder they go to on drive C.
#include "platform/backend/clip_recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/screenshot.h"
#include "platform/dos/dos_fixture.h"
#include "platform/video/video.h"

namespace {

namespace backend = platform::backend;
namespace video = platform::video;
using ClipTest = DosFixture;

// Renders whatever the text screen holds now, with a fixed blink phase, so two calls on an
// unchanged screen give equal pictures and a test's own edits are the only differences.
video::Picture Screen() {
    video::Picture picture;
    video::Render(picture, video::BlinkPhase{false, true});
    return picture;
}

// Sets one pixel in the row-major buffer to a palette index, not to an RGB colour. The caller must
// keep x and y inside the picture, because the index is used unchecked.
void Paint(video::Picture& picture, int x, int y, uint8_t colour) {
    picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = colour;
}

// One image of the GIF as stored: its rectangle on the screen and its delay in hundredths of a
// second.
struct DecodedFrame {
    int left, top, width, height, delay;
};

// Reads the finished file back with giflib, independently of the recorder. A file that cannot be
// opened or read gives an empty list, so callers must assert the size before they index it.
std::vector<DecodedFrame> Decode(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    std::vector<DecodedFrame> frames;
    if (gif == nullptr) {
        return frames;
    }
    if (DGifSlurp(gif) == GIF_OK) {
        for (int i = 0; i < gif->ImageCount; ++i) {
            // Starts zeroed, so a frame without a graphics control block is listed with delay 0.
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
            frames.push_back({d.Left, d.Top, d.Width, d.Height, control.DelayTime});
        }
    }
    // Frees the saved images too, which is why the loop copies the numbers out before this.
    DGifCloseFile(gif, &error);
    return frames;
}

TEST_F(ClipTest, FramesComeAtMost25ASecondWithTheirChangedRectangleAndDelaysSummingToTheClip) {
    backend::ClipRecorder clip;
    video::Picture screen = Screen();
    const std::string path = cFolder + "/clip.gif";
    // The picture given to Start is itself the first frame, stamped 1000. Later frames are
    // measured against it, so the pixel must be painted after this call.
    ASSERT_TRUE(clip.Start(path, screen, 1000));
    Paint(screen, 10, 20, 4);
    EXPECT_FALSE(clip.FrameDue(1030));  // sooner than 40 ms after the first frame
    ASSERT_TRUE(clip.FrameDue(1045));
    // False means that the clip goes on; true would mean that it has reached a limit and should be
    // stopped.
    EXPECT_FALSE(clip.Present(screen, 1045));
    EXPECT_FALSE(clip.Present(screen, 1090));  // unchanged: no frame
    // Two far corners make one frame: its rectangle spans x 200 to 300 and y 5 to 100, so it is
    // 300 - 200 + 1 = 101 wide and 100 - 5 + 1 = 96 high.
    Paint(screen, 300, 5, 4);
    Paint(screen, 200, 100, 4);
    EXPECT_FALSE(clip.Present(screen, 1130));
    const backend::ClipRecorder::Result result = clip.Stop(1200);
    ASSERT_TRUE(result.saved);
    // The start, 1045 and 1130; the unchanged present at 1090 adds none.
    EXPECT_EQ(result.frames, 3);
    EXPECT_EQ(result.milliseconds, 200);

    const std::vector<DecodedFrame> frames = Decode(path);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].width, screen.width);
    EXPECT_EQ(frames[0].height, screen.height);
    EXPECT_EQ(frames[1].left, 10);
    EXPECT_EQ(frames[1].top, 20);
    EXPECT_EQ(frames[1].width, 1);
    EXPECT_EQ(frames[1].height, 1);
    EXPECT_EQ(frames[2].left, 200);
    EXPECT_EQ(frames[2].top, 5);
    EXPECT_EQ(frames[2].width, 101);
    EXPECT_EQ(frames[2].height, 96);
    // Rounded on the clip's own clock: 4.5, 13 and 20 hundredths from its start.
    EXPECT_EQ(frames[0].delay, 5);
    // Each delay is the difference of two rounded times: 13 - 5 = 8, then 20 - 13 = 7, and 5 + 8 +
    // 7 = 20 is the whole clip. Rounding the 85 ms between the frames alone could give 9 and let
    // the sum drift.
    EXPECT_EQ(frames[1].delay, 8);
    EXPECT_EQ(frames[2].delay, 7);
}

// The hardcopy shows the screen inverted for a moment by its palette.
TEST_F(ClipTest, AFrameInOtherColoursCarriesItsOwnColourTable) {
    backend::ClipRecorder clip;
    video::Picture screen = Screen();
    const std::string path = cFolder + "/colours.gif";
    ASSERT_TRUE(clip.Start(path, screen, 0));
    // Only the palette entry changes below; the pixel indexes stay the same. The recorder must
    // therefore compare colours, since comparing indexes would find nothing new.
    const uint8_t background = screen.pixels[0];
    screen.palette[background] = video::Rgb{255, 0, 0};
    EXPECT_FALSE(clip.Present(screen, 50));
    ASSERT_TRUE(clip.Stop(100).saved);

    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 2);
    // No table of its own means that the frame uses the file's global one.
    EXPECT_EQ(gif->SavedImages[0].ImageDesc.ColorMap, nullptr);
    const ColorMapObject* own = gif->SavedImages[1].ImageDesc.ColorMap;
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Colors[background].Red, 255);
    EXPECT_EQ(own->Colors[background].Green, 0);
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.Width, screen.width);  // every pixel of that colour changed
    DGifCloseFile(gif, &error);
}

TEST_F(ClipTest, AClipEndsAtTwoMinutesOrWhenTheScreenChangesItsSize) {
    backend::ClipRecorder clip;
    video::Picture screen = Screen();
    ASSERT_TRUE(clip.Start(cFolder + "/long.gif", screen, 0));
    // The present that reaches the limit exactly already ends the clip.
    EXPECT_TRUE(clip.Present(screen, backend::ClipRecorder::kLongestMs));
    // Stopping 5 seconds late must not lengthen the clip, so its time stays at the limit.
    const backend::ClipRecorder::Result result = clip.Stop(backend::ClipRecorder::kLongestMs + 5000);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.milliseconds, backend::ClipRecorder::kLongestMs);

    // The same recorder can start a new clip once the last one is stopped.
    ASSERT_TRUE(clip.Start(cFolder + "/resized.gif", screen, 0));
    video::Picture taller = screen;
    taller.height = 480;
    // The buffer grows with the height to keep width times height pixels.
    taller.pixels.resize(size_t(taller.width) * 480);
    // At 100 ms the time limit is far off, so the new size alone ends the clip, and what came
    // before it can still be saved.
    EXPECT_TRUE(clip.Present(taller, 100));
    EXPECT_TRUE(clip.Stop(100).saved);
}

TEST_F(ClipTest, AnExistingFileIsNeverReplaced) {
    PutFile(cFolder + "/taken.gif", "mine");
    backend::ClipRecorder clip;
    // Start succeeds although the name is taken; the refusal only shows when Stop reports that
    // nothing was saved.
    ASSERT_TRUE(clip.Start(cFolder + "/taken.gif", Screen(), 0));
    EXPECT_FALSE(clip.Stop(100).saved);
    EXPECT_EQ(FileText(cFolder + "/taken.gif"), "mine");
}

// Reads the last text row, where the notices appear. Each cell is two bytes with the character
// first, hence the step of 2. Trailing blanks are cut; on an empty row find_last_not_of gives
// npos, npos + 1 wraps to 0, and the result is empty.
std::string BottomText() {
    const uint8_t* row = video::TextMemory() + 2 * video::kTextColumns * (video::kTextRows - 1);
    std::string text;
    for (int column = 0; column < video::kTextColumns; ++column) {
        text += char(row[2 * column]);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Screenshots and clips go into screenshots\ on drive C; a link there is
// followed only while it stays inside the drive.
TEST_F(ClipTest, ScreenshotsAndClipsGoOnlyWhereDriveCLeads) {
    namespace fs = std::filesystem;
    // A sibling of the C folder, so a link to it leaves the drive.
    const std::string outside = cFolder + "/../outside";
    struct Case {
        const char* setup;
        const char* landsIn;  // below the C folder; nullptr: refused
        const char* notice;   // the start of the refusal's notice
    };
    const Case cases[] = {
        {"none", "screenshots", nullptr},
        {"link inside", "inside", nullptr},
        {"link outside", nullptr, "C:\\SCREENSHOTS is a link that leads out of drive C"},
        {"a file", nullptr, "C:\\SCREENSHOTS is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // Each case starts from nothing. If this is a link from the case before, remove_all
        // deletes the link and not the folder behind it.
        fs::remove_all(cFolder + "/screenshots");
        fs::remove_all(cFolder + "/inside");
        fs::remove_all(outside);
        fs::create_directories(outside);
        fs::create_directories(cFolder + "/inside");
        const std::string setup = c.setup;
        if (setup == "link inside") {
            // A relative target is resolved from the folder that holds the link, so this leads to
            // the C folder's own "inside".
            fs::create_directory_symlink("inside", cFolder + "/screenshots");
        }
        if (setup == "link outside") {
            // canonical needs an existing path, so the folder has to be created first.
            fs::create_directory_symlink(fs::canonical(outside), cFolder + "/screenshots");
        }
        if (setup == "a file") {
            PutFile(cFolder + "/screenshots", "");
        }

        const backend::Screenshot shot = backend::TakeScreenshot();
        backend::AnnounceScreenshot(shot, shot.file.refusal.empty());
        backend::ClipRecorder clip;
        backend::ToggleClip(clip, video::BlinkPhase{false, true}, 0);
        // Taken before the second toggle, which stops the clip and puts its own notice on the same
        // row.
        const std::string clipNotice = BottomText();
        // A refused clip never began; toggling again would try to start it once more.
        if (clip.recording()) {
            backend::ToggleClip(clip, video::BlinkPhase{false, true}, 500);
        }
        if (c.landsIn) {
            EXPECT_EQ(shot.file.refusal, "");
            // Both sides are resolved, so a path through the link equals the folder it leads to.
            EXPECT_EQ(fs::canonical(fs::path(shot.file.hostPath).parent_path()),
                      fs::canonical(fs::path(cFolder) / c.landsIn));
            EXPECT_FALSE(clip.recording());
            EXPECT_TRUE(BottomText().starts_with("Clip saved as C:\\")) << BottomText();
            int gifs = 0;
            for (const auto& entry : fs::directory_iterator(fs::path(cFolder) / c.landsIn)) {
                gifs += entry.path().extension() == ".gif";
            }
            EXPECT_EQ(gifs, 1);
        } else {
            EXPECT_EQ(shot.file.refusal, c.notice);
            EXPECT_EQ(clipNotice, std::string("Clip not recorded: ") + c.notice);
            EXPECT_TRUE(fs::is_empty(outside));
        }
    }
}

}  // namespace
