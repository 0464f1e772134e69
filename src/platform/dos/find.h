// Find first / find next over a folder with a DOS pattern (* and ? in the
// DOS sense: "*.PAR", "*.*", "A?.PAR") and the attribute rules: read-only
// and archived files are always found; hidden and system entries and
// directories only when their bits are asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/dos/drive.h"

namespace platform::dos {

inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSysFile = 0x04;
inline constexpr uint8_t kVolumeId = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
inline constexpr uint8_t kAnyFile = 0x3F;

struct SearchRec {
    uint8_t attr = 0;
    int32_t time = 0;  // packed DOS date and time
    int64_t size = 0;
    std::string name;  // 8.3, upper case
    // The rest of the search, for FindNext.
    std::vector<DirEntry> pending;
    size_t next = 0;
};

// Each returns 0 when an entry was found, else the DOS error: kNoMoreFiles
// (no match, or no further match) or kPathNotFound (also for a drive that
// is not there, as DOS answered). They do not touch the run-time I/O
// result. Entries come sorted by name ("." and ".." first). A bare pattern
// (no drive, no directory) that matches nothing in the current directory
// is looked for in the program's folder too.
int FindFirst(std::string_view pattern, uint8_t attr, SearchRec& rec);
int FindNext(SearchRec& rec);

// Whether an 8.3 name matches a DOS pattern, both upper case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The packed DOS date and time of search records.
int32_t PackTime(const clock::DateTime& time);
clock::DateTime UnpackTime(int32_t packed);

}  // namespace platform::dos
