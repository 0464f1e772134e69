// The program's own options on any words (split at NUL bytes): accepted
// options keep their ranges (scale, heap, a valid date and time, drive
// letters), and an accepted printer option is split into a command's words
// or taken as a folder or none without running anything.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "platform/heap/heap.h"
#include "platform/machine.h"
#include "platform/printer/printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> words = fuzz::Words(std::string_view(reinterpret_cast<const char*>(data), size));
    bool wantsHelp = false;
    bool wantsVersion = false;
    const auto error = platform::ParseOptions(words, wantsHelp, wantsVersion);
    if (error) {
        fuzz::Check(!error->empty());
        return 0;
    }
    const platform::MachineOptions& options = platform::Options();
    fuzz::Check(options.scale >= 1 && options.scale <= 8);
    fuzz::Check(options.heapBytes <= 16 * 1024 * 1024);
    fuzz::Check(!options.headless || wantsHelp || wantsVersion || !options.scriptPath.empty());
    if (const auto& clock = options.clock) {
        fuzz::Check(clock->year >= 1980 && clock->year <= 2099 && clock->month >= 1 && clock->month <= 12 &&
                    clock->day >= 1 && clock->day <= 31 && clock->hour <= 23 && clock->minute <= 59 &&
                    clock->second <= 59);
    }
    for (const auto& [letter, folder] : options.drives) {
        fuzz::Check(letter >= 'A' && letter <= 'Z' && !folder.empty());
    }
    platform::ResetMachine();
    platform::heap::Configure(options.heapBytes);
    if (const auto printerError = platform::printer::Configure(options.printer, fuzz::DriveFolder('C') + "/hardcopy")) {
        fuzz::Check(!printerError->empty());
    }
    platform::ResetMachine();
    return 0;
}
