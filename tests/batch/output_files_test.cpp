// The numbers of the output files are the same bytes on every processor:
// a NaN, whatever the sign bit its operation gave it (x86 makes negative
// ones, ARM positive ones), is written "nan" in a CSV file and as the one
// quiet NaN in an array file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "batch/command_fixture.h"
#include "batch/csv_file.h"
#include "batch/npy_file.h"
#include "platform/save_file.h"

namespace {

class OutputFilesTest : public batch_test::CommandTest {};

TEST_F(OutputFilesTest, NaNIsWrittenWithoutItsSign) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {1.5, -nan, nan, -0.0};
    ASSERT_TRUE(std::signbit(values[1]));

    platform::SaveFile csvFile;
    ASSERT_TRUE(csvFile.Open(Path("a.csv")));
    batch::CsvFile csv(csvFile, {"x"});
    for (const double value : values) {
        csv.Number(value);
    }
    csv.EndRow();
    ASSERT_TRUE(csvFile.Commit());
    EXPECT_EQ(batch_test::FileBytes(Path("a.csv")), "x\n1.5,nan,nan,-0\n");

    platform::SaveFile npyFile;
    ASSERT_TRUE(npyFile.Open(Path("a.npy")));
    batch::WriteNpy(npyFile, values, 1, 4);
    ASSERT_TRUE(npyFile.Commit());
    const std::string bytes = batch_test::FileBytes(Path("a.npy"));
    ASSERT_GT(bytes.size(), sizeof values);
    const double expected[] = {1.5, nan, nan, -0.0};
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof values, expected, sizeof expected), 0);
}

}  // namespace
