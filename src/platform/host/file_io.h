// The seam between the program and the host's file calls. Every open, read,
// write, sync, close, rename and removal of a host file, and the reading of
// a folder's names, passes through here (the DOS layer's and the saves of
// the subcommands alike), so that tests can make a chosen call fail as a
// full disk or a bad sector would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::host {

enum class FileCall { Open, Read, Write, Sync, Close, Rename, Remove, ReadFolder, kCount };

// The next calls of the kind fail with the host error number (ENOSPC, EIO,
// EACCES, ...) once `after` calls of that kind have succeeded. For tests.
void InjectFault(FileCall call, int errorNumber, int after = 0);
void ClearFaults();
// While one lives, no call fails by injection: the headless run's snapshots,
// which are the test's eyes and not the program's files, are written so.
class FaultsSuspended {
public:
    FaultsSuspended();
    ~FaultsSuspended();
    FaultsSuspended(const FaultsSuspended&) = delete;
    FaultsSuspended& operator=(const FaultsSuspended&) = delete;
};

// Each returns the host error number (0 for success).
int OpenFile(const std::string& hostPath, int flags, int mode, int& fd);
int ReadFile(int fd, void* buffer, size_t bytes, size_t& done);
int WriteFile(int fd, const void* buffer, size_t bytes, size_t& done);
int CloseFile(int fd);
int SyncFile(int fd);
// Starts writing bytes of the file from offset on to the disk without
// waiting for them, so that its sync at the end has less left to wait for.
// A hint: nothing is reported, and where the host has no such call it does
// nothing.
void StartWriteback(int fd, std::int64_t offset, std::int64_t bytes);
int RenameFile(const std::string& from, const std::string& to);
int RemoveFile(const std::string& hostPath);
// The names in the folder, "." and ".." left out.
int FolderNames(const std::string& folder, std::vector<std::string>& names);
// Whether we may write the file or into the folder. An entry without any
// write bit counts as read-only even for a user whom the host would let
// write (root), as DOS's read-only attribute did.
bool Writable(const std::string& hostPath);

// The printer's spool writer: the bytes as a new file at the host path,
// made only when no file of that name exists. Returns 0, EEXIST when the
// name is taken, or the host error number; a file that could not be written
// whole is removed.
int WriteNewFile(const std::string& hostPath, const void* bytes, size_t size);

}  // namespace platform::host
