// Parameter files and their load and save commands.
#include "app/parameter_files.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "app/menus.h"
#include "filesel/file_selector_text.h"
#include "masks/file_error_box.h"
#include "model/state.h"
#include "platform/dos/file.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/language/language.h"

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

int ReadParameterFile(std::string_view path) {
    FileBytes bytes{};
    dos::File file;
    dos::Assign(file, path);
    dos::Reset(file, kRecordBytes);
    dos::BlockRead(file, bytes.data(), kParameterCount);  // fewer than nine records: read error 100
    dos::Close(file);
    if (const int error = dos::IoResult(); error != 0) {
        return error;  // nothing is loaded from a file that cannot be read whole
    }
    const auto variables = ParameterVariables();
    for (int i = 0; i < kParameterCount; ++i) {
        uint64_t word = 0;
        for (int b = 7; b >= 0; --b) {
            word = word << 8 | bytes[size_t(i * 8 + b)];
        }
        // memcpy rather than std::bit_cast: the browser build's library lacks it.
        std::memcpy(variables[size_t(i)], &word, sizeof word);
    }
    return 0;
}

int WriteParameterFile(std::string_view path) {
    FileBytes bytes{};
    const auto variables = ParameterVariables();
    for (int i = 0; i < kParameterCount; ++i) {
        uint64_t word = 0;
        std::memcpy(&word, variables[size_t(i)], sizeof word);
        for (int b = 0; b < 8; ++b) {
            bytes[size_t(i * 8 + b)] = uint8_t(word & 0xFF);
            word >>= 8;
        }
    }
    dos::File file;
    dos::Assign(file, path);
    dos::Rewrite(file, kRecordBytes);
    dos::BlockWrite(file, bytes.data(), kParameterCount);
    // Closed even after a failed write, so that the unfinished new file is
    // dropped and the old one stays.
    dos::Close(file);
    return dos::IoResult();
}

void LoadParameters() {
    while (ChooseFile(platform::language::Text(platform::language::TextId::LoadParameters))) {
        const int error = ReadParameterFile(model::fileName.view());
        if (error == 0) {
            return;
        }
        masks::ShowFileError(masks::FileAction::Load, model::fileName.view(), error);
    }
}

void SaveParameters() {
    while (ChooseFile(platform::language::Text(platform::language::TextId::SaveParameters))) {
        platform::String79 name = dos::PathWithoutExtension(model::fileName.view());
        name += ".par";
        model::fileName = name;
        const int error = WriteParameterFile(model::fileName.view());
        if (error == 0) {
            NoticeOverNextMenu(platform::language::Text(platform::language::TextId::ParametersSaved,
                                                        {dos::FExpand(model::fileName.view())}));
            return;
        }
        masks::ShowFileError(masks::FileAction::Save, model::fileName.view(), error);
    }
}

}  // namespace app
