"""The notebook example runs through, small, and draws its three pictures."""

import os
import subprocess
import sys


def test_notebook_draws_its_pictures(tmp_path):
    env = dict(os.environ, MPLBACKEND="Agg", PENDULUM_NOTEBOOK_SIZE="small", PENDULUM_NOTEBOOK_OUT=str(tmp_path))
    done = subprocess.run([sys.executable, os.environ["PENDULUM_NOTEBOOK"]], cwd=tmp_path, env=env,
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    for name in ("poincare", "lyapunov", "atlas"):
        with open(tmp_path / f"python-{name}.png", "rb") as f:
            assert f.read(8) == b"\x89PNG\r\n\x1a\n"
