// A fresh machine whose drives C: and Z: are new temporary host folders.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos/drive.h"
#include "platform/dos/io_result.h"
#include "platform/machine_fixture.h"

// Each test gets its own temporary root with one folder per drive, mounted after the base class
// has set up the machine: C: can be written, Z: is read-only to the DOS calls. Tests fill and
// check both folders through the host helpers, which bypass the drives and so can put files on Z:
// too. TearDown runs the base class first and then removes the folders.
class DosFixture : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        root_ = MakeTemporaryFolder();
        cFolder = root_ + "/c";
        zFolder = root_ + "/z";
        std::filesystem::create_directories(cFolder);
        std::filesystem::create_directories(zFolder);
        platform::dos::MountDrive('C', cFolder, platform::dos::Access::ReadWrite);
        platform::dos::MountDrive('Z', zFolder, platform::dos::Access::ReadOnly);
    }

    void TearDown() override {
        FreshMachine::TearDown();
        // The overloads with an error code don't throw, so a failed cleanup can't end the test
        // with an exception.
        std::error_code ignored;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(root_, ignored);
    }

    static std::string MakeTemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pendulum-dos-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so afterwards the pattern is the real
        // path.
        return ::mkdtemp(pattern.data()) ? pattern : std::string();
    }

    // Host files below a folder, for setting up and checking.
    static void PutFile(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // A missing file also reads as an empty string; use exists() to tell the two apart.
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string cFolder, zFolder;

private:
    std::string root_;
};
