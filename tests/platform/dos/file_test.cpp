// Untyped, typed and text files on a temporary drive, with their I/O
// results.
#include "platform/dos/file.h"

#include <cerrno>
#include <vector>

#include "platform/dos/dos_fixture.h"
#include "platform/dos/host_io.h"
#include "platform/dos/text_file.h"

namespace {

using namespace platform::dos;
using FileTest = DosFixture;

TEST_F(FileTest, TypedFileWritesAndReadsRecords) {
    File file;
    Assign(file, "TEST.par");
    Rewrite(file, sizeof(double));
    for (double v : {1.0, 2.5, 9.81}) Write(file, v);
    Close(file);
    ASSERT_EQ(IoResult(), 0);
    EXPECT_EQ(FileText(cFolder + "/TEST.par").size(), 24u);

    Assign(file, "c:\\test.PAR");
    Reset(file, sizeof(double));
    EXPECT_EQ(FileSize(file), 3);
    double v = 0;
    Read(file, v);
    Read(file, v);
    EXPECT_EQ(v, 2.5);
    Read(file, v);
    EXPECT_TRUE(Eof(file));
    EXPECT_EQ(IoResult(), 0);
    Read(file, v);  // past the end
    EXPECT_EQ(IoResult(), kDiskReadError);
    Close(file);
    EXPECT_EQ(IoResult(), 0);
}

TEST_F(FileTest, TextFileLinesRoundTrip) {
    TextFile text;
    Assign(text, "NOTES.TXT");
    Rewrite(text);
    WriteLine(text, "first");
    WriteLine(text, "second");
    Close(text);
    ASSERT_EQ(IoResult(), 0);
    EXPECT_EQ(FileText(cFolder + "/NOTES.TXT"), "first\r\nsecond\r\n");

    Reset(text);
    EXPECT_EQ(ReadLine(text), "first");
    EXPECT_EQ(ReadLine(text), "second");
    EXPECT_TRUE(Eof(text));
    Close(text);
    EXPECT_EQ(IoResult(), 0);
}

TEST_F(FileTest, FullDiskKeepsTheOldFile) {
    PutFile(cFolder + "/MAP.POP", "old");
    InjectHostFault(HostCall::Write, ENOSPC);
    File file;
    Assign(file, "MAP.POP");
    Rewrite(file, 1);
    BlockWrite(file, "new content", 11);
    Close(file);
    EXPECT_EQ(IoResult(), kDiskWriteError);
    EXPECT_EQ(FileText(cFolder + "/MAP.POP"), "old");
}

}  // namespace
