// The orbits file of the poincare subcommand on any bytes: the input is the
// file, read through the subcommand's own option reader with no output
// asked for, so that every run ends after the reading with exit code 2
// (the file refused, or nothing to write) and no orbit is computed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/poincare_command.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::DriveFolder('C') + "/orbits.txt";
    fuzz::EmptyFolder(fuzz::DriveFolder('C'));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (cli::RunPoincareCommand({"--energy", "10", "--orbits-file", path}) != 2) {
        std::abort();
    }
    return 0;
}
