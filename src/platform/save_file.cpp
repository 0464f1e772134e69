// Saves of host files: targets, temporaries, syncing, debris.
#include "platform/save_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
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
// Bytes of a replacement after which its writing to the disk is started, so
// that a large file streamed during a long run is mostly on the disk when
// it is committed, and the sync then has little left to wait for.
constexpr std::int64_t kWritebackBytes = 8 << 20;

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

// This host's name as a temporary's name carries it: letters, digits and
// points, anything else as '_'.
const std::string& HostPart() {
    static const std::string host = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
            return std::string("localhost");
        }
        std::string part = name;
        for (char& c : part) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') {
                c = '_';
            }
        }
        return part;
    }();
    return host;
}

// The process id of a temporary made on this host, or 0 when the name is
// not one (a name of another host, or of an older form, included): a
// process id says nothing of another machine's or namespace's processes.
pid_t OwnerOfTemporary(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix)) {
        return 0;
    }
    name.remove_prefix(kTemporaryPrefix.size());
    const size_t numberDash = name.rfind('-');
    if (numberDash == std::string_view::npos || numberDash == 0 || numberDash + 1 >= name.size()) {
        return 0;
    }
    const std::string_view number = name.substr(numberDash + 1);
    if (number.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    const size_t pidDash = name.rfind('-', numberDash - 1);
    if (pidDash == std::string_view::npos || name.substr(0, pidDash) != HostPart()) {
        return 0;
    }
    long pid = 0;
    const char* first = name.data() + pidDash + 1;
    const char* last = name.data() + numberDash;
    const auto [end, error] = std::from_chars(first, last, pid);
    if (first == last || error != std::errc() || end != last || pid <= 0) {
        return 0;
    }
    return pid_t(pid);
}

// Whether the link may be followed, by the rule the kernel's protected
// links keep: a link in a sticky folder that anyone may write (/tmp) is
// followed only when it belongs to the user or to the folder's owner, so
// that nobody can plant one there that leads another user's save, or
// root's, to a file of their choosing.
bool MayFollow(const std::string& linkPath, const struct stat& link) {
    struct stat folder {};
    if (::stat(FolderOf(linkPath).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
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
    // The links are followed to the real file, whose folder gets the
    // temporary; each must be one we may follow.
    std::string at = path;
    for (int depth = 0;; ++depth) {
        struct stat link {};
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            break;
        }
        if (depth == kMaxLinks) {
            target.error = ELOOP;
            return target;
        }
        if (!MayFollow(at, link)) {
            target.error = EACCES;
            target.refusal = "'" + at + "' is a link of another user in a shared sticky folder, not followed";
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
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            target.error = EISDIR;
        } else {
            target.path = at;
            target.direct = true;
        }
        return target;
    }
    target.path = at;
    return target;
}

namespace {

std::string TemporaryNameIn(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + "/" + TemporaryName(::getpid(), ++counter);
}

// fsync of a folder, so that a rename in it is on the disk. A folder that
// cannot be synced does not undo the save, so its errors are not told.
void SyncFolder(const std::string& folder) {
    int fd = -1;
    if (host::OpenFile(folder, O_RDONLY | O_DIRECTORY, 0, fd) != 0) {
        return;
    }
    (void)host::SyncFile(fd);
    (void)host::CloseFile(fd);
}

// The temporaries now being written, so that a signal handler can remove
// them. Remember returns a slot (-1 when none is free), Forget frees it.
int RememberTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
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
    if (slot >= 0) {
        temporarySlots[size_t(slot)].state.store(TemporarySlot::Free);
    }
}

}  // namespace

std::string TemporaryName(long pid, unsigned number) {
    return std::string(kTemporaryPrefix) + HostPart() + "-" + std::to_string(pid) + "-" + std::to_string(number);
}

void SweepStaleTemporaries(const std::string& folder) {
    static std::set<std::string> swept;
    if (!swept.insert(folder).second) {
        return;
    }
    std::vector<std::string> names;
    if (host::FolderNames(folder, names) != 0) {
        return;
    }
    const pid_t self = ::getpid();
    for (const std::string& name : names) {
        const pid_t owner = OwnerOfTemporary(name);
        if (owner == 0 || owner == self) {
            continue;
        }
        // Only the user's own files: never another's, even as root.
        struct stat info {};
        const std::string path = folder + "/" + name;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            (void)host::RemoveFile(path);
        }
    }
}

void RemoveTemporariesNow() {
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.state.load() == TemporarySlot::Ready) {
            ::unlink(slot.path);
        }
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
    if (exists) {
        ::fchmod(fd_, mode_t(mode));
    }
    target_ = target;
    slot_ = RememberTemporary(temporary_);
    return 0;
}

int AtomicFile::Commit() {
    if (fd_ < 0) {
        return EBADF;
    }
    int error = host::SyncFile(fd_);
    const int closed = host::CloseFile(fd_);
    fd_ = -1;
    if (error == 0) {
        error = closed;
    }
    if (error == 0) {
        error = host::RenameFile(temporary_, target_);
    }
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
    if (fd_ >= 0) {
        (void)host::CloseFile(fd_);
    }
    fd_ = -1;
    if (!temporary_.empty()) {
        (void)host::RemoveFile(temporary_);
    }
    temporary_.clear();
    ForgetTemporary(slot_);
    slot_ = -1;
}

SaveFile::~SaveFile() {
    if (target_.direct && fd_ >= 0) {
        (void)host::CloseFile(fd_);
    }
}

void SaveFile::Fail(int error) {
    if (error_ == 0) {
        error_ = error;
    }
}

bool SaveFile::Open(const std::string& path) {
    if (target_.direct && fd_ >= 0) {
        (void)host::CloseFile(fd_);
    }
    replacement_.Abandon();
    fd_ = -1;
    error_ = 0;
    buffer_.clear();
    written_ = 0;
    writtenBack_ = 0;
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

std::string SaveFile::Reason() const {
    return !target_.refusal.empty() ? target_.refusal : std::string(std::strerror(error_));
}

void SaveFile::Write(const void* bytes, size_t count) {
    buffer_.append(static_cast<const char*>(bytes), count);
    if (buffer_.size() >= kBufferBytes) {
        Flush();
    }
}

void SaveFile::Flush() {
    if (error_ == 0 && fd_ >= 0 && !buffer_.empty()) {
        size_t done = 0;
        if (const int error = host::WriteFile(fd_, buffer_.data(), buffer_.size(), done)) {
            Fail(error);
        } else if (done != buffer_.size()) {
            Fail(EIO);
        }
        written_ += std::int64_t(done);
        if (!target_.direct && written_ - writtenBack_ >= kWritebackBytes) {
            host::StartWriteback(fd_, writtenBack_, written_ - writtenBack_);
            writtenBack_ = written_;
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
        if (closed != 0) {
            Fail(closed);
        }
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
