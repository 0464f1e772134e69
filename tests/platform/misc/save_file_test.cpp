// Saving host files: what is replaced, what is written through, what is
// left behind.
#include "platform/save_file.h"

#include "platform/host/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool Save(const std::string& path, const std::string& bytes) {
    platform::SaveFile file;
    if (!file.Open(path)) {
        return false;
    }
    file.Write(bytes.data(), bytes.size());
    return file.Commit();
}

// The names in the folder, sorted, "|" between them.
std::string Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : "|") + name;
    }
    return out;
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pendulum-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// A regular file is replaced whole; the user's own "NAME.tmp" and other
// files stay; a link is kept and its target written, also a dangling one.
TEST_F(SaveFileTest, RegularFilesAndLinks) {
    Put(folder / "map.csv", "old");
    Put(folder / "map.csv.tmp", "mine");
    ASSERT_TRUE(Save((folder / "map.csv").string(), "new"));
    EXPECT_EQ(Bytes(folder / "map.csv"), "new");
    EXPECT_EQ(Bytes(folder / "map.csv.tmp"), "mine");

    fs::create_directory(folder / "real");
    Put(folder / "real" / "target.csv", "old");
    fs::create_symlink("real/target.csv", folder / "link.csv");
    fs::create_symlink("real/missing.csv", folder / "dangling.csv");
    ASSERT_TRUE(Save((folder / "link.csv").string(), "through"));
    ASSERT_TRUE(Save((folder / "dangling.csv").string(), "made"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.csv"));
    EXPECT_EQ(Bytes(folder / "real" / "target.csv"), "through");
    EXPECT_EQ(Bytes(folder / "real" / "missing.csv"), "made");
    EXPECT_EQ(Names(folder), "dangling.csv|link.csv|map.csv|map.csv.tmp|real");
    EXPECT_EQ(Names(folder / "real"), "missing.csv|target.csv");
}

// A FIFO and a device are written to, never replaced; a write that fails
// on a device (the full disk of /dev/full) is reported.
TEST_F(SaveFileTest, FifosAndDevicesAreWrittenThrough) {
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Bytes(fifo); });
    EXPECT_TRUE(Save(fifo.string(), "through the pipe"));
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    EXPECT_TRUE(Save("/dev/null", "nothing"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(Save("/dev/full", std::string(100000, 'x')));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(Names(folder), "pipe");
}

// "-" and /dev/stdout write to standard output, whatever it is.
TEST_F(SaveFileTest, DashIsStandardOutput) {
    testing::internal::CaptureStdout();
    const bool dash = Save("-", "dash,");
    const bool stdoutName = Save("/dev/stdout", "stdout");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "dash,stdout");
    EXPECT_TRUE(dash);
    EXPECT_TRUE(stdoutName);
}

// Temporaries of this host's processes that have ended are removed when the
// folder is next written; those of a live process, of another host, of
// another user (even for root) and other hidden files stay.
TEST_F(SaveFileTest, DebrisOfEndedProcessesIsRemoved) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string ended = platform::TemporaryName(child, 3);
    const std::string live = platform::TemporaryName(1, 1);
    const std::string elsewhere = ".~pendulum-another.host-" + std::to_string(child) + "-3";
    const std::string others = platform::TemporaryName(child, 4);
    Put(folder / ended, "debris");
    Put(folder / live, "of a live process");
    Put(folder / elsewhere, "of another machine");
    Put(folder / ".~pendulum-x-1", "not one of ours");
    Put(folder / others, "another user's");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((folder / others).c_str(), 12345, 12345), 0);
    }
    ASSERT_TRUE(Save((folder / "out.csv").string(), "x"));
    EXPECT_FALSE(fs::exists(folder / ended));
    EXPECT_EQ(fs::exists(folder / others), root);
    for (const std::string& kept : {live, elsewhere, std::string(".~pendulum-x-1"), std::string("out.csv")}) {
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    }
}

// A link in a shared sticky folder is followed only when it belongs to the
// user or to the folder's owner; any other is refused with the reason, and
// what it points at stays untouched, a missing name not made.
TEST_F(SaveFileTest, PlantedLinksInStickyFoldersAreNotFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the links other owners";
    }
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    Put(folder / "important", "precious");
    struct Case {
        const char* link;
        uid_t linkOwner;
        uid_t folderOwner;
        bool followed;
    };
    for (const Case& c : {Case{"planted.csv", 12345, 0, false}, Case{"mine.csv", 0, 12345, true},
                          Case{"folders.csv", 12345, 12345, true}}) {
        SCOPED_TRACE(c.link);
        Put(folder / "important", "precious");
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
        const fs::path link = shared / c.link;
        fs::create_symlink(folder / "important", link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
        platform::SaveFile file;
        const bool opened = file.Open(link.string());
        EXPECT_EQ(opened, c.followed);
        if (opened) {
            file.Write("new", 3);
            EXPECT_TRUE(file.Commit());
        } else {
            EXPECT_EQ(file.Error(), EACCES);
            EXPECT_NE(file.Reason().find("a link of another user in a shared sticky folder"), std::string::npos);
        }
        EXPECT_EQ(Bytes(folder / "important"), c.followed ? "new" : "precious");
        fs::remove(link);
    }
    // A planted link to a missing name makes nothing.
    fs::create_symlink(folder / "missing", shared / "dangling.csv");
    ASSERT_EQ(::lchown((shared / "dangling.csv").c_str(), 12345, 0), 0);
    ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
    EXPECT_FALSE(Save((shared / "dangling.csv").string(), "x"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// A save that is not committed leaves nothing and keeps the old file; one
// into a folder that cannot be written fails at once.
TEST_F(SaveFileTest, UncommittedAndImpossibleSaves) {
    Put(folder / "keep.csv", "old");
    {
        platform::SaveFile file;
        ASSERT_TRUE(file.Open((folder / "keep.csv").string()));
        file.Write("half", 4);
    }
    EXPECT_EQ(Bytes(folder / "keep.csv"), "old");
    EXPECT_EQ(Names(folder), "keep.csv");
    platform::SaveFile file;
    EXPECT_FALSE(file.Open((folder / "no" / "such" / "folder.csv").string()));
    EXPECT_FALSE(file.Open(folder.string()));
}

// A host fault at any step of a save fails it with the host's error, keeps
// the old file whole and leaves no temporary.
TEST_F(SaveFileTest, HostFaultsKeepTheOldFile) {
    using platform::host::FileCall;
    for (const auto& [call, errorNumber] : {std::pair{FileCall::Open, EMFILE}, std::pair{FileCall::Write, ENOSPC},
                                            std::pair{FileCall::Sync, EIO}, std::pair{FileCall::Rename, EXDEV}}) {
        SCOPED_TRACE(int(call));
        Put(folder / "keep.csv", "old");
        platform::host::InjectFault(call, errorNumber);
        platform::SaveFile file;
        const bool opened = file.Open((folder / "keep.csv").string());
        if (opened) {
            file.Write("new", 3);
            EXPECT_FALSE(file.Commit());
        }
        platform::host::ClearFaults();
        EXPECT_EQ(opened, call != FileCall::Open);
        EXPECT_EQ(file.Error(), errorNumber);
        EXPECT_EQ(Bytes(folder / "keep.csv"), "old");
        EXPECT_EQ(Names(folder), "keep.csv");
    }
}

}  // namespace
