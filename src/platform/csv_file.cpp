// CSV output of the subcommands.
#include "platform/csv_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

CsvFile::CsvFile(SaveFile& file, std::span<const std::string_view> columns, std::span<const std::string> comments)
    : file_(file) {
    for (const std::string& comment : comments) {
        file_.Write("# ", 2);
        file_.Write(comment.data(), comment.size());
        file_.Write("\n", 1);
    }
    bool first = true;
    for (const std::string_view column : columns) {
        if (!first) {
            file_.Write(",", 1);
        }
        file_.Write(column.data(), column.size());
        first = false;
    }
    file_.Write("\n", 1);
}

void CsvFile::Separator() {
    if (rowStarted_) {
        file_.Write(",", 1);
    }
    rowStarted_ = true;
}

void CsvFile::Integer(long value) {
    Separator();
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    file_.Write(text, size_t(result.ptr - text));
}

void CsvFile::Number(double value) {
    Separator();
    // Without its sign, which differs between processors (x86 makes -nan).
    if (std::isnan(value)) {
        file_.Write("nan", 3);
        return;
    }
    char text[32];
#ifdef __EMSCRIPTEN__
    // The page's C++ library has no to_chars for doubles: the fewest
    // significant digits that read back as the same double, which are the
    // same digits, in printf's form.
    int length = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (!std::isfinite(value) || std::strtod(text, nullptr) == value) {
            break;
        }
    }
    file_.Write(text, size_t(length));
#else
    const auto result = std::to_chars(text, text + sizeof text, value);
    file_.Write(text, size_t(result.ptr - text));
#endif
}

void CsvFile::Row(std::initializer_list<long> counts, std::span<const double> numbers) {
    for (const long count : counts) {
        Integer(count);
    }
    for (const double number : numbers) {
        Number(number);
    }
    EndRow();
}

void CsvFile::EndRow() {
    file_.Write("\n", 1);
    rowStarted_ = false;
}

}  // namespace platform
