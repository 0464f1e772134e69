// Text files: line ends, Ctrl-Z, numbers, buffer sizes, append.
#include "platform/dos/text_file.h"

#include <cerrno>

#include "platform/dos/dos_fixture.h"
#include "platform/dos/host_io.h"

namespace {

using namespace platform::dos;
using TextFileTest = DosFixture;

TEST_F(TextFileTest, LineEndsAndTheEndOfFileMark) {
    struct Case {
        const char* content;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
        {"a\r\nb\x1A" "hidden\r\n", {"a", "b"}},  // Ctrl-Z ends the file
        {"", {}},
    };
    for (const Case& c : cases) {
        PutFile(cFolder + "/T.TXT", c.content);
        TextFile text;
        SetTextBuf(text, 3);  // lines longer than the buffer
        Assign(text, "T.TXT");
        Reset(text);
        std::vector<std::string> lines;
        while (!Eof(text)) lines.push_back(ReadLine(text));
        Close(text);
        EXPECT_EQ(IoResult(), 0);
        EXPECT_EQ(lines, c.lines) << c.content;
    }
}

TEST_F(TextFileTest, NumbersAndCharacters) {
    PutFile(cFolder + "/M.POY", "zetitel\r\n3 0 -2  80\t25 17 1 trailing\r\n_1 2.5e1 -0.125\r\n");
    TextFile text;
    Assign(text, "M.POY");
    SetTextBuf(text, 16384);
    Reset(text);
    EXPECT_EQ(ReadLine(text), "zetitel");
    std::vector<long> numbers;
    for (int i = 0; i < 6; ++i) numbers.push_back(ReadInteger(text));
    EXPECT_EQ(numbers, (std::vector<long>{3, 0, -2, 80, 25, 17}));
    EXPECT_EQ(ReadInteger(text), 1);
    SkipLine(text);  // the rest of the line is ignored
    EXPECT_EQ(ReadChar(text), '_');
    EXPECT_EQ(ReadInteger(text), 1);
    EXPECT_EQ(ReadReal(text), 25.0);
    EXPECT_EQ(ReadReal(text), -0.125);
    EXPECT_FALSE(Eof(text));
    EXPECT_TRUE(Eoln(text));
    EXPECT_TRUE(SeekEof(text));
    EXPECT_EQ(ReadInteger(text), 0);  // at the end of the file
    EXPECT_EQ(ReadChar(text), '\x1A');
    EXPECT_EQ(IoResult(), 0);
    Close(text);

    for (const char* bad : {"12x", "1.5", "inf", "--3"}) {
        PutFile(cFolder + "/BAD.POY", bad);
        Reset(text);
        (void)ReadInteger(text);
        EXPECT_EQ(IoResult(), kInvalidNumericFormat) << bad;
        Close(text);
    }
    PutFile(cFolder + "/BAD.POY", "nan");
    Reset(text);
    (void)ReadReal(text);
    EXPECT_EQ(IoResult(), kInvalidNumericFormat);
    Close(text);
}

TEST_F(TextFileTest, AppendGoesOnAtTheEndOfFileMark) {
    PutFile(cFolder + "/LOG.TXT", "one\r\n\x1A");
    TextFile text;
    Assign(text, "LOG.TXT");
    Append(text);
    WriteLine(text, "two");
    Close(text);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(FileText(cFolder + "/LOG.TXT"), "one\r\ntwo\r\n");
    Assign(text, "NONE.TXT");
    Append(text);
    EXPECT_EQ(IoResult(), kFileNotFound);
}

TEST_F(TextFileTest, AFailedFlushOnCloseKeepsTheOldFile) {
    PutFile(cFolder + "/OUT.TXT", "old");
    TextFile text;
    SetTextBuf(text, 4096);
    Assign(text, "OUT.TXT");
    Rewrite(text);
    WriteLine(text, "buffered, not yet written");
    InjectHostFault(platform::dos::HostCall::Write, ENOSPC);
    Close(text);
    EXPECT_EQ(IoResult(), kDiskWriteError);
    EXPECT_EQ(FileText(cFolder + "/OUT.TXT"), "old");
}

}  // namespace
