// Reading the mask definitions: what the lines mean, and the files that the
// loader rejects.
#include "masks/mask_definition.h"

#include <gtest/gtest.h>

#include "masks/mask_catalog.h"
#include "masks/mask_fixture.h"

namespace {

using MaskDefinitionTest = MaskTest;

// Two masks: "first" whose field 0 names field 7 defined further down, and
// "second" with a field 0 of its own.
const std::vector<std::string> kTwoMasks = {
    "first                   and more text after the name",
    "2 3 4 9 7 0 0",
    "* 0 7 7 0 0 7 2 3 5 0 3 -10 10 14 1 ignored",
    "_ 7 0 0 7 7 0 2 5 10 2 5 -1.5E2 2.5e+2 15 2",
    "second",
    "1 0 0 8 8 1 2   residentFlag 2",
    ". 0 0 0 0 0 0 1 1 4 0 1 0 0 7 0",
};

// Walks one successful parse from the header through to the links. The return value is empty on
// success, so the ASSERT stops the test before it dereferences masks that were never built.
TEST_F(MaskDefinitionTest, BlocksBecomeMasksWithLinkedFields) {
    masks::MaskCatalog catalog;
    ASSERT_FALSE(masks::ParseMaskDefinitions(kTwoMasks, false, catalog));
    ASSERT_EQ(catalog.maskCount, 2);
    const masks::Mask& first = *catalog.masks[0];
    const masks::Mask& second = *catalog.masks[1];
    // The name is cut by position and not at the first blank: five letters and fifteen blanks
    // stay, and the text further along the line is dropped.
    EXPECT_EQ(first.name, "first               ");  // the first 20 characters
    // The masks form a closed ring in file order, so the last one points back to the first and a
    // walk along next meets no null.
    EXPECT_EQ(first.next, &second);
    EXPECT_EQ(second.next, &first);
    EXPECT_EQ(first.originColumn, 3);
    EXPECT_EQ(first.width, 9);
    EXPECT_EQ(first.height, 7);
    // Flags 0 and 2 both leave a mask non-resident. The second header ends its numbers with 1 2,
    // which are the image record and then the flag.
    EXPECT_FALSE(first.resident);   // flag 0
    EXPECT_FALSE(second.resident);  // flag 2
    EXPECT_EQ(second.imageRecord, 1);

    // The fields vector is indexed by position in the file and not by field number, so field 7
    // sits at index 1.
    const masks::MaskField& f0 = *first.fields[0];
    const masks::MaskField& f7 = *first.fields[1];
    EXPECT_EQ(first.currentField, &f0);
    EXPECT_EQ(f0.right, &f7);  // a forward reference
    EXPECT_EQ(f0.enterNext, &f7);
    // A field that names its own number is linked to itself, so a key in that direction has a
    // target instead of null.
    EXPECT_EQ(f0.up, &f0);
    EXPECT_EQ(f7.left, &f0);
    EXPECT_EQ(f7.fillChar, '_');
    // Real limits may carry an exponent in either case and with a plus sign: -1.5E2 reads as -150
    // and 2.5e+2 as 250.
    EXPECT_EQ(f7.minimum, -150.0);
    EXPECT_EQ(f7.maximum, 250.0);
    EXPECT_EQ(f7.decimals, 2);
    EXPECT_EQ(f7.foreground, 15);
    EXPECT_EQ(f7.background, 2);
    // The ring visits every field once, in file order.
    EXPECT_EQ(f0.next, &f7);
    EXPECT_EQ(f7.next, &f0);
    // The same number in another mask is another field.
    EXPECT_NE(second.fields[0].get(), &f0);
    // With a single field the ring closes on that field itself.
    EXPECT_EQ(second.fields[0]->next, second.fields[0].get());
}

// The second argument switches the colours while the lines are parsed. Foregrounds 14, 15 and 7
// pass unchanged here, while field 0's background goes from 1 to 0.
TEST_F(MaskDefinitionTest, MonochromeColoursAreAdaptedWhenRead) {
    masks::MaskCatalog catalog;
    ASSERT_FALSE(masks::ParseMaskDefinitions(kTwoMasks, true, catalog));
    const masks::MaskField& f0 = *catalog.masks[0]->fields[0];
    const masks::MaskField& f7 = *catalog.masks[0]->fields[1];
    EXPECT_EQ(f0.foreground, 14);
    EXPECT_EQ(f0.background, 0);
    EXPECT_EQ(f7.foreground, 15);
    const masks::MaskField& other = *catalog.masks[1]->fields[0];
    EXPECT_EQ(other.foreground, 7);
}

// Blank lines after the last block must not be taken for a mask name. A name without a header is
// error 100, as the case "missing header" below shows, so an editor's extra line at the end would
// otherwise reject the whole file.
TEST_F(MaskDefinitionTest, TrailingBlankLinesAreNoMask) {
    std::vector<std::string> lines = kTwoMasks;
    lines.insert(lines.end(), {"", "   "});
    masks::MaskCatalog catalog;
    ASSERT_FALSE(masks::ParseMaskDefinitions(lines, false, catalog));
    EXPECT_EQ(catalog.maskCount, 2);
}

TEST_F(MaskDefinitionTest, FaultyFilesAreRejectedWithCodeAndLine) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int code;
        int line;
    };
    // A valid text field whose neighbours are all itself, so a case that uses it fails only for
    // the reason it names.
    const std::string field0 = "* 0 0 0 0 0 0 1 1 4 0 1 0 0 7 0";
    // Code 13 stands for a number that is undefined or defined twice, 201 for a value out of
    // range, 106 for malformed or too few numbers, and 100 for lines that run out. Lines count
    // from 1, and when one is missing the last existing line is reported. A mask at column 70 with
    // width 11 would need 81 columns, which is why it is refused.
    const Case cases[] = {
        {"undefined neighbour", {"m", "1 0 0 9 9 0 1", "* 0 5 0 0 0 0 1 1 4 0 1 0 0 7 0"}, 13, 3},
        {"field twice", {"m", "2 0 0 9 9 0 1", field0, field0}, 13, 4},
        {"number above 400", {"m", "1 0 0 9 9 0 1", "* 401 0 0 0 0 0 1 1 4 0 1 0 0 7 0"}, 201, 3},
        {"negative neighbour", {"m", "1 0 0 9 9 0 1", "* 0 -1 0 0 0 0 1 1 4 0 1 0 0 7 0"}, 201, 3},
        {"256 fields", {"m", "256 0 0 9 9 0 1"}, 201, 2},
        {"malformed integer", {"m", "1 0 0 9 9 0 1", "* 0 0 0 0 0 0 1 1 4 0 1 0 0 7 x"}, 106, 3},
        {"malformed real", {"m", "1 0 0 9 9 0 1", "* 0 0 0 0 0 0 1 1 4 0 1 1.2.3 0 7 0"}, 106, 3},
        {"short header", {"m", "1 0 0 9 9"}, 106, 2},
        {"empty field line", {"m", "1 0 0 9 9 0 1", ""}, 106, 3},
        {"missing field line", {"m", "2 0 0 9 9 0 1", field0}, 100, 3},
        {"missing header", {"m"}, 100, 1},
        {"mask off the screen", {"m", "0 70 0 11 9 0 1"}, 201, 2},
        {"zero width", {"m", "0 0 0 0 9 0 1"}, 201, 2},
        {"numeric field too wide", {"m", "1 0 0 9 9 0 1", "* 0 0 0 0 0 0 1 1 21 0 3 0 0 7 0"}, 201, 3},
        {"text field of width 0", {"m", "1 0 0 9 9 0 1", "* 0 0 0 0 0 0 1 1 0 0 1 0 0 7 0"}, 201, 3},
        {"colour 16", {"m", "1 0 0 9 9 0 1", "* 0 0 0 0 0 0 1 1 4 0 1 0 0 16 0"}, 201, 3},
    };
    for (const Case& c : cases) {
        // A new catalogue per case keeps what a rejected parse may have left behind out of the
        // next one.
        masks::MaskCatalog catalog;
        const auto error = masks::ParseMaskDefinitions(c.lines, false, catalog);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, c.code) << c.what << ": " << error->message;
        EXPECT_EQ(error->line, c.line) << c.what << ": " << error->message;
        EXPECT_EQ(error->maskName, "m") << c.what;
    }
}

