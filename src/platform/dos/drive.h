// Drives: each maps a letter onto a host folder. Drive::Translate is the one
// door between DOS names and host paths; nothing else in the program turns
// a DOS name into a host path. A path never leaves its drive's folder: ".."
// at the root stays at the root, and links that lead outside are not
// followed. Names are matched without regard to case; host names that are
// not valid 8.3 names are shown in a stable short form (LONGNA~1.TXT).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::dos {

enum class Access { ReadWrite, ReadOnly };

// One entry of a host folder as DOS shows it.
struct DirEntry {
    std::string dosName;  // upper case 8.3, or "." and ".."
    std::string hostName;
    uint8_t attr = 0;  // the attribute bits of find.h
    int64_t size = 0;
    int32_t time = 0;  // packed DOS date and time
};

// Where a DOS path leads on the host.
struct Translation {
    int error = 0;         // 0, or kPathNotFound, kInvalidDrive, ...
    std::string hostPath;  // the entry, or where a new entry would be made
    std::string dosPath;   // the path in DOS's own form: "\DATA\FILE.PAR"
    bool exists = false;
    bool isDirectory = false;
};

class Drive {
public:
    Drive(char letter, std::string hostFolder, Access access);

    char letter() const { return letter_; }
    bool readOnly() const { return access_ == Access::ReadOnly; }
    const std::string& hostFolder() const { return hostFolder_; }

    // The current directory without the drive, "\" or "\DATA\SUB".
    const std::string& currentDir() const { return currentDir_; }
    void setCurrentDir(std::string dir) { currentDir_ = std::move(dir); }

    // dosPath is a full path on this drive without its letter, starting with
    // "\" and free of "." and ".." (as ExpandPath makes it).
    Translation Translate(std::string_view dosPath) const;

    // Whether a host path, with its links resolved, lies in the drive's
    // folder: a link is followed only then.
    bool Holds(const std::string& hostPath) const;

    // The entries of a folder given as a full DOS path on this drive; "."
    // and ".." are included in subdirectories. nullopt when it is not a
    // folder (error in `error`).
    std::optional<std::vector<DirEntry>> List(std::string_view dosDir, int& error) const;

private:
    // The entries of a host folder below realRoot_ with their DOS names.
    std::optional<std::vector<DirEntry>> ReadFolder(const std::string& hostFolder) const;

    char letter_;
    std::string hostFolder_;
    std::string realRoot_;  // the folder with its links resolved
    Access access_;
    std::string currentDir_ = "\\";
};

// The drive of a letter (either case), or nullptr when none is mounted.
Drive* FindDrive(char letter);
// Where a DOS path leads: its drive after expansion and the translation on
// it; the translation's error is kInvalidDrive when the drive is not mounted.
struct Located {
    Drive* drive = nullptr;
    Translation where;
};
Located Locate(std::string_view path);

// Adds or replaces a drive.
void MountDrive(char letter, const std::string& hostFolder, Access access);
// C: the start folder, Z: (read-only) the program's own folder, C: current.
void ResetDrives();
// Applies --drive X=FOLDER options after ResetDrives.
void ConfigureDrives(const std::vector<std::pair<char, std::string>>& drives);

// The host folder a drive was mounted on (for the printer's spool folder in
// drive C:); empty when the drive is not mounted.
std::string DriveHostFolder(char letter);

// The DOS name of a host file in an existing folder, for telling the user where the
// program put it: "C:\HARDCOPY\20261223-101500-1.EPS", on the drive whose
// folder holds it most closely, in upper case and with the host's long
// names. The host path itself when no drive holds it.
std::string DosNameOfHostFile(const std::string& hostPath);

// Forgets the short names handed out so far (a fresh machine).
void ResetShortNames();

}  // namespace platform::dos
