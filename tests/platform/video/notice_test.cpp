// The notice line: shown over the bottom of the screen, put back by the next
// key read, and only where nothing has been drawn over it since.
#include "platform/video/notice.h"

#include <string>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/machine_fixture.h"
#include "platform/video/video.h"

namespace {

namespace con = platform::console;
namespace video = platform::video;
using NoticeTest = FreshMachine;

uint8_t* BottomRow() { return video::TextMemory() + 2 * video::kTextColumns * (video::kTextRows - 1); }

std::string BottomText() {
    std::string text;
    for (int column = 0; column < video::kTextColumns; ++column) {
        text += char(BottomRow()[2 * column]);
    }
    return text;
}

void ReadOneKey() {
    con::PushKey(con::KeyForCharacter('x'));
    EXPECT_EQ(con::ReadKey(), 'x');
}

TEST_F(NoticeTest, TextModeCoversTheBottomRowUntilTheNextKey) {
    for (int column = 0; column < video::kTextColumns; ++column) {
        BottomRow()[2 * column] = 'm';
        BottomRow()[2 * column + 1] = 0x17;
    }
    video::ShowNotice("Screenshot saved as C:\\A.PNG");
    EXPECT_EQ(BottomText(), "Screenshot saved as C:\\A.PNG" + std::string(52, ' '));
    EXPECT_EQ(BottomRow()[1], 0x70);
    BottomRow()[2 * 40] = 'Q';  // the program writes into the line meanwhile
    ReadOneKey();
    EXPECT_EQ(BottomText(), std::string(40, 'm') + "Q" + std::string(39, 'm'));
    EXPECT_EQ(BottomRow()[1], 0x17);
    // A long text keeps its start and its end.
    video::ShowNotice("Hardcopy saved as " + std::string(70, 'D') + "\\END.EPS");
    EXPECT_EQ(BottomText(), "Hardcopy saved as DD..." + std::string(49, 'D') + "\\END.EPS");
}

TEST_F(NoticeTest, GraphicsModeWritesTheStatusRowAndPutsItBack) {
    video::SetMode(video::ScreenMode::Graphics);
    video::Framebuffer& fb = video::Graphics();
    fb.pixels.fill(7);
    auto at = [&fb](int x, int y) -> uint8_t& { return fb.pixels[size_t(y) * size_t(fb.width) + size_t(x)]; };
    at(3, 341) = 1;
    video::ShowNotice("Map saved as C:\\ORBIT.POI and .POP");
    // Row 340 to 347 from x 2: the glyphs in colour 4 on colour 7.
    int red = 0;
    for (int y = 340; y <= 347; ++y) {
        for (int x = 2; x < 2 + 8 * 34; ++x) {
            red += at(x, y) == 4 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_EQ(at(2 + 8 * 34, 345), 7);
    at(10, 344) = 9;  // drawn over the message before the key
    ReadOneKey();
    EXPECT_EQ(at(3, 341), 1);
    EXPECT_EQ(at(10, 344), 9);
    red = 0;
    for (int y = 340; y <= 347; ++y) {
        for (int x = 2; x < 2 + 8 * 34; ++x) {
            red += at(x, y) == 4 ? 1 : 0;
        }
    }
    EXPECT_EQ(red, 0);
}

TEST_F(NoticeTest, ASwitchOfTheScreenModeLeavesNothingToPutBack) {
    video::SetMode(video::ScreenMode::Graphics);
    video::ShowNotice("Hardcopy saved as C:\\X.EPS");
    video::SetMode(video::ScreenMode::Text);
    BottomRow()[0] = 'k';
    ReadOneKey();
    EXPECT_EQ(BottomRow()[0], 'k');
    EXPECT_FALSE(video::detail::noticeShown);
}

}  // namespace
