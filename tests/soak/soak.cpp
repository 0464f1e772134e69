// The soak run, under the sanitizers: every simulation view for a million
// steps, with a zero mass and a zero length among the parameters, and a
// Poincaré run to file of 10 orbits of 1000 points. Memory must stay flat:
// what the process has allocated after a view's first steps is what it has
// at the end of the view, and the emulated heap is as free as before.
#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "model/state.h"
#include "platform/heap/heap.h"
#include "poincare/map_fixture.h"
#include "poincare/map_runs.h"
#include "views/run_loop.h"

// The sanitizer runtime's count of the bytes allocated now (its header does
// not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();

namespace {

using model::ViewMode;

// Allocation that a view may settle into after its first steps (scales,
// texts, snapshots of the graphics state); a leak per step over a million
// steps would be far above it.
constexpr size_t kSlackBytes = 64 * 1024;

struct Memory {
    size_t allocated = 0;
    size_t heapFree = 0;
};

Memory Now() { return {__sanitizer_get_current_allocated_bytes(), platform::heap::MemAvail()}; }

long PeakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class SoakTest : public poincare_test::MapTest {
protected:
    // Runs the view from its start for the number of steps (one per key poll).
    void RunView(ViewMode view, long steps) {
        model::runFlags.view = view;
        Script("ticks " + std::to_string(steps) + "\nkey Esc\n");
        views::RunSimulation();
    }
};

TEST_F(SoakTest, EveryViewForAMillionStepsKeepsMemoryFlat) {
    struct Case {
        const char* name;
        model::PendulumParams params;
    };
    const Case cases[] = {
        {"defaults", {}},
        {"zero masses", {.m1 = 0.0, .m2 = 0.0}},
        {"zero lengths", {.l1 = 0.0, .l2 = 0.0}},
    };
    constexpr long kStepsPerView = 1000000;
    constexpr long kWarmUpSteps = 1000;
    for (const int v : {0, 1, 2, 3, 4, 5, 6, int(ViewMode::PendulumMotion), int(ViewMode::ButterflyEffect)}) {
        const auto view = ViewMode(v);
        model::runFlags.pendulumShown = view == ViewMode::DoublePendulum;
        model::pendulumParams = cases[0].params;
        RunView(view, kWarmUpSteps);
        const Memory before = Now();
        long steps = kWarmUpSteps;
        for (const Case& c : cases) {
            model::pendulumParams = c.params;
            const long part = (kStepsPerView - kWarmUpSteps) / long(std::size(cases));
            RunView(view, part);
            steps += part;
            // One step per poll: slot 1 has gone on for part steps of 3 ms.
            EXPECT_NEAR(model::slotState[1].t, 0.003 * double(part), 0.01) << "view " << v << ", " << c.name;
        }
        const Memory after = Now();
        std::printf("view %d: %ld steps, allocated %zu -> %zu bytes, emulated heap free %zu -> %zu, peak RSS %ld KB\n",
                    v, steps, before.allocated, after.allocated, before.heapFree, after.heapFree, PeakRssKilobytes());
        EXPECT_LE(after.allocated, before.allocated + kSlackBytes) << "view " << v;
        EXPECT_EQ(after.heapFree, before.heapFree) << "view " << v;
    }
}

TEST_F(SoakTest, RunToFileOfTenOrbitsOfAThousandPointsKeepsMemoryFlat) {
    model::poincareSettings.saveToFile = true;
    model::poincareSettings.orbitCount = 10;
    model::poincareSettings.pointsPerOrbit = 1000;
    // Ten picks near the default start, then the run.
    std::string script = "key y\n";
    for (int orbit = 1; orbit <= 10; ++orbit) {
        script += orbit % 2 == 1 ? "key Right Enter\n" : "key Left Enter\n";
    }
    script += "ticks 100000000\n";
    const Memory before = Now();
    Script(script);
    poincare::RunPoincareToFile();
    const Memory after = Now();
    std::printf("run to file: %d orbits, allocated %zu -> %zu bytes, emulated heap free %zu -> %zu, peak RSS %ld KB\n",
                poincare::mapRun.orbit, before.allocated, after.allocated, before.heapFree, after.heapFree,
                PeakRssKilobytes());
    EXPECT_EQ(poincare::mapRun.orbit, 10);
    EXPECT_EQ(poincare::mapRun.pointCount, 1001);
    EXPECT_TRUE(std::filesystem::exists(Host("POINC.pop")));
    EXPECT_TRUE(std::filesystem::exists(Host("POINC.poi")));
    EXPECT_LE(after.allocated, before.allocated + kSlackBytes);
    EXPECT_EQ(after.heapFree, before.heapFree);
}

}  // namespace
