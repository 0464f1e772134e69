// The mask files through the program's loader: the input is the definition
// file (".poy"), a zero byte, and the image file (".msk"), put on drive C:
// as ZELTA.poy and ZELTA.msk. After loading, every mask is shown, and every
// mask with fields is run with a few keys of navigation and editing.
//
// A faulty pair of files ends the program with a run-time error, as it
// should. Such a pair is recognised before the loader runs, by the loader's
// own parser (ParseMaskDefinitions) on the lines read from the file and by
// the records that the images need; the loader then never gets it. Any other
// end of the process (the loader exiting on a pair that passed) is a finding.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_machine.h"
#include "input/key_input.h"
#include "masks/mask_binding.h"
#include "masks/mask_catalog.h"
#include "masks/mask_definition.h"
#include "masks/mask_loader.h"
#include "platform/backend/headless/script.h"
#include "platform/dos/io_result.h"
#include "platform/dos/text_file.h"
#include "platform/heap/heap.h"

namespace dos = platform::dos;

namespace {

// The lines the loader reads from the definition file.
std::vector<std::string> DefinitionLines() {
    dos::TextFile file;
    dos::Assign(file, "ZELTA.poy");
    dos::Reset(file);
    std::vector<std::string> lines;
    while (dos::IoResult() == 0 && !dos::Eof(file)) {
        lines.push_back(dos::ReadLine(file));
    }
    dos::Close(file);
    dos::IoResult();
    return lines;
}

// Whether the loader accepts the pair; one it rejects ends the program.
bool LoaderAccepts(size_t imageFileBytes) {
    masks::MaskCatalog catalog;
    if (masks::ParseMaskDefinitions(DefinitionLines(), false, catalog)) {
        return false;
    }
    for (const auto& mask : catalog.masks) {
        const size_t end = (size_t(mask->imageRecord) + size_t(masks::ImageRecordCount(mask->width, mask->height))) *
                           size_t(masks::kRecordBytes);
        if (end > imageFileBytes) {
            return false;
        }
    }
    return true;
}

void Press(const char* name) {
    platform::console::KeyPair key;
    if (platform::backend::script::KeyFromName(name, key)) {
        platform::console::PushKey(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view definitions = input.substr(0, split);
    const std::string_view images = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

    fuzz::PowerOn();
    // Room for the largest catalogue the data model allows, so that a full
    // heap (a fatal error of its own) does not end the run.
    platform::heap::Configure(size_t(64) << 20);
    masks::ResetMaskModule();
    input::ResetKeyInput();
    fuzz::PutFile("ZELTA.poy", definitions);
    fuzz::PutFile("ZELTA.msk", images);
    if (!LoaderAccepts(images.size())) {
        return 0;
    }

    masks::LoadMaskCatalog("ZELTA");
    std::vector<std::string> names;
    for (const auto& mask : masks::maskModule.catalog.masks) {
        names.push_back(mask->name.str());
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const masks::Mask& mask = *masks::maskModule.catalog.masks[i];
        if (mask.fieldCount == 0 || mask.fields.empty()) {
            masks::ShowMask(names[i]);
            continue;
        }
        for (const char* key : {"Right", "Down", "Enter", "1", "x", "Backspace", "Left", "Up", "Tab", "Space", "Enter",
                                "Home", "End", "Del", "Enter"}) {
            Press(key);
        }
        masks::RunMask(names[i]);
        platform::console::FlushKeyboard();
    }
    masks::ResetMaskModule();
    return 0;
}
