// Untyped, typed and text files on a temporary drive, with their I/O
// results.
#include "platform/dos/file.h"

#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/dos/dos_fixture.h"
#include "platform/dos/text_file.h"
#include "platform/host/file_io.h"
#include "platform/save_file.h"

namespace {

using namespace platform::dos;
using FileTest = DosFixture;

// The record size given to Rewrite and Reset is that of the value type, so Write and Read move one
// double a call and sizes count in records, not bytes.
TEST_F(FileTest, TypedFileWritesAndReadsRecords) {
    File file;
    Assign(file, "TEST.par");
    Rewrite(file, sizeof(double));
    for (double v : {1.0, 2.5, 9.81}) {
        Write(file, v);
    }
    Close(file);
    ASSERT_EQ(IoResult(), 0);
    // Three records of 8 bytes and nothing else: the file carries no header or end mark.
    EXPECT_EQ(FileText(cFolder + "/TEST.par").size(), 24u);

    // The drive prefix and the changed case must lead to the same host file as the plain name
    // above, which lay on drive C: too.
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
    // All three records are used up, so this fourth read has nothing to fetch. The result was
    // taken just before, so the code below can only come from this call.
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

    // The name given by Assign outlives Close, so the same variable is opened again for reading
    // without a new Assign.
    Reset(text);
    EXPECT_EQ(ReadLine(text), "first");
    EXPECT_EQ(ReadLine(text), "second");
    EXPECT_TRUE(Eof(text));
    Close(text);
    EXPECT_EQ(IoResult(), 0);
}

TEST_F(FileTest, FullDiskKeepsTheOldFile) {
    PutFile(cFolder + "/MAP.POP", "old");
    platform::host::InjectFault(platform::host::FileCall::Write, ENOSPC);
    File file;
    Assign(file, "MAP.POP");
    Rewrite(file, 1);
    BlockWrite(file, "new content", 11);
    // The result is asked for only after Close, so the test holds whether the host write fails in
    // BlockWrite or in Close. Either way the old content must survive, since the new one replaces
    // it only after a successful close.
    Close(file);
    EXPECT_EQ(IoResult(), kDiskWriteError);
    EXPECT_EQ(FileText(cFolder + "/MAP.POP"), "old");
}

TEST_F(FileTest, OpenErrorsLeaveTheirCodes) {
    PutFile(cFolder + "/locked/old.par", "old");
    PutFile(cFolder + "/plain.par", "x");
    PutFile(zFolder + "/ZELTA.poy", "x");
    // The folder stays readable and searchable but loses its write permission, so no entry can be
    // made in it. The superuser is not bound by these bits, so the LOCKED cases need an ordinary
    // user.
    std::filesystem::permissions(cFolder + "/locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    enum class Op { Reset, Rewrite };
    struct Case {
        Op op;
        const char* name;
        int error;
    };
    // A missing file in an existing folder differs from a missing folder, and a plain file used as
    // a folder counts as a missing one. OLD.PAR is refused although only its folder was locked,
    // and a wildcard in a name to be created is a path error.
    for (const Case& c : {
             Case{Op::Reset, "MISSING.PAR", kFileNotFound},
             Case{Op::Reset, "NODIR\\A.PAR", kPathNotFound},
             Case{Op::Reset, "PLAIN.PAR\\A.PAR", kPathNotFound},
             Case{Op::Reset, "B:\\A.PAR", kInvalidDrive},
             Case{Op::Reset, "C:\\LOCKED", kAccessDenied},  // a directory
             Case{Op::Reset, "Z:\\zelta.POY", kIoOk},
             Case{Op::Reset, "..\\..\\PLAIN.PAR", kIoOk},  // ".." stops at the root
             Case{Op::Rewrite, "Z:\\NEW.PAR", kAccessDenied},
             Case{Op::Rewrite, "Z:\\ZELTA.POY", kAccessDenied},
             Case{Op::Rewrite, "LOCKED\\NEW.PAR", kAccessDenied},
             Case{Op::Rewrite, "LOCKED\\OLD.PAR", kAccessDenied},
             Case{Op::Rewrite, "NODIR\\NEW.PAR", kPathNotFound},
             Case{Op::Rewrite, "A*.PAR", kPathNotFound},
             Case{Op::Rewrite, "Q:\\NEW.PAR", kInvalidDrive},
             Case{Op::Rewrite, "", kFileNotFound},
         }) {
        File file;
        Assign(file, c.name);
        c.op == Op::Reset ? Reset(file) : Rewrite(file);
        // Taking the result also clears it. Left pending, it would make the open of the next case
        // do nothing.
        EXPECT_EQ(IoResult(), c.error) << c.name;
        // Close on a file that never opened would leave kFileNotOpen and spoil the second check.
        if (file.mode != FileMode::Closed) {
            Close(file);
        }
        EXPECT_EQ(IoResult(), 0) << c.name;
    }
    EXPECT_EQ(FileText(cFolder + "/locked/old.par"), "old");
}

TEST_F(FileTest, WritingAFileOnTheReadOnlyDriveIsRefused) {
    PutFile(zFolder + "/ZELTA.msk", "image");
    File file;
    Assign(file, "Z:\\ZELTA.MSK");
    Reset(file, 1);  // readable
    ASSERT_EQ(IoResult(), 0);
    BlockWrite(file, "X", 1);
    // The first refusal is taken here, so that the second one below is known to come from Erase.
    EXPECT_EQ(IoResult(), kAccessDenied);
    Close(file);
    Erase(file);
    EXPECT_EQ(IoResult(), kAccessDenied);
    EXPECT_EQ(FileText(zFolder + "/ZELTA.msk"), "image");
}

TEST_F(FileTest, HostFaultsBecomeDosErrors) {
    // The old file is exactly one 512-byte record of 'd', while the block written below is all
    // zeros, so even a partial replacement would show.
    PutFile(cFolder + "/DATA.BIN", std::string(512, 'd'));
    struct Case {
        platform::host::FileCall call;
        int errorNumber;
        int error;
    };
    for (const Case& c : {Case{platform::host::FileCall::Read, EIO, kDiskReadError},
                          Case{platform::host::FileCall::Write, ENOSPC, kDiskWriteError},
                          Case{platform::host::FileCall::Write, EIO, kDiskWriteError},
                          Case{platform::host::FileCall::Close, EIO, kDiskWriteError},
                          Case{platform::host::FileCall::Rename, EIO, kDiskWriteError},
                          Case{platform::host::FileCall::Open, EMFILE, kTooManyOpenFiles},
                          Case{platform::host::FileCall::Open, EACCES, kAccessDenied}}) {
        platform::host::InjectFault(c.call, c.errorNumber);
        File file;
        Assign(file, "DATA.BIN");
        char block[512] = {};
        // Only the read fault needs an existing file opened with Reset. The write, close, rename
        // and open faults all lie on the path of a save.
        if (c.call == platform::host::FileCall::Read) {
            Reset(file, 512);
            BlockRead(file, block, 1);
        } else {
            Rewrite(file, 512);
            BlockWrite(file, block, 1);
        }
        Close(file);
        // No result is taken between the calls, so the first error must survive the later ones:
        // after a failed open, BlockWrite and Close must not turn it into kFileNotOpen.
        EXPECT_EQ(IoResult(), c.error) << int(c.call) << " " << c.errorNumber;
        // A fault that was not used up must not reach the next case.
        platform::host::ClearFaults();
        EXPECT_EQ(FileText(cFolder + "/DATA.BIN"), std::string(512, 'd')) << int(c.call);
    }
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cFolder), {}), 1);
}

