// Path expansion, splitting and the current directories of the drives.
#include "platform/dos/path.h"

#include "platform/dos/dos.h"
#include "platform/dos/dos_fixture.h"

namespace {

using namespace platform::dos;
using PathTest = DosFixture;

// Checks the path functions against real host folders: the fixture's C: folder, the read-only Z:
// and drives that a test mounts itself. The current drive and one current directory per drive are
// the shared state: ChDir and SetCurrentDrive change them, and FExpand, GetDir and the relative
// calls read them. The order of the steps in a test therefore matters. IoResult is read after a
// step to learn whether it worked.
TEST_F(PathTest, ExpansionMakesFullUpperCasePaths) {
    // The host folders are in lower case and are reached as DATA and SUB, so the lookup has to
    // ignore case. D: is mounted on the data folder, so D:\SUB and C:\DATA\SUB are the same host
    // folder.
    PutFile(cFolder + "/data/sub/x", "");
    MountDrive('D', cFolder + "/data", Access::ReadWrite);
    ChDir("C:\\DATA");
    ASSERT_EQ(IoResult(), 0);
    // This also makes D: the current drive. D: keeps \SUB after the return to C:, and the "d:file"
    // case depends on that.
    ChDir("D:\\SUB");
    ASSERT_EQ(IoResult(), 0);
    ChDir("C:");  // back to drive C:, its directory unchanged
    ASSERT_EQ(IoResult(), 0);
    struct Case {
        const char* path;
        const char* expanded;
    };
    for (const Case& c : {
             Case{"test", "C:\\DATA\\TEST"},
             Case{"sub\\a.par", "C:\\DATA\\SUB\\A.PAR"},
             Case{"..\\x.par", "C:\\X.PAR"},
             Case{"..\\..\\..\\x.par", "C:\\X.PAR"},  // ".." at the root stays there
             Case{"\\", "C:\\"},
             Case{"\\p\\.\\q", "C:\\P\\Q"},
             Case{"d:file", "D:\\SUB\\FILE"},  // drive-relative
             Case{"d:\\file", "D:\\FILE"},
             Case{"D:..", "D:\\"},
             Case{"c:/data/x.par", "C:\\DATA\\X.PAR"},
             Case{"Q:x", "Q:\\X"},  // no such drive: its root
             Case{"sub\\", "C:\\DATA\\SUB\\"},
         }) {
        EXPECT_EQ(FExpand(c.path), c.expanded) << c.path;
    }
    // Unlike FExpand, ExpandPath leaves the case of the given name as it is.
    EXPECT_EQ(ExpandPath("Test.par"), "C:\\DATA\\Test.par");
}

TEST_F(PathTest, SplitTakesDirectoryNameAndExtension) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The directory keeps its last backslash or drive colon and the extension keeps its dot, so
    // the three parts joined give the path again. Only the last dot after the last backslash
    // starts an extension: A.B stays in the directory, and X.Y.Z splits into X.Y and .Z.
    for (const Case& c : {
             Case{"C:\\DATA\\TEST.PAR", "C:\\DATA\\", "TEST", ".PAR"},
             Case{"C:TEST", "C:", "TEST", ""},
             Case{"C:\\A.B\\NAME", "C:\\A.B\\", "NAME", ""},
             Case{"X.Y.Z", "", "X.Y", ".Z"},
             Case{"C:\\DIR\\", "C:\\DIR\\", "", ""},
         }) {
        const PathParts parts = FSplit(c.path);
        EXPECT_EQ(parts.dir, c.dir) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.ext, c.ext) << c.path;
    }
}

TEST_F(PathTest, ChangingDirectoriesLeavesTheIoResult) {
    PutFile(cFolder + "/Data/Maps/m.poi", "");
    ChDir("data\\maps");
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(GetDir(), "C:\\DATA\\MAPS");
    ChDir("..");
    EXPECT_EQ(GetDir('c'), "C:\\DATA");
    struct Case {
        const char* path;
        int error;
    };
    // MAPS\M.POI exists but is a file, so it fails like a missing directory. After each failure
    // the current directory must still be C:\DATA.
    for (const Case& c : {Case{"NOWHERE", kPathNotFound}, Case{"MAPS\\M.POI", kPathNotFound},
                          Case{"B:\\", kInvalidDrive}, Case{"", kPathNotFound}}) {
        ChDir(c.path);
        EXPECT_EQ(IoResult(), c.error) << c.path;
        EXPECT_EQ(GetDir(), "C:\\DATA") << c.path;
    }
    // A drive that is not mounted reports its root, as in the expansion of "Q:x".
    EXPECT_EQ(GetDir('B'), "B:\\");
    SetCurrentDrive('B');
    EXPECT_EQ(IoResult(), kInvalidDrive);
    EXPECT_EQ(CurrentDrive(), 'C');
    ChDir("Z:\\");
    EXPECT_EQ(CurrentDrive(), 'Z');
}

