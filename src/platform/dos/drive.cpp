// Drives over host folders, and the translation of DOS names into host
// paths.
#include "platform/dos/drive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/dos/find.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/dos/short_names.h"
#include "platform/host/backend.h"
#include "platform/host/file_io.h"

namespace platform::dos {
namespace {

// One slot for each letter, indexed by letter minus 'A'; a null slot means that nothing is mounted
// there. The table owns its drives, so replacing a slot destroys the old Drive and leaves earlier
// pointers to it dangling.
struct DriveTable {
    std::array<std::unique_ptr<Drive>, 26> drives;
    char current = 'C';
};

// Built at the first call, so the table is ready even if another static initializer asks for a
// drive.
DriveTable& Table() {
    static DriveTable table;
    return table;
}

// realpath needs the whole path to exist. An empty result stands for any failure, and callers test
// for it.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The folder of the program's data files, drive Z:. An installed program
// finds them in its data folder (PENDULUM_INSTALLED_DATA, relative to the
// folder of the program); in a build folder they lie beside the program.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return ".";
    }
    // readlink writes no terminating zero, so the length comes from its result.
    std::string exe(path, size_t(n));
    const size_t slash = exe.rfind('/');
    // For a program directly in the root, as in "/prog", cutting at the slash would leave an empty
    // string, hence the separate "/".
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
#ifdef PENDULUM_INSTALLED_DATA
    const std::string installed = RealPath(folder + "/" PENDULUM_INSTALLED_DATA);
    struct stat info {};
    // The data folder counts only when it exists and is a directory; otherwise the folder of the
    // program serves.
    if (!installed.empty() && ::stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return installed;
    }
#endif
    return folder;
}

std::string StartFolder() {
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

int32_t PackedTimeOf(time_t seconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    clock::DateTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    // PackTime stores the year as an offset from 1980, which must not be negative.
    if (time.year < 1980) {
        time = clock::DateTime{};
    }
    // The offset has seven bits, so 1980 + 127 = 2107 is the last year that fits. Month, day and
    // time are kept.
    if (time.year > 2107) {
        time.year = 2107;
    }
    return PackTime(time);
}

// The character after the root must be a slash: "/data" holds "/data/x" but not "/database". The
// root "/" already ends in its slash and so needs a test of its own.
bool Inside(const std::string& path, const std::string& root) {
    if (root == "/") {
        return !path.empty() && path[0] == '/';
    }
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// Empty parts are skipped, so "\DATA\" gives just DATA and "\" gives no parts at all. The views
// point into dosPath, whose text must outlive them.
std::vector<std::string_view> Components(std::string_view dosPath) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= dosPath.size()) {
        size_t end = dosPath.find('\\', start);
        if (end == std::string_view::npos) {
            end = dosPath.size();
        }
        if (end > start) {
            parts.push_back(dosPath.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

// realRoot_ is computed from the member hostFolder_, since the parameter has been moved from by
// then; this needs hostFolder_ to be declared before realRoot_. A missing folder leaves realRoot_
// empty, which Translate reports as kPathNotFound.
Drive::Drive(char letter, std::string hostFolder, Access access)
    : letter_(letter), hostFolder_(std::move(hostFolder)), realRoot_(RealPath(hostFolder_)), access_(access) {}

bool Drive::Holds(const std::string& hostPath) const { return Inside(RealPath(hostPath), realRoot_); }

std::optional<std::vector<DirEntry>> Drive::List(std::string_view dosDir, int& error) const {
    const Translation where = Translate(dosDir);
    error = where.error;
    // Translate accepts a missing last component, because a file may be about to be created there.
    // For a listing that is an error, and so is a plain file.
    if (error == 0 && (!where.exists || !where.isDirectory)) {
        error = kPathNotFound;
    }
    if (error != 0) {
        return std::nullopt;
    }
    auto entries = ReadFolder(where.hostPath);
    if (!entries) {
        error = kPathNotFound;
        return std::nullopt;
    }
    // The root has no components and gets no dot entries. In a subdirectory both carry that
    // folder's own time, or 0 when stat fails.
    if (!Components(dosDir).empty()) {
        struct stat info {};
        const int32_t time = ::stat(where.hostPath.c_str(), &info) == 0 ? PackedTimeOf(info.st_mtime) : 0;
        const uint8_t attr = uint8_t(kDirectory | (readOnly() ? kReadOnly : 0));
        entries->insert(entries->begin(), {DirEntry{".", ".", attr, 0, time}, DirEntry{"..", "..", attr, 0, time}});
    }
    return entries;
}

std::optional<std::vector<DirEntry>> Drive::ReadFolder(const std::string& hostFolder) const {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(hostFolder.c_str()), ::closedir);
    if (!dir) {
        return std::nullopt;
    }
    std::vector<std::string> hostNames;
    std::vector<DirEntry> entries;
    size_t read = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        // A folder of many thousand entries takes a while: the window stays alive.
        if (++read % 512 == 0) {
            host::Current().Pump();
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string hostPath = hostFolder + "/" + name;
        struct stat link {};
        struct stat info {};
        // lstat describes the link itself and stat its target. An entry that vanished since
        // readdir, or a link to nothing, fails here and is left out.
        if (::lstat(hostPath.c_str(), &link) != 0 || ::stat(hostPath.c_str(), &info) != 0) {
            continue;
        }
        // A link is followed only when it stays inside the drive's folder.
        if (S_ISLNK(link.st_mode) && !Holds(hostPath)) {
            continue;
        }
        // Devices, sockets and pipes are not shown.
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            continue;
        }
        DirEntry out;
        out.hostName = name;
        if (S_ISDIR(info.st_mode)) {
            out.attr |= kDirectory;
        } else {
            out.attr |= kArchive;
            out.size = int64_t(info.st_size);
        }
        if (name[0] == '.') {
            out.attr |= kHidden;
        }
        if (readOnly() || !host::Writable(hostPath)) {
            out.attr |= kReadOnly;
        }
        out.time = PackedTimeOf(info.st_mtime);
        hostNames.push_back(name);
        entries.push_back(std::move(out));
    }
    // hostNames and entries grow together, after all the skips above, so that name i belongs to
    // entry i. A skip placed between the two push_back calls would shift the names.
    const std::vector<std::string> dosNames = detail::DosNamesOf(hostFolder, hostNames);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].dosName = dosNames[i];
    }
    return entries;
}

