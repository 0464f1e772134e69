// The numbers of the output files are the same bytes on every processor:
// a NaN, whatever the sign bit its operation gave it (x86 makes negative
// ones, ARM positive ones), is written "nan" in a CSV file and as the one
// quiet NaN in an array file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <stdlib.h>

#include "platform/csv_file.h"
#include "platform/npy_file.h"
#include "platform/save_file.h"

namespace {

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(NumberFilesTest, NaNIsWrittenWithoutItsSign) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pendulum-numbers-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {1.5, -nan, nan, -0.0};
    ASSERT_TRUE(std::signbit(values[1]));

    platform::SaveFile csvFile;
    ASSERT_TRUE(csvFile.Open((folder / "a.csv").string()));
    platform::CsvFile csv(csvFile, {"x"});
    for (const double value : values) {
        csv.Number(value);
    }
    csv.EndRow();
    ASSERT_TRUE(csvFile.Commit());
    EXPECT_EQ(FileBytes(folder / "a.csv"), "x\n1.5,nan,nan,-0\n");

    platform::SaveFile npyFile;
    ASSERT_TRUE(npyFile.Open((folder / "a.npy").string()));
    platform::WriteNpy(npyFile, values, 1, 4);
    ASSERT_TRUE(npyFile.Commit());
    const std::string bytes = FileBytes(folder / "a.npy");
    ASSERT_GT(bytes.size(), sizeof values);
    const double expected[] = {1.5, nan, nan, -0.0};
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof values, expected, sizeof expected), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
