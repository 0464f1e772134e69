// The program's own mask files as built: every mask the application needs,
// with the fields, types, limits and key order it relies on.
#include <cstdlib>
#include <string>
#include <vector>

#include "input/key_input.h"
#include "masks/mask_binding.h"
#include "masks/mask_loader.h"
#include "platform/dos/dos_fixture.h"
#include "platform/video/video.h"

namespace {

// Loads the built mask files once per test and compares the resulting catalogue with what the
// application expects. SetUp mounts the folder read-only and fills the global mask module, which
// the tests then search by mask name and field number. Some tests look only at the parsed
// definitions, while others draw a mask with ShowMask and read the text memory afterwards. Without
// the environment variable the tests are skipped, not failed. The module is global, so it is reset
// before loading and again in TearDown.
class ProgramMasksTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        masks::ResetMaskModule();
        const char* folder = std::getenv("PENDULUM_DATA");
        if (folder == nullptr) {
            // The skip leaves SetUp at once, so nothing is mounted or loaded and the test body
            // does not run. TearDown still runs, and therefore has to cope with an empty module.
            GTEST_SKIP() << "PENDULUM_DATA names the folder of the built mask files";
        }
        platform::dos::MountDrive('Z', folder, platform::dos::Access::ReadOnly);
        masks::LoadMaskCatalog("ZELTA");
    }
    void TearDown() override {
        masks::ResetMaskModule();
        DosFixture::TearDown();
    }
    // Returns a pointer into the module's catalogue, which owns the mask, so it is valid only
    // until the module is reset. An unknown name gives null.
    static const masks::Mask* Find(const std::string& name) {
        for (const auto& mask : masks::maskModule.catalog.masks) {
            if (mask->name == name) {
                return mask.get();
            }
        }
        return nullptr;
    }
    // Searches by number because the position in the vector follows the file's order and need not
    // match. Gives null if the mask has no such number.
    static const masks::MaskField* Field(const masks::Mask& mask, int number) {
        for (const auto& field : mask.fields) {
            if (field->number == number) {
                return field.get();
            }
        }
        return nullptr;
    }
};

// The values are the odd type numbers of the definition files. The first test folds an even type
// onto its odd twin with (type - 1) / 2 * 2 + 1, so 7 and 8 both become 7, and 3 and 4 both become
// 3.
enum Kind { Button = 9, Text = 1, Integer = 3, Real = 5, Check = 7 };

TEST_F(ProgramMasksTest, EveryMaskHasTheFieldsTheProgramBinds) {
    struct Case {
        const char* mask;
        std::vector<std::pair<int, Kind>> fields;
    };
    // When a screen gains or loses a field, its row here has to change with the mask file. An
    // empty list means the mask must have no fields at all.
    const Case cases[] = {
        {"zetitel", {}},
        {"zehauptmenu",
         {{0, Button}, {1, Button}, {2, Button}, {3, Button}, {4, Button}, {5, Button}, {6, Button}, {7, Text}}},
        {"zeerklwahl", {{0, Button}, {1, Button}, {2, Button}}},
        {"zedarstwahl",
         {{0, Button},
          {1, Button},
          {2, Button},
          {3, Button},
          {4, Button},
          {5, Button},
          {6, Button},
          {7, Button},
          {8, Button},
          {9, Button}}},
        {"zeparameter",
         {{0, Real}, {1, Real}, {2, Real}, {3, Real}, {4, Real}, {5, Real}, {6, Real}, {7, Real}, {8, Real}}},
        {"zeverfwahl", {{0, Check}, {1, Check}, {2, Check}, {3, Check}, {4, Real}, {5, Real}}},
        {"zepoincare",
         {{0, Real},
          {1, Real},
          {2, Check},
          {3, Check},
          {4, Check},
          {5, Integer},
          {6, Integer},
          {7, Check},
          {8, Text},
          {9, Button},
          {10, Button}}},
        {"zechaoswahl", {{0, Button}, {1, Button}, {2, Integer}, {3, Real}, {4, Button}, {5, Button}, {6, Check}}},
    };
    // Together with the lookup of all eight names below, this count rules out additional masks in
    // the files.
    EXPECT_EQ(masks::maskModule.catalog.maskCount, 8);
    for (const Case& c : cases) {
        const masks::Mask* mask = Find(c.mask);
        ASSERT_NE(mask, nullptr) << c.mask;
        // The count catches surplus fields, which the loop over the expected numbers would not
        // notice.
        EXPECT_EQ(mask->fieldCount, c.fields.size()) << c.mask;
        for (const auto& [number, kind] : c.fields) {
            const masks::MaskField* field = Field(*mask, number);
            ASSERT_NE(field, nullptr) << c.mask << " " << number;
            // Odd and even types of a kind behave alike; the even ones report every edit.
            EXPECT_EQ(field->type == Button ? int(Button) : (field->type - 1) / 2 * 2 + 1, int(kind))
                << c.mask << " " << number;
        }
    }
    // The method and Poincare check fields act on every change.
    for (int number : {0, 1, 2, 3}) {
        // This compares the raw type, since the folding above cannot tell 8 from 7. Only the even
        // type reports every edit, so a 7 here would pass the first test and still leave the
        // screen without its immediate reaction.
        EXPECT_EQ(Field(*Find("zeverfwahl"), number)->type, 8);
    }
    for (int number : {2, 3, 4, 7}) {
        EXPECT_EQ(Field(*Find("zepoincare"), number)->type, 8);
    }
}

