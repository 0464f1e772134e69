// An output file of a subcommand, written beside its final name and renamed
// over it when complete, so a failed or interrupted run never leaves half a
// file or destroys the one that was there.
#pragma once

#include <cstdio>
#include <string>

namespace batch {

class OutputFile {
public:
    OutputFile() = default;
    // Removes the temporary file unless Commit succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file; false when it cannot be created.
    [[nodiscard]] bool Open(const std::string& path);
    // The open temporary file, for writing.
    std::FILE* Stream() const { return file_; }
    // Marks a failed write that the stream itself does not show.
    void Fail() { failed_ = true; }

    // Flushes, closes and renames the file to its name; false on any error
    // since Open, with the temporary file removed.
    [[nodiscard]] bool Commit();

private:
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace batch
