// Saves of host files: targets, temporaries, syncing, debris.
#include "platform/save_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "platform/host/file_io.h"

namespace platform {
namespace {

constexpr std::string_view kTemporaryPrefix = ".~pendulum-";
constexpr int kMaxLinks = 40;
constexpr size_t kBufferBytes = 1 << 16;

// Fixed storage, so that a signal handler can read it without allocating.
struct TemporarySlot {
    enum State : int { Free, Claimed, Ready };
    std::atomic<int> state{Free};
    char path[PATH_MAX] = {};
};
std::array<TemporarySlot, 16> temporarySlots;

bool IsStandardOutputName(const std::string& path) {
    return path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

// The process id of a temporary's name, or 0 when the name is not one.
pid_t OwnerOfTemporary(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix)) return 0;
    name.remove_prefix(kTemporaryPrefix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= name.size()) return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    if (error != std::errc() || end != name.data() + dash || pid <= 0) return 0;
    const std::string_view number = name.substr(dash + 1);
    if (number.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    return pid_t(pid);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

SaveTarget ResolveSaveTarget(const std::string& path) {
    SaveTarget target;
    if (path == "-" || IsStandardOutputName(path)) {
        target.path = path;
        target.direct = true;
        target.standardOutput = true;
        return target;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            target.error = EISDIR;
        } else {
            target.path = path;
            target.direct = true;
        }
        return target;
    }
    // A regular file or a new name: the links are followed to the real
    // file, whose folder gets the temporary.
    std::string at = path;
    for (int depth = 0;; ++depth) {
        struct stat link {};
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        if (depth == kMaxLinks) {
            target.error = ELOOP;
            return target;
        }
        char text[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), text, sizeof text - 1);
        if (length <= 0) {
            target.error = errno;
            return target;
        }
        const std::string next(text, size_t(length));
        at = next[0] == '/' ? next : FolderOf(at) + "/" + next;
        // A link into the process's own descriptors (a shell's redirection)
        // is written through, never replaced.
        if (at.starts_with("/proc/")) {
            target.path = path;
            target.direct = true;
            return target;
        }
    }
    target.path = at;
    return target;
}

namespace {

std::string TemporaryNameIn(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + "/" + std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// fsync of a folder, so that a rename in it is on the disk. A folder that
// cannot be synced does not undo the save, so its errors are not told.
void SyncFolder(const std::string& folder) {
    int fd = -1;
    if (host::OpenFile(folder, O_RDONLY | O_DIRECTORY, 0, fd) != 0) return;
    (void)host::SyncFile(fd);
    (void)host::CloseFile(fd);
}

// The temporaries now being written, so that a signal handler can remove
// them. Remember returns a slot (-1 when none is free), Forget frees it.
int RememberTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (size_t i = 0; i < temporarySlots.size(); ++i) {
        TemporarySlot& slot = temporarySlots[i];
        int expected = TemporarySlot::Free;
        if (slot.state.compare_exchange_strong(expected, TemporarySlot::Claimed)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(TemporarySlot::Ready);
            return int(i);
        }
    }
    return -1;
}

void ForgetTemporary(int slot) {
    if (slot >= 0) temporarySlots[size_t(slot)].state.store(TemporarySlot::Free);
}

}  // namespace

void SweepStaleTemporaries(const std::string& folder) {
    static std::set<std::string> swept;
    if (!swept.insert(folder).second) return;
    std::vector<std::string> names;
    if (host::FolderNames(folder, names) != 0) return;
    const pid_t self = ::getpid();
    for (const std::string& name : names) {
        const pid_t owner = OwnerOfTemporary(name);
        if (owner == 0 || owner == self) continue;
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            (void)host::RemoveFile(folder + "/" + name);
        }
    }
}

void RemoveTemporariesNow() {
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.state.load() == TemporarySlot::Ready) ::unlink(slot.path);
    }
}

AtomicFile::~AtomicFile() { Abandon(); }

int AtomicFile::Create(const std::string& target) {
    Abandon();
    const std::string folder = FolderOf(target);
    SweepStaleTemporaries(folder);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    const int mode = exists ? int(info.st_mode & 07777) : 0666;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary_ = TemporaryNameIn(folder);
        error = host::OpenFile(temporary_, O_RDWR | O_CREAT | O_EXCL, mode, fd_);
    }
    if (error != 0) {
        temporary_.clear();
        fd_ = -1;
        return error;
    }
    // The old file's permissions whatever the umask; a new file's as the umask gives.
    if (exists) ::fchmod(fd_, mode_t(mode));
    target_ = target;
    slot_ = RememberTemporary(temporary_);
    return 0;
}

int AtomicFile::Commit() {
    if (fd_ < 0) return EBADF;
    int error = host::SyncFile(fd_);
    const int closed = host::CloseFile(fd_);
    fd_ = -1;
    if (error == 0) error = closed;
    if (error == 0) error = host::RenameFile(temporary_, target_);
    if (error != 0) {
        Abandon();
        return error;
    }
    ForgetTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
    SyncFolder(FolderOf(target_));
    return 0;
}

void AtomicFile::Abandon() {
    if (fd_ >= 0) (void)host::CloseFile(fd_);
    fd_ = -1;
    if (!temporary_.empty()) (void)host::RemoveFile(temporary_);
    temporary_.clear();
    ForgetTemporary(slot_);
    slot_ = -1;
}

SaveFile::~SaveFile() {
    if (target_.direct && fd_ >= 0) (void)host::CloseFile(fd_);
}

void SaveFile::Fail(int error) {
    if (error_ == 0) error_ = error;
}

bool SaveFile::Open(const std::string& path) {
    if (target_.direct && fd_ >= 0) (void)host::CloseFile(fd_);
    replacement_.Abandon();
    fd_ = -1;
    error_ = 0;
    buffer_.clear();
    target_ = ResolveSaveTarget(path);
    int error = target_.error;
    if (error == 0 && target_.standardOutput) {
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        error = fd_ >= 0 ? 0 : errno;
    } else if (error == 0 && target_.direct) {
        error = host::OpenFile(target_.path, O_WRONLY, 0, fd_);
    } else if (error == 0) {
        error = replacement_.Create(target_.path);
        fd_ = replacement_.Fd();
    }
    if (error != 0) {
        fd_ = -1;
        Fail(error);
        errno = error;
        return false;
    }
    return true;
}

void SaveFile::Write(const void* bytes, size_t count) {
    buffer_.append(static_cast<const char*>(bytes), count);
    if (buffer_.size() >= kBufferBytes) Flush();
}

void SaveFile::Flush() {
    if (error_ == 0 && fd_ >= 0 && !buffer_.empty()) {
        size_t done = 0;
        if (const int error = host::WriteFile(fd_, buffer_.data(), buffer_.size(), done)) {
            Fail(error);
        } else if (done != buffer_.size()) {
            Fail(EIO);
        }
    }
    buffer_.clear();
}

bool SaveFile::Commit() {
    if (fd_ < 0) {
        Fail(EBADF);
        return false;
    }
    Flush();
    if (target_.direct) {
        const int closed = host::CloseFile(fd_);
        fd_ = -1;
        if (closed != 0) Fail(closed);
        return error_ == 0;
    }
    fd_ = -1;
    if (error_ != 0) {
        replacement_.Abandon();
        return false;
    }
    if (const int error = replacement_.Commit()) {
        Fail(error);
        return false;
    }
    return true;
}

}  // namespace platform
