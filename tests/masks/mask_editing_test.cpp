// Editing fields in a run: the keys a user types and what the variables and
// the screen hold afterwards.
#include "masks/mask_editing.h"

#include <memory>

#include "masks/mask_binding.h"
#include "masks/mask_display.h"
#include "masks/mask_fixture.h"
#include "masks/mask_run.h"
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/host/backend.h"

namespace {

// One mask "f" at the screen corner: a text field 0 (width 4, left
// neighbour 1), a text field 1, an integer field 2 (width 5), a real field
// 3, a check field 4, a date field 5 and a coded-text field 6. Enter stays
// on each field.
const std::vector<std::string> kForm = {
    "f",
    "7 0 0 40 10 0 1",
    "* 0 0 1 0 0 0 2 2 4 0 1 0 0 14 1",
    "* 1 0 1 1 1 1 10 2 6 0 1 0 0 14 1",
    "* 2 2 2 2 2 2 2 3 5 0 3 -1000000000 1000000000 14 1",
    "* 3 3 3 3 3 3 2 4 10 4 5 -100 100 14 1",
    "* 4 4 4 4 4 4 2 5 3 0 7 0 0 14 1",
    "* 5 5 5 5 5 5 2 6 3 0 11 0 0 14 1",
    "* 6 6 6 6 6 6 2 7 3 0 13 0 0 14 1",
};

class MaskEditingTest : public MaskTest {
protected:
    void SetUp() override {
        MaskTest::SetUp();
        Load(kForm);
        masks::SelectMask("f");
        masks::BindString(0, shortText);
        masks::BindString(1, otherText);
        masks::BindInteger(2, integer);
        masks::BindReal(3, real);
        masks::BindBoolean(4, check);
        masks::BindDate(5, date);
        masks::BindCodedText(6, coded);
    }

    // Runs the mask from field `start` with the keys (which must end with
    // Escape); returns the field of the escaping step.
    int Run(int16_t start, const std::vector<std::string>& keys) {
        masks::SetCurrentField(start);
        masks::StartMaskRun();
        Keys(keys);
        for (int steps = 0; steps < 1000; ++steps) {
            const masks::MaskStepResult step = masks::MaskStep();
            if (step.activated) {
                activations.push_back(step.fieldNo);
            }
            if (step.escaped) {
                return step.fieldNo;
            }
        }
        ADD_FAILURE() << "the run did not end";
        return -1;
    }

    platform::ShortString<255> shortText = "abcd";
    platform::ShortString<79> otherText;
    int16_t integer = 123;
    double real = 1.5;
    bool check = false;
    masks::MaskDate date{24, 12, 90};
    masks::CodedText coded;
    std::vector<int> activations;
};

TEST_F(MaskEditingTest, AnIntegerEntryStartsEmpty) {
    struct Case {
        std::vector<std::string> keys;
        int16_t value;
        const char* shown;
    };
    const Case cases[] = {
        {{"7", "Enter", "Esc"}, 7, "    7"},                                          // the digit starts an empty entry
        {{"Enter", "4", "2", "Enter", "Esc"}, 42, "   42"},                           // so does Enter
        {{"Enter", "7", "0", "0", "0", "0", "Enter", "Enter", "Esc"}, 123, "  123"},  // 70000: the old text comes back
        {{"Enter", "-", "Enter", "Enter", "Esc"}, 123, "  123"},
        {{"Enter", "-", "5", "Esc", "Esc"}, -5, "   -5"},  // Escape keeps the entry
    };
    for (const Case& c : cases) {
        integer = 123;
        Run(2, c.keys);
        EXPECT_EQ(integer, c.value) << c.keys.size();
        EXPECT_EQ(ScreenText(3, 2, 5), c.shown);
    }
}

TEST_F(MaskEditingTest, RealEntriesOutsideTheLimitsAreRejected) {
    // 101 is above 100: the old text "    1.5000" comes back, and the next
    // key starts a new entry.
    Run(3, {"Enter", "1", "0", "1", "Enter", "Home", "Del", "9", "Enter", "Esc"});
    EXPECT_EQ(real, 9.0);
    Run(3, {"2", "E", "1", "Enter", "Esc"});
    EXPECT_EQ(real, 20.0);
    EXPECT_EQ(ScreenText(4, 2, 10), "   20.0000");
}

// Types one key at each wait for a key and notes the bottom row and the
// number field's row as they were at that wait.
class Typist final : public platform::host::Backend {
public:
    Typist(std::vector<std::string> keys, int fieldRow) : keys_(std::move(keys)), fieldRow_(fieldRow) {}
    int Poll() override {
        if (platform::console::KeysWaiting() != 0) {
            return 1;
        }
        if (next_ >= keys_.size()) {
            ADD_FAILURE() << "the keys ran out";
            platform::console::PushKey(platform::console::KeyForCharacter(27));
            return 1;
        }
        seen.push_back({MaskTest::ScreenText(25, 1, 40), MaskTest::ScreenText(fieldRow_, 2, 10)});
        platform::console::KeyPair key;
        if (platform::backend::script::KeyFromName(keys_[next_++], key)) {
            platform::console::PushKey(key);
        }
        return 1;
    }
    void Idle() override {}
    void Delay(int) override {}
    void Bell() override {}
    void Shutdown() override {}

