// The places of a graphics screen that act as keys: the legend lines of
// each kind of view, the printer lines and answers of the prompts, the
// words a host's key bar shows for them, and the buttons a prompt puts
// aside and gives back.
#include "views/screen_buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/graphics_start.h"
#include "model/state.h"
#include "platform/console/keys.h"
#include "platform/host/backend.h"
#include "platform/machine_fixture.h"
#include "views/layouts.h"

namespace {

namespace con = platform::console;
using platform::host::ScreenKey;

// A host that keeps the keys it was last told of.
class KeyBarHost final : public platform::host::Backend {
public:
    explicit KeyBarHost(std::vector<ScreenKey>& shown) : shown_(shown) {}
    int Poll() override { return 1; }
    void Idle() override {}
    void Delay(int) override {}
    void Bell() override {}
    void Shutdown() override {}
    void ShowScreenKeys(const std::vector<ScreenKey>& keys) override { shown_ = keys; }

private:
    std::vector<ScreenKey>& shown_;
};

std::string Words(const std::vector<ScreenKey>& keys) {
    std::string words;
    for (const ScreenKey& k : keys) {
        words += (words.empty() ? "" : "|") + k.label + "=" +
                 (k.extended ? "#" + std::to_string(k.code) : std::string(1, char(k.code)));
    }
    return words;
}

class ScreenButtonsTest : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        platform::host::Install(std::make_unique<KeyBarHost>(shown));
        graphics::OpenGraphics();
    }
    void TearDown() override {
        views::ClearScreenButtons();
        FreshMachine::TearDown();
    }
    std::vector<ScreenKey> shown;
};

TEST_F(ScreenButtonsTest, EveryLegendLineThatNamesAKeyIsThatKey) {
    struct Case {
        model::ViewMode view;
        const char* words;  // in the order the legend draws them
    };
    const Case cases[] = {
        {model::ViewMode::DoublePendulum,
         "Main Menu=\x1b|Link=#38|Stop= |Pendulum=p|Total Energy=e|Clear=c|Start again=n|Hardcopy=h|Draw Boundary=b"},
        {model::ViewMode::AlgorithmComparison,
         "Main Menu=\x1b|Link=#38|Stop= |Pendulum=p|Total Energy=e|Clear=c|Start "
         "again=n|Magnify=+|Reduce=-|Hardcopy=h"},
        {model::ViewMode::PendulumMotion,
         "Main Menu=\x1b|Link=#38|Stop= |Total Energy=e|Clear=c|Start again=n|Hardcopy=h"},
        {model::ViewMode::PoincareMap,
         "Main Menu=\x1b|Link=#38|Pendulum=p|Clear=c|Save=s|Load=l|Hardcopy=h|New Init. Cond.=i|Zoom=z|Draw "
         "Boundary=b"},
    };
    for (const Case& c : cases) {
        model::runFlags.view = c.view;
        views::SetViewTexts();
        views::ClearScreenButtons();
        views::DrawKeyLegend();
        EXPECT_EQ(Words(shown), c.words) << int(c.view);
    }
    // The middle of the Zoom line, its first and last cells, and the gap
    // between two lines belong to it; the box's edge and the line above do
    // not.
    for (const auto& [x, y, key] : {std::tuple{540, 230, 'z'}, {455, 227, 'z'}, {622, 235, 'z'}, {540, 221, 'i'}}) {
        const auto at = views::ScreenButtonAt(x, y);
        ASSERT_TRUE(at) << x << " " << y;
        EXPECT_EQ(at->code, uint8_t(key)) << x << " " << y;
    }
    EXPECT_FALSE(views::ScreenButtonAt(454, 230));
    EXPECT_FALSE(views::ScreenButtonAt(540, 290)) << "the map has no Reduce line";
    EXPECT_FALSE(views::ScreenButtonAt(200, 200));
}

TEST_F(ScreenButtonsTest, APromptPutsTheScreensButtonsAsideForItsAnswers) {
    model::runFlags.view = model::ViewMode::DoublePendulum;
    views::SetViewTexts();
    views::DrawKeyLegend();
    const std::string legend = Words(shown);
    {
        const views::ScreenButtonsScope printers;
        views::AddPromptButtons(2, 347, "   <M>ATRIX  <L>ASERJET  <P>OSTSCRIPT  <E>XIT");
        EXPECT_EQ(Words(shown), "MATRIX=m|LASERJET=l|POSTSCRIPT=p|EXIT=e");
        EXPECT_EQ(views::ScreenButtonAt(2 + 8 * 27, 344)->code, uint8_t('p'));  // inside "<P>OSTSCRIPT"
        EXPECT_FALSE(views::ScreenButtonAt(540, 230)) << "the legend waits";
    }
    EXPECT_EQ(Words(shown), legend);
    {
        const views::ScreenButtonsScope answer;
        views::AddPromptButtons(2, 347, " Quit ?   < Y / any other key >");
        EXPECT_EQ(Words(shown), "Y=y");
        EXPECT_EQ(views::ScreenButtonAt(2 + 8 * 11, 344)->code, uint8_t('y'));
    }
}

}  // namespace