TEST_F(ProgramMasksTest, LimitsAreThoseOfThePhysics) {
    const masks::MaskField& g = *Field(*Find("zeparameter"), 8);
    EXPECT_EQ(g.minimum, 0.0);  // no gravity can be entered
    const masks::MaskField& orbits = *Field(*Find("zepoincare"), 5);
    EXPECT_EQ(orbits.maximum, 50.0);
    EXPECT_GE(orbits.minimum, 1.0);
    const masks::MaskField& pendulums = *Field(*Find("zechaoswahl"), 2);
    EXPECT_EQ(pendulums.minimum, 2.0);
    EXPECT_EQ(pendulums.maximum, 10.0);
    EXPECT_GT(Field(*Find("zechaoswahl"), 3)->minimum, 0.0);  // a spread of 0 starts every pendulum alike
    // Naming std::pair in the first element fixes the type of the list, and the other braces
    // convert to it. These minimums must lie above 0, so that 0 itself cannot be entered.
    for (const auto& [mask, number] :
         {std::pair{"zeverfwahl", 4}, {"zeverfwahl", 5}, {"zepoincare", 0}, {"zepoincare", 1}}) {
        EXPECT_GT(Field(*Find(mask), number)->minimum, 0.0) << mask << " " << number;
    }
    for (const auto& mask : masks::maskModule.catalog.masks) {
        for (const auto& field : mask->fields) {
            const masks::FieldType kind = masks::FieldTypeOf(field->type);
            // Only numeric kinds are compared, because text and check fields may carry 0 0 as
            // limits. The strict comparison also catches a numeric field whose limits were left
            // equal.
            if (kind == masks::FieldType::Integer || kind == masks::FieldType::Real) {
                EXPECT_LT(field->minimum, field->maximum) << mask->name.view() << " " << field->number;
            }
        }
    }
}

