// Host file calls with the faults that tests inject.
#include "platform/host/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform::host {
namespace {

// Wraps the host's POSIX file calls so that failures come back as errno values, with 0 for
// success. Most wrappers first ask a fault table, with one entry per kind of call, whether to fail
// instead of reaching the host; a counter can switch the table off for a while. CloseFile asks too
// but closes regardless. WriteNewFile is built from the other wrappers, so faults set for opening,
// writing, closing or removing reach it as well. Table and counter are shared by the whole
// process, without a lock.
struct Fault {
    int errorNumber = 0;  // 0: none
    int after = 0;
};

using FaultTable = std::array<Fault, size_t(FileCall::kCount)>;

FaultTable& Faults() {
    static FaultTable faults;
    return faults;
}

int suspended = 0;

// The injected error for this call, or 0.
int Injected(FileCall call) {
    // Calls made while suspended return before the countdown below, so they do not use up `after`.
    if (suspended > 0) {
        return 0;
    }
    Fault& fault = Faults()[size_t(call)];
    if (fault.errorNumber == 0) {
        return 0;
    }
    // With after = 2 the first two calls pass, leaving 1 and then 0; the third and later ones fail
    // until the entry is replaced or cleared.
    if (fault.after > 0) {
        --fault.after;
        return 0;
    }
    return fault.errorNumber;
}

}  // namespace

void InjectFault(FileCall call, int errorNumber, int after) { Faults()[size_t(call)] = {errorNumber, after}; }

void ClearFaults() { Faults() = {}; }

FaultsSuspended::FaultsSuspended() { ++suspended; }

FaultsSuspended::~FaultsSuspended() { --suspended; }

int OpenFile(const std::string& hostPath, int flags, int mode, int& fd) {
    fd = -1;
    if (const int injected = Injected(FileCall::Open)) {
        return injected;
    }
    fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, mode);
    return fd < 0 ? errno : 0;
}

int ReadFile(int fd, void* buffer, size_t bytes, size_t& done) {
    done = 0;
    if (const int injected = Injected(FileCall::Read)) {
        return injected;
    }
    auto* out = static_cast<char*>(buffer);
    // A read may deliver less than asked, so the loop goes on from done. Success with done < bytes
    // means that the file ended.
    while (done < bytes) {
        const ssize_t n = ::read(fd, out + done, bytes - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            break;
        }
        done += size_t(n);
    }
    return 0;
}

int WriteFile(int fd, const void* buffer, size_t bytes, size_t& done) {
    done = 0;
    if (const int injected = Injected(FileCall::Write)) {
        return injected;
    }
    const auto* in = static_cast<const char*>(buffer);
    while (done < bytes) {
        const ssize_t n = ::write(fd, in + done, bytes - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}

// The descriptor is closed even when a fault is injected, so a test leaks none; the injected error
// outranks a real one. EINTR counts as closed: Linux has already released the descriptor, and a
// second close could hit a newly opened file.
int CloseFile(int fd) {
    const int injected = Injected(FileCall::Close);
    if (::close(fd) != 0 && injected == 0) {
        return errno == EINTR ? 0 : errno;
    }
    return injected;
}

int SyncFile(int fd) {
    if (const int injected = Injected(FileCall::Sync)) {
        return injected;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

void StartWriteback([[maybe_unused]] int fd, [[maybe_unused]] std::int64_t offset,
                    [[maybe_unused]] std::int64_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    (void)::sync_file_range(fd, offset, bytes, SYNC_FILE_RANGE_WRITE);
#endif
}

int RenameFile(const std::string& from, const std::string& to) {
    if (const int injected = Injected(FileCall::Rename)) {
        return injected;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(const std::string& hostPath) {
    if (const int injected = Injected(FileCall::Remove)) {
        return injected;
    }
    return ::unlink(hostPath.c_str()) == 0 ? 0 : errno;
}

int FolderNames(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    if (const int injected = Injected(FileCall::ReadFolder)) {
        return injected;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return errno;
    }
    int error = 0;
    for (;;) {
        // readdir returns null both at the end and on failure; only errno tells them apart, so it
        // is zeroed before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    return error;
}

bool Writable(const std::string& hostPath) {
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0) {
        return false;
    }
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(hostPath.c_str(), W_OK) == 0;
}

int WriteNewFile(const std::string& hostPath, const void* bytes, size_t size) {
    int fd = -1;
    // O_EXCL makes a taken name fail here, before the removal below could delete a file that was
    // already there.
    if (const int opened = OpenFile(hostPath, O_WRONLY | O_CREAT | O_EXCL, 0666, fd)) {
        return opened;
    }
    size_t written = 0;
    int error = WriteFile(fd, bytes, size, written);
    const int closed = CloseFile(fd);
    if (error == 0 && written != size) {
        error = EIO;
    }
    if (error == 0) {
        error = closed;
    }
    if (error != 0) {
        RemoveFile(hostPath);
    }
    return error;
}

}  // namespace platform::host
