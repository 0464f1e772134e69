"""The double pendulum's computations as numpy arrays.

The functions run the computations of the program's subcommands
(``pendulum trajectory``, ``poincare``, ``lyapunov`` and ``atlas``) in this
process and return their numbers as float64 arrays, bit for bit those the
subcommand writes with the same arguments. Arguments are checked by the
subcommand's own rules; a refused one raises ``ValueError`` with the
subcommand's message. While a function computes, other Python threads run,
and Ctrl+C raises ``KeyboardInterrupt``. Every result has a ``meta`` dict,
the run record the subcommand writes with ``--meta``.

Examples
--------
>>> import pendulum
>>> motion = pendulum.trajectory(120, -30, duration=10)
>>> grid = pendulum.atlas(size=(64, 48), duration=20)
>>> grid.shape, grid.meta["parameters"]["measure"]
((48, 64), 'flip')
"""

import operator
import warnings

import numpy

import _pendulum

__version__ = _pendulum.version
__all__ = ["trajectory", "poincare", "lyapunov", "atlas", "Table", "Atlas"]

_D = _pendulum.defaults


class Table(dict):
    """Columns of numbers by name, each a 1-D float64 array of the same length.

    A dict, so ``pandas.DataFrame(table)`` makes a data frame of it.

    Attributes
    ----------
    meta : dict
        The run record: program, version, the equivalent command line and
        every parameter used, defaults included.
    boundary : dict or None
        For `poincare` with ``boundary=True``, the boundary of the allowed
        region; else None.
    """

    meta: dict
    boundary = None


class Atlas(numpy.ndarray):
    """The atlas's values, a (height, width) float64 array.

    Row 0 has the smallest psi0, column 0 the smallest phi0; each cell is
    measured from its centre.

    Attributes
    ----------
    meta : dict
        The run record of the atlas.
    """

    def __array_finalize__(self, obj):
        self.meta = getattr(obj, "meta", None)


def _number(value):
    # The shortest text that reads back as the same double.
    return repr(float(value))


def _integer(value):
    return str(operator.index(value))


def _pair(value, name):
    try:
        first, second = value
    except (TypeError, ValueError):
        raise TypeError(f"{name} needs two numbers") from None
    return first, second


def _model_words(m1, m2, l1, l2, g, step, tolerance):
    return ["--m1", _number(m1), "--m2", _number(m2), "--l1", _number(l1), "--l2", _number(l2),
            "--g", _number(g), "--step", _number(step), "--tolerance", _number(tolerance)]


def _start_words(phi0, psi0, phidot0, psidot0):
    return ["--phi0", _number(phi0), "--psi0", _number(psi0),
            "--phidot0", _number(phidot0), "--psidot0", _number(psidot0)]


def _run(command, words):
    out = _pendulum.compute(command, words)
    for notice in out["notices"]:
        warnings.warn(f"pendulum {command}: {notice}", RuntimeWarning, stacklevel=3)
    return out


def _table(out):
    table = Table(out["columns"])
    table.meta = out["meta"]
    return table


def trajectory(phi0=_D["phi0"], psi0=_D["psi0"], phidot0=_D["phidot0"], psidot0=_D["psidot0"], *,
               method="rk4", duration, step=_D["step"], tolerance=_D["tolerance"], every=1, unwrap=False,
               m1=_D["m1"], m2=_D["m2"], l1=_D["l1"], l2=_D["l2"], g=_D["g"], max_steps=_D["max_steps"]):
    """One motion from t = 0, stepped and committed as the simulation views do.

    The same rows as ``pendulum trajectory``.

    Parameters
    ----------
    phi0, psi0 : float
        Start angles of the inner and outer rod in degrees from the downward
        vertical, taken into (-180, 180].
    phidot0, psidot0 : float
        Start angular velocities in 1/s.
    method : {"euler", "leapfrog", "rk4", "adaptive"}
        The integrator; "adaptive" is Runge-Kutta with the step controlled by
        the energy change.
    duration : float
        Time to integrate in seconds, greater than 0.
    step : float
        Base step size in seconds.
    tolerance : float
        Energy change in joules allowed per adaptive step.
    every : int
        A row every so many steps, the start being step 0; the final state is
        always the last row.
    unwrap : bool
        Continuous angles, counting whole turns, instead of angles in
        (-180, 180].
    m1, m2 : float
        Masses of the inner and outer bob in kg.
    l1, l2 : float
        Lengths of the inner and outer rod in m.
    g : float
        Gravitational acceleration in m/s^2, 0 or more.
    max_steps : int
        Stop after so many steps with a ``RuntimeWarning``, the rows so far
        returned; a fixed-step run of more steps is refused.

    Returns
    -------
    Table
        Columns ``step``, ``t``, ``phi_deg``, ``psi_deg``, ``phidot``,
        ``psidot``, ``ekin1``, ``ekin2``, ``epot1``, ``epot2``, ``etotal``.

    Raises
    ------
    ValueError
        An argument the subcommand refuses, with its message.
    """
    words = ["--method", str(method), "--duration", _number(duration), "--every", _integer(every),
             "--max-steps", _integer(max_steps)]
    words += _start_words(phi0, psi0, phidot0, psidot0)
    if unwrap:
        words.append("--unwrap")
    words += _model_words(m1, m2, l1, l2, g, step, tolerance)
    return _table(_run("trajectory", words))


