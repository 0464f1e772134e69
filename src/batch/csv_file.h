// A CSV file of numbers, saved as platform::SaveFile saves: under a unique
// temporary name beside the real file and renamed over it when complete, so
// a failed or interrupted run never leaves half a file or destroys the one
// that was there; a FIFO, a device or "-" (standard output) is written
// directly. Numbers are written in the shortest form that reads back as the
// same double, so the data is exact and the same on every machine.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/save_file.h"

namespace batch {

class CsvFile {
public:
    // Creates the temporary file and writes the comment lines, each after
    // "# ", then the header line.
    [[nodiscard]] bool Open(const std::string& path, std::span<const std::string_view> columns,
                            std::span<const std::string> comments = {});
    [[nodiscard]] bool Open(const std::string& path, std::initializer_list<std::string_view> columns,
                            std::span<const std::string> comments = {}) {
        return Open(path, std::span(columns.begin(), columns.size()), comments);
    }

    void Integer(long value);
    void Number(double value);
    void EndRow();

    // Writes the rest and renames the file to its name; false on any error
    // since Open, with the temporary file removed. Without Commit the
    // temporary file is removed.
    [[nodiscard]] bool Commit();

private:
    void Separator();

    platform::SaveFile file_;
    bool rowStarted_ = false;
};

}  // namespace batch
