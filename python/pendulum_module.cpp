// The compiled part of the Python module: runs a subcommand's computation on
// its words with the interpreter free for other threads, answers Ctrl+C by
// stopping the computation, and hands the numbers over as numpy arrays
// without copying them. The module pendulum.py around it turns keyword
// arguments into the words.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/array_run.h"
#include "cli/atlas_command.h"
#include "cli/command_line.h"
#include "cli/lyapunov_command.h"
#include "cli/poincare_command.h"
#include "cli/trajectory_command.h"
#include "platform/build_info.h"

namespace py = pybind11;

namespace {

using Computation = cli::ArrayRun (*)(const std::vector<std::string>&, const cli::StopFlag&);

Computation ComputationNamed(const std::string& command) {
    if (command == "atlas") {
        return cli::ComputeAtlas;
    }
    if (command == "lyapunov") {
        return cli::ComputeLyapunov;
    }
    if (command == "poincare") {
        return cli::ComputePoincare;
    }
    if (command == "trajectory") {
        return cli::ComputeTrajectory;
    }
    throw py::value_error("no such computation: " + command);
}

// How often the waiting thread takes the interpreter to look for Ctrl+C.
constexpr auto kSignalPoll = std::chrono::milliseconds(50);

// Runs the computation on a thread of its own while the calling thread,
// without the interpreter's lock, waits for it and looks for signals; a
// signal handler that raises (Ctrl+C's KeyboardInterrupt) stops the
// computation, and its exception is raised once the threads have ended.
cli::ArrayRun RunComputation(Computation computation, const std::vector<std::string>& words) {
    cli::StopFlag stop{false};
    cli::ArrayRun result;
    std::exception_ptr failure;
    bool done = false;
    bool interrupted = false;
    std::mutex mutex;
    std::condition_variable finished;
    {
        const py::gil_scoped_release release;
        std::thread worker([&] {
            try {
                result = computation(words, stop);
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            done = true;
            finished.notify_one();
        });
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, kSignalPoll, [&] { return done; })) {
            if (interrupted) {
                continue;
            }
            lock.unlock();
            {
                const py::gil_scoped_acquire acquire;
                interrupted = PyErr_CheckSignals() != 0;
            }
            if (interrupted) {
                stop.store(true);
            }
            lock.lock();
        }
        lock.unlock();
        worker.join();
    }
    if (interrupted) {
        throw py::error_already_set();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (!result.refusal.empty()) {
        throw py::value_error(result.refusal);
    }
    return result;
}

// The numbers as an array that owns them.
py::array_t<double> Array(std::vector<double>&& values) {
    auto* owned = new std::vector<double>(std::move(values));
    const py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<double>*>(p); });
    return py::array_t<double>(py::ssize_t(owned->size()), owned->data(), owner);
}

py::dict Columns(std::vector<cli::ArrayColumn>& columns) {
    py::dict arrays;
    for (cli::ArrayColumn& column : columns) {
        arrays[py::str(column.name)] = Array(std::move(column.values));
    }
    return arrays;
}

py::dict Compute(const std::string& command, const std::vector<std::string>& words) {
    cli::ArrayRun run = RunComputation(ComputationNamed(command), words);
    py::dict out;
    out["columns"] = Columns(run.columns);
    out["shape"] = py::make_tuple(run.height, run.width);
    out["boundary"] = run.boundary.empty() ? py::object(py::none()) : py::object(Columns(run.boundary));
    out["notices"] = run.notices;
    out["meta"] = py::module_::import("json").attr("loads")(run.recordJson);
    return out;
}

}  // namespace

PYBIND11_MODULE(_pendulum, m) {
    m.doc() = "The computations of the pendulum program's subcommands; use the module pendulum.";
    m.def("compute", &Compute, py::arg("command"), py::arg("words"),
          "Runs the subcommand's computation on its words; a dict of columns, shape, boundary, notices and meta.");
    m.attr("version") = std::string(platform::ProgramVersion());
    // The defaults of the model's records and of the step limit, which the
    // signatures of pendulum.py show.
    const model::PendulumParams params;
    const model::IntegrationSettings settings;
    const model::InitialConditions start;
    py::dict defaults;
    defaults["m1"] = params.m1;
    defaults["m2"] = params.m2;
    defaults["l1"] = params.l1;
    defaults["l2"] = params.l2;
    defaults["g"] = params.g;
    defaults["step"] = settings.stepSize;
    defaults["tolerance"] = settings.tolerance;
    defaults["phi0"] = start.phi0;
    defaults["psi0"] = start.psi0;
    defaults["phidot0"] = start.phiDot0;
    defaults["psidot0"] = start.psiDot0;
    defaults["max_steps"] = cli::StepLimit::kDefault;
    m.attr("defaults") = defaults;
}
