// File selector tests: drives C: and Z: on temporary folders (more can be
// mounted), a headless script that types the keys and takes snapshots of
// the screen, and helpers that read the text cells of a snapshot.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/script.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos_fixture.h"
#include "platform/host/backend.h"
#include "platform/short_string.h"
#include "platform/video/video.h"

// Feeds the named keys (as in scripts) one at a time and calls onWait with
// the number of the key about to arrive each time the program waits for
// one; after the last key it fails the test and types Escape, so a dialog
// always ends.
class KeyFeed final : public platform::host::Backend {
public:
    KeyFeed(std::vector<std::string> names, std::function<void(size_t)> onWait)
        : names_(std::move(names)), onWait_(std::move(onWait)) {}
    int Poll() override {
        if (platform::console::KeysWaiting() != 0) {
            return 1;
        }
        if (onWait_) {
            onWait_(next_);
        }
        platform::console::KeyPair key{27, platform::console::scan::kEscape, 0};
        if (next_ < names_.size()) {
            EXPECT_TRUE(platform::backend::script::KeyFromName(names_[next_], key)) << names_[next_];
            ++next_;
        } else {
            ADD_FAILURE() << "the program waits for a key after the last one";
        }
        platform::console::PushKey(key);
        return 1;
    }
    void Idle() override { Poll(); }
    void Delay(int) override {}
    void Bell() override {}
    void Shutdown() override {}

private:
    std::vector<std::string> names_;
    size_t next_ = 0;
    std::function<void(size_t)> onWait_;
};

class FileSelFixture : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        root = std::filesystem::path(cFolder).parent_path().string();
    }

    // A further drive on a new folder below the test's temporary folder.
    std::string MountFolder(char letter) {
        const std::string folder = root + "/" + char(letter - 'A' + 'a');
        std::filesystem::create_directories(folder);
        platform::dos::MountDrive(letter, folder, platform::dos::Access::ReadWrite);
        return folder;
    }

    // Empty host files in a folder.
    static void Files(const std::string& folder, std::initializer_list<std::string> names) {
        for (const std::string& name : names) {
            PutFile(folder + "/" + name, "");
        }
    }
    // count files F001, F002, ... (one page of 35 on an 80-column screen).
    static void NumberedFiles(const std::string& folder, int count, char first = 'F') {
        for (int i = 1; i <= count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%c%03d", first, i);
            PutFile(folder + "/" + name, "");
        }
    }

    // Installs a headless backend that runs the script at the dialog's key
    // polls; a snap before a key shows the screen on which the key arrives.
    void Script(const std::string& text) {
        auto loaded = platform::backend::HeadlessBackend::FromText(text, "filesel.script", root, std::nullopt);
        ASSERT_TRUE(loaded.backend) << loaded.error;
        platform::host::Install(std::move(loaded.backend));
    }

    // The hardware cursor as each of the named keys arrives.
    std::shared_ptr<std::vector<platform::video::Cursor>> WatchCursor(std::vector<std::string> names) {
        auto seen = std::make_shared<std::vector<platform::video::Cursor>>();
        Feed(std::move(names), [seen](size_t) { seen->push_back(platform::video::TextCursor()); });
        return seen;
    }
    static void Feed(std::vector<std::string> names, std::function<void(size_t)> onWait = {}) {
        platform::host::Install(std::make_unique<KeyFeed>(std::move(names), std::move(onWait)));
    }

    // The 4000 bytes of video memory a snapshot kept.
    std::string Cells(const std::string& snap) const {
        std::ifstream in(root + "/" + snap + ".cells", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The characters of a screen row from a column on (both from 0).
    static std::string RowText(const std::string& cells, int row, int column, int length) {
        std::string text;
        for (int c = column; c < column + length && c < 80; ++c) {
            text += cells[size_t(2 * (80 * row + c))];
        }
        return text;
    }
    static uint8_t Attr(const std::string& cells, int row, int column) {
        return uint8_t(cells[size_t(2 * (80 * row + column) + 1)]);
    }
    // The lines of a snapshot's text file (UTF-8).
    std::vector<std::string> TextRows(const std::string& snap) const {
        std::ifstream in(root + "/" + snap + ".txt");
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);) {
            rows.push_back(line);
        }
        return rows;
    }

    std::string root;
};
