"""The module pendulum against the program's subcommands: the same numbers
bit for bit, the same refusals, the same run record; and its threads and
Ctrl+C."""

import csv
import os
import signal
import threading
import time

import numpy
import pytest

import pendulum


def read_csv(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    return {name: numpy.array([float(row[i]) for row in rows[1:]]) for i, name in enumerate(rows[0])}


def assert_same_bits(a, b):
    a = numpy.asarray(a, dtype=numpy.float64)
    b = numpy.asarray(b, dtype=numpy.float64)
    assert a.shape == b.shape
    # Equal as numbers, NaN where the other has NaN, and the same signs (-0).
    assert numpy.array_equal(a, b, equal_nan=True)
    assert numpy.array_equal(numpy.signbit(a), numpy.signbit(b))


TABLE_CASES = [
    ("trajectory", lambda m: pendulum.trajectory(120, -30, 0.5, -1, method=m, duration=2, every=7),
     ["euler", "leapfrog", "rk4", "adaptive"]),
    ("trajectory", lambda m: pendulum.trajectory(170, 179, method=m, duration=3, unwrap=True, m2=2.5, l1=0.7),
     ["rk4", "adaptive"]),
    ("lyapunov", lambda m: pendulum.lyapunov(90, 90, method=m, duration=2, every=5, count=4), ["rk4", "adaptive"]),
    ("lyapunov", lambda m: pendulum.lyapunov(120, -30, method=m, duration=2, every=9, spectrum=True),
     ["euler", "rk4"]),
    ("poincare", lambda m: pendulum.poincare(12, [(0, 0), (40, -1.5), (-60, 0.5)], points=15, jobs=2), ["adaptive"]),
]


@pytest.mark.parametrize("command,call,method",
                         [(c, f, m) for c, f, methods in TABLE_CASES for m in methods])
def test_tables_equal_the_command_csv_and_record(program, command, call, method):
    table = call(method)
    outputs = ["--csv", "out.csv", "--meta", "run.json"]
    code, errors = program.run(command, table.meta["command"][2:] + outputs)
    assert code == 0, errors
    written = read_csv(program.folder / "out.csv")
    assert list(table) == list(written)
    for name, column in written.items():
        assert table[name].dtype == numpy.float64
        assert_same_bits(table[name], column)
    record = program.record("run.json")
    # The command line of the record holds the outputs the module has not.
    assert record["command"] == table.meta["command"] + outputs
    record["command"] = table.meta["command"]
    assert record == table.meta


@pytest.mark.parametrize("kwargs", [
    dict(size=(9, 5), duration=6),
    dict(size=(7, 4), measure="lyapunov", duration=3, lanes=1, phi0_range=(-30, 150), g=3.5),
    dict(size=(6, 3), measure="lyapunov", duration=3, lanes=2, psi0_range=(0, 179)),
])
def test_atlas_equals_the_command_npy_and_record(program, kwargs):
    grid = pendulum.atlas(jobs=2, **kwargs)
    width, height = kwargs["size"]
    assert isinstance(grid, pendulum.Atlas) and grid.shape == (height, width) and grid.dtype == numpy.float64
    outputs = ["--npy", "out.npy", "--meta", "run.json"]
    code, errors = program.run("atlas", grid.meta["command"][2:] + outputs)
    assert code == 0, errors
    written = numpy.load(program.folder / "out.npy")
    assert written.tobytes() == numpy.ascontiguousarray(grid).tobytes()
    if kwargs.get("measure") != "lyapunov":
        assert numpy.isinf(grid).any() and numpy.isnan(grid).any()
    record = program.record("run.json")
    assert record["command"] == grid.meta["command"] + outputs
    record["command"] = grid.meta["command"]
    assert record == grid.meta


def test_poincare_boundary_spans_the_window():
    table = pendulum.poincare(10, [(0, 0)], points=3, boundary=True, window=(-90, 90, -5, 5))
    phi, phidot = table.boundary["phi_deg"], table.boundary["phidot"]
    assert phi[0] == -90 and phi[-1] == 90 and numpy.all(numpy.diff(phi) > 0)
    # Upright needs 2 (m1 + m2) g l1 = 39.24 J: at 90 degrees 10 J allow none.
    assert phidot[0] == 0 and phidot[len(phidot) // 2] > 0
    assert pendulum.poincare(10, [(0, 0)], points=3).boundary is None


# Each refused call, and the option as the command is given it for the same
# refusal (with whatever else the command needs).
REFUSALS = [
    (lambda: pendulum.atlas(duration=-1), "atlas", ["--duration", "-1.0"]),
    (lambda: pendulum.atlas(size=(0, 4)), "atlas", ["--size", "0x4"]),
    (lambda: pendulum.atlas(lanes=3), "atlas", ["--lanes", "3"]),
    (lambda: pendulum.atlas(measure="fast"), "atlas", ["--measure", "fast"]),
    (lambda: pendulum.atlas(psi0_range=(10, -10)), "atlas", ["--psi0-range", "10.0,-10.0"]),
    (lambda: pendulum.atlas(m1=float("nan")), "atlas", ["--m1", "nan"]),
    (lambda: pendulum.atlas(duration=10, max_steps=100), "atlas", ["--duration", "10.0", "--max-steps", "100"]),
    (lambda: pendulum.trajectory(method="midpoint", duration=1), "trajectory",
     ["--method", "midpoint", "--duration", "1.0"]),
    (lambda: pendulum.trajectory(duration=1, step=1e-3, max_steps=5), "trajectory",
     ["--method", "rk4", "--duration", "1.0", "--step", "0.001", "--max-steps", "5"]),
    (lambda: pendulum.trajectory(method="adaptive", g=0, duration=1), "trajectory",
     ["--method", "adaptive", "--g", "0.0", "--duration", "1.0"]),
    (lambda: pendulum.trajectory(duration=1, every=0), "trajectory",
     ["--method", "rk4", "--duration", "1.0", "--every", "0"]),
    (lambda: pendulum.lyapunov(duration=1, count=11), "lyapunov", ["--duration", "1.0", "--count", "11"]),
    (lambda: pendulum.lyapunov(duration=1, spread=2), "lyapunov", ["--duration", "1.0", "--spread", "2.0"]),
    (lambda: pendulum.poincare(-1, [(0, 0)]), "poincare", ["--energy", "-1.0", "--orbit", "0.0,0.0"]),
    (lambda: pendulum.poincare(10, []), "poincare", ["--energy", "10.0"]),
    (lambda: pendulum.poincare(10, [(0, 100)]), "poincare", ["--energy", "10.0", "--orbit", "0.0,100.0"]),
    (lambda: pendulum.poincare(10, [(0, 0)], max_steps_per_crossing=0), "poincare",
     ["--energy", "10.0", "--orbit", "0.0,0.0", "--max-steps-per-crossing", "0"]),
    (lambda: pendulum.poincare(10, [(0, 0)], window=(5, 1, 0, 1)), "poincare",
     ["--energy", "10.0", "--orbit", "0.0,0.0", "--window", "5.0,1.0,0.0,1.0"]),
]


@pytest.mark.parametrize("call,command,words", REFUSALS)
def test_refusals_are_the_commands_messages(program, call, command, words):
    output = ["--npy", "x.npy"] if command == "atlas" else ["--csv", "x.csv"]
    code, errors = program.run(command, words + output)
    assert code == 2
    prefix = f"pendulum {command}: "
    assert errors.startswith(prefix)
    with pytest.raises(ValueError) as refused:
        call()
    assert str(refused.value) == errors[len(prefix):].rstrip("\n")


def test_step_limit_warns_and_keeps_the_rows():
    with pytest.warns(RuntimeWarning, match="stopped after --max-steps 40 steps"):
        table = pendulum.trajectory(method="adaptive", duration=10, max_steps=40)
    assert table["step"][-1] == 40 and len(table["t"]) == 41


def atlas_seconds(threads):
    """The time of `threads` equal atlas calls, one thread each, side by side."""
    def one():
        pendulum.atlas(size=(96, 96), duration=30, jobs=1)

    workers = [threading.Thread(target=one) for _ in range(threads)]
    start = time.perf_counter()
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    return time.perf_counter() - start


@pytest.mark.skipif(len(os.sched_getaffinity(0)) < 2, reason="needs two cores")
def test_two_calls_on_two_threads_run_side_by_side():
    # The fastest of a few tries of each, since other work shares the machine.
    ratio = min(atlas_seconds(2) for _ in range(3)) / min(atlas_seconds(1) for _ in range(3))
    print(f"two calls / one call: {ratio:.2f}")
    assert ratio < 1.5


def test_calls_on_threads_with_other_pendulums_keep_their_own_numbers():
    # The motions set and step the model's program-wide records: calls at the
    # same time must wait for each other, not mix their pendulums.
    calls = [lambda: pendulum.trajectory(120, -30, duration=3, m2=2.0),
             lambda: pendulum.lyapunov(100, 80, duration=3, l1=0.5, g=3.0),
             lambda: pendulum.poincare(15, [(10, 1), (-20, 0)], points=20, m1=3.0, jobs=1),
             lambda: pendulum.atlas(size=(12, 10), duration=10, l2=2.0, jobs=1)]
    alone = [call() for call in calls]
    together = [None] * (2 * len(calls))

    def run(i):
        together[i] = calls[i % len(calls)]()

    workers = [threading.Thread(target=run, args=(i,)) for i in range(len(together))]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    for i, result in enumerate(together):
        expected = alone[i % len(calls)]
        if isinstance(expected, dict):
            for name in expected:
                assert_same_bits(result[name], expected[name])
        else:
            assert_same_bits(result, expected)
        assert result.meta == expected.meta


def test_ctrl_c_interrupts_a_long_atlas_within_a_second():
    sent = []

    def interrupt():
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.5, interrupt)
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        pendulum.atlas(size=(2048, 2048), duration=100, jobs=2)
    elapsed = time.perf_counter() - sent[0]
    timer.join()
    print(f"KeyboardInterrupt {elapsed:.3f} s after SIGINT")
    assert elapsed < 1.0
    # The model is free again for the next call.
    assert pendulum.atlas(size=(2, 2), duration=1).shape == (2, 2)


def test_version_and_help():
    assert pendulum.__version__ == pendulum.trajectory(duration=0.01).meta["version"]
    for function in (pendulum.trajectory, pendulum.poincare, pendulum.lyapunov, pendulum.atlas):
        doc = function.__doc__
        assert "Parameters\n    ----------" in doc and "Returns\n    -------" in doc
