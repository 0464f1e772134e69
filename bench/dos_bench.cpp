// Speed of listing a big folder through the DOS layer, as the file
// selector does (find first / find next over the whole folder).
//
// LongNamesListing: 20 000 host names that need short names
// ("parameter file 000123.par") against 20 000 valid 8.3 names, each listed
// with the short names forgotten first, in the same run; long_to_short is the
// long names' time divided by the 8.3 names' time (the numbering of short
// names should cost no more than the listing itself).
//
// The fastest of the iterations gives each time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/dos/drive.h"
#include "platform/dos/find.h"
#include "platform/machine.h"

namespace {

constexpr int kNames = 20'000;

std::string MakeFolder(const std::string& root, const char* name, bool longNames) {
    const std::string folder = root + "/" + name;
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kNames; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, longNames ? "parameter file %06d.par" : "P%07d.PAR", i);
        std::ofstream(folder + "/" + file);
    }
    return folder;
}

double ListAll(const char* dosPattern) {
    platform::dos::ResetShortNames();
    const auto start = std::chrono::steady_clock::now();
    platform::dos::SearchRec rec;
    long count = 0;
    for (int found = platform::dos::FindFirst(dosPattern, 0, rec); found == 0; found = platform::dos::FindNext(rec)) {
        ++count;
    }
    benchmark::DoNotOptimize(count);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void LongNamesListing(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pendulum-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string root = pattern;
    MakeFolder(root, "short", false);
    MakeFolder(root, "long", true);
    platform::ResetMachine();
    platform::dos::MountDrive('C', root, platform::dos::Access::ReadWrite);
    double fastestShort = std::numeric_limits<double>::infinity();
    double fastestLong = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double longTime = ListAll("C:\\LONG\\*.PAR");
        state.SetIterationTime(longTime);
        fastestLong = std::min(fastestLong, longTime);
        fastestShort = std::min(fastestShort, ListAll("C:\\SHORT\\*.PAR"));
    }
    state.counters["names"] = kNames;
    state.counters["long_to_short"] = fastestLong / fastestShort;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace

BENCHMARK(LongNamesListing)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
