// Selecting, binding and running masks, and the stack of saved screens.
#include "masks/mask_binding.h"

#include <cstring>
#include <functional>
#include <memory>

#include "masks/mask_fixture.h"
#include "masks/mask_run.h"
#include "masks/screen_stack.h"
#include "platform/host/backend.h"
#include "platform/mouse/mouse_device.h"

namespace {

// "base" fills the screen with A; "menu" is a 10 x 5 box of B at column 31,
// row 6 with buttons 0 to 2 (Down and Right to the next, Up and Left to the
// previous); "form" has an integer field 4.
const std::vector<std::string> kMasks = {
    "base",
    "0 0 0 80 25 0 1",
    "menu",
    "3 30 5 10 5 0 1",
    "* 0 1 2 2 1 0 2 1 6 0 9 0 0 15 1",
    "* 1 2 0 0 2 1 2 2 6 0 9 0 0 15 1",
    "* 2 0 1 1 0 2 2 3 6 0 9 0 0 15 1",
    "form",
    "1 0 20 20 3 0 1",
    "* 4 4 4 4 4 4 2 1 5 0 3 0 100 15 1",
};

// Answers every wait for a key with Escape and remembers row 12 as it was.
class MessageReader final : public platform::host::Backend {
public:
    explicit MessageReader(std::string& row12) : row12_(row12) {}
    int Poll() override {
        if (platform::console::KeysWaiting() == 0) {
            row12_ = MaskTest::ScreenText(12, 1, 80);
            platform::console::PushKey(platform::console::KeyForCharacter(27));
        }
        return 1;
    }
    void Idle() override {}
    void Delay(int) override {}
    void Bell() override {}
    void Shutdown() override {}

private:
    std::string& row12_;
};

class MaskBindingTest : public MaskTest {
protected:
    void SetUp() override {
        MaskTest::SetUp();
        Load(kMasks);
        masks::ShowMask("base");
    }
    std::vector<uint8_t> Screen() const {
        const uint8_t* memory = platform::video::TextMemory();
        return std::vector<uint8_t>(memory, memory + platform::video::kTextBytes);
    }
    std::string ReadMessage(void (*action)()) {
        std::string row12;
        platform::host::Install(std::make_unique<MessageReader>(row12));
        action();
        platform::host::Uninstall();
        return row12;
    }
};

TEST_F(MaskBindingTest, RunMaskResults) {
    struct Case {
        std::vector<std::string> keys;
        bool chosen;
        int16_t fieldNo;
    };
    const Case cases[] = {
        {{"Esc"}, false, 0},
        {{"Down", "Esc"}, false, 1},  // Escape: the field where the cursor was
        {{"Down", "Enter"}, true, 1},
        {{"Up", "Space"}, true, 2},                                        // Up wraps around to the last button
        {{"Right", "Right", "PgDn", "F1", "Del", "7", "Enter"}, true, 2},  // other keys do nothing
        // Every label of the menu starts with B: b moves on, and no other
        // letter leads anywhere.
        {{"b", "a", "b", "Enter"}, true, 2},
        {{"Left", "b", "Space"}, true, 0},  // from the last button back to the first
    };
    const std::vector<uint8_t> before = Screen();
    masks::Mask& menu = *masks::maskModule.catalog.masks[1];
    for (const Case& c : cases) {
        menu.currentField = menu.fields[0].get();
        Keys(c.keys);
        masks::RunMask("menu");
        EXPECT_EQ(masks::MaskButtonChosen, c.chosen) << c.keys.back();
        EXPECT_EQ(masks::MaskFieldNo, c.fieldNo) << c.keys.back();
        EXPECT_EQ(Screen(), before) << "the screen under the mask comes back";
    }
}

TEST_F(MaskBindingTest, ARunStartsWhereTheLastOneEnded) {
    Keys({"Down", "Down", "Enter", "Enter"});
    masks::RunMask("menu");
    masks::RunMask("menu");
    EXPECT_EQ(masks::MaskFieldNo, 2);
    // SetCurrentField after ShowMask overrides it for StartMaskRun.
    masks::ShowMask("menu");
    masks::SetCurrentField(1);
    masks::StartMaskRun();
    Keys({"Enter"});
    masks::MaskStepResult step;
    do {
        step = masks::MaskStep();
    } while (!step.activated);
    EXPECT_EQ(step.fieldNo, 1);
}

TEST_F(MaskBindingTest, TheButtonUnderTheCursorIsInverse) {
    masks::ShowMask("menu");
    masks::SetCurrentField(0);
    masks::StartMaskRun();
    // The key wait shows button 0 (row 6, columns 32 to 37) inverse.
    struct Peek final : platform::host::Backend {
        uint8_t seen = 0;
        int Poll() override {
            if (platform::console::KeysWaiting() == 0) {
                seen = MaskTest::ScreenAttribute(6, 32);
                platform::console::PushKey(platform::console::KeyForCharacter(27));
            }
            return 1;
        }
        void Idle() override {}
        void Delay(int) override {}
        void Bell() override {}
        void Shutdown() override {}
    };
    auto peek = std::make_unique<Peek>();
    Peek* p = peek.get();
    platform::host::Install(std::move(peek));
    while (!masks::MaskStep().escaped) {}
    EXPECT_EQ(p->seen, 0x70);
    platform::host::Uninstall();
    EXPECT_EQ(ScreenAttribute(6, 32), 0x1F);
}

TEST_F(MaskBindingTest, TabMovesAMaskOnlyOverASavedScreenAndNotBeyondTheEdges) {
    masks::Mask& menu = *masks::maskModule.catalog.masks[1];
    // Shown without a saved screen: Tab does nothing.
    masks::ShowMask("menu");
    masks::StartMaskRun();
    Keys({"Tab", "Right", "Esc"});
    while (!masks::MaskStep().escaped) {}
    EXPECT_EQ(menu.originColumn, 30);
    masks::ShowMask("base");
    // In RunMask: two columns right, one row down; then to the edges.
    Keys({"Tab", "Right", "Right", "Down", "Esc"});
    masks::RunMask("menu");
    EXPECT_EQ(menu.originColumn, 32);
    EXPECT_EQ(menu.originRow, 6);
    masks::ShowMask("menu");
    EXPECT_EQ(ScreenText(7, 33, 10), std::string(10, 'B'));
    EXPECT_EQ(ScreenText(7, 32, 1), "A");  // the column it left shows the saved screen
    std::vector<std::string> keys = {"Tab"};
    keys.insert(keys.end(), 45, "Right");
    keys.insert(keys.end(), 25, "Down");
    keys.push_back("Esc");
    Keys(keys);
    masks::RunMask("menu");
    EXPECT_EQ(menu.originColumn, 70);
    EXPECT_EQ(menu.originRow, 20);
    keys = {"Tab"};
    keys.insert(keys.end(), 75, "Left");
    keys.insert(keys.end(), 25, "Up");
    keys.push_back("Esc");
    Keys(keys);
    masks::RunMask("menu");
    EXPECT_EQ(menu.originColumn, 0);
    EXPECT_EQ(menu.originRow, 0);
}

TEST_F(MaskBindingTest, NestedScreensRestoreTheOuterMaskAndField) {
    masks::SelectMask("menu");
    masks::SetCurrentField(2);
    const std::vector<uint8_t> outer = Screen();
    masks::PushScreen();
    masks::ShowMask("form");
    masks::PushScreen();
    masks::ShowMask("menu");
    masks::SetCurrentField(0);
    masks::PopScreen();
    EXPECT_EQ(masks::maskModule.currentMask->name, "form");
    masks::PopScreen();
    EXPECT_EQ(masks::maskModule.currentMask->name, "menu");
    EXPECT_EQ(masks::maskModule.currentField->number, 2);
    EXPECT_EQ(Screen(), outer);
    masks::PopScreen();  // the stack is empty: nothing changes
    EXPECT_EQ(masks::maskModule.currentField->number, 2);
    EXPECT_EQ(Screen(), outer);
}

TEST_F(MaskBindingTest, SelectMaskGoesOnceAroundTheRing) {
    masks::SelectMask("menu");
    masks::SelectMask("menu");
    EXPECT_EQ(masks::maskModule.currentMask->name, "menu");
    const std::vector<uint8_t> before = Screen();
    const std::string message = ReadMessage([] { masks::SelectMask("nope"); });
    EXPECT_EQ(message.substr(2, 76), "\xBA Program error: there is no mask \"nope\"" + std::string(35, ' ') + "\xBA");
    EXPECT_EQ(masks::maskModule.currentMask->name, "menu");
    EXPECT_EQ(Screen(), before);
}

TEST_F(MaskBindingTest, AMissingFieldIsReportedAndBindsNothing) {
    masks::SelectMask("menu");
    masks::SetCurrentField(1);
    const std::string message = ReadMessage([] {
        static int16_t variable = 0;
        masks::BindInteger(12, variable);
    });
    EXPECT_EQ(message.substr(4, 42), "Program error: mask \"menu\" has no field 12");
    EXPECT_EQ(masks::maskModule.currentField->number, 1);
    for (const auto& field : masks::maskModule.currentMask->fields) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(field->variable));
    }
}

