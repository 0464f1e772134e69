// A CSV file of numbers, written beside its final name and renamed over it
// when complete, so a failed or interrupted run never leaves half a file or
// destroys the one that was there. Numbers are written in the shortest form
// that reads back as the same double, so the data is exact and the same on
// every machine.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace batch {

class CsvFile {
public:
    CsvFile() = default;
    // Removes the temporary file unless Commit succeeded.
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // Creates the temporary file and writes the header line.
    [[nodiscard]] bool Open(const std::string& path, std::initializer_list<std::string_view> columns);

    void Integer(long value);
    void Number(double value);
    void EndRow();

    // Flushes, closes and renames the file to its name; false on any error
    // since Open, with the temporary file removed.
    [[nodiscard]] bool Commit();

private:
    void Separator();

    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool rowStarted_ = false;
    bool failed_ = false;
};

}  // namespace batch