// Walks down from realRoot_ one component at a time, reading each folder on the way and matching
// DOS names. With only a folder "data" present, "\DATA\NEW.PAR" gives a host path ending in
// "/data/NEW.PAR", exists false and error 0. After an error the paths hold only the part walked so
// far, so test error first.
Translation Drive::Translate(std::string_view dosPath) const {
    Translation out;
    if (realRoot_.empty()) {
        out.error = kPathNotFound;
        return out;
    }
    out.hostPath = realRoot_;
    out.exists = true;
    out.isDirectory = true;
    out.dosPath.assign(1, '\\');
    const std::vector<std::string_view> parts = Components(dosPath);
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::string component;
        // The lone "\" stands for the root. It is dropped before the first component, because each
        // one brings its own backslash.
        if (i == 0) {
            out.dosPath.clear();
        }
        if (!detail::NormalizeComponent(parts[i], component)) {
            out.error = kPathNotFound;
            return out;
        }
        const auto entries = ReadFolder(out.hostPath);
        if (!entries) {
            out.error = kPathNotFound;
            return out;
        }
        const std::string wanted = detail::UpperAscii(component);
        const DirEntry* found = nullptr;
        for (const DirEntry& entry : *entries) {
            if (entry.dosName == wanted) {
                found = &entry;
                break;
            }
        }
        if (!found) {
            // Only the last component may be missing; a missing folder in the middle is an error.
            if (!last) {
                out.error = kPathNotFound;
                return out;
            }
            out.hostPath += "/" + component;
            out.dosPath += "\\" + wanted;
            out.exists = false;
            out.isDirectory = false;
            return out;
        }
        const bool isDirectory = (found->attr & kDirectory) != 0;
        if (!last && !isDirectory) {
            out.error = kPathNotFound;
            return out;
        }
        // The host's own spelling goes into the host path, since the host may tell upper from
        // lower case.
        out.hostPath += "/" + found->hostName;
        out.dosPath += "\\" + found->dosName;
        out.isDirectory = isDirectory;
    }
    return out;
}

