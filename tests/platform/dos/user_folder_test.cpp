// The per-user folder of drive C: from the environment, made when missing.
#include "platform/dos/user_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using platform::dos::UserFolderPath;

TEST(UserFolderTest, TheDocumentsFolderFirstThenHome) {
    struct Case {
        const char* documents;
        const char* home;
        std::optional<std::string> folder;
    };
    // Only an absolute documents path wins. Unset, empty or relative, it gives way to the home
    // folder, and without a usable home there is no folder.
    const Case cases[] = {
        {"/home/ann/Dokumente", "/home/ann", "/home/ann/Dokumente/Pendulum"},
        {nullptr, "/home/ann", "/home/ann/Pendulum"},
        {"", "/home/ann", "/home/ann/Pendulum"},
        {"Documents", "/home/ann", "/home/ann/Pendulum"},  // a relative path is no folder of the user's
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        // Streaming a null char pointer is undefined, so unset values get a text of their own.
        EXPECT_EQ(UserFolderPath(c.documents, c.home), c.folder)
            << (c.documents ? c.documents : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(UserFolderTest, MadeWithItsParentsWhenMissing) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "user_folder_test";
    // Leftovers of a broken run would let the folder exist beforehand, and its making would go
    // untested.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    // Neither Documents nor Mine exists yet, so three levels must be made.
    const std::string documents = (home / "Documents" / "Mine").string();
    ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    const platform::dos::UserFolder made = platform::dos::MakeUserFolder();
    EXPECT_EQ(made.error, "");
    EXPECT_EQ(made.path, documents + "/Pendulum");
    EXPECT_TRUE(std::filesystem::is_directory(made.path));
    // A file in the way is reported, not taken for the folder.
    std::filesystem::remove_all(home / "Documents");
    std::filesystem::create_directories(home / "Documents" / "Mine");
    // Opening for writing makes an empty regular file under the folder's own name. The parents had
    // to be made first, since fopen creates no folders.
    std::FILE* inTheWay = std::fopen((documents + "/Pendulum").c_str(), "w");
    ASSERT_NE(inTheWay, nullptr);
    std::fclose(inTheWay);
    // The error text must name the path, so that the user can find what is in the way.
    EXPECT_NE(platform::dos::MakeUserFolder().error.find(documents + "/Pendulum"), std::string::npos);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    std::filesystem::remove_all(home);
}

}  // namespace