TEST_F(MaskDefinitionTest, MoreThan255MasksAreRejected) {
    std::vector<std::string> lines;
    for (int i = 0; i < 256; ++i) {
        lines.insert(lines.end(), {"m" + std::to_string(i), "0 0 0 1 1 0 0"});
    }
    masks::MaskCatalog catalog;
    const auto error = masks::ParseMaskDefinitions(lines, false, catalog);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 201);
    EXPECT_EQ(error->line, 511);
    lines.resize(510);
    masks::MaskCatalog full;
    EXPECT_FALSE(masks::ParseMaskDefinitions(lines, false, full));
    EXPECT_EQ(full.maskCount, 255);
}

// The odd types and their even twins, 10 and 15 on inert.
TEST(FieldTypeTest, EachNumberHasTheKindTheDefinitionFilesGiveIt) {
    using masks::FieldType;
    // The index is the type number, so the order of this table matters: 3 and 4 give Integer, 7
    // and 8 Check, and 10 gives None.
    const FieldType kinds[] = {FieldType::Plain,   FieldType::Text,      FieldType::Text,     FieldType::Integer,
                               FieldType::Integer, FieldType::Real,      FieldType::Real,     FieldType::Check,
                               FieldType::Check,   FieldType::Button,    FieldType::None,     FieldType::Date,
                               FieldType::Date,    FieldType::CodedText, FieldType::CodedText};
    for (int type = 0; type < 15; ++type) {
        EXPECT_EQ(masks::FieldTypeOf(type), kinds[type]) << "type " << type;
    }
    // Numbers outside the table, negative ones included, must map to None too.
    for (const int type : {-1, 15, 16, 400}) {
        EXPECT_EQ(masks::FieldTypeOf(type), FieldType::None) << "type " << type;
    }
    EXPECT_FALSE(masks::IsEditableType(10));
}

}  // namespace