// The pointer stays valid until the letter is mounted again or ResetDrives runs.
Drive* FindDrive(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        letter = char(letter - 'a' + 'A');
    }
    if (letter < 'A' || letter > 'Z') {
        return nullptr;
    }
    return Table().drives[size_t(letter - 'A')].get();
}

// A drive mounted again starts over in its root directory. The folder is not checked here, and
// anything but a letter is ignored.
void MountDrive(char letter, const std::string& hostFolder, Access access) {
    if (letter >= 'a' && letter <= 'z') {
        letter = char(letter - 'a' + 'A');
    }
    if (letter < 'A' || letter > 'Z') {
        return;
    }
    Table().drives[size_t(letter - 'A')] = std::make_unique<Drive>(letter, hostFolder, access);
}

// Assigning a new table destroys all drives and makes C: current again, so it has to come before
// the two mounts.
void ResetDrives() {
    Table() = DriveTable{};
    detail::ForgetShortNames();
    MountDrive('C', StartFolder(), Access::ReadWrite);
    MountDrive('Z', ProgramFolder(), Access::ReadOnly);
}

void ConfigureDrives(const std::vector<std::pair<char, std::string>>& drives) {
    for (const auto& [letter, folder] : drives) {
        const char upper = char(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
        // Z: stays read-only even when an option gives it another folder. If a letter is named
        // twice, the last one wins.
        MountDrive(upper, folder, upper == 'Z' ? Access::ReadOnly : Access::ReadWrite);
    }
}

std::string DriveHostFolder(char letter) {
    const Drive* drive = FindDrive(letter);
    return drive ? drive->hostFolder() : std::string();
}

std::string DosNameOfHostFile(const std::string& hostPath) {
    // The folder is resolved, not the file: a file still being written (by
    // the web page) is named as well.
    const size_t slash = hostPath.rfind('/');
    const std::string folder = RealPath(slash == std::string::npos ? "."
                                        : slash == 0               ? "/"
                                                                   : hostPath.substr(0, slash));
    // Without a slash in hostPath, slash + 1 wraps around to 0 and the whole string is the file
    // name. A folder of "/" is left out so that the path does not start with two slashes.
    const std::string real =
        folder.empty() ? std::string() : (folder == "/" ? "" : folder) + "/" + hostPath.substr(slash + 1);
    const Drive* best = nullptr;
    size_t bestRoot = 0;
    for (const auto& drive : Table().drives) {
        if (!drive || real.empty()) {
            continue;
        }
        const std::string root = RealPath(drive->hostFolder());
        // Of nested drive folders the longest root wins, as it lies closest to the file.
        if (!root.empty() && Inside(real, root) && (best == nullptr || root.size() > bestRoot)) {
            best = drive.get();
            // The rest must keep its leading slash: root "/home/dos" cuts "/home/dos/OUT/a.eps" to
            // "/OUT/a.eps", which becomes "\OUT\A.EPS". For the root "/" nothing may be cut.
            bestRoot = root == "/" ? 0 : root.size();
        }
    }
    if (best == nullptr) {
        return hostPath;
    }
    std::string name = std::string(1, best->letter()) + ":";
    const std::string rest = real.substr(bestRoot);
    name += rest.empty() ? "\\" : rest;
    for (char& c : name) {
        if (c == '/') {
            c = '\\';
        }
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return name;
}

void ResetShortNames() { detail::ForgetShortNames(); }

char CurrentDrive() { return Table().current; }

// The stored letter is the drive's own, so it is upper case whatever was passed. An unmounted
// letter leaves the current drive as it was.
void SetCurrentDrive(char letter) {
    if (detail::IoPending()) {
        return;
    }
    if (Drive* drive = FindDrive(letter)) {
        Table().current = drive->letter();
    } else {
        SetIoResult(kInvalidDrive);
    }
}

}  // namespace platform::dos
