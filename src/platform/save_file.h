// Saving a host file without ever replacing what is not ours. A save of a
// regular file (or of a name that does not exist yet) is written under a
// temporary name that is unique and created exclusively in the folder of
// the real target (after following links), synced, and renamed over the
// target; the folder is synced after the rename. A path that leads to
// anything else (a FIFO, a device, a terminal) is written to directly, and
// "-" means standard output. A link in a shared sticky folder (/tmp) that
// belongs to neither the user nor the folder's owner is not followed, as
// the kernel's protected links are not. Temporary names are
// ".~pendulum-HOST-PID-N"; one of this host whose process no longer exists
// and that belongs to the user is debris of a killed run and is removed
// when its folder is next written. Every host call goes through
// platform/host/file_io, so that its faults reach every save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Where a save of a path goes.
struct SaveTarget {
    std::string path;     // the real file: links followed
    bool direct = false;  // not a regular file: written in place, never renamed over
    bool standardOutput = false;
    int error = 0;        // host error number when the path cannot be saved to (a folder, a link loop)
    std::string refusal;  // why, when the error is a link not followed
};
SaveTarget ResolveSaveTarget(const std::string& path);

// The folder part of a host path ("." for a bare name).
std::string FolderOf(const std::string& path);

// The name of temporary number `number` of process pid on this host.
std::string TemporaryName(long pid, unsigned number);
// Removes the temporaries in the folder whose process has ended (once per
// folder and process).
void SweepStaleTemporaries(const std::string& folder);
// Unlinks every temporary now being written; async-signal-safe, for the
// handlers of the signals that end the process.
void RemoveTemporariesNow();

// The one way a file is replaced: a new file under a temporary name beside
// its target, which takes the target's place only when it is complete and
// on the disk. The DOS layer's new files and the saves below both use it.
class AtomicFile {
public:
    AtomicFile() = default;
    // Abandons a file that was not committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary, open for reading and writing, in the folder of
    // target (a regular file's real path or a new name), with the old
    // file's permissions when there is one. Returns the host error number.
    [[nodiscard]] int Create(const std::string& target);
    int Fd() const { return fd_; }
    bool Active() const { return fd_ >= 0; }
    // Syncs and closes the temporary, renames it over the target and syncs
    // the folder. Returns the host error number; on an error the temporary
    // is removed and the old file is as it was.
    [[nodiscard]] int Commit();
    // Closes and removes the temporary.
    void Abandon();

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1;
};

// One save in progress, buffered.
class SaveFile {
public:
    SaveFile() = default;
    // Removes the temporary file unless Commit succeeded.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // False, with Error() and errno set, when the file cannot be made.
    [[nodiscard]] bool Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Buffered; an error is kept for Commit.
    void Write(const void* bytes, size_t count);
    // Writes the rest, syncs, closes and renames; false on any error since
    // Open, the temporary removed and the old file untouched.
    [[nodiscard]] bool Commit();
    // The host error number of the first failure (0 for none).
    int Error() const { return error_; }
    // The failure in words: the host's text for the error, or why a link
    // was not followed.
    std::string Reason() const;

private:
    void Flush();
    void Fail(int error);

    SaveTarget target_;
    AtomicFile replacement_;
    int fd_ = -1;  // the replacement's, or the direct target's
    int error_ = 0;
    std::string buffer_;
    std::int64_t written_ = 0;      // bytes written to the replacement
    std::int64_t writtenBack_ = 0;  // of which the disk was asked to write so far
};

}  // namespace platform
