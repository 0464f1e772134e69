"""Fixtures of the module's tests: the program whose subcommands the module
must agree with (PENDULUM_PROGRAM), run in a temporary folder."""

import json
import os
import subprocess

import pytest


class Program:
    def __init__(self, path, folder):
        self.path = path
        self.folder = folder

    def run(self, command, words):
        """The subcommand's exit code and standard error."""
        done = subprocess.run([self.path, command, *words], cwd=self.folder, capture_output=True,
                              text=True, check=False)
        return done.returncode, done.stderr

    def record(self, name):
        with open(self.folder / name, encoding="utf-8") as f:
            return json.load(f)


@pytest.fixture
def program(tmp_path):
    return Program(os.environ["PENDULUM_PROGRAM"], tmp_path)
