# Type stubs of the module pendulum.
from typing import Literal, Optional, Sequence, Tuple

import numpy
import numpy.typing

__version__: str

Method = Literal["euler", "leapfrog", "rk4", "adaptive"]

class Table(dict[str, numpy.typing.NDArray[numpy.float64]]):
    meta: dict
    boundary: Optional[dict[str, numpy.typing.NDArray[numpy.float64]]]

class Atlas(numpy.ndarray):
    meta: dict

def trajectory(
    phi0: float = ...,
    psi0: float = ...,
    phidot0: float = ...,
    psidot0: float = ...,
    *,
    method: Method = "rk4",
    duration: float,
    step: float = ...,
    tolerance: float = ...,
    every: int = 1,
    unwrap: bool = False,
    m1: float = ...,
    m2: float = ...,
    l1: float = ...,
    l2: float = ...,
    g: float = ...,
    max_steps: int = ...,
) -> Table: ...
def poincare(
    energy: float,
    orbits: Sequence[Tuple[float, float]],
    *,
    points: int = 50,
    boundary: bool = False,
    window: Optional[Tuple[float, float, float, float]] = None,
    jobs: Optional[int] = None,
    max_steps_per_crossing: int = 1000000,
    step: float = ...,
    tolerance: float = ...,
    m1: float = ...,
    m2: float = ...,
    l1: float = ...,
    l2: float = ...,
    g: float = ...,
) -> Table: ...
def lyapunov(
    phi0: float = ...,
    psi0: float = ...,
    phidot0: float = ...,
    psidot0: float = ...,
    *,
    method: Method = "rk4",
    duration: float,
    count: int = 6,
    spread: float = 1e-06,
    spectrum: bool = False,
    every: int = 1,
    step: float = ...,
    tolerance: float = ...,
    m1: float = ...,
    m2: float = ...,
    l1: float = ...,
    l2: float = ...,
    g: float = ...,
    max_steps: int = ...,
) -> Table: ...
def atlas(
    size: Tuple[int, int] = (512, 512),
    phi0_range: Tuple[float, float] = (-180.0, 180.0),
    psi0_range: Tuple[float, float] = (-180.0, 180.0),
    *,
    measure: Literal["flip", "lyapunov"] = "flip",
    duration: float = 100.0,
    step: float = ...,
    jobs: Optional[int] = None,
    lanes: Optional[Literal[1, 2, 4, 8]] = None,
    tolerance: float = ...,
    m1: float = ...,
    m2: float = ...,
    l1: float = ...,
    l2: float = ...,
    g: float = ...,
    max_steps: int = ...,
) -> Atlas: ...
