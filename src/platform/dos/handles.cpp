// Open DOS handles over host files and the printer.
#include "platform/dos/handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/dos/io_result.h"
#include "platform/dos/ioctl.h"
#include "platform/dos/path.h"
#include "platform/dos/short_names.h"
#include "platform/host/file_io.h"
#include "platform/printer/printer.h"
#include "platform/save_file.h"

namespace platform::dos::detail {
namespace {

// Closes the handle's file; a new file is dropped, not renamed.
void Release(OpenHandle& handle) {
    // While the replacement is active, fd is the replacement's own descriptor (OpenDisk copies it
    // from Fd()), so it is left to Abandon and not closed a second time here.
    if (handle.replacement.Active()) {
        handle.replacement.Abandon();
    } else if (handle.fd >= 0) {
        (void)host::CloseFile(handle.fd);
    }
    // Forgetting the number makes a second Release harmless: the host may already have given the
    // same descriptor to another file.
    handle.fd = -1;
}

// A slot's position is its handle number less kFirstHandle, and an empty slot is a free number.
// With 15 slots the handles run from 5 to 19. The vector keeps its size, since FindHandle checks
// against kMaxOpenFiles and not against slots.size().
struct HandleTable {
    std::vector<std::unique_ptr<OpenHandle>> slots = std::vector<std::unique_ptr<OpenHandle>>(kMaxOpenFiles);

    // Empties the slots but keeps them, so the table can be used again at once.
    void DropAll() {
        for (auto& slot : slots) {
            if (slot) {
                Release(*slot);
            }
            slot.reset();
        }
    }
};

// The table outlives every file object, even static ones; at the end of
// the process new files that were never closed are dropped, so that no
// temporary file stays behind.
HandleTable& Table() {
    static HandleTable* table = [] {
        auto* created = new HandleTable;
        // The handler calls Table() again, which is fine because it runs at exit, long after the
        // static pointer has been set.
        std::atexit([] { Table().DropAll(); });
        return created;
    }();
    return *table;
}

// Takes ownership and gives out the lowest free number: with 5 closed and 6 still open, the next
// open gets 5 again. A number kept after its close can therefore come to mean another file.
int Allocate(std::unique_ptr<OpenHandle> handle, int& error) {
    auto& slots = Table().slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) {
            slots[i] = std::move(handle);
            return kFirstHandle + int(i);
        }
    }
    // The handle was not moved from if the loop ends here. Its fd is a plain int that no
    // destructor closes, so a full table has to release the file explicitly or the descriptor
    // would leak.
    Release(*handle);
    error = kTooManyOpenFiles;
    return -1;
}

bool IsBareName(std::string_view name) { return name.find_first_of(":\\/") == std::string_view::npos; }

// The file a save of the entry replaces: a link (which the drive follows
// only inside its folder) leads to its target, and the link stays. Anything
// but a regular file or a new name (a FIFO, a device, a dangling link,
// whose target the drive cannot check) is not ours to replace.
bool SaveTargetOf(const std::string& hostPath, std::string& target) {
    struct stat link {};
    // lstat looks at the entry itself, so a dangling link counts as present here and is then
    // refused when stat fails to follow it. Just a name that is really absent passes as new.
    if (::lstat(hostPath.c_str(), &link) != 0) {
        target = hostPath;
        return errno == ENOENT;
    }
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    if (!S_ISLNK(link.st_mode)) {
        target = hostPath;
        return true;
    }
    char real[PATH_MAX];
    // The temporary file is made beside the resolved target and renamed over that. Renaming over
    // the link's own path would replace the link and leave the target with its old contents.
    if (::realpath(hostPath.c_str(), real) == nullptr) {
        return false;
    }
    target = real;
    return true;
}

