// Saves of host files: targets, temporaries, syncing, debris.
#include "platform/save_file.h"

#include <dirent.h>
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
#include <memory>
#include <set>
#include <string_view>

namespace platform {
namespace {

// Saves a file so that its old content stays until the new content is complete. SaveFile::Open
// resolves the path and creates a temporary in the target's own folder, Write and Flush fill it,
// and Commit syncs it and renames it over the target; Abandon removes it instead. Targets that
// cannot be replaced, such as standard output or a device, are written directly. Names of live
// temporaries are also kept in temporarySlots, from which RemoveTemporariesNow can delete them,
// and the process id in each name lets a later process sweep up what a dead one left.
constexpr std::string_view kTemporaryPrefix = ".~pendulum-";
constexpr int kMaxLinks = 40;
constexpr size_t kBufferBytes = 1 << 16;

// Fixed storage, so that a signal handler can read it without allocating.
struct TemporarySlot {
    // Claimed means that the path is still being copied in. Only a Ready slot is read by
    // RemoveTemporariesNow, so it never unlinks a half-written name.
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
    // Both parts must be there: ".~pendulum-1234-7" belongs to process 1234, while a name without
    // the second dash or without a number behind it is left alone.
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
    // stat follows links, so a link to a device or a pipe is caught here as well. A link to a
    // missing file fails the call and goes on to the loop below, which finds the name to create.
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
        // Up to 40 links are followed; if the path reached then is still a link, the chain is
        // taken for a loop.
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
        // A relative link counts from the folder of the link itself: /a/b pointing to ../c/d
        // becomes /a/../c/d.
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

std::string TemporaryNameIn(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + "/" + std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

void SweepStaleTemporaries(const std::string& folder) {
    static std::set<std::string> swept;
    // Each folder is swept once in the life of the process, so repeated saves do not read it
    // again.
    if (!swept.insert(folder).second) return;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir.get())) {
        const pid_t owner = OwnerOfTemporary(entry->d_name);
        // This process's own temporaries may belong to another save still in progress.
        if (owner == 0 || owner == self) continue;
        // Signal 0 only tests whether the process exists. Any error but ESRCH, such as EPERM for
        // another user's process, means that the owner may be alive, and the file stays.
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
        }
    }
}

// Makes a rename in the folder durable: syncing a file does not by itself put its folder entry on
// disk. Returns 0 or the errno value.
int SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Returns the slot for ForgetTemporary, or -1 when the path is too long or all slots are taken.
// The save works without a slot, but RemoveTemporariesNow will not know its file.
int RememberTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (size_t i = 0; i < temporarySlots.size(); ++i) {
        TemporarySlot& slot = temporarySlots[i];
        int expected = TemporarySlot::Free;
        // The exchange lets just one thread take a free slot.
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

void RemoveTemporariesNow() {
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.state.load() == TemporarySlot::Ready) ::unlink(slot.path);
    }
}

SaveFile::~SaveFile() { Abandon(); }

bool SaveFile::Open(const std::string& path) {
    Abandon();
    failed_ = false;
    buffer_.clear();
    target_ = ResolveSaveTarget(path);
    if (target_.error != 0) {
        errno = target_.error;
        return false;
    }
    if (target_.standardOutput) {
        // A duplicate is used, so that closing it in Commit or Abandon leaves the process's
        // standard output open.
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        return fd_ >= 0;
    }
    if (target_.direct) {
        fd_ = ::open(target_.path.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0;
    }
    const std::string folder = FolderOf(target_.path);
    SweepStaleTemporaries(folder);
    struct stat info {};
    const bool exists = ::stat(target_.path.c_str(), &info) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = TemporaryNameIn(folder);
        // O_EXCL refuses a name that already exists, even as a link; the next attempt then takes
        // the next counter value.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        return false;
    }
    // A replaced file keeps its permission bits, which the umask would otherwise cut. A new file
    // keeps what 0666 and the umask gave it.
    if (exists) ::fchmod(fd_, info.st_mode & 07777);
    slot_ = RememberTemporary(temporary_);
    return true;
}

// Reports no error itself: a failed write is remembered in failed_ and makes Commit return false.
void SaveFile::Write(const void* bytes, size_t count) {
    buffer_.append(static_cast<const char*>(bytes), count);
    if (buffer_.size() >= kBufferBytes) Flush();
}

void SaveFile::Flush() {
    size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        done += size_t(n);
    }
    // Emptied after a failure too, so that later writes do not pile up in memory.
    buffer_.clear();
}

bool SaveFile::Commit() {
    if (fd_ < 0) return false;
    Flush();
    bool ok = !failed_;
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!target_.direct && ::fsync(fd_) != 0) ok = false;
    // close stands first so that it runs even when ok is already false; its own error counts as a
    // failed save.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (target_.direct) return ok;
    if (ok && ::rename(temporary_.c_str(), target_.path.c_str()) == 0) {
        ForgetTemporary(slot_);
        slot_ = -1;
        temporary_.clear();
        // The file is saved; a folder that cannot be synced does not undo that.
        SyncFolder(FolderOf(target_.path));
        return true;
    }
    Abandon();
    return false;
}

// Can be called in any state, also twice: each member is reset once its resource is released.
// After a Commit that succeeded there is nothing left to remove.
void SaveFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    ForgetTemporary(slot_);
    slot_ = -1;
}

}  // namespace platform
