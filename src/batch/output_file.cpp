// Output files of the subcommands.
#include "batch/output_file.h"

#include <filesystem>

namespace batch {

// Writes into a temporary file beside the target and renames it only after writing and closing
// have succeeded. A null file_ tells the destructor that nothing is left to remove.
OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::error_code error;
        std::filesystem::remove(temporary_, error);
    }
}

bool OutputFile::Open(const std::string& path) {
    path_ = path;
    temporary_ = path + ".tmp";
    file_ = std::fopen(temporary_.c_str(), "wb");
    return file_ != nullptr;
}

bool OutputFile::Commit() {
    if (file_ == nullptr) {
        return false;
    }
    bool ok = !failed_ && std::ferror(file_) == 0;
    // The close stands first in the condition so that it happens even after an earlier failure.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temporary_, path_, error);
        ok = !error;
    }
    if (!ok) {
        std::filesystem::remove(temporary_, error);
    }
    return ok;
}

}  // namespace batch