def poincare(energy, orbits, *, points=50, boundary=False, window=None, jobs=None, max_steps_per_crossing=1000000,
             step=_D["step"], tolerance=_D["tolerance"], m1=_D["m1"], m2=_D["m2"], l1=_D["l1"], l2=_D["l2"],
             g=_D["g"]):
    """Orbits of the Poincaré map of one energy, computed as the map view does.

    The section is psi = 0 with the outer bob moving in +x; each orbit starts
    at a point of the map, with dpsi/dt fitted to the energy, and is stepped
    with the energy-controlled Runge-Kutta method. The same rows as
    ``pendulum poincare``.

    Parameters
    ----------
    energy : float
        Total energy of the map in joules, greater than 0.
    orbits : sequence of (float, float)
        Starts (phi in degrees, dphi/dt in 1/s), one orbit each.
    points : int
        Crossings per orbit, the start being the first.
    boundary : bool
        Also return the boundary of the energetically allowed region.
    window : (float, float, float, float), optional
        xmin, xmax, ymin, ymax of the map in degrees and 1/s; by default the
        whole allowed region, as the map view shows it. It sets the range of
        the boundary curve.
    jobs : int, optional
        Threads to compute on; by default all cores. The numbers do not
        depend on it.
    max_steps_per_crossing : int
        Give an orbit up after so many steps without a crossing, with a
        ``RuntimeWarning``; its crossings so far are returned.
    step, tolerance, m1, m2, l1, l2, g : float
        The integration and the pendulum, as for `trajectory`.

    Returns
    -------
    Table
        One row per crossing: ``orbit`` (from 1), ``index`` (from 1), ``t``,
        ``phi_deg``, ``phidot``, ``psi_deg``, ``psidot``, ``energy``. With
        ``boundary``, the attribute ``boundary`` is a dict of ``phi_deg`` and
        ``phidot``, the largest dphi/dt the energy allows at 1001 angles
        across the window (the boundary is at plus and minus it); else None.

    Raises
    ------
    ValueError
        An argument the subcommand refuses, or a start outside the allowed
        region, with the subcommand's message.
    """
    words = ["--energy", _number(energy)]
    for orbit in orbits:
        phi, phidot = _pair(orbit, "each orbit")
        words += ["--orbit", f"{_number(phi)},{_number(phidot)}"]
    words += ["--points", _integer(points), "--max-steps-per-crossing", _integer(max_steps_per_crossing)]
    if window is not None:
        words += ["--window", ",".join(_number(x) for x in window)]
    if boundary:
        words.append("--boundary")
    if jobs is not None:
        words += ["--jobs", _integer(jobs)]
    words += _model_words(m1, m2, l1, l2, g, step, tolerance)
    out = _run("poincare", words)
    table = _table(out)
    table.boundary = out["boundary"]
    return table