TEST_F(FileTest, APendingErrorStopsFurtherOperationsUntilTaken) {
    File file;
    Assign(file, "MISSING.PAR");
    Reset(file, 8);
    Assign(file, "NEW.PAR");
    Rewrite(file, 8);  // skipped: the error of the open is pending
    EXPECT_EQ(file.mode, FileMode::Closed);
    EXPECT_EQ(IoResult(), kFileNotFound);
    // IoResult hands an error out once and then reports success.
    EXPECT_EQ(IoResult(), 0);
    Rewrite(file, 8);
    EXPECT_EQ(IoResult(), 0);
    // A failed write: the later writes do nothing, the file is not saved.
    platform::host::InjectFault(platform::host::FileCall::Write, ENOSPC, 1);
    const double value = 1.0;
    Write(file, value);
    Write(file, value);
    // With the fault gone the host would accept the next write, so only the pending error can hold
    // it back. Otherwise a file with a gap in its records could be saved.
    platform::host::ClearFaults();
    Write(file, value);
    Close(file);
    EXPECT_EQ(IoResult(), kDiskWriteError);
    EXPECT_FALSE(std::filesystem::exists(cFolder + "/NEW.PAR"));
}

TEST_F(FileTest, UseOfAClosedFileOrTheWrongDirection) {
    File file;
    char byte = 0;
    // The file was never assigned or opened. Each refused call sets its own code, so the result is
    // taken after each.
    BlockRead(file, &byte, 1);
    EXPECT_EQ(IoResult(), kFileNotOpen);
    Close(file);
    EXPECT_EQ(IoResult(), kFileNotOpen);
    TextFile text;
    Assign(text, "T.TXT");
    Rewrite(text);
    (void)ReadLine(text);
    // Rewrite opens a text file for writing only and Reset for reading only, and the two wrong
    // directions have separate codes.
    EXPECT_EQ(IoResult(), kFileNotOpenForInput);
    Close(text);
    Reset(text);
    Write(text, "x");
    EXPECT_EQ(IoResult(), kFileNotOpenForOutput);
    Close(text);
    EXPECT_EQ(IoResult(), 0);
}

