// Path expansion and splitting, and the current directories.
#include "platform/dos/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/dos/io_result.h"
#include "platform/dos/short_names.h"
#include "platform/host/file_io.h"

namespace platform::dos {
namespace {

char UpperDrive(char letter) { return letter >= 'a' && letter <= 'z' ? char(letter - 'a' + 'A') : letter; }

// Tests the colon alone, so "1:X" counts as naming a drive and fails later, when no such drive is
// found.
bool HasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

Located Locate(std::string_view path) {
    const std::string full = ExpandPath(path);
    Located out;
    out.drive = FindDrive(full[0]);
    if (!out.drive) {
        out.where.error = kInvalidDrive;
        return out;
    }
    out.where = out.drive->Translate(std::string_view(full).substr(2));
    return out;
}

// With \DATA\OLD current on C:, "..\new/a.par" is joined to "\DATA\OLD\..\new\a.par"; ".." takes
// OLD off the list again, and the result is "C:\DATA\new\a.par".
std::string ExpandPath(std::string_view path) {
    std::string text(path);
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    char drive = CurrentDrive();
    if (HasDrive(text)) {
        drive = UpperDrive(text[0]);
        text.erase(0, 2);
    }
    // Noted now because splitting drops empty parts, and the closing backslash with them.
    const bool trailing = !text.empty() && text.back() == '\\';
    std::string joined;
    // "D:X" is relative to the current directory of D:, not of the current drive. The extra
    // backslash after a root does no harm, as empty parts are dropped.
    if (text.empty() || text[0] != '\\') {
        const Drive* d = FindDrive(drive);
        joined = d ? d->currentDir() : "\\";
        joined += "\\";
    }
    joined += text;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('\\', start);
        if (end == std::string::npos) {
            end = joined.size();
        }
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();  // at the root ".." stays there
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out{drive, ':'};
    for (const std::string& part : parts) {
        out += "\\" + part;
    }
    // An empty path or a bare "C:" gives the current directory with a closing backslash,
    // "C:\DATA\", while "." gives "C:\DATA".
    if (parts.empty() || trailing || text.empty()) {
        out += "\\";
    }
    return out;
}

std::string FExpand(std::string_view path) { return detail::UpperAscii(ExpandPath(path)); }

// "C:\DATA\A.B.PAR" gives "C:\DATA\", "A.B" and ".PAR". A point in a directory name does not
// count, since the search starts after the last separator. "/" is not a separator here, unlike in
// ExpandPath.
PathParts FSplit(std::string_view path) {
    PathParts parts;
    const size_t cut = path.find_last_of("\\:");
    const size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
    parts.dir = std::string(path.substr(0, nameStart));
    const std::string_view rest = path.substr(nameStart);
    const size_t dot = rest.rfind('.');
    parts.name = std::string(rest.substr(0, dot));
    if (dot != std::string_view::npos) {
        parts.ext = std::string(rest.substr(dot));
    }
    return parts;
}

std::string GetDir(char drive) {
    const char letter = drive == 0 ? CurrentDrive() : UpperDrive(drive);
    const Drive* d = FindDrive(letter);
    return std::string{letter, ':'} + (d ? d->currentDir() : std::string("\\"));
}

void ChDir(std::string_view path) {
    if (detail::IoPending()) {
        return;
    }
    // An empty path would expand to the current directory and succeed, so it has to be refused
    // before Locate.
    if (path.empty()) {
        SetIoResult(kPathNotFound);
        return;
    }
    const Located located = Locate(path);
    if (located.where.error != 0) {
        SetIoResult(located.where.error);
        return;
    }
    if (!located.where.exists || !located.where.isDirectory) {
        SetIoResult(kPathNotFound);
        return;
    }
    // Reached after all checks, so a failed change leaves both directory and drive as they were.
    // "D:\X" also switches to D:, while "\X" stays on the current drive.
    located.drive->setCurrentDir(located.where.dosPath);
    if (HasDrive(path)) {
        SetCurrentDrive(located.drive->letter());
    }
}

void MkDir(std::string_view path) {
    if (detail::IoPending()) {
        return;
    }
    const Located located = Locate(path);
    if (located.where.error != 0) {
        SetIoResult(located.where.error);
        return;
    }
    const std::string& host = located.where.hostPath;
    // The new entry is written into its parent, so for "/a/b/NEW" it is "/a/b" that must be
    // writable. A name already taken, by a file or a directory, gives kAccessDenied too.
    if (located.where.exists || located.drive->readOnly() || !host::Writable(host.substr(0, host.rfind('/')))) {
        SetIoResult(kAccessDenied);
        return;
    }
    if (::mkdir(located.where.hostPath.c_str(), 0777) != 0) {
        SetIoResult(DosErrorFor(host::FileCall::Open, errno));
    }
}

void RmDir(std::string_view path) {
    if (detail::IoPending()) {
        return;
    }
    const Located located = Locate(path);
    if (located.where.error != 0) {
        SetIoResult(located.where.error);
        return;
    }
    if (!located.where.exists || !located.where.isDirectory || located.where.dosPath == "\\") {
        SetIoResult(kPathNotFound);
        return;
    }
    // Compares with the current directory of the path's own drive, which need not be the current
    // drive.
    if (located.where.dosPath == located.drive->currentDir()) {
        SetIoResult(kCannotRemoveCurrentDir);
        return;
    }
    // On a read-only drive rmdir is not called at all. Its failures, a directory that is not empty
    // among them, are all reported as kAccessDenied.
    if (located.drive->readOnly() || ::rmdir(located.where.hostPath.c_str()) != 0) {
        SetIoResult(kAccessDenied);
    }
}

// Expanding first turns "/" into "\", which FSplit needs to find the directory. From the root of
// C:, "data/a.b.par" gives "C:\DATA\A.B".
String79 PathWithoutExtension(std::string_view name) {
    const PathParts parts = FSplit(FExpand(name));
    return parts.dir + parts.name;
}

}  // namespace platform::dos