// Expects a location without an error, since it uses found.drive unchecked; OpenName returns
// before this call if Locate failed.
int OpenDisk(const Located& found, OpenIntent intent, int& error) {
    const Translation& where = found.where;
    auto handle = std::make_unique<OpenHandle>();
    handle->drive = found.drive->letter();
    handle->hostPath = where.hostPath;
    if (intent == OpenIntent::Create) {
        std::string target;
        // The order matters: SaveTargetOf fills in target, which the later tests read. The file's
        // own write permission is asked for because a rename needs just the folder's, and would
        // otherwise replace a write-protected file.
        if (found.drive->readOnly() || (where.exists && where.isDirectory) || !SaveTargetOf(where.hostPath, target) ||
            (where.exists && !host::Writable(target)) || !host::Writable(FolderOf(target))) {
            error = kAccessDenied;
            return -1;
        }
        handle->hostPath = target;
        if (const int e = handle->replacement.Create(target)) {
            error = DosErrorFor(host::FileCall::Open, e);
            // For a file about to be created, "not found" can only concern the folder it goes
            // into, so 2 becomes 3.
            if (error == kFileNotFound) {
                error = kPathNotFound;
            }
            return -1;
        }
        handle->fd = handle->replacement.Fd();
        handle->writable = true;
        return Allocate(std::move(handle), error);
    }
    if (!where.exists) {
        error = kFileNotFound;
        return -1;
    }
    if (where.isDirectory) {
        error = kAccessDenied;
        return -1;
    }
    // Starting with EACCES sends a plain Read, or a ReadWrite that the drive or file forbids,
    // straight to the read-only open below. A successful read-write open sets 0 and skips it, and
    // so does another kind of error, which is reported as it is.
    int e = EACCES;
    if (intent == OpenIntent::ReadWrite && !found.drive->readOnly() && host::Writable(where.hostPath)) {
        e = host::OpenFile(where.hostPath, O_RDWR, 0, handle->fd);
        // Stays false after the fallback to reading, so the open succeeds and WriteHandle answers
        // kAccessDenied later.
        handle->writable = e == 0;
    }
    if (e == EACCES || e == EROFS || e == EPERM) {
        e = host::OpenFile(where.hostPath, O_RDONLY, 0, handle->fd);
    }
    if (e != 0) {
        error = DosErrorFor(host::FileCall::Open, e);
        return -1;
    }
    return Allocate(std::move(handle), error);
}

// The I/O result of a fault of the printer.
int PrinterError(printer::Fault fault) {
    switch (fault) {
    case printer::Fault::None:
        return kIoOk;
    case printer::Fault::NotReady:
        return kDriveNotReady;
    case printer::Fault::WriteFault:
        return kDeviceWriteFault;
    }
    return kDeviceWriteFault;
}

}  // namespace

// Traced for "C:\OUT\lpt1.txt:": the last colon goes, then everything up to the last separator,
// then the part from the first point, which leaves "LPT1". The trailing colon must go first, or
// the cut after the last separator would leave nothing of "LPT1:".
bool IsPrinterName(std::string_view name) {
    while (!name.empty() && name.back() == ':') {
        name.remove_suffix(1);
    }
    const size_t cut = name.find_last_of(":\\/");
    if (cut != std::string_view::npos) {
        name.remove_prefix(cut + 1);
    }
    const std::string base = UpperAscii(name.substr(0, name.find('.')));
    return base == "LPT1" || base == "PRN";
}

// The printer names are tested before any folder is searched, so a disk file called PRN.TXT cannot
// be opened, whatever the intent.
int OpenName(std::string_view name, OpenIntent intent, int& error) {
    error = 0;
    if (IsPrinterName(name)) {
        if ((error = PrinterError(printer::Open())) != 0) {
            return -1;
        }
        auto handle = std::make_unique<OpenHandle>();
        handle->isDevice = true;
        handle->writable = true;
        handle->deviceInfo = kIsDevice;
        return Allocate(std::move(handle), error);
    }
    Located found = Locate(name);
    // A bare name that is not in the current directory is looked for in
    // the program's folder too, as the old APPEND command arranged.
    if (intent != OpenIntent::Create && IsBareName(name) && (found.where.error != 0 || !found.where.exists)) {
        Located program = Locate("Z:\\" + std::string(name));
        // The first result is replaced just by a file that exists. Otherwise it stands, and the
        // caller gets the error that belongs to the current directory.
        if (program.where.error == 0 && program.where.exists && !program.where.isDirectory) {
            found = program;
        }
    }
    if (found.where.error != 0) {
        error = found.where.error;
        return -1;
    }
    return OpenDisk(found, intent, error);
}

// The pointer stays owned by the table and is valid until the handle is closed or dropped or the
// table is reset. Handles 0 to 4 give a negative index and so null, as does a free slot.
OpenHandle* FindHandle(int handle) {
    const int index = handle - kFirstHandle;
    if (index < 0 || index >= kMaxOpenFiles) {
        return nullptr;
    }
    return Table().slots[size_t(index)].get();
}

int CloseHandle(int handle) {
    OpenHandle* open = FindHandle(handle);
    if (!open) {
        return kInvalidHandle;
    }
    // Moving the entry out frees the number first, so it is free whatever the close below returns.
    // The object lives on in owned, which keeps open valid to the end of the function.
    const std::unique_ptr<OpenHandle> owned = std::move(Table().slots[size_t(handle - kFirstHandle)]);
    if (open->isDevice) {
        return PrinterError(printer::Close());
    }
    if (!open->replacement.Active()) {
        const int closeError = host::CloseFile(open->fd);
        return closeError ? DosErrorFor(host::FileCall::Close, closeError) : 0;
    }
    // A new file replaces the old one only when all of it was written; a
    // write that failed has reported its error already.
    if (open->failed) {
        open->replacement.Abandon();
        return 0;
    }
    const int e = open->replacement.Commit();
    return e ? DosErrorFor(host::FileCall::Close, e) : 0;
}

