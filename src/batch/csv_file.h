// A CSV file of numbers, written as an OutputFile. Numbers are written in
// the shortest form that reads back as the same double, so the data is
// exact and the same on every machine.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "batch/output_file.h"

namespace batch {

class CsvFile {
public:
    // Creates the temporary file and writes the comment lines, each after
    // "# ", then the header line.
    [[nodiscard]] bool Open(const std::string& path, std::initializer_list<std::string_view> columns,
                            std::span<const std::string> comments = {});

    void Integer(long value);
    void Number(double value);
    void EndRow();

    // Renames the complete file to its name; false on any error since Open.
    [[nodiscard]] bool Commit() { return file_.Commit(); }

private:
    void Separator();

    OutputFile file_;
    bool rowStarted_ = false;
};

}  // namespace batch