TEST_F(ProgramMasksTest, MenusAndFormsCanBeCountedThrough) {
    struct Menu {
        const char* mask;
        int buttons;
    };
    // The main menu counts 7 although it has eight fields: field 7 is text and stays outside the
    // ring of arrow keys.
    for (const Menu& menu : {Menu{"zehauptmenu", 7}, Menu{"zeerklwahl", 3}, Menu{"zedarstwahl", 10}}) {
        const masks::Mask& mask = *Find(menu.mask);
        for (int i = 0; i < menu.buttons; ++i) {
            const masks::MaskField& f = *Field(mask, i);
            // Adding buttons - 1 instead of subtracting 1 keeps the remainder from going negative.
            // With 7 buttons, entry 0 has 6 as its previous one, and entry 6 has 0 as its next.
            const int next = (i + 1) % menu.buttons, previous = (i + menu.buttons - 1) % menu.buttons;
            EXPECT_EQ(f.down->number, next) << menu.mask << " " << i;
            EXPECT_EQ(f.right->number, next) << menu.mask << " " << i;
            EXPECT_EQ(f.up->number, previous) << menu.mask << " " << i;
            EXPECT_EQ(f.left->number, previous) << menu.mask << " " << i;
        }
    }
    // Enter goes down the screen: in the chaos explorer the map's button
    // and the check box, added last, lie below the butterfly's and the
    // spread.
    const std::pair<const char*, std::vector<int>> orders[] = {{"zeparameter", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                                               {"zeverfwahl", {0, 1, 2, 3, 4, 5}},
                                                               {"zepoincare", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                                               {"zechaoswahl", {0, 1, 5, 2, 3, 6, 4}}};
    for (const auto& [name, order] : orders) {
        const masks::Mask& mask = *Find(name);
        for (size_t i = 0; i < order.size(); ++i) {
            // The remainder closes the circle, so Enter on the last field returns to the first. In
            // zechaoswahl field 1 leads to 5, 5 to 2, and 4 back to 0.
            EXPECT_EQ(Field(mask, order[i])->enterNext->number, order[(i + 1) % order.size()]) << name << " " << i;
        }
    }
    // The main menu's entry 1 is the one the geometry screen names.
    masks::ShowMask("zehauptmenu");
    const masks::MaskField& entry = *Field(*Find("zehauptmenu"), 1);
    std::string label;
    // A screen row takes 160 bytes, two per cell with the character first. Row and column count
    // from 1, so row 2, column 3 is at 160 + 4 = 164. No mask origin is added, which suits a menu
    // that fills the screen.
    for (int i = 0; i < entry.width; ++i) {
        label += char(platform::video::TextMemory()[(entry.row - 1) * 160 + (entry.column - 1 + i) * 2]);
    }
    // Searching within the label leaves room for padding or other characters around the words.
    EXPECT_NE(label.find("Change Parameters"), std::string::npos) << label;
}

TEST_F(ProgramMasksTest, DialogFramesHaveOneColourAllRound) {
    // The dialogs drawn over the main menu; the title and the main menu fill
    // the screen and have no frame of their own.
    for (const char* name : {"zeerklwahl", "zeparameter", "zeverfwahl", "zedarstwahl", "zepoincare", "zechaoswahl"}) {
        const masks::Mask& mask = *Find(name);
        // The mask has to be drawn first, because the attributes are read from the screen and not
        // from the definition.
        masks::ShowMask(name);
        const uint8_t* memory = platform::video::TextMemory();
        // Column and row count from 0 within the mask, and the origin counts from 0 too, so
        // nothing is subtracted here. The final + 1 picks the attribute byte after the character.
        // With origin column 3 and row 4, the corner is at 4 * 160 + 3 * 2 + 1 = 647.
        auto attribute = [&](int column, int row) {
            return memory[(mask.originRow + row) * 160 + (mask.originColumn + column) * 2 + 1];
        };
        // The corner serves as the reference for all four edges, so the test demands one uniform
        // colour without fixing which one it is.
        const uint8_t corner = attribute(0, 0);
        for (int column = 0; column < mask.width; ++column) {
            EXPECT_EQ(attribute(column, 0), corner) << name << " top, column " << column;
            EXPECT_EQ(attribute(column, mask.height - 1), corner) << name << " bottom, column " << column;
        }
        for (int row = 0; row < mask.height; ++row) {
            EXPECT_EQ(attribute(0, row), corner) << name << " left, row " << row;
            EXPECT_EQ(attribute(mask.width - 1, row), corner) << name << " right, row " << row;
        }
    }
}

}  // namespace
