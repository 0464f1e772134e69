// DOS path services: the current drive and the current directory of each
// drive, path expansion and splitting.
#pragma once

#include <string>
#include <string_view>

#include "platform/short_string.h"

namespace platform::dos {

// The current drive's letter, 'C' after start.
char CurrentDrive();
// Makes the drive current; leaves kInvalidDrive when it is not mounted.
void SetCurrentDrive(char letter);

// The current directory of a drive as a full path ("C:\DATA"); drive 0 is
// the current drive. An invalid drive gives its root ("X:\").
std::string GetDir(char drive = 0);
// Changes the current directory of the path's drive, and makes that drive
// the current one when the path names it. Leaves the I/O result.
void ChDir(std::string_view path);
// Creates a directory. Leaves the I/O result.
void MkDir(std::string_view path);
// Removes an empty directory. Leaves the I/O result.
void RmDir(std::string_view path);

// The full path of a name: drive and current directory added, "." and ".."
// resolved ("..") at a root stays there), "/" turned into "\" and letters
// a to z made upper case.
std::string FExpand(std::string_view path);
// As FExpand, but the letters keep their case (new files are made with the
// name as the program wrote it).
std::string ExpandPath(std::string_view path);

struct PathParts {
    std::string dir;  // up to and including the last "\" or ":"
    std::string name;
    std::string ext;  // from the last "." after dir, with the point
};
PathParts FSplit(std::string_view path);

// The full upper-case path of the name without its extension: the current
// drive and directory are put in front of a relative name, and everything
// from the last point of the file name on is dropped.
String79 PathWithoutExtension(std::string_view name);

}  // namespace platform::dos