    struct Seen {
        std::string bottom, field;
    };
    std::vector<Seen> seen;  // at the wait before each key

private:
    std::vector<std::string> keys_;
    size_t next_ = 0;
    int fieldRow_;
};

// A refused number says why on the bottom line and shows the old value,
// which the next key types over, or which Enter and Escape keep, even when
// it lies outside the field's limits itself.
TEST_F(MaskEditingTest, ARefusedNumberSaysWhyAndCanBeTypedAgain) {
    struct Case {
        int16_t field;
        double before;
        std::vector<std::string> keys;
        size_t refusedAt;  // the wait after the refusal
        const char* message;
        const char* shown;  // the field at that wait
        double after;
    };
    const Case cases[] = {
        {3,
         1.5,
         {"Enter", "1", "0", "1", "Enter", "7", "Enter", "Esc"},
         5,
         " Value must be between -100 and 100",
         "    1.5000",
         7.0},
        {3, 1.5, {"-", "Enter", "Enter", "Esc"}, 2, " Not a number", "    1.5000", 1.5},
        {3, 1.5, {"Enter", "E", "Enter", "Esc", "Esc"}, 3, " Not a number", "    1.5000", 1.5},
        {2,
         123,
         {"7", "0", "0", "0", "0", "Enter", "Up", "Esc"},
         6,
         " Value must be between -32768 and 32767",
         "  123     ",
         123},
        // A value beyond the limits, as a file may hold it, does not trap the field.
        {3, 500, {"Enter", "Enter", "Esc"}, 0, "", "", 500},
        {3, 500, {"Enter", "Esc"}, 0, "", "", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        real = c.before;
        integer = int16_t(c.before);
        auto typist = std::make_unique<Typist>(c.keys, c.field + 1);
        Typist* t = typist.get();
        platform::host::Install(std::move(typist));
        masks::SetCurrentField(c.field);
        masks::StartMaskRun();
        while (!masks::MaskStep().escaped) {}
        const std::vector<Typist::Seen> seen = t->seen;
        platform::host::Uninstall();
        EXPECT_EQ(c.field == 3 ? real : double(integer), c.after);
        if (c.refusedAt > 0) {
            ASSERT_GT(seen.size(), c.refusedAt);
            EXPECT_EQ(seen[c.refusedAt].bottom, (c.message + std::string(40, ' ')).substr(0, 40));
            EXPECT_EQ(seen[c.refusedAt].field, c.shown);
        }
        EXPECT_EQ(ScreenText(25, 1, 40), std::string(40, ' ')) << "the bottom line comes back";
    }
}

TEST_F(MaskEditingTest, TextEditing) {
    struct Case {
        int16_t field;  // 0 is 4 cells wide, 1 six
        const char* before;
        std::vector<std::string> keys;
        const char* after;
    };
    const Case cases[] = {
        {0, "abc", {"X", "Enter", "Esc"}, "Xabc"},   // inserted before the old text
        {0, "abcd", {"X", "Enter", "Esc"}, "Xabc"},  // the last character is pushed out
        {0, "abcd", {"Enter", "Right", "Right", "Right", "X", "Enter", "Esc"}, "abcX"},  // at the last cell
        {0, "abcd", {"Del", "q", "Enter", "Esc"}, "q"},                                  // Del empties the field first
        {0, "abcd", {"Ins", "x", "y", "Enter", "Esc"}, "xycd"},                          // Ins starts in overwrite mode
        {1, "ab cd", {"Enter", "Ctrl+Right", "Del", "Enter", "Esc"}, "ab d"},
        {1, "ab cd", {"Enter", "End", "Ctrl+Left", "Backspace", "Enter", "Esc"}, "abcd"},
        {1, "ab", {"Enter", "End", " ", " ", "Enter", "Esc"}, "ab"},  // trailing blanks go
    };
    for (const Case& c : cases) {
        if (c.field == 0) {
            shortText = c.before;
        } else {
            otherText = c.before;
        }
        Run(c.field, c.keys);
        const std::string_view after = c.field == 0 ? shortText.view() : otherText.view();
        EXPECT_EQ(after, c.after) << c.before << " " << c.keys.front() << " " << c.keys[1];
    }
}

TEST_F(MaskEditingTest, LeftAtTheStartEndsTheEditTowardTheLeftNeighbour) {
    activations.clear();
    EXPECT_EQ(Run(0, {"x", "Left", "Left", "Esc"}), 1);
    EXPECT_EQ(shortText.view(), "xabc");
    EXPECT_TRUE(activations.empty());  // an odd type reports no plain edit
}

TEST_F(MaskEditingTest, CheckFieldsToggleAndShowInverse) {
    Run(4, {"Enter", "Esc"});
    EXPECT_TRUE(check);
    EXPECT_EQ(ScreenAttribute(5, 2), 0x70);
    EXPECT_EQ(ScreenAttribute(5, 4), 0x70);
    Run(4, {"z", "Esc"});
    EXPECT_FALSE(check);
    EXPECT_EQ(ScreenAttribute(5, 2), 0x1E);
}

TEST_F(MaskEditingTest, DatesAreCheckedPerNumberOnly) {
    Run(5, {"Enter", "3", "1", " ", "2", " ", "9", "0", "Enter", "Esc"});
    EXPECT_EQ(date.day, 31);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.year, 90);
    EXPECT_EQ(ScreenText(6, 2, 8), "31. 2.90");
    // 32 1 90 and 1 13 90 are rejected; the entry starts again empty.
    Run(5, {"Enter", "3", "2", " ",     "1", " ", "9", "0", "Enter", "1", " ",     "1",  "3",
            " ",     "9", "0", "Enter", "1", " ", "5", " ", "9",     "0", "Enter", "Esc"});
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.month, 5);
    EXPECT_EQ(ScreenText(6, 2, 8), " 1. 5.90");
}

