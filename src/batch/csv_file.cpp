// CSV output of the subcommands.
#include "batch/csv_file.h"

#include <charconv>

namespace batch {

// Writes CSV text through platform::SaveFile: Open puts down the comments and the header, then
// each row is a run of Integer and Number calls closed by EndRow. rowStarted_ tells Separator
// whether a comma is due, so a row left without EndRow would run into the next.
bool CsvFile::Open(const std::string& path, std::initializer_list<std::string_view> columns,
                   std::span<const std::string> comments) {
    if (!file_.Open(path)) {
        return false;
    }
    std::FILE* out = file_.Stream();
    for (const std::string& comment : comments) {
        std::fprintf(out, "# %s\n", comment.c_str());
    }
    bool first = true;
    for (const std::string_view column : columns) {
        if (!first) {
            std::fputc(',', out);
        }
        std::fwrite(column.data(), 1, column.size(), out);
        first = false;
    }
    std::fputc('\n', out);
    return true;
}

void CsvFile::Separator() {
    if (rowStarted_) {
        std::fputc(',', file_.Stream());
    }
    rowStarted_ = true;
}

void CsvFile::Integer(long value) {
    Separator();
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::fwrite(text, 1, size_t(result.ptr - text), file_.Stream());
}

void CsvFile::Number(double value) {
    Separator();
    char text[32];
    // to_chars adds no terminating zero, so the length comes from result.ptr; the shortest form of
    // a double has at most 24 characters.
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::fwrite(text, 1, size_t(result.ptr - text), file_.Stream());
}

void CsvFile::EndRow() {
    if (std::fputc('\n', file_.Stream()) == EOF) {
        file_.Fail();
    }
    rowStarted_ = false;
}

}  // namespace batch