TEST_F(PathTest, MakingAndRemovingDirectories) {
    MkDir("NEW");
    EXPECT_EQ(IoResult(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(cFolder + "/NEW"));
    // The other spelling still collides with NEW, because names are matched without regard to
    // case.
    MkDir("new");
    EXPECT_EQ(IoResult(), kAccessDenied);  // it is there already
    MkDir("Z:\\NEW");
    EXPECT_EQ(IoResult(), kAccessDenied);  // read-only drive
    MkDir("NONE\\NEW");
    EXPECT_EQ(IoResult(), kPathNotFound);
    // A current directory cannot be removed, so the test has to step back to the root before the
    // second RmDir can succeed.
    ChDir("NEW");
    RmDir("C:\\NEW");
    EXPECT_EQ(IoResult(), kCannotRemoveCurrentDir);
    ChDir("\\");
    RmDir("NEW");
    EXPECT_EQ(IoResult(), 0);
    EXPECT_FALSE(std::filesystem::exists(cFolder + "/NEW"));
}

TEST_F(PathTest, PathWithoutExtensionExpandsAndDropsTheExtension) {
    std::filesystem::create_directories(cFolder + "/data");
    ChDir("C:\\DATA");
    ASSERT_EQ(IoResult(), 0);
    struct Case {
        const char* name;
        const char* expected;
    };
    // MY.DIR and POINC need not exist. Only the last extension goes, so "a.b.c" keeps A.B, and a
    // path that ends in a backslash has no file name to shorten.
    for (const Case& c : {
             Case{"test", "C:\\DATA\\TEST"},
             Case{"test.par", "C:\\DATA\\TEST"},
             Case{"a.b.c", "C:\\DATA\\A.B"},
             Case{"..\\my.dir\\file.par", "C:\\MY.DIR\\FILE"},
             Case{"C:\\MY.DIR\\FILE", "C:\\MY.DIR\\FILE"},
             Case{"\\my.dir\\sub.x\\", "C:\\MY.DIR\\SUB.X\\"},
             Case{"z:poinc", "Z:\\POINC"},
         }) {
        EXPECT_EQ(PathWithoutExtension(c.name).view(), c.expected) << c.name;
    }
}

TEST_F(PathTest, APathNeverLeavesItsDrive) {
    // This folder lies beside the C: folder on the host. Two of the links below lead to it, the
    // third stays within C:.
    const std::string outside = cFolder + "/../outside";
    PutFile(outside + "/secret.txt", "secret");
    PutFile(cFolder + "/inside/ok.txt", "ok");
    std::filesystem::create_directory_symlink(outside, cFolder + "/out");
    std::filesystem::create_symlink(outside + "/secret.txt", cFolder + "/secret.txt");
    std::filesystem::create_directory_symlink(cFolder + "/inside", cFolder + "/in");
    // The link is there on the host, but its target is outside, so it is reported as if it did not
    // exist.
    ChDir("OUT");
    EXPECT_EQ(IoResult(), kPathNotFound);
    // ".." stops at the root, so this asks for C:\OUTSIDE, which is not there.
    ChDir("..\\..\\OUTSIDE");
    EXPECT_EQ(IoResult(), kPathNotFound);
    ChDir("IN");  // a link that stays inside is followed
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(GetDir(), "C:\\IN");
}

TEST_F(PathTest, DriveOptionsNeedExistingFolders) {
    // StartDos gives a value that tests true when it refuses an option, and D: is then not
    // mounted.
    EXPECT_TRUE(StartDos({{'D', cFolder + "/missing"}}));
    EXPECT_EQ(FindDrive('D'), nullptr);
    PutFile(cFolder + "/maps/m.poi", "");
    EXPECT_FALSE(StartDos({{'D', cFolder + "/maps"}, {'Z', cFolder}}));
    ChDir("D:\\");
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(GetDir(), "D:\\");
    ASSERT_NE(FindDrive('Z'), nullptr);
    EXPECT_TRUE(FindDrive('Z')->readOnly());  // Z: stays read-only
    EXPECT_FALSE(FindDrive('d')->readOnly());
}

// The name a saved file is shown with: on the drive that holds it most
// closely, the host's long names in upper case; the host path when no drive
// holds it. The folder must exist, the file need not yet.
TEST_F(PathTest, DosNamesOfHostFiles) {
    std::filesystem::create_directories(cFolder + "/hardcopy");
    std::filesystem::create_directories(cFolder + "/deep/er");
    // D: lies inside C:, so a file under deep is on both drives and the closer one, D:, must win.
    MountDrive('D', cFolder + "/deep", Access::ReadWrite);
    const std::string outside = cFolder + "/../elsewhere.eps";
    struct Case {
        std::string host, dos;
    };
    for (const Case& c : {Case{cFolder + "/hardcopy/20261223-101500-1.eps", "C:\\HARDCOPY\\20261223-101500-1.EPS"},
                          Case{cFolder + "/hardcopy/../Orbit.poi", "C:\\ORBIT.POI"},
                          Case{cFolder + "/deep/er/x.png", "D:\\ER\\X.PNG"}, Case{zFolder + "/z.txt", "Z:\\Z.TXT"},
                          Case{outside, outside}, Case{cFolder + "/missing/x.png", cFolder + "/missing/x.png"}}) {
        EXPECT_EQ(DosNameOfHostFile(c.host), c.dos) << c.host;
    }
}

}  // namespace
