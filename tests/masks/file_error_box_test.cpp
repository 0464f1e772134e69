// File error messages: the reason of each DOS error in the program's words,
// a missing folder told apart from a bad name, and long paths shortened so
// that the message fits its box.
#include "masks/file_error_box.h"

#include "platform/dos/dos_fixture.h"

namespace {

namespace dos = platform::dos;

using FileErrorBoxTest = DosFixture;

// The reason depends on the code and, for kPathNotFound, also on the disk. A code without words of
// its own, such as 162, is shown as a number.
TEST_F(FileErrorBoxTest, TheFileAndTheReasonInAFewWords) {
    // With this folder present, the same code means a bad name for C:\DATA\A+B.par and a missing
    // folder for C:\NODIR\A.par. It is created in lower case and still found as DATA.
    std::filesystem::create_directories(cFolder + "/data");
    struct Case {
        masks::FileAction action;
        const char* path;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {masks::FileAction::Load, "C:\\NOFILE.PAR", dos::kFileNotFound, "Cannot load C:\\NOFILE.PAR: File not found"},
        {masks::FileAction::Load, "C:\\SHORT.PAR", dos::kDiskReadError, "Cannot load C:\\SHORT.PAR: File too short"},
        {masks::FileAction::Save, "Z:\\TEST.par", dos::kAccessDenied, "Cannot save Z:\\TEST.par: Access denied"},
        {masks::FileAction::Save, "C:\\DATA\\A+B.par", dos::kPathNotFound,
         "Cannot save C:\\DATA\\A+B.par: Invalid file name"},
        {masks::FileAction::Save, "C:\\NODIR\\A.par", dos::kPathNotFound,
         "Cannot save C:\\NODIR\\A.par: Path not found"},
        {masks::FileAction::Save, "C:\\TEST.par", dos::kDiskWriteError, "Cannot save C:\\TEST.par: Disk full"},
        {masks::FileAction::Save, "Q:\\TEST.par", dos::kInvalidDrive, "Cannot save Q:\\TEST.par: Invalid drive"},
        {masks::FileAction::Save, "C:\\TEST.par", 162, "Cannot save C:\\TEST.par: DOS error 162"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(masks::FileErrorText(c.action, c.path, c.code), c.text);
    }
}

// The action and the reason stay whole and only the path is cut. "Cannot save " takes 12
// characters and ": Access denied" 15, which leaves 35 of the 62 for the path: three dots and its
// last 32 characters.
TEST_F(FileErrorBoxTest, ALongPathLosesItsFrontToFitTheBox) {
    // This path has 72 characters, so the full message would have 99.
    const std::string path = "C:\\" + std::string(60, 'D') + "\\FILE.par";
    const std::string text = masks::FileErrorText(masks::FileAction::Save, path, dos::kAccessDenied);
    EXPECT_EQ(text.size(), 62u);
    EXPECT_EQ(text.substr(0, 15), "Cannot save ...");
    EXPECT_TRUE(text.ends_with("DD\\FILE.par: Access denied")) << text;
}

}  // namespace
