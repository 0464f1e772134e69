# %% [markdown]
# # The double pendulum from Python
#
# A Poincaré map, a Lyapunov curve and a flip-time atlas with the module
# `pendulum`, plotted with matplotlib. Each cell runs as a notebook cell (in
# an editor that knows `# %%` cells) or the whole file as a script from the
# project's folder:
#
#     python3 docs/notebook.py
#
# which writes `docs/python-poincare.png`, `docs/python-lyapunov.png` and
# `docs/python-atlas.png` at the sizes below, those the README shows
# (PENDULUM_NOTEBOOK_OUT names another folder; PENDULUM_NOTEBOOK_SIZE=small
# computes everything small, as the tests do).

# %%
import os
from pathlib import Path

import matplotlib.pyplot as plt
import numpy as np

import pendulum

small = os.environ.get("PENDULUM_NOTEBOOK_SIZE") == "small"
out = Path(os.environ.get("PENDULUM_NOTEBOOK_OUT", "docs"))
print("pendulum", pendulum.__version__)

# %% [markdown]
# ## A Poincaré map
#
# Orbits of energy 10 J started along phi' = 0, each crossing of the
# section psi = 0 one point; regular orbits draw closed curves, chaotic
# ones scatter. The boundary is the edge of the region the energy allows.

# %%
starts = [(phi, 0.0) for phi in np.linspace(-55, 55, 3 if small else 12)]
crossings = pendulum.poincare(10.0, starts, points=30 if small else 600, boundary=True)
fig, ax = plt.subplots(figsize=(7, 5))
ax.scatter(crossings["phi_deg"], crossings["phidot"], c=crossings["orbit"], s=1, cmap="tab20")
edge = crossings.boundary
ax.plot(edge["phi_deg"], edge["phidot"], "k", lw=0.8)
ax.plot(edge["phi_deg"], -edge["phidot"], "k", lw=0.8)
ax.set(xlabel="phi (degrees)", ylabel="dphi/dt (1/s)", title="Poincaré map, E = 10 J")
fig.savefig(out / "python-poincare.png", dpi=100)

# %% [markdown]
# ## A Lyapunov curve
#
# Six pendulums started 1e-6 rad apart from (90, 90) degrees: their largest
# separation grows exponentially until it saturates, and the two estimates
# of the largest Lyapunov exponent follow it.

# %%
run = pendulum.lyapunov(90, 90, duration=5 if small else 60, every=10)
fig, (top, bottom) = plt.subplots(2, 1, figsize=(7, 6), sharex=True)
top.semilogy(run["t"], run["separation"])
top.set(ylabel="largest separation")
for name in ("slope", "benettin"):
    bottom.plot(run["t"], run[name], label=name)
bottom.fill_between(run["t"], run["benettin"] - run["uncertainty"], run["benettin"] + run["uncertainty"],
                    alpha=0.3, label="benettin ± uncertainty")
bottom.set(xlabel="t (s)", ylabel="estimate (1/s)")
bottom.legend()
fig.suptitle("Pendulums started almost alike")
fig.savefig(out / "python-lyapunov.png", dpi=100)

# %% [markdown]
# ## A flip-time atlas
#
# For every start (phi0, psi0) at rest, the time until a rod first passes
# its upright position; white: not within the duration, grey: the energy
# cannot bring a rod up.

# %%
side = 16 if small else 256
grid = pendulum.atlas(size=(side, side), duration=5 if small else 100)
fig, ax = plt.subplots(figsize=(6, 5))
colours = plt.get_cmap("viridis").copy()
colours.set_over("white")
colours.set_bad("lightgrey")
image = ax.imshow(np.log10(grid), origin="lower", extent=(-180, 180, -180, 180), cmap=colours,
                  vmax=np.log10(grid.meta["parameters"]["duration"]))
fig.colorbar(image, label="log10 flip time (s)")
ax.set(xlabel="phi0 (degrees)", ylabel="psi0 (degrees)", title="Time to the first flip")
fig.savefig(out / "python-atlas.png", dpi=100)
