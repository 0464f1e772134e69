// DOS path expansion and the services that take a path from the user: any
// text gives a full path of an existing drive or of the current one, whose
// expansion is itself, and nothing reaches outside the drive's folder.
// Drive C: holds host names that are not 8.3 names and a link that leads
// out of the drive.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_machine.h"
#include "platform/dos/drive.h"
#include "platform/dos/find.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/dos/text_file.h"

namespace dos = platform::dos;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void PopulateDriveC() {
    const std::string& c = fuzz::DriveFolder('C');
    std::filesystem::create_directories(c + "/Long Folder Name/sub");
    std::filesystem::create_directories(c + "/DATA");
    for (const char* name : {"Long Folder Name/sub/file.par", "a.b.c", "lower.txt", "Very Long Name.poi", "DATA/X.PAR",
                             "\xc3\x84rger.txt", "semi;colon"}) {
        fuzz::PutFile(name, "x");
    }
    std::error_code ignored;
    std::filesystem::create_directory_symlink("/", c + "/OUT", ignored);
}

// The host path of a full DOS path, when its drive is mounted.
void CheckInsideItsDrive(const std::string& full) {
    const dos::Drive* drive = dos::FindDrive(full[0]);
    if (drive == nullptr) {
        return;
    }
    const dos::Translation where = drive->Translate(std::string_view(full).substr(2));
    if (where.error != 0) {
        return;
    }
    const std::string& folder = drive->hostFolder();
    Check(where.hostPath.compare(0, folder.size(), folder) == 0);
    if (where.exists) {
        std::error_code error;
        const std::string real = std::filesystem::canonical(where.hostPath, error).string();
        const std::string root = std::filesystem::canonical(folder, error).string();
        Check(!error && real.compare(0, root.size(), root) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PowerOn();
    PopulateDriveC();
    const std::string path(reinterpret_cast<const char*>(data), size);

    const std::string full = dos::FExpand(path);
    Check(full.size() >= 3 && full[1] == ':' && full[2] == '\\');
    Check(dos::FExpand(full) == full);
    Check(dos::ExpandPath(path).size() == full.size());
    CheckInsideItsDrive(full);
    const dos::PathParts parts = dos::FSplit(path);
    Check(parts.dir + parts.name + parts.ext == path);

    // The services a file selector and the file commands call with a typed name.
    dos::ChDir(path);
    dos::IoResult();
    const std::string current = dos::GetDir();
    Check(dos::FExpand(current) == current);
    CheckInsideItsDrive(current);
    dos::SearchRec rec;
    for (int error = dos::FindFirst(path, 0x3F, rec), n = 0; error == 0 && n < 100; error = dos::FindNext(rec), ++n) {}
    dos::TextFile file;
    dos::Assign(file, path);
    dos::Reset(file);
    if (dos::IoResult() == 0) {
        dos::ReadLine(file);
        dos::Close(file);
    }
    dos::IoResult();
    return 0;
}