TEST_F(MaskBindingTest, MessageBoxIsAFramedWhiteOnRedLine) {
    masks::ShowMessageBox("Leave Program (y/n) ?");
    EXPECT_EQ(ScreenText(11, 3, 2), "\xC9\xCD");
    EXPECT_EQ(ScreenText(13, 77, 2), "\xCD\xBC");
    EXPECT_EQ(ScreenText(12, 5, 21), "Leave Program (y/n) ?");
    EXPECT_EQ(ScreenAttribute(12, 5), 0x4F);
    EXPECT_EQ(ScreenText(10, 3, 1), "A");
    masks::PopScreen();
    EXPECT_EQ(ScreenText(12, 1, 80), std::string(80, 'A'));
}

// "pair" at column 11, row 6: integer fields 0 and 1 at screen row 7 and 9,
// columns 12 to 16, and button 2 at row 10, columns 12 to 17.
const std::vector<std::string> kPointerMasks = {
    "base",
    "0 0 0 80 25 0 1",
    "pair",
    "3 10 5 30 6 0 1",
    "_ 0 1 1 2 1 1 2 2 5 0 3 0 100 15 1",
    "_ 1 0 0 0 2 2 2 4 5 0 3 0 100 15 1",
    "* 2 2 2 1 0 0 2 5 6 0 9 0 0 15 1",
};

