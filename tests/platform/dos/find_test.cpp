// Find first / find next: patterns, attributes and short names.
#include "platform/dos/find.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/dos/dos_fixture.h"
#include "platform/dos/file.h"
#include "platform/dos/path.h"
#include "platform/host/backend.h"

namespace {

using namespace platform::dos;

class FindTest : public DosFixture {
protected:
    // The names that a search finds, in order, "|" between them.
    static std::string Found(const std::string& pattern, uint8_t attr) {
        SearchRec rec;
        std::string names;
        for (int error = FindFirst(pattern, attr, rec); error == 0; error = FindNext(rec)) {
            names += (names.empty() ? "" : "|") + rec.name;
        }
        return names;
    }
};

TEST_F(FindTest, PatternsAndAttributes) {
    for (const char* name : {"a.par", "AB.PAR", "PAR.PAR", "x", "x.a", "xa", "notes.txt", ".hidden.par"}) {
        PutFile(cFolder + "/" + name, "12345");
    }
    std::filesystem::create_directories(cFolder + "/Maps.dir");
    struct Case {
        const char* pattern;
        uint8_t attr;
        const char* found;
    };
    for (const Case& c : {
             Case{"*.PAR", kArchive, "A.PAR|AB.PAR|PAR.PAR"},
             Case{"*.par", 0, "A.PAR|AB.PAR|PAR.PAR"},
             Case{"A?.PAR", kArchive, "A.PAR|AB.PAR"},
             Case{"?.*", 0, "A.PAR|X|X.A"},
             Case{"*", 0, "X|XA"},  // "*" is a name without extension
             Case{"*.*", 0, "A.PAR|AB.PAR|NOTES.TXT|PAR.PAR|X|X.A|XA"},
             Case{"*.*", kDirectory, "A.PAR|AB.PAR|MAPS.DIR|NOTES.TXT|PAR.PAR|X|X.A|XA"},
             Case{"*.PAR", kHidden, "A.PAR|AB.PAR|HIDDEN~1.PAR|PAR.PAR"},
             Case{"*.DAT", kAnyFile, ""},
             Case{"C:\\MAPS.DIR\\*.*", kDirectory, ".|.."},
             Case{"C:\\MAPS.DIR\\*.*", 0, ""},
         }) {
        EXPECT_EQ(Found(c.pattern, c.attr), c.found) << c.pattern << " attr " << int(c.attr);
    }
}

TEST_F(FindTest, SearchRecordCarriesAttributeSizeAndTime) {
    PutFile(cFolder + "/data.par", std::string(72, 'x'));
    std::filesystem::last_write_time(cFolder + "/data.par", std::filesystem::file_time_type::clock::now());
    PutFile(zFolder + "/ZELTA.INF", "info");
    SearchRec rec;
    ASSERT_EQ(FindFirst("DATA.PAR", kArchive, rec), 0);
    EXPECT_EQ(rec.name, "DATA.PAR");
    EXPECT_EQ(rec.size, 72);
    EXPECT_EQ(rec.attr, kArchive);
    EXPECT_GE(UnpackTime(rec.time).year, 2020);
    EXPECT_EQ(FindNext(rec), kNoMoreFiles);
    // On the read-only drive files are read-only.
    ASSERT_EQ(FindFirst("Z:\\*.INF", kArchive, rec), 0);
    EXPECT_EQ(rec.attr, kArchive | kReadOnly);
}

TEST_F(FindTest, ErrorsOfTheSearch) {
    SearchRec rec;
    EXPECT_EQ(FindFirst("*.XYZ", kAnyFile, rec), kNoMoreFiles);
    EXPECT_EQ(FindFirst("C:\\NONE\\*.*", kAnyFile, rec), kPathNotFound);
    EXPECT_EQ(FindFirst("B:\\*.*", kAnyFile, rec), kPathNotFound);
    EXPECT_EQ(IoResult(), 0);  // a search does not leave the I/O result
}

TEST_F(FindTest, BareNamesAreFoundInTheProgramFolderToo) {
    PutFile(zFolder + "/ZELTA.INF", "info");
    EXPECT_EQ(Found("ZELTA.INF", kArchive), "ZELTA.INF");
    EXPECT_EQ(Found("C:ZELTA.INF", kArchive), "");  // not a bare name
    File file;
    Assign(file, "zelta.inf");
    Reset(file, 1);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(FileSize(file), 4);
    Close(file);
}

TEST_F(FindTest, LongHostNamesGetStableShortNames) {
    for (const char* name : {"longname_b.txt", "longname_a.txt", "Mixed.Par", "two.dots.txt", "a b.par",
                             "\xC3\xA4rger.txt", "DUP.TXT", "dup.txt", "verylongextension.text"}) {
        PutFile(cFolder + "/" + name, name);
    }
    const std::string expected =
        "AB~1.PAR|DUP.TXT|DUP~1.TXT|LONGNA~1.TXT|LONGNA~2.TXT|MIXED.PAR|TWODOT~1.TXT|VERYLO~1.TEX|_RGER~1.TXT";
    EXPECT_EQ(Found("*.*", 0), expected);
    EXPECT_EQ(Found("*.*", 0), expected);  // the same names again
    // A short name opens the right host file; names match in any case.
    struct Case {
        const char* dosName;
        const char* content;
    };
    for (const Case& c : {Case{"LONGNA~1.TXT", "longname_a.txt"}, Case{"longna~2.txt", "longname_b.txt"},
                          Case{"mixed.PAR", "Mixed.Par"}, Case{"DUP.TXT", "DUP.TXT"}, Case{"DUP~1.TXT", "dup.txt"},
                          Case{"_RGER~1.TXT", "\xC3\xA4rger.txt"}}) {
        File file;
        Assign(file, c.dosName);
        Reset(file, 1);
        ASSERT_EQ(IoResult(), 0) << c.dosName;
        std::string content(size_t(FileSize(file)), '\0');
        BlockRead(file, content.data(), uint32_t(content.size()));
        Close(file);
        EXPECT_EQ(content, c.content) << c.dosName;
    }
    // A new long name later does not renumber the old ones.
    PutFile(cFolder + "/longname_0.txt", "");
    EXPECT_EQ(Found("LONGNA*.TXT", 0), "LONGNA~1.TXT|LONGNA~2.TXT|LONGNA~3.TXT");
    SearchRec rec;
    ASSERT_EQ(FindFirst("LONGNA~3.TXT", 0, rec), 0);
    ResetShortNames();  // another run numbers them in sorted order
    EXPECT_EQ(Found("LONGNA*.TXT", 0), "LONGNA~1.TXT|LONGNA~2.TXT|LONGNA~3.TXT");
}

// Numbers past 9 shorten the base, names whose bases share their first
// characters share one numbering, and a valid 8.3 name that looks like a
// short name keeps it and is skipped.
TEST_F(FindTest, ShortNameNumbersGoOnAcrossSharedBases) {
    for (int i = 0; i < 11; ++i) {
        PutFile(cFolder + "/report number " + std::to_string(100 + i) + ".txt", "");
    }
    PutFile(cFolder + "/reportage of the year.txt", "");
    PutFile(cFolder + "/REPORT~3.TXT", "");
    const std::string found = Found("REPOR*.TXT", 0);
    EXPECT_EQ(found,
              "REPORT~1.TXT|REPORT~2.TXT|REPORT~3.TXT|REPORT~4.TXT|REPORT~5.TXT|REPORT~6.TXT|REPORT~7.TXT|"
              "REPORT~8.TXT|REPORT~9.TXT|REPOR~10.TXT|REPOR~11.TXT|REPOR~12.TXT|REPOR~13.TXT");
    SearchRec rec;
    ASSERT_EQ(FindFirst("REPOR~13.TXT", 0, rec), 0);
    EXPECT_EQ(Found("REPORTAGE*.*", 0), "");
}

// Reading a folder of thousands of entries lets the host handle its events
// now and then, so that a window stays alive meanwhile.
TEST_F(FindTest, ABigFolderIsReadWithTheHostsEventsPumped) {
    class CountingHost final : public platform::host::Backend {
    public:
        explicit CountingHost(int& pumps) : pumps_(pumps) {}
        int Poll() override { return 1; }
        void Idle() override {}
        void Delay(int) override {}
        void Bell() override {}
        void Shutdown() override {}
        void Pump() override { ++pumps_; }

    private:
        int& pumps_;
    };
    for (int i = 0; i < 3000; ++i) {
        PutFile(cFolder + "/BIG/F" + std::to_string(i) + ".PAR", "");
    }
    int pumps = 0;
    platform::host::Install(std::make_unique<CountingHost>(pumps));
    SearchRec rec;
    ASSERT_EQ(FindFirst("C:\\BIG\\*.PAR", 0, rec), 0);
    platform::host::Uninstall();
    EXPECT_GE(pumps, 5);
}

TEST_F(FindTest, PatternMatchingInTheDosSense) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    for (const Case& c : {
             Case{"A.PAR", "A?.PAR", true},
             Case{"ABC.PAR", "A?.PAR", false},
             Case{"X", "*.*", true},
             Case{"X", "*", true},
             Case{"X.A", "*", false},
             Case{"POINC.POI", "*.POI", true},
             Case{"POINC.POP", "*.POI", false},
             Case{"ABCDEFGH.TXT", "ABC*.T*", true},
             Case{"AB", "A*B", true},  // "*" ends the name part
             Case{".", "*.*", true},
             Case{"..", "*.PAR", false},
         }) {
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    }
}

}  // namespace
