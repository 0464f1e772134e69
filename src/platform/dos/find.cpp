// Find first / find next over a drive's folder.
#include "platform/dos/find.h"

#include <algorithm>

#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/dos/short_names.h"

namespace platform::dos {
namespace {

// The eleven characters of a name or pattern in the old directory form:
// eight of name, three of extension, blank-padded; "*" fills the rest of
// its part with "?".
std::string FcbForm(std::string_view text) {
    std::string out(11, ' ');
    const size_t dot = text.find('.');
    // Text beyond the width of a part is cut off, and so is whatever follows a "*" within it.
    auto fill = [&](std::string_view part, size_t at, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                std::fill(out.begin() + long(at + i), out.begin() + long(at + width), '?');
                return;
            }
            out[at + i] = part[i];
        }
    };
    fill(text.substr(0, dot), 0, 8);
    // Without a dot the extension stays blank, so "*" matches only names that have none, while
    // "*.*" matches all.
    if (dot != std::string_view::npos) {
        fill(text.substr(dot + 1), 8, 3);
    }
    return out;
}

// Hidden, system and directory entries appear only when attr asks for each such bit they have.
// Read-only and archive bits do not keep an entry out.
bool Wanted(const DirEntry& entry, uint8_t attr, std::string_view pattern) {
    const uint8_t special = entry.attr & (kHidden | kSysFile | kDirectory);
    return (special & ~attr) == 0 && MatchesPattern(entry.dosName, pattern);
}

// The caller makes sure that next is still below the size of pending.
void Fill(SearchRec& rec) {
    const DirEntry& entry = rec.pending[rec.next++];
    rec.attr = entry.attr;
    rec.time = entry.time;
    rec.size = entry.size;
    rec.name = entry.dosName;
}

// Collects all matches at once, so later changes in the folder do not disturb a search under way.
int Search(std::string_view path, uint8_t attr, SearchRec& rec) {
    rec.pending.clear();
    rec.next = 0;
    const std::string full = FExpand(path);
    const size_t cut = full.rfind('\\');
    // "C:\DATA\*.PAR" splits at index 7 into "\DATA\" and "*.PAR". The backslash is kept so that
    // the root gives "\" and not an empty string.
    const std::string dir = full.substr(2, cut - 1);
    const std::string pattern = full.substr(cut + 1);
    const Drive* drive = FindDrive(full[0]);
    if (!drive) {
        return kPathNotFound;
    }
    int error = 0;
    auto entries = drive->List(dir, error);
    if (!entries) {
        return kPathNotFound;
    }
    if (attr == kVolumeId || pattern.empty()) {
        return kNoMoreFiles;  // no volume labels here
    }
    for (DirEntry& entry : *entries) {
        if (Wanted(entry, attr, pattern)) {
            rec.pending.push_back(std::move(entry));
        }
    }
    // Sorted by name ("." and ".." first), so that every host lists alike.
    std::stable_sort(rec.pending.begin(), rec.pending.end(),
                     [](const DirEntry& a, const DirEntry& b) { return a.dosName < b.dosName; });
    if (rec.pending.empty()) {
        return kNoMoreFiles;
    }
    Fill(rec);
    return 0;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    const std::string fcbPattern = FcbForm(pattern);
    // FcbForm would turn these two names into blanks, so they are handled apart: only a pattern of
    // all "?", such as "*.*", matches them.
    if (name == "." || name == "..") {
        return fcbPattern == "???????????";
    }
    const std::string fcbName = FcbForm(name);
    for (size_t i = 0; i < 11; ++i) {
        // A "?" matches the blank padding too, so "A?.TXT" finds A.TXT. Case matters here.
        if (fcbPattern[i] != '?' && fcbPattern[i] != fcbName[i]) {
            return false;
        }
    }
    return true;
}

int FindFirst(std::string_view pattern, uint8_t attr, SearchRec& rec) {
    int error = Search(pattern, attr, rec);
    // A bare pattern is looked for in the program's folder too.
    if (error != 0 && pattern.find_first_of(":\\/") == std::string_view::npos) {
        // A separate record keeps rec and the first error untouched when this search fails as
        // well.
        SearchRec program;
        if (Search("Z:\\" + std::string(pattern), attr, program) == 0) {
            rec = std::move(program);
            error = 0;
        }
    }
    return error;
}

// At the end rec keeps the last entry found.
int FindNext(SearchRec& rec) {
    if (rec.next >= rec.pending.size()) {
        return kNoMoreFiles;
    }
    Fill(rec);
    return 0;
}

// The date fills the upper 16 bits, seven for the year, four for the month and five for the day.
// 10 March 1995, 14:30:21 gives 7786 there and 29642 below. Seconds are halved to fit five bits,
// so 21 comes back as 20. The fields must already be in range.
int32_t PackTime(const clock::DateTime& time) {
    const auto date = uint32_t(((time.year - 1980) << 9) | (time.month << 5) | time.day);
    const auto clockTime = uint32_t((time.hour << 11) | (time.minute << 5) | (time.second / 2));
    return int32_t((date << 16) | clockTime);
}

clock::DateTime UnpackTime(int32_t packed) {
    // Years from 2044 on set the top bit; unsigned shifts keep the sign from spreading into the
    // year.
    const auto bits = uint32_t(packed);
    clock::DateTime time;
    time.year = int(bits >> 25) + 1980;
    time.month = int((bits >> 21) & 0x0F);
    time.day = int((bits >> 16) & 0x1F);
    time.hour = int((bits >> 11) & 0x1F);
    time.minute = int((bits >> 5) & 0x3F);
    time.second = int(bits & 0x1F) * 2;
    return time;
}

}  // namespace platform::dos
