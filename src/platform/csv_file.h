// A CSV file of numbers, written into an opened SaveFile (whose
// commit puts it in place whole or not at all). Numbers are written in the
// shortest form that reads back as the same double, so the data is exact
// and the same on every machine.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/save_file.h"

namespace platform {

class CsvFile {
public:
    // Writes the comment lines, each after "# ", then the header line.
    CsvFile(SaveFile& file, std::span<const std::string_view> columns, std::span<const std::string> comments = {});
    CsvFile(SaveFile& file, std::initializer_list<std::string_view> columns, std::span<const std::string> comments = {})
        : CsvFile(file, std::span(columns.begin(), columns.size()), comments) {}

    void Integer(long value);
    // NaN as "nan", whatever its sign bit.
    void Number(double value);
    void EndRow();
    // A whole row: its whole numbers (the step, or the orbit and index),
    // then its other numbers.
    void Row(std::initializer_list<long> counts, std::span<const double> numbers);

private:
    void Separator();

    SaveFile& file_;
    bool rowStarted_ = false;
};

}  // namespace platform
