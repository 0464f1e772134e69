// The subcommand tests: a fresh machine and fresh model records, a temporary
// folder for the output files, the commands run in the process with their
// standard error captured, and the CSV files read back as numbers.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "app/program_state.h"
#include "model/model_fixture.h"
#include "platform/machine.h"

namespace batch_test {

struct CommandResult {
    int exitCode = 0;
    std::string errors;  // what the command wrote to standard error
};

// Rows of numbers under the header line.
struct Csv {
    std::string header;
    std::vector<std::vector<double>> rows;
};

inline Csv ReadCsv(const std::filesystem::path& path) {
    Csv csv;
    std::ifstream in(path);
    std::getline(in, csv.header);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        for (size_t start = 0; start <= line.size();) {
            const size_t comma = std::min(line.find(',', start), line.size());
            double value = 0.0;
            std::from_chars(line.data() + start, line.data() + comma, value);
            row.push_back(value);
            start = comma + 1;
        }
        csv.rows.push_back(row);
    }
    return csv;
}

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::ResetProgramState();
        platform::ResetMachine();
        model::SetDefaults();
        std::string pattern = (std::filesystem::temp_directory_path() / "pendulum-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        app::ResetProgramState();
        platform::ResetMachine();
    }

    static CommandResult Run(const std::function<int(const std::vector<std::string>&)>& command,
                             const std::vector<std::string>& words) {
        testing::internal::CaptureStderr();
        CommandResult result;
        result.exitCode = command(words);
        result.errors = testing::internal::GetCapturedStderr();
        return result;
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

}  // namespace batch_test