class MaskPointerTest : public MaskTest {
protected:
    void SetUp() override {
        MaskTest::SetUp();
        Load(kPointerMasks);
        masks::ShowMask("base");
        masks::SelectMask("pair");
        masks::BindInteger(0, first);
        masks::BindInteger(1, second);
    }
    // The pointer to the middle of a text cell (from 1), and a click there.
    static void Point(int row, int column) { platform::mouse::FeedPointer((column - 1) * 8 + 4, (row - 1) * 14 + 7); }
    static void Click(int row, int column, int button = 0) {
        Point(row, column);
        platform::mouse::FeedPointerButton(button, true);
        platform::mouse::FeedPointerButton(button, false);
    }
    int16_t first = 5, second = 6;
};

// Pointing, a click on a field edits that field, a click on the button
// chooses it, hovering moves the cursor to a button only, and a click
// elsewhere does nothing. The pointer's events come before the keys.
TEST_F(MaskPointerTest, ClicksEditTheFieldPointedAtAndChooseButtons) {
    struct Case {
        const char* what;
        std::function<void()> pointer;
        std::vector<std::string> keys;
        int16_t first, second;
        bool chosen;
        int16_t fieldNo;
    };
    const Case cases[] = {
        {"click on field 1", [] { Click(9, 16); }, {"4", "2", "Enter", "Esc"}, 5, 42, false, 2},
        {"click on field 0", [] { Click(7, 12); }, {"7", "Enter", "Esc"}, 7, 6, false, 1},
        {"click on the button", [] { Click(10, 17); }, {}, 5, 6, true, 2},
        {"hover over the button", [] { Point(10, 12); }, {"Esc"}, 5, 6, false, 2},
        {"hover over field 1", [] { Point(9, 12); }, {"Esc"}, 5, 6, false, 0},
        {"clicks beside the fields",
         [] {
             Click(9, 17);
             Click(8, 12);
             Click(1, 1);
         },
         {"Esc"},
         5,
         6,
         false,
         0},
        {"right click", [] { Click(1, 1, 1); }, {}, 5, 6, false, 0},
    };
    for (const Case& c : cases) {
        platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
        input::keyInput.mousePresent = true;
        first = 5;
        second = 6;
        masks::maskModule.catalog.masks[1]->currentField = masks::maskModule.catalog.masks[1]->fields[0].get();
        c.pointer();
        Keys(c.keys);
        masks::RunMask("pair");
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(second, c.second) << c.what;
        EXPECT_EQ(masks::MaskButtonChosen, c.chosen) << c.what;
        EXPECT_EQ(masks::MaskFieldNo, c.fieldNo) << c.what;
        input::DropMouseKeys();
    }
}

// The classic mouse is what it was: a click is Enter where the cursor is.
TEST_F(MaskPointerTest, ClassicClickIsEnterOnTheCurrentField) {
    input::keyInput.mousePresent = true;
    Click(9, 16);
    Keys({"4", "2", "Enter", "Esc"});
    masks::RunMask("pair");
    EXPECT_EQ(first, 42);
    EXPECT_EQ(second, 6);
}

}  // namespace
