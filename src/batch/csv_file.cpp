// CSV output of the subcommands.
#include "batch/csv_file.h"

#include <charconv>
#include <filesystem>

namespace batch {

CsvFile::~CsvFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::error_code error;
        std::filesystem::remove(temporary_, error);
    }
}

bool CsvFile::Open(const std::string& path, std::initializer_list<std::string_view> columns) {
    path_ = path;
    temporary_ = path + ".tmp";
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (file_ == nullptr) {
        return false;
    }
    bool first = true;
    for (const std::string_view column : columns) {
        if (!first) {
            std::fputc(',', file_);
        }
        std::fwrite(column.data(), 1, column.size(), file_);
        first = false;
    }
    std::fputc('\n', file_);
    return true;
}

void CsvFile::Separator() {
    if (rowStarted_) {
        std::fputc(',', file_);
    }
    rowStarted_ = true;
}

void CsvFile::Integer(long value) {
    Separator();
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::fwrite(text, 1, size_t(result.ptr - text), file_);
}

void CsvFile::Number(double value) {
    Separator();
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::fwrite(text, 1, size_t(result.ptr - text), file_);
}

void CsvFile::EndRow() {
    if (std::fputc('\n', file_) == EOF) {
        failed_ = true;
    }
    rowStarted_ = false;
}

bool CsvFile::Commit() {
    if (file_ == nullptr) {
        return false;
    }
    bool ok = !failed_ && std::ferror(file_) == 0;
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
