// The mask files on the DOS drives, and the module's first use.
#include "masks/mask_loader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "input/key_input.h"
#include "masks/mask_display.h"
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/dos/environment.h"
#include "platform/dos/file.h"
#include "platform/dos/io_result.h"
#include "platform/dos/runtime.h"
#include "platform/dos/text_file.h"

namespace masks {
namespace {

namespace con = platform::console;
namespace dos = platform::dos;

constexpr size_t kDefinitionBuffer = 16384;
constexpr int kHeapOverflow = 203;

void ClearForLoading() {
    SetTextColors(7, 0);
    con::ClrScr();
    ClearLastKey();
}

std::vector<std::string> ReadDefinitionLines(dos::TextFile& file, const std::string& fileName) {
    std::vector<std::string> lines;
    while (!dos::Eof(file)) {
        lines.push_back(dos::ReadLine(file));
        if (const int code = dos::IoResult()) {
            FailLoad(fileName, LoadError{code, int(lines.size()), {}, "cannot read the file"});
        }
    }
    return lines;
}

// Uses the directory prefix as it stands at the call, so the search for the definition file must
// be settled first; both files then come from the same place.
std::string ImageFileName() { return maskModule.directoryPrefix.str() + maskModule.baseName + ".msk"; }

// Reads the mask's records of the image file into a heap block.
platform::heap::Block ReadImage(dos::File& file, const Mask& mask, const std::string& fileName) {
    const int records = ImageRecordCount(mask.width, mask.height);
    auto block = platform::heap::Block::Take(size_t(records) * kRecordBytes);
    if (!block) {
        // RunError does not come back, so the block is dereferenced below without a further check.
        dos::RunError(kHeapOverflow);
    }
    // Seek and BlockRead count in records here, because OpenImageFile passes kRecordBytes to
    // Reset.
    dos::Seek(file, mask.imageRecord);
    uint32_t read = 0;
    dos::BlockRead(file, block->data(), uint32_t(records), &read);
    int code = dos::IoResult();
    // A file that ends too early may show only in the count: 7 records read out of 10 with code 0
    // still becomes an error, so no half-filled image reaches the screen.
    if (code == 0 && read < uint32_t(records)) {
        code = kErrorReadPastEnd;
    }
    if (code != 0) {
        // The record range in the message is inclusive: 3 records from record 5 are named as 5 to
        // 7.
        FailLoad(fileName, LoadError{code, mask.sourceLine, mask.name.str(),
                                     "the image (records " + std::to_string(mask.imageRecord) + " to " +
                                         std::to_string(mask.imageRecord + records - 1) + ") cannot be read"});
    }
    return std::move(*block);
}

void OpenImageFile(dos::File& file, const std::string& fileName) {
    dos::Assign(file, fileName);
    dos::Reset(file, kRecordBytes);
    if (const int code = dos::IoResult()) {
        FailLoad(fileName, LoadError{code, 0, {}, "cannot open the image file"});
    }
}

}  // namespace

// The backslash stays in the result, so a file name can be appended directly: "C:\APP\X.EXE" gives
// "C:\APP\", and a bare "X.EXE" gives an empty prefix.
std::string DirectoryOf(std::string_view path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Repeated calls return at once, so any entry point may call it. The display kind must be known
// before the definitions are parsed, since the parser takes it as an argument.
void EnsureModuleStarted() {
    MaskModule& m = maskModule;
    if (m.started) {
        return;
    }
    m.started = true;
    m.directoryPrefix = DirectoryOf(dos::ProgramPath());
    m.monochrome = con::VideoMode() >= 7;
}

// MaskButtonChosen and MaskFieldNo lie outside the module's structure and need their own reset.
// Pointers to masks or fields of the old catalogue must not be used afterwards.
void ResetMaskModule() {
    maskModule = MaskModule{};
    MaskButtonChosen = false;
    MaskFieldNo = 0;
}

void FailLoad(const std::string& fileName, const LoadError& error) {
    std::string where = fileName;
    if (!error.maskName.empty() || error.line > 0) {
        where += ", mask \"" + error.maskName + "\"";
    }
    if (error.line > 0) {
        where += ", line " + std::to_string(error.line);
    }
    std::fprintf(stderr, "%s: %s\n", where.c_str(), error.message.c_str());
    std::fflush(stderr);
    dos::RunError(error.code);
}

void LoadMaskCatalog(std::string_view baseName) {
    EnsureModuleStarted();
    MaskModule& m = maskModule;
    ClearForLoading();
    m.baseName = std::string(baseName.substr(0, 79));
    dos::TextFile definitions;
    dos::SetTextBuf(definitions, kDefinitionBuffer);
    std::string fileName = m.directoryPrefix.str() + m.baseName + ".poy";
    dos::Assign(definitions, fileName);
    dos::Reset(definitions);
    if (dos::IoResult() != 0) {
        // Not beside the program: from now on everything comes from the
        // current directory.
        m.directoryPrefix = "";
        fileName = m.baseName + ".poy";
        dos::Assign(definitions, fileName);
        dos::Reset(definitions);
        if (const int code = dos::IoResult()) {
            FailLoad(fileName, LoadError{code, 0, {}, "cannot open the mask definitions"});
        }
    }
    const std::vector<std::string> lines = ReadDefinitionLines(definitions, fileName);
    dos::Close(definitions);
    // Takes up the result of Close, so that it is not mistaken for a failure of the next file
    // operation.
    dos::IoResult();

    m.catalog = MaskCatalog{};
    if (auto error = ParseMaskDefinitions(lines, m.monochrome, m.catalog)) {
        FailLoad(fileName, *error);
    }
    // Both pointers refer into the catalogue just built. Without masks both are null, which
    // MaskStep answers by ending the run as escaped.
    m.currentMask = m.catalog.masks.empty() ? nullptr : m.catalog.masks.back().get();
    m.currentField = m.currentMask != nullptr ? m.currentMask->currentField : nullptr;

    const std::string imageName = ImageFileName();
    dos::File images;
    // The image file is opened even when no mask is resident, so a missing one is reported at
    // loading and not at the first drawing.
    OpenImageFile(images, imageName);
    for (auto& mask : m.catalog.masks) {
        if (mask->resident) {
            mask->image = ReadImage(images, *mask, imageName);
        }
    }
    dos::Close(images);
    dos::IoResult();
    ClearForLoading();
}

void DrawMask(const Mask& mask) {
    if (mask.image) {
        DrawMaskImage(mask, mask.image->data());
        return;
    }
    // A non-resident image takes memory only while it is drawn.
    const std::string imageName = ImageFileName();
    dos::File images;
    OpenImageFile(images, imageName);
    const platform::heap::Block image = ReadImage(images, mask, imageName);
    dos::Close(images);
    dos::IoResult();
    DrawMaskImage(mask, image.data());
}

}  // namespace masks