TEST_F(MaskEditingTest, CodedTextReadsItsCode) {
    Run(6, {"Enter", "4", "7", "1", "1", " ", "T", "o", "w", "n", " ", "2", "3", "Enter", "Esc"});
    EXPECT_EQ(coded.text.view(), "4711 Town 23");
    EXPECT_EQ(coded.code, 471123);
    coded.text = "";
    Run(6, {"Enter", "8", "0", "0", "0", " ", "T", "o", "w", "n", "Enter", "Esc"});
    EXPECT_EQ(coded.code, 800000);
}

TEST_F(MaskEditingTest, TheDisplayPassShowsEveryValue) {
    Run(0, {"Esc"});
    EXPECT_EQ(ScreenText(2, 2, 4), "abcd");
    EXPECT_EQ(ScreenText(3, 2, 5), "  123");
    EXPECT_EQ(ScreenText(4, 2, 10), "    1.5000");
    EXPECT_EQ(ScreenText(6, 2, 8), "24.12.90");
    EXPECT_EQ(ScreenAttribute(2, 2), 0x1E);
}

TEST_F(MaskEditingTest, ALongerBoundTextIsShortenedToTheField) {
    shortText = "abcdefgh";
    masks::ShowMask("f");
    Run(0, {"Esc"});
    EXPECT_EQ(shortText.view(), "abcd");
    EXPECT_EQ(ScreenText(2, 2, 6), "abcdAA");
}

class MonochromeMaskTest : public MaskTest {
protected:
    void SetUp() override {
        MaskTest::SetUp();
        platform::console::SetVideoMode(7);
    }
};

TEST_F(MonochromeMaskTest, ColoursMapToBlackBackground) {
    Load({"m", "2 2 1 10 3 0 1", "* 0 1 1 1 1 1 2 1 3 0 7 0 0 1 3", "* 1 0 0 0 0 0 2 2 3 0 7 0 0 0 6"});
    const masks::Mask& mask = *masks::maskModule.catalog.masks[0];
    EXPECT_EQ(mask.fields[0]->foreground, 5);
    EXPECT_EQ(mask.fields[0]->background, 0);
    EXPECT_EQ(mask.fields[1]->foreground, 4);
    masks::DrawMaskImage(mask, mask.image->data());
    EXPECT_EQ(ScreenAttribute(2, 3), 0x0F);  // image attribute 1Fh: no background
    masks::SetTextColors(1, 7);
    EXPECT_EQ(masks::maskModule.cellAttribute, 0x05);
    EXPECT_EQ(platform::console::TextAttr(), 0x05);
}

}  // namespace
