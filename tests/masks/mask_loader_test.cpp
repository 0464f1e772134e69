// The loader on real files in the drives: image records, the directory
// prefix and its fallback, and the faults that end the program.
#include "masks/mask_loader.h"

#include <string>
#include <vector>

#include "input/key_input.h"
#include "masks/mask_binding.h"
#include "platform/dos/dos_fixture.h"
#include "platform/video/video.h"

namespace {

// Writes small definition and image files into the folders behind the drives, loads them and
// compares the module's catalogue, or the screen, with bytes worked out from the file offset. The
// module is global, so it is reset around each test. Faults end the process, so those tests run
// the call in a child process and check its exit code and report.
class MaskLoaderTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        masks::ResetMaskModule();
        input::ResetKeyInput();
    }
    void TearDown() override {
        masks::ResetMaskModule();
        DosFixture::TearDown();
    }

    // Image file whose byte i is i mod 251, so every record reads differently.
    static std::string Images(size_t records) {
        // An image record is 128 bytes. As 251 is no multiple of that, the record starts differ:
        // records 0 to 4 begin with 0, 128, 5, 133 and 10, so an image read from the wrong record
        // shows in its first byte.
        std::string bytes(records * 128, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = char(i % 251);
        }
        return bytes;
    }

    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        return text;
    }
};
using MaskLoaderDeathTest = MaskLoaderTest;

// Masks of 9 x 7 (126 bytes: one record), 8 x 8 (128 bytes: one record),
// 13 x 5 (130 bytes: two records) and one non-resident mask after them.
const std::vector<std::string> kSizes = {
    "a", "0 0 0 9 7 0 1", "b", "0 0 0 8 8 1 1", "c", "0 0 0 13 5 2 1", "d", "0 0 0 2 2 4 0",
};

TEST_F(MaskLoaderTest, ResidentImagesTakeWholeRecords) {
    PutFile(zFolder + "/ZELTA.poy", Lines(kSizes));
    PutFile(zFolder + "/ZELTA.msk", Images(5));
    masks::LoadMaskCatalog("ZELTA");
    const masks::MaskModule& m = masks::maskModule;
    EXPECT_EQ(m.directoryPrefix, "Z:\\");
    ASSERT_EQ(m.catalog.maskCount, 4);
    struct Case {
        int records;
        size_t firstByte;
    };
    // The sixth number of a mask's line is its first record: "c" has 2, so its image starts at
    // byte 256, which holds 256 mod 251 = 5. Its 130 bytes need two records, which is why "d"
    // starts at record 4.
    const Case cases[] = {{1, 0}, {1, 128}, {2, 256}};
    for (size_t i = 0; i < 3; ++i) {
        const masks::Mask& mask = *m.catalog.masks[i];
        EXPECT_EQ(masks::ImageRecordCount(mask.width, mask.height), cases[i].records) << mask.name.view();
        ASSERT_TRUE(mask.image);
        // The block has the size of the whole records, not of the cells: 9 x 7 cells are 126 bytes
        // but take 128, and 13 x 5 cells are 130 bytes but take 256.
        EXPECT_EQ(mask.image->size(), size_t(cases[i].records) * 128);
        EXPECT_EQ(mask.image->data()[0], uint8_t(cases[i].firstByte % 251)) << mask.name.view();
    }
    // The last number of its line is 0, so loading leaves this mask without an image.
    EXPECT_FALSE(m.catalog.masks[3]->image);
    EXPECT_EQ(m.currentMask, m.catalog.masks[3].get());  // the file's last mask
    // The masks form a ring: the one after the last is the first.
    EXPECT_EQ(m.currentMask->next, m.catalog.masks[0].get());
}

