// The emulated PC of a fuzz target: a fresh machine for every input, with
// drives C: and Z: on empty temporary host folders of the process, and a
// host that answers the program's wait for a key with Escape.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/console/keyboard.h"
#include "platform/dos/drive.h"
#include "platform/host/backend.h"
#include "platform/machine.h"

namespace fuzz {

// Escape ends every dialog, viewer, mask and view of the program. A wait
// for a key that many Escapes have not ended is a hang, and aborts.
class EscapeHost final : public platform::host::Backend {
public:
    // escapeAfterPolls > 0 also sends Escape after that many polls, for the
    // loops that run on their own until a key arrives.
    explicit EscapeHost(long escapeAfterPolls) : pollsLeft_(escapeAfterPolls) {}

    int Poll() override {
        if (pollsLeft_ > 0 && --pollsLeft_ == 0) {
            Escape();
        }
        return 1;
    }
    void Idle() override {
        if (++escapes_ > kMaxEscapes) {
            std::fputs("fuzz: still waiting for a key after many Escapes\n", stderr);
            std::abort();
        }
        Escape();
    }
    void Delay(int milliseconds) override { platform::clock::Advance(milliseconds); }
    void Bell() override {}
    void Shutdown() override {}

private:
    static constexpr int kMaxEscapes = 50;
    static void Escape() { platform::console::PushKey({27, 1}); }

    long pollsLeft_;
    int escapes_ = 0;
};

// The temporary folder of the process, removed when the process ends.
class TemporaryRoot {
public:
    TemporaryRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pendulum-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~TemporaryRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    std::string path;
};

// The host folder of a drive, emptied for every input.
inline const std::string& DriveFolder(char letter) {
    static const TemporaryRoot root;
    static const std::string c = root.path + "/c", z = root.path + "/z";
    return letter == 'Z' ? z : c;
}

inline void EmptyFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
}

// Power-on: empty drives C: (current, writable) and Z: (read-only, the
// program's folder), no key waiting, the Escape host.
inline void PowerOn(long escapeAfterPolls = 0) {
    platform::ResetMachine();
    for (const char letter : {'C', 'Z'}) {
        EmptyFolder(DriveFolder(letter));
    }
    platform::dos::MountDrive('C', DriveFolder('C'), platform::dos::Access::ReadWrite);
    platform::dos::MountDrive('Z', DriveFolder('Z'), platform::dos::Access::ReadOnly);
    platform::host::Install(std::make_unique<EscapeHost>(escapeAfterPolls));
}

// A host file of drive C:.
inline void PutFile(const std::string& name, std::string_view content) {
    std::ofstream(DriveFolder('C') + "/" + name, std::ios::binary)
        .write(content.data(), std::streamsize(content.size()));
}

// A promise of the code under test; a broken one is a finding.
inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The words of a command line, split at NUL bytes as the kernel hands them
// over.
inline std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '\0') {
            words.emplace_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    return words;
}

// The input as bytes that are taken from its front.
class Input {
public:
    Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    uint8_t Byte() {
        if (rest_.empty()) {
            return 0;
        }
        const auto b = uint8_t(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    uint16_t Word() {
        const uint8_t low = Byte();
        return uint16_t(low | Byte() << 8);
    }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace fuzz
