// Parameter files and their load and save commands.
#include "app/parameter_files.h"

#include <bit>
#include <cstdint>

#include "filesel/file_selector_text.h"
#include "model/state.h"
#include "platform/dos/file.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"

namespace app {
namespace {

namespace dos = platform::dos;

constexpr uint32_t kRecordBytes = 8;
using FileBytes = std::array<uint8_t, kParameterFileBytes>;

// Lets the user choose a file into FileName. False when the dialog was
// cancelled, and when its name entry ended with the directory alone, which
// names no file.
bool ChooseFile(std::string_view title) {
    platform::String79 directory;  // empty: where the dialog was last
    platform::String79 pattern = "*.PAR";
    if (!filesel::SelectFileText(title, directory, pattern, model::fileName)) {
        return false;
    }
    return !dos::FSplit(model::fileName.view()).name.empty();
}

}  // namespace

std::array<double*, kParameterCount> ParameterVariables() {
    model::PendulumParams& p = model::pendulumParams;
    model::InitialConditions& c = model::initialConditions;
    return {&p.m1, &p.l1, &c.phi0, &c.phiDot0, &p.m2, &p.l2, &c.psi0, &c.psiDot0, &p.g};
}

void ReadParameterFile(std::string_view path) {
    FileBytes bytes{};
    dos::File file;
    dos::Assign(file, path);
    dos::Reset(file, kRecordBytes);
    dos::CheckIoResult();
    dos::BlockRead(file, bytes.data(), kParameterCount);  // fewer than nine records: read error 100
    dos::Close(file);
    dos::CheckIoResult();
    const auto variables = ParameterVariables();
    for (int i = 0; i < kParameterCount; ++i) {
        uint64_t word = 0;
        for (int b = 7; b >= 0; --b) {
            word = word << 8 | bytes[size_t(i * 8 + b)];
        }
        *variables[size_t(i)] = std::bit_cast<double>(word);
    }
}

void WriteParameterFile(std::string_view path) {
    FileBytes bytes{};
    const auto variables = ParameterVariables();
    for (int i = 0; i < kParameterCount; ++i) {
        uint64_t word = std::bit_cast<uint64_t>(*variables[size_t(i)]);
        for (int b = 0; b < 8; ++b) {
            bytes[size_t(i * 8 + b)] = uint8_t(word & 0xFF);
            word >>= 8;
        }
    }
    dos::File file;
    dos::Assign(file, path);
    dos::Rewrite(file, kRecordBytes);
    dos::CheckIoResult();
    dos::BlockWrite(file, bytes.data(), kParameterCount);
    // Closed before the check even after a failed write, so that the
    // unfinished new file is dropped and the old one stays.
    dos::Close(file);
    dos::CheckIoResult();
}

void LoadParameters() {
    if (ChooseFile("Load Parameters")) {
        ReadParameterFile(model::fileName.view());
    }
}

void SaveParameters() {
    if (!ChooseFile("Save Parameters")) {
        return;
    }
    platform::String79 name = PathWithoutExtension(model::fileName.view());
    name += ".par";
    model::fileName = name;
    WriteParameterFile(model::fileName.view());
}

platform::String79 PathWithoutExtension(std::string_view name) {
    const dos::PathParts parts = dos::FSplit(dos::FExpand(name));
    return parts.dir + parts.name;
}

}  // namespace app