TEST_F(MaskLoaderTest, WithoutTheFilesBesideTheProgramBothComeFromTheCurrentDirectory) {
    EXPECT_EQ(masks::DirectoryOf("D:\\SIM\\PROG.EXE"), "D:\\SIM\\");
    EXPECT_EQ(masks::DirectoryOf("PROG.EXE"), "");
    PutFile(cFolder + "/ZELTA.poy", Lines({"only", "0 0 0 2 2 0 1"}));
    PutFile(cFolder + "/ZELTA.msk", Images(1));
    // If only the definitions fell back to the current directory, the image would be sought in
    // this empty file and the load would fail. An empty prefix therefore has to apply to both
    // files.
    PutFile(zFolder + "/ZELTA.msk", "");  // not used: the prefix is gone
    masks::LoadMaskCatalog("ZELTA");
    EXPECT_EQ(masks::maskModule.directoryPrefix, "");
    EXPECT_EQ(masks::maskModule.currentMask->name, "only");
}

TEST_F(MaskLoaderTest, ANonResidentImageIsReadWhenShown) {
    PutFile(zFolder + "/ZELTA.poy", Lines(kSizes));
    PutFile(zFolder + "/ZELTA.msk", Images(5));
    masks::LoadMaskCatalog("ZELTA");
    masks::ShowMask("d");
    // Record 4 starts at byte 512; its first cells go to the top-left corner.
    const uint8_t* screen = platform::video::TextMemory();
    EXPECT_EQ(screen[0], uint8_t(512 % 251));
    EXPECT_EQ(screen[1], uint8_t(513 % 251));
    // Screen rows are 160 bytes apart, while the image rows of this 2 x 2 mask are only 4. The
    // second cell of row 2 is thus image byte 4 + 2 = 6, or file byte 518.
    EXPECT_EQ(screen[160 + 2], uint8_t(518 % 251));
}

TEST_F(MaskLoaderDeathTest, FaultyFilesEndTheProgramWithAReport) {
    struct Case {
        const char* what;
        std::vector<std::string> definitions;
        size_t imageRecords;
        int code;
        const char* report;
    };
    // The reports are regular expressions, hence the escaped brackets and the doubled backslashes.
    // In the first case mask "b" needs records 1 and 2, but a file of two records ends with record
    // 1. The line named is that of the mask's name there, and that of the field in the second
    // case.
    const Case cases[] = {
        {"truncated image",
         {"a", "0 0 0 9 7 0 1", "b", "0 0 0 13 5 1 1"},
         2,
         100,
         "ZELTA.msk, mask \"b\", line 3: the image \\(records 1 to 2\\) cannot be read"},
        {"undefined neighbour",
         {"m", "1 0 0 9 9 0 1", "* 0 5 0 0 0 0 1 1 4 0 1 0 0 7 0"},
         1,
         13,
         "Z:\\\\ZELTA.poy, mask \"m\", line 3: neighbour 5 is not a field of this mask"},
    };
    for (const Case& c : cases) {
        PutFile(zFolder + "/ZELTA.poy", Lines(c.definitions));
        PutFile(zFolder + "/ZELTA.msk", Images(c.imageRecords));
        EXPECT_EXIT(masks::LoadMaskCatalog("ZELTA"), ::testing::ExitedWithCode(c.code), c.report) << c.what;
    }
}

TEST_F(MaskLoaderDeathTest, MissingFilesEndTheProgramWithTheirErrorCode) {
    EXPECT_EXIT(masks::LoadMaskCatalog("ZELTA"), ::testing::ExitedWithCode(2), "ZELTA.poy");
    PutFile(zFolder + "/ZELTA.poy", Lines(kSizes));
    // With the definitions found on Z: the prefix stays, so the missing image file is reported
    // there and the current directory is not tried for it.
    EXPECT_EXIT(masks::LoadMaskCatalog("ZELTA"), ::testing::ExitedWithCode(2), "Z:\\\\ZELTA.msk");
}

TEST_F(MaskLoaderDeathTest, AnUnreadableNonResidentImageIsReportedWhenShown) {
    PutFile(zFolder + "/ZELTA.poy", Lines(kSizes));
    PutFile(zFolder + "/ZELTA.msk", Images(5));
    masks::LoadMaskCatalog("ZELTA");
    PutFile(zFolder + "/ZELTA.msk", Images(4));  // record 4 of mask "d" is gone
    EXPECT_EXIT(masks::ShowMask("d"), ::testing::ExitedWithCode(100), "ZELTA.msk, mask \"d\", line 7");
}

}  // namespace
