// The record of a run that every subcommand keeps: the JSON file of --meta
// and the comment lines of --csv-comments, with the command, the version and
// every parameter, defaults included; the numbers below them unchanged.
#include "cli/run_record.h"
#include "platform/build_info.h"

#include "cli/atlas_command.h"
#include "cli/command_fixture.h"
#include "cli/poincare_command.h"
#include "cli/trajectory_command.h"

namespace {

using cli_test::FileBytes;

// Runs real subcommands through the fixture's Run, then reads the written files back and compares
// them with text built here. The first test runs each command twice with the same parameters, so
// the plain CSV is the reference for the commented one. The others build a RunRecord directly to
// reach awkward characters, and give a command a record path it cannot write.
class RunRecordTest : public cli_test::CommandTest {};

TEST_F(RunRecordTest, EverySubcommandWritesItsRecordAndCommentLines) {
    struct Case {
        int (*command)(const std::vector<std::string>&);
        std::string name;
        std::vector<std::string> words;
        std::string parameter;  // one parameter the user did not give, as JSON
    };
    const Case cases[] = {
        {cli::RunAtlasCommand, "atlas", {"--size", "3x2", "--duration", "1"}, "\"phi0_min_deg\": -180"},
        {cli::RunPoincareCommand, "poincare", {"--energy", "10", "--orbit", "0,0", "--points", "3"}, "\"points\": 3"},
        {cli::RunTrajectoryCommand, "trajectory", {"--method", "rk4", "--duration", "0.1"}, "\"psi0_deg\": 90"},
    };
    for (const Case& c : cases) {
        const std::string plain = Path(c.name + ".csv");
        const std::string commented = Path(c.name + "-comments.csv");
        const std::string meta = Path(c.name + ".json");
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"--csv", plain, "--quiet"});
        ASSERT_EQ(Run(c.command, words).exitCode, 0) << c.name;
        // Starting again from the case's own words drops the first run's output options, so words
        // ends up as exactly the argument list the record must show.
        words = c.words;
        words.insert(words.end(), {"--csv", commented, "--csv-comments", "--meta", meta, "--quiet"});
        ASSERT_EQ(Run(c.command, words).exitCode, 0) << c.name;

        const std::string json = FileBytes(meta);
        // The list stays open here; the search below adds the closing bracket, so an extra
        // argument after the last word would fail. Words go in unescaped, which holds only while
        // they contain no quotes, backslashes or control characters.
        std::string command = "\"command\": [\"pendulum\", \"" + c.name + "\"";
        for (const std::string& word : words) {
            command += ", \"" + word + "\"";
        }
        EXPECT_NE(json.find(command + "]"), std::string::npos) << json;
        EXPECT_NE(json.find("\"version\": \"" + std::string(platform::ProgramVersion()) + "\""), std::string::npos);
        EXPECT_NE(json.find(c.parameter), std::string::npos) << json;
        EXPECT_NE(json.find("\"g\": 9.81"), std::string::npos) << json;

        // The comment lines, then exactly the file without them.
        const std::string text = FileBytes(commented);
        size_t start = 0;
        std::vector<std::string> comments;
        while (text.compare(start, 2, "# ") == 0) {
            const size_t end = text.find('\n', start);
            // For "# m1: 1" at start 0 the newline is at 7, and 7 - 0 - 2 = 5 characters give "m1:
            // 1".
            comments.push_back(text.substr(start + 2, end - start - 2));
            start = end + 1;
        }
        EXPECT_EQ(text.substr(start), FileBytes(plain)) << c.name;
        // Stops the test before the indexing below could run past the end.
        ASSERT_GE(comments.size(), 3u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(comments[0].rfind("command: pendulum " + c.name + " ", 0), 0u) << comments[0];
        EXPECT_EQ(comments[1], "version: " + std::string(platform::ProgramVersion()));
        // Compares whole lines, so "m1: 10" would not pass.
        EXPECT_NE(std::find(comments.begin(), comments.end(), "m1: 1"), comments.end()) << c.name;
    }
}

// Texts are JSON strings whatever they hold, and the comment lines stay one
// line each.
TEST_F(RunRecordTest, TextsAreEscaped) {
    cli::RunRecord record("atlas", {"--csv", "a \"b\"\\c\nd.csv"});
    record.Add("note", "tab\there");
    const std::string json = record.Json();
    // Once C++ has read the literal, the newline is sought as a backslash and an n.
    EXPECT_NE(json.find("\"a \\\"b\\\"\\\\c\\nd.csv\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"note\": \"tab\\there\""), std::string::npos) << json;
    // A raw newline would leave the rest of the text without its "# " mark, among the CSV rows.
    for (const std::string& line : record.CommentLines()) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST_F(RunRecordTest, AMetaFileThatCannotBeWrittenEndsWithExitCodeOne) {
    const std::string meta = Path("no/such/folder/m.json");
    const auto result = Run(cli::RunTrajectoryCommand, {"--method", "rk4", "--duration", "0.1", "--csv", Path("t.csv"),
                                                        "--meta", meta, "--quiet"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("cannot write '" + meta + "'"), std::string::npos) << result.errors;
}

}  // namespace
