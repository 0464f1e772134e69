// Saving a host file without ever replacing what is not ours. A save of a
// regular file (or of a name that does not exist yet) is written under a
// temporary name that is unique and created exclusively in the folder of
// the real target (after following links), synced, and renamed over the
// target; the folder is synced after the rename. A path that leads to
// anything else (a FIFO, a device, a terminal) is written to directly, and
// "-" means standard output. Temporary names are ".~pendulum-PID-N"; one
// whose process no longer exists is debris of a killed run and is removed
// when its folder is next written.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Where a save of a path goes.
struct SaveTarget {
    std::string path;     // the real file: links followed
    bool direct = false;  // not a regular file: written in place, never renamed over
    bool standardOutput = false;
    int error = 0;  // host error number when the path cannot be saved to (a folder, a link loop)
};
SaveTarget ResolveSaveTarget(const std::string& path);

// The folder part of a host path ("." for a bare name).
std::string FolderOf(const std::string& path);

// A free temporary name in the folder. Each call gives another name.
std::string TemporaryNameIn(const std::string& folder);
// Removes the temporaries in the folder whose process has ended (once per
// folder and process).
void SweepStaleTemporaries(const std::string& folder);
// fsync of a folder, so that a rename in it is on the disk; the host error
// number (0).
int SyncFolder(const std::string& folder);

// The temporaries now being written, so that a signal handler can remove
// them. Remember returns a slot (-1 when none is free), Forget frees it.
int RememberTemporary(const std::string& path);
void ForgetTemporary(int slot);
// Unlinks every remembered temporary; async-signal-safe.
void RemoveTemporariesNow();

// One save in progress.
class SaveFile {
public:
    SaveFile() = default;
    // Removes the temporary file unless Commit succeeded.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // False with errno set when the file cannot be made.
    [[nodiscard]] bool Open(const std::string& path);
    // Buffered; an error is kept for Commit.
    void Write(const void* bytes, size_t count);
    // Writes the rest, syncs, closes and renames; false on any error since
    // Open, the temporary removed and the old file untouched.
    [[nodiscard]] bool Commit();

private:
    void Flush();
    void Abandon();

    SaveTarget target_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1;
    bool failed_ = false;
    std::string buffer_;
};

}  // namespace platform