def lyapunov(phi0=_D["phi0"], psi0=_D["psi0"], phidot0=_D["phidot0"], psidot0=_D["psidot0"], *,
             method="rk4", duration, count=6, spread=1e-6, spectrum=False, every=1, step=_D["step"],
             tolerance=_D["tolerance"], m1=_D["m1"], m2=_D["m2"], l1=_D["l1"], l2=_D["l2"], g=_D["g"],
             max_steps=_D["max_steps"]):
    """Pendulums started almost alike, stepped as the butterfly view steps them.

    Their largest separation in phase space and the estimates of the largest
    Lyapunov exponent, the same rows as ``pendulum lyapunov``.

    Parameters
    ----------
    phi0, psi0, phidot0, psidot0 : float
        The start of the first pendulum, as for `trajectory`.
    method : {"euler", "leapfrog", "rk4", "adaptive"}
        The integrator.
    duration : float
        Time to integrate in seconds, greater than 0.
    count : int
        Pendulums, 2 to 10.
    spread : float
        Inner start angle of the last pendulum less that of the first, in
        radians, greater than 0 and at most 1.
    spectrum : bool
        Also the whole spectrum of Lyapunov exponents, ``lambda1`` to
        ``lambda4``.
    every : int
        A row every so many steps, the start being step 0.
    step, tolerance, m1, m2, l1, l2, g, max_steps
        The integration, the pendulum and the step limit, as for `trajectory`.

    Returns
    -------
    Table
        The columns of the subcommand's CSV: ``step``, ``t``, the largest
        separation, the estimates in 1/s and their uncertainty (and the
        spectrum when asked for).

    Raises
    ------
    ValueError
        An argument the subcommand refuses, with its message.
    """
    words = ["--method", str(method), "--duration", _number(duration), "--count", _integer(count),
             "--spread", _number(spread), "--every", _integer(every), "--max-steps", _integer(max_steps)]
    words += _start_words(phi0, psi0, phidot0, psidot0)
    if spectrum:
        words.append("--spectrum")
    words += _model_words(m1, m2, l1, l2, g, step, tolerance)
    return _table(_run("lyapunov", words))


def atlas(size=(512, 512), phi0_range=(-180.0, 180.0), psi0_range=(-180.0, 180.0), *, measure="flip",
          duration=100.0, step=_D["step"], jobs=None, lanes=None, tolerance=_D["tolerance"], m1=_D["m1"],
          m2=_D["m2"], l1=_D["l1"], l2=_D["l2"], g=_D["g"], max_steps=_D["max_steps"]):
    """The chaos atlas over a grid of start angles, both velocities zero.

    Every cell is measured along its own motion under fixed-step Runge-Kutta,
    on vector lanes and threads, as ``pendulum atlas`` measures it.

    Parameters
    ----------
    size : (int, int)
        Width (phi0) and height (psi0) of the grid in cells.
    phi0_range, psi0_range : (float, float)
        Start angles of the inner and outer rod in degrees, min < max; each
        cell starts at its centre.
    measure : {"flip", "lyapunov"}
        "flip": the time until either rod first passes its upright position
        (inf: not within the duration, nan: its energy cannot). "lyapunov":
        the largest Lyapunov exponent in 1/s.
    duration : float
        Time to follow each cell in seconds, greater than 0.
    step : float
        Step size in seconds.
    jobs : int, optional
        Threads to compute on; by default all cores.
    lanes : {1, 2, 4, 8}, optional
        Cells computed at once in one thread; by default the widest the
        processor has. The values do not depend on it.
    tolerance, m1, m2, l1, l2, g : float
        The pendulum, as for `trajectory`.
    max_steps : int
        The most steps a cell may take; a longer run is refused.

    Returns
    -------
    Atlas
        A (height, width) float64 array, the values of the subcommand's npy
        file, with its run record as ``meta``.

    Raises
    ------
    ValueError
        An argument the subcommand refuses, with its message.
    """
    width, height = _pair(size, "size")
    phi_min, phi_max = _pair(phi0_range, "phi0_range")
    psi_min, psi_max = _pair(psi0_range, "psi0_range")
    words = ["--measure", str(measure), "--size", f"{_integer(width)}x{_integer(height)}",
             "--phi0-range", f"{_number(phi_min)},{_number(phi_max)}",
             "--psi0-range", f"{_number(psi_min)},{_number(psi_max)}", "--duration", _number(duration),
             "--max-steps", _integer(max_steps)]
    if jobs is not None:
        words += ["--jobs", _integer(jobs)]
    if lanes is not None:
        words += ["--lanes", _integer(lanes)]
    words += _model_words(m1, m2, l1, l2, g, step, tolerance)
    out = _run("atlas", words)
    grid = out["columns"]["value"].reshape(out["shape"]).view(Atlas)
    grid.meta = out["meta"]
    return grid
