// Speed of the Python module's atlas against the subcommand's.
//
// PythonAtlas: the 256 x 256 atlas of the default ranges and duration, by
// pendulum.atlas in this program's embedded Python and by the subcommand
// "pendulum atlas" run as a child process (its npy written to a temporary
// file), both on as many threads as this process may run on, which the
// child inherits. ratio is the subcommand's time divided by the module's:
// 1 when the module adds nothing. The fastest of the iterations gives each
// time, which keeps the ratio steady on a shared machine.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>

namespace py = pybind11;

namespace {

double Seconds(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
}

void PythonAtlas(benchmark::State& state) {
    const py::scoped_interpreter interpreter;
    py::module_::import("sys").attr("path").attr("insert")(0, PENDULUM_PYTHON_SITE);
    const py::object atlas = py::module_::import("pendulum").attr("atlas");
    const int jobs = AllowedCpus();
    const std::filesystem::path npy =
        std::filesystem::temp_directory_path() / ("python_bench_" + std::to_string(::getpid()) + ".npy");
    const std::string command = std::string("'") + PENDULUM_PROGRAM + "' atlas --quiet --size 256x256 --jobs " +
                                std::to_string(jobs) + " --npy '" + npy.string() + "'";
    double fastestModule = std::numeric_limits<double>::infinity();
    double fastestCommand = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double module =
            Seconds([&] { benchmark::DoNotOptimize(atlas(py::make_tuple(256, 256), py::arg("jobs") = jobs)); });
        int status = 0;
        const double subcommand = Seconds([&] { status = std::system(command.c_str()); });
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the subcommand failed");
            break;
        }
        fastestModule = std::min(fastestModule, module);
        fastestCommand = std::min(fastestCommand, subcommand);
        state.SetIterationTime(module);
    }
    std::filesystem::remove(npy);
    state.counters["threads"] = jobs;
    state.counters["ratio"] = fastestCommand / fastestModule;
}

}  // namespace

BENCHMARK(PythonAtlas)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
