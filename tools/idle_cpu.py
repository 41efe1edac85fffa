#!/usr/bin/env python3
"""The CPU share of the idle game: the program starts headless on a fresh
copy of data/ (a new player, the splashes off), stands on the main screen,
and the processor time it takes over a stretch of wall-clock time is printed
as a share of one core (all its threads, the GL driver's included).

Usage: tools/idle_cpu.py [PROGRAM...] [--seconds S] [--settle S] [--driver D]
                        [--repeat N]
  PROGRAM    the built program (default build/test/src/aquarium); with
             several (a build before and after a change), their runs take
             turns, so that the machine's load falls on each alike
  --seconds  how long to measure (default 10)
  --settle   how long to wait for the main screen first (default 8)
  --driver   SDL's video driver (default offscreen; x11 needs $DISPLAY)
  --repeat   runs of each program (default 1); the median is printed too

Standard library only; no network, nothing left behind.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPLASHES_ON = 'name="splashes" type="bool" value="true"'
SPLASHES_OFF = 'name="splashes" type="bool" value="false"'
STORY_SEEN = 'PermanentStorage.SetLocalBool("Story seen", true)\n'


def cpu_seconds(pid):
    """User and system time of the process and all its threads."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def prepare(folder):
    game = os.path.join(folder, "game")
    for part in ("data", "screenbranding"):
        shutil.copytree(os.path.join(ROOT, part), os.path.join(game, part))
    data = os.path.join(game, "data")
    for left in ("Storage.xml", "Storage.xml.bak", "log.htm"):
        if os.path.exists(os.path.join(data, left)):
            os.remove(os.path.join(data, left))
    default = os.path.join(data, "StorageDefault.xml")
    with open(default, encoding="utf-8") as f:
        storage = f.read()
    if SPLASHES_ON not in storage:
        sys.exit("StorageDefault.xml has no splashes switch")
    with open(default, "w", encoding="utf-8") as f:
        f.write(storage.replace(SPLASHES_ON, SPLASHES_OFF))
    # A player who has seen the story: the idle main screen is measured.
    script = os.path.join(data, "start.lua")
    with open(script, encoding="utf-8") as f:
        start = f.read()
    with open(script, "w", encoding="utf-8") as f:
        f.write(STORY_SEEN + start)
    return data


def measure(program, options):
    """The share of one core over the measured stretch, and the log's error entries."""
    with tempfile.TemporaryDirectory(prefix="idle-cpu-") as folder:
        data = prepare(folder)
        environment = dict(os.environ)
        environment.update({
            "SDL_VIDEODRIVER": options.driver, "SDL_AUDIODRIVER": "dummy",
            "XDG_DATA_HOME": os.path.join(folder, "xdg-data"),
            "XDG_CONFIG_HOME": os.path.join(folder, "config"),
            "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
            "HOME": os.path.join(folder, "home"),
        })
        for name in ("runtime", "home"):
            os.makedirs(os.path.join(folder, name))
        os.chmod(os.path.join(folder, "runtime"), 0o700)
        child = subprocess.Popen([program], cwd=data, env=environment)
        try:
            time.sleep(options.settle)
            if child.poll() is not None:
                sys.exit("the program ended early with %d" % child.returncode)
            start_cpu, start_wall = cpu_seconds(child.pid), time.monotonic()
            time.sleep(options.seconds)
            end_cpu, end_wall = cpu_seconds(child.pid), time.monotonic()
        finally:
            child.send_signal(signal.SIGTERM)
            try:
                child.wait(timeout=60)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        log = os.path.join(folder, "xdg-data", "Tolmaren Entertainment", "Brimora Vantic Splash", "log.htm")
        with open(log, encoding="utf-8", errors="replace") as f:
            errors = f.read().count("ERROR")
    share = (end_cpu - start_cpu) / (end_wall - start_wall)
    print("%s, idle main screen (%s): %.2f s of CPU in %.2f s: %.0f %% of one core; %d error entries in the log"
          % (program, options.driver, end_cpu - start_cpu, end_wall - start_wall, share * 100, errors), flush=True)
    return share


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("programs", nargs="*", default=[os.path.join(ROOT, "build/test/src/aquarium")])
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--settle", type=float, default=8.0)
    parser.add_argument("--driver", default="offscreen")
    parser.add_argument("--repeat", type=int, default=1)
    options = parser.parse_args()
    programs = [os.path.abspath(program) for program in options.programs]
    shares = {program: [] for program in programs}
    for _ in range(options.repeat):
        for program in programs:
            shares[program].append(measure(program, options))
    for program in programs:
        print("median of %d runs: %.0f %% of one core: %s"
              % (options.repeat, 100 * statistics.median(shares[program]), program))


if __name__ == "__main__":
    main()