void DropHandle(int handle) {
    OpenHandle* open = FindHandle(handle);
    if (!open) {
        return;
    }
    Release(*open);
    Table().slots[size_t(handle - kFirstHandle)].reset();
}

int EraseName(std::string_view name) {
    if (IsPrinterName(name)) {
        return kAccessDenied;
    }
    const Located found = Locate(name);
    if (found.where.error != 0) {
        return found.where.error;
    }
    if (!found.where.exists) {
        return kFileNotFound;
    }
    // The file's own permission is checked because the host would let a write-protected file be
    // deleted when its folder is writable.
    if (found.where.isDirectory || found.drive->readOnly() || !host::Writable(found.where.hostPath)) {
        return kAccessDenied;
    }
    const int e = host::RemoveFile(found.where.hostPath);
    return e ? DosErrorFor(host::FileCall::Open, e) : 0;
}

int ReadHandle(int handle, void* buffer, size_t bytes, size_t& done) {
    done = 0;
    OpenHandle* open = FindHandle(handle);
    if (!open) {
        return kInvalidHandle;
    }
    if (open->isDevice) {
        return 0;  // the printer gives nothing to read
    }
    const int e = host::ReadFile(open->fd, buffer, bytes, done);
    return e ? DosErrorFor(host::FileCall::Read, e) : 0;
}

int WriteHandle(int handle, const void* buffer, size_t bytes, size_t& done) {
    done = 0;
    OpenHandle* open = FindHandle(handle);
    if (!open) {
        return kInvalidHandle;
    }
    if (!open->writable) {
        return kAccessDenied;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    // In cooked mode the four bytes 41 42 1A 43 (hex) send two to the printer, yet done is 4: a
    // caller that compares done with bytes must not take the cut for a short write.
    if (open->isDevice) {
        size_t count = bytes;
        if ((open->deviceInfo & kRawMode) == 0) {
            // In cooked mode DOS ends a write to a device at Ctrl-Z.
            for (size_t i = 0; i < bytes; ++i) {
                if (in[i] == 0x1A) {
                    count = i;
                    break;
                }
            }
        }
        const int error = PrinterError(printer::Write(in, count));
        done = error ? 0 : bytes;
        return error;
    }
    // Set before the write, so even a failed one clears the "not written" bit that GetDeviceInfo
    // reports.
    open->written = true;
    const int e = host::WriteFile(open->fd, in, bytes, done);
    if (e != 0) {
        // Stays set for the life of the handle: a later write that succeeds does not save a new
        // file with a gap in it, and CloseHandle abandons it.
        open->failed = true;
        return DosErrorFor(host::FileCall::Write, e);
    }
    return 0;
}

int SeekHandle(int handle, int64_t offset, int64_t& position) {
    OpenHandle* open = FindHandle(handle);
    if (!open) {
        return kInvalidHandle;
    }
    if (open->isDevice) {
        position = 0;
        return 0;
    }
    // A negative offset makes lseek fail and leaves position untouched. An offset past the end is
    // accepted and does not lengthen the file by itself.
    const off_t at = ::lseek(open->fd, off_t(offset), SEEK_SET);
    if (at < 0) {
        return kDiskReadError;
    }
    position = int64_t(at);
    return 0;
}

int PositionOfHandle(int handle, int64_t& position) {
    position = 0;
    OpenHandle* open = FindHandle(handle);
    if (!open) {
        return kInvalidHandle;
    }
    if (open->isDevice) {
        return 0;
    }
    const off_t at = ::lseek(open->fd, 0, SEEK_CUR);
    if (at < 0) {
        return kDiskReadError;
    }
    position = int64_t(at);
    return 0;
}

int SizeOfHandle(int handle, int64_t& bytes) {
    bytes = 0;
    OpenHandle* open = FindHandle(handle);
    if (!open) {
        return kInvalidHandle;
    }
    if (open->isDevice) {
        return 0;
    }
    // Asks the descriptor, not hostPath: while a new file is being written, that path still names
    // the old file or nothing.
    struct stat info {};
    if (::fstat(open->fd, &info) != 0) {
        return kDiskReadError;
    }
    bytes = int64_t(info.st_size);
    return 0;
}

void ResetHandles() { Table().DropAll(); }

}  // namespace platform::dos::detail
