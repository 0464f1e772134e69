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

namespace cli_test {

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

// The chunks of a PNG file after its signature: type and data.
inline std::vector<std::pair<std::string, std::string>> PngChunks(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> chunks;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const auto byte = [&](size_t i) { return size_t(static_cast<unsigned char>(bytes[at + i])); };
        const size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        chunks.emplace_back(bytes.substr(at + 4, 4), bytes.substr(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}

// The picture's own chunks, without the texts that say what made it.
inline std::string PngImageChunks(const std::string& bytes) {
    std::string image;
    for (const auto& [type, data] : PngChunks(bytes)) {
        if (type != "tEXt" && type != "iTXt") {
            image += type + data;
        }
    }
    return image;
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

}  // namespace cli_test