TEST_F(FileTest, TooManyOpenFiles) {
    std::vector<std::unique_ptr<File>> files;
    int error = 0;
    // The files stay in the vector so that they remain open. The bound of 40 only ends the loop
    // should no limit be met.
    for (int i = 0; i < 40 && error == 0; ++i) {
        files.push_back(std::make_unique<File>());
        Assign(*files.back(), "F" + std::to_string(i));
        Rewrite(*files.back());
        error = IoResult();
    }
    EXPECT_EQ(error, kTooManyOpenFiles);
    // The count includes the file that was refused: 15 opens succeed and the 16th fails.
    EXPECT_EQ(files.size(), 16u);
}

TEST_F(FileTest, ANewFileTakesThePlaceOfTheOldOnlyWhenClosed) {
    PutFile(cFolder + "/P.PAR", "old");
    {
        File file;
        Assign(file, "p.par");
        Rewrite(file, 1);
        BlockWrite(file, "new", 3);
        EXPECT_EQ(FileText(cFolder + "/P.PAR"), "old");
        Close(file);
        EXPECT_EQ(FileText(cFolder + "/P.PAR"), "new");  // the host name is kept
        Rewrite(file, 1);
        BlockWrite(file, "lost", 4);
    }  // never closed: dropped
    EXPECT_EQ(FileText(cFolder + "/P.PAR"), "new");
    // The temporary file of the dropped save is gone as well, leaving P.PAR alone, and dropping it
    // leaves no I/O error.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cFolder), {}), 1);
    EXPECT_EQ(IoResult(), 0);
}

// A save replaces only what is ours: through a link inside the drive the
// target is written and the link stays; a FIFO and a dangling link are
// refused and stay; debris of a killed run goes when the folder is next
// written, a live process's temporary stays.
TEST_F(FileTest, SavesReplaceOnlyRegularFiles) {
    namespace fs = std::filesystem;
    PutFile(cFolder + "/DATA/REAL.PAR", "old");
    // The link target is relative, so the host resolves it from the folder that holds the link.
    fs::create_symlink("DATA/REAL.PAR", cFolder + "/LINK.PAR");
    fs::create_symlink("DATA/GONE.PAR", cFolder + "/DANGLE.PAR");
    ASSERT_EQ(::mkfifo((cFolder + "/PIPE.PAR").c_str(), 0600), 0);
    // The child ends at once and is reaped by waitpid, which yields a process number that no
    // running process holds, as after a killed run. Process 1 always runs and stands for the live
    // owner.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    const std::string debris = cFolder + "/" + platform::TemporaryName(child, 7);
    const std::string live = cFolder + "/" + platform::TemporaryName(1, 1);
    PutFile(debris, "debris");
    PutFile(live, "of a live process");

    struct Case {
        const char* name;
        int result;
    };
    // The target of LINK.PAR lies in DATA, so NEW.PAR adds a save directly into the folder where
    // the debris lies.
    for (const Case& c : {Case{"LINK.PAR", 0}, Case{"PIPE.PAR", kAccessDenied}, Case{"DANGLE.PAR", kAccessDenied},
                          Case{"NEW.PAR", 0}}) {
        File file;
        Assign(file, c.name);
        Rewrite(file, 1);
        BlockWrite(file, "new", 3);
        Close(file);
        EXPECT_EQ(IoResult(), c.result) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(cFolder + "/LINK.PAR"));
    EXPECT_EQ(FileText(cFolder + "/DATA/REAL.PAR"), "new");
    EXPECT_TRUE(fs::is_fifo(cFolder + "/PIPE.PAR"));
    EXPECT_TRUE(fs::is_symlink(cFolder + "/DANGLE.PAR"));
    // Writing through the dangling link must not create its target either.
    EXPECT_FALSE(fs::exists(cFolder + "/DATA/GONE.PAR"));
    EXPECT_FALSE(fs::exists(debris));
    EXPECT_TRUE(fs::exists(live));
}

TEST_F(FileTest, UntypedBlocksSeekAndSize) {
    File file;
    Assign(file, "IMAGE.POI");
    Rewrite(file, 512);
    std::vector<char> blocks(3 * 512, 'a');
    // The count is in records: 3 records of 512 bytes are 1536 bytes, and FileSize gives 3 even
    // before the file is closed.
    BlockWrite(file, blocks.data(), 3);
    EXPECT_EQ(FileSize(file), 3);
    Close(file);
    ASSERT_EQ(IoResult(), 0);

    PutFile(cFolder + "/SHORT.MSK", std::string(200, 'm'));
    Assign(file, "SHORT.MSK");
    Reset(file, 128);
    uint32_t records = 0;
    char buffer[3 * 128];
    BlockRead(file, buffer, 3, &records);  // with a count: no error
    // The 200 bytes hold one full record of 128. The 72 bytes left over do not count as a record.
    EXPECT_EQ(records, 1u);
    EXPECT_EQ(IoResult(), 0);
    // Back at the start, two records would need 256 bytes, more than the 200 there are.
    Seek(file, 0);
    BlockRead(file, buffer, 2);  // without: reading past the end
    EXPECT_EQ(IoResult(), kDiskReadError);
    Close(file);
    Erase(file);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_FALSE(std::filesystem::exists(cFolder + "/SHORT.MSK"));
}

}  // namespace
