// The seam between the DOS layer and the host's file calls. Every read,
// write, open, close and rename of a host file passes through here, so that
// tests can make a chosen call fail as a full disk or a bad sector would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::host {

enum class FileCall { Open, Read, Write, Close, Rename };

// The next calls of the kind fail with the host error number (ENOSPC, EIO,
// EACCES, ...) once `after` calls of that kind have succeeded. For tests.
void InjectFault(FileCall call, int errorNumber, int after = 0);
void ClearFaults();

// Each returns the host error number (0 for success).
int OpenFile(const std::string& hostPath, int flags, int mode, int& fd);
int ReadFile(int fd, void* buffer, size_t bytes, size_t& done);
int WriteFile(int fd, const void* buffer, size_t bytes, size_t& done);
int CloseFile(int fd);
int RenameFile(const std::string& from, const std::string& to);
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
