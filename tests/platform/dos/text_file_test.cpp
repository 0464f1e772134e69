// Text files: line ends, Ctrl-Z, buffer sizes.
#include "platform/dos/text_file.h"

#include <cerrno>

#include "platform/dos/dos_fixture.h"
#include "platform/host/file_io.h"

namespace {

using namespace platform::dos;
using TextFileTest = DosFixture;

TEST_F(TextFileTest, LineEndsAndTheEndOfFileMark) {
    struct Case {
        const char* content;
        std::vector<std::string> lines;
    };
    // CR LF, a lone LF and a lone CR each end one line. A last line without an end still counts,
    // and an empty file has no lines at all.
    const std::vector<Case> cases = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
        {"a\r\nb\x1A"
         "hidden\r\n",
         {"a", "b"}},  // Ctrl-Z ends the file
        {"", {}},
    };
    for (const Case& c : cases) {
        PutFile(cFolder + "/T.TXT", c.content);
        TextFile text;
        // With three bytes a fill, the third content splits as "a\rb", "\r\n\r", "\nc": a CR LF
        // pair cut in two must still end only one line.
        SetTextBuf(text, 3);  // lines longer than the buffer
        Assign(text, "T.TXT");
        Reset(text);
        std::vector<std::string> lines;
        while (!Eof(text)) {
            lines.push_back(ReadLine(text));
        }
        Close(text);
        EXPECT_EQ(IoResult(), 0);
        EXPECT_EQ(lines, c.lines) << c.content;
    }
}

TEST_F(TextFileTest, AFailedFlushOnCloseKeepsTheOldFile) {
    PutFile(cFolder + "/OUT.TXT", "old");
    TextFile text;
    // The 27 bytes of the line fit into this buffer, so the host write happens in Close, after the
    // fault is set.
    SetTextBuf(text, 4096);
    Assign(text, "OUT.TXT");
    Rewrite(text);
    WriteLine(text, "buffered, not yet written");
    platform::host::InjectFault(platform::host::FileCall::Write, ENOSPC);
    Close(text);
    EXPECT_EQ(IoResult(), kDiskWriteError);
    EXPECT_EQ(FileText(cFolder + "/OUT.TXT"), "old");
}

}  // namespace
