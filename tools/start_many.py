#!/usr/bin/env python3
"""Rare start-up faults: the program starts many times headless, a few runs
at a time, each on a fresh copy of the game's data as a new player who has
seen the story, until its main screen has stood a while; every run that
ends abnormally (a signal, a non-zero exit) keeps its folder with the core
file, the log and what it wrote to standard error.

Usage: tools/start_many.py [PROGRAM] [--runs N] [--jobs J] [--keep DIR]
                          [--real-time S] [--frames N]
  PROGRAM      the built program (default build/test/src/aquarium)
  --runs       how many starts (default 500)
  --jobs       runs at a time (default 8, at most 8: the machine is shared)
  --keep       where the folders of abnormal runs go (default
               start-many-faults in the current folder)
  --real-time  instead of a fixed step, let the program run S seconds of
               wall-clock time and end it with SIGTERM (a clean end exits 0)
  --frames     the frames of a fixed-step run (default: the main screen's
               frame, counted by a first start, and 100 more)

Prints one line per abnormal run and the count of abnormal exits. Exits 1
when there was one. Standard library only; no network.
"""

import argparse
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import idle_cpu  # noqa: E402  (the same fresh copy of the game's data)

USER_FOLDER = os.path.join("xdg-data", "Tolmaren Entertainment", "Brimora Vantic Splash")
MOST_JOBS = 8
# No start takes near this long, even on a busy machine: a run still going
# then is a hang, and counts as abnormal.
RUN_BOUND = 300


def environment_for(folder):
    environment = dict(os.environ)
    environment.update({
        "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy",
        "XDG_DATA_HOME": os.path.join(folder, "xdg-data"),
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
        "HOME": os.path.join(folder, "home"),
    })
    for name in ("runtime", "home"):
        os.makedirs(os.path.join(folder, name), exist_ok=True)
    os.chmod(os.path.join(folder, "runtime"), 0o700)
    return environment


def allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def main_screen_frame(program, game):
    """The frame by which a new player's main screen stands: the load steps
    a first start stores, and a margin."""
    with tempfile.TemporaryDirectory(prefix="start-many-") as folder:
        data = os.path.join(folder, "game", "data")
        shutil.copytree(os.path.dirname(game), os.path.join(folder, "game"))
        result = subprocess.run([program, "--frames", "10", "--fixed-step", "0.02"], cwd=data,
                                env=environment_for(folder), timeout=RUN_BOUND)
        if result.returncode != 0:
            sys.exit("the first start ended with %d" % result.returncode)
        with open(os.path.join(folder, USER_FOLDER, "Storage.xml"), encoding="utf-8") as f:
            steps = re.search(r'name="Number of UpdateLoadScreen calls"[^>]*value="([0-9]+)"', f.read())
        if not steps:
            sys.exit("the first start stored no load steps")
        return int(steps.group(1)) + 20


class Runs:
    def __init__(self, program, game, arguments, options):
        self.program = program
        self.game = game
        self.arguments = arguments
        self.options = options
        self.lock = threading.Lock()
        self.abnormal = []

    def run(self, number):
        folder = tempfile.mkdtemp(prefix="start-many-%03d-" % number)
        try:
            shutil.copytree(os.path.dirname(self.game), os.path.join(folder, "game"))
            data = os.path.join(folder, "game", "data")
            with open(os.path.join(folder, "stderr.txt"), "wb") as errors:
                started = time.monotonic()
                child = subprocess.Popen([self.program] + self.arguments, cwd=data, env=environment_for(folder),
                                         stdout=subprocess.DEVNULL, stderr=errors, preexec_fn=allow_core_files)
                status = self.wait(child)
                seconds = time.monotonic() - started
            if status == 0:
                return
            kept = os.path.join(self.options.keep, "run-%03d" % number)
            shutil.move(folder, kept)
            folder = None
            cores = [name for name in os.listdir(os.path.join(kept, "game", "data")) if name.startswith("core")]
            with self.lock:
                self.abnormal.append((number, status))
                print("run %d: %s after %.1f s; kept in %s%s" % (number, describe(status), seconds, kept,
                                                                  " with a core file" if cores else ""), flush=True)
        finally:
            if folder:
                shutil.rmtree(folder, ignore_errors=True)

    def wait(self, child):
        if self.options.real_time is None:
            try:
                return child.wait(timeout=RUN_BOUND)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
                return "hang"
        try:
            return child.wait(timeout=self.options.real_time)
        except subprocess.TimeoutExpired:
            child.send_signal(signal.SIGTERM)
        try:
            return child.wait(timeout=RUN_BOUND)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
            return "hang"


def describe(status):
    if status == "hang":
        return "no end within %d s (killed)" % RUN_BOUND
    if status < 0:
        return "killed by %s" % signal.Signals(-status).name
    return "exit status %d" % status


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", nargs="?", default=os.path.join(idle_cpu.ROOT, "build/test/src/aquarium"))
    parser.add_argument("--runs", type=int, default=500)
    parser.add_argument("--jobs", type=int, default=MOST_JOBS)
    parser.add_argument("--keep", default="start-many-faults")
    parser.add_argument("--real-time", type=float)
    parser.add_argument("--frames", type=int)
    options = parser.parse_args()
    if not 1 <= options.jobs <= MOST_JOBS:
        sys.exit("--jobs must lie in 1..%d" % MOST_JOBS)
    program = os.path.abspath(options.program)
    options.keep = os.path.abspath(options.keep)
    os.makedirs(options.keep, exist_ok=True)

    with tempfile.TemporaryDirectory(prefix="start-many-game-") as folder:
        game = idle_cpu.prepare(folder)
        if options.real_time is not None:
            arguments = []
        else:
            frames = options.frames or main_screen_frame(program, game) + 100
            arguments = ["--frames", str(frames), "--fixed-step", "0.02"]
        runs = Runs(program, game, arguments, options)
        started = time.monotonic()
        with ThreadPoolExecutor(max_workers=options.jobs) as pool:
            for _ in pool.map(runs.run, range(1, options.runs + 1)):
                pass
    print("%d starts (%s, %d at a time) in %.0f s: %d abnormal exits"
          % (options.runs, "%g s each" % options.real_time if options.real_time is not None
             else " ".join(arguments), options.jobs, time.monotonic() - started, len(runs.abnormal)))
    if runs.abnormal:
        sys.exit(1)


if __name__ == "__main__":
    main()
