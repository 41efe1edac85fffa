#!/usr/bin/env python3
"""The CPU share of the idle game: the program starts headless on a fresh
copy of data/ (the splashes off) for a returning player, one who has seen the
story, the main screen's help, the first-tank cards and the tank's tutorial,
stands on the main screen (or in the first tank with that many fish), and
the processor time it takes over a stretch of wall-clock time is printed as
a share of one core (all its threads, the GL driver's included). The game
may be measured active, paused (its window lost the focus) or minimised.

Usage: tools/idle_cpu.py [PROGRAM...] [--screen main|tank] [--fish N]
                        [--state active|paused|minimised] [--seconds S]
                        [--settle S] [--driver D] [--repeat N]
  PROGRAM    the built program (default build/test/src/aquarium); with
             several (a build before and after a change), their runs take
             turns, so that the machine's load falls on each alike; each
             runs on the data of the checkout it was built from
  --screen   the idle main screen (default) or the tank screen
  --fish     the fish of the tank (default 0)
  --state    active (default), paused or minimised once the screen stands
  --seconds  how long to measure (default 10)
  --settle   how long the screen stands before the measure (default 4);
             the screen (and the pause or the minimised window) is waited
             for in the log, 300 s at most
  --driver   SDL's video driver (default offscreen; x11 needs $DISPLAY)
  --repeat   runs of each program (default 1); the median is printed too

Each run checks that it measured what it names: the screen was shown, the
main screen's first-visit help did not cover it, and a paused or minimised
game had been told so; otherwise it ends with an error.

Standard library only; no network, nothing left behind.
"""

import argparse
import os
import re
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
USER_FOLDER = os.path.join("xdg-data", "Tolmaren Entertainment", "Brimora Vantic Splash")
# What a player who has been here before has seen already.
SEEN = ("Story seen", "Main screen help seen", "First tank chosen")
# The line this tool adds to the end of the start script writes this to the
# log once the screen to measure stands.
SCREEN_SHOWN = "Idle measure: the screen is shown"
# How long a start may take on a loaded machine.
START_BOUND_SECONDS = 300
# The replayed window notice of each state, and what the log says of it.
STATE_EVENTS = {"paused": "focus-lost", "minimised": "minimise"}
STATE_LOGGED = {"paused": "Game paused", "minimised": "Window hidden"}


def cpu_seconds(pid):
    """User and system time of the process and all its threads."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def source_of(program):
    """The checkout a program was built from (its build folder's CMake
    cache names it), so that each program runs on its own data; this
    checkout when that is not known."""
    folder = os.path.dirname(os.path.abspath(program))
    for _ in range(3):
        cache = os.path.join(folder, "CMakeCache.txt")
        if os.path.exists(cache):
            with open(cache, encoding="utf-8", errors="replace") as f:
                found = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", f.read(), re.MULTILINE)
            if found and os.path.isdir(os.path.join(found.group(1), "data")):
                return found.group(1)
        folder = os.path.dirname(folder)
    return ROOT


def prepare(folder, root=ROOT):
    """A fresh copy of the game's data (of the checkout root) in
    folder/game, the splashes off and the story counted as seen; answers its
    data folder."""
    game = os.path.join(folder, "game")
    for part in ("data", "screenbranding"):
        shutil.copytree(os.path.join(root, part), os.path.join(game, part))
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


def fish_content(fish):
    """A tank's stored content: guppies and tetras in turn, new to the tank."""
    kinds = ("guppy", "tetra")
    return ("<ZOrderControlState>" + "".join('<FishControl name="%s"/>' % kinds[n % 2] for n in range(fish))
            + "</ZOrderControlState>")


def make_returning_player(data, options):
    """The active player of the first start has seen everything a new player
    is shown once; on the tank screen the first tank holds the fish."""
    variables = ['<Variable name="%s" type="bool" value="true"/>' % name for name in SEEN]
    variables.append('<Variable name="Want tutorial" type="bool" value="false"/>')
    if options.screen == "tank":
        variables.append('<Variable name="1 Aquarium bottom" type="xml">%s</Variable>' % fish_content(options.fish))
    default = os.path.join(data, "StorageDefault.xml")
    with open(default, encoding="utf-8") as f:
        storage = f.read()
    player = '\t<Player name="Player">\n\t\t%s\n\t</Player>\n' % "\n\t\t".join(variables)
    with open(default, "w", encoding="utf-8") as f:
        f.write(storage.replace("</Storage>", player + "</Storage>"))
    with open(os.path.join(data, "start.lua"), "a", encoding="utf-8") as f:
        f.write("\n%sWriteToLog(\"%s\")\n" % ("ShowTank()\n" if options.screen == "tank" else "", SCREEN_SHOWN))


def environment_for(folder, options):
    environment = dict(os.environ)
    environment.update({
        "SDL_VIDEODRIVER": options.driver, "SDL_AUDIODRIVER": "dummy",
        "XDG_DATA_HOME": os.path.join(folder, "xdg-data"),
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
        "HOME": os.path.join(folder, "home"),
    })
    for name in ("runtime", "home"):
        os.makedirs(os.path.join(folder, name), exist_ok=True)
    os.chmod(os.path.join(folder, "runtime"), 0o700)
    return environment


def event_frame(program, data, environment, folder, options):
    """A frame surely after the load: a first start is timed to its screen;
    frames come at most at the display's rate (60 a second) while it loads
    and after; the measured start may take twice as long."""
    started = time.monotonic()
    child = subprocess.Popen([program], cwd=data, env=environment)
    try:
        wait_for_log(child, folder, SCREEN_SHOWN)
    finally:
        stop(child)
    seconds = time.monotonic() - started
    # The measured start's log alone tells when its screen stands.
    os.remove(os.path.join(folder, USER_FOLDER, "log.htm"))
    return int(60 * (2 * seconds + 2))


def stop(child):
    child.send_signal(signal.SIGTERM)
    try:
        child.wait(timeout=60)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()


def read_log(folder):
    try:
        with open(os.path.join(folder, USER_FOLDER, "log.htm"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def wait_for_log(child, folder, text):
    """Waits until the log holds the text."""
    deadline = time.monotonic() + START_BOUND_SECONDS
    while text not in read_log(folder):
        if child.poll() is not None:
            sys.exit("the program ended early with %d" % child.returncode)
        if time.monotonic() > deadline:
            sys.exit("the log did not say \"%s\" within %d s" % (text, START_BOUND_SECONDS))
        time.sleep(0.2)


def check_measured(folder, options):
    """The log's error entries; ends the run when the screen measured was
    not the one named: the help a new player is shown on the main screen
    covered it, or the game was not paused or minimised as asked."""
    log = read_log(folder)
    with open(os.path.join(folder, USER_FOLDER, "Storage.xml"), encoding="utf-8") as f:
        storage = f.read()
    if not re.search(r'name="Main screen help seen" type="bool" value="true"', storage):
        sys.exit("the main screen's first-visit help covered the screen")
    if options.state in STATE_EVENTS and STATE_LOGGED[options.state] not in log:
        sys.exit("the game was not %s" % options.state)
    return log.count("ERROR")


def measure(program, options):
    """The share of one core over the measured stretch."""
    with tempfile.TemporaryDirectory(prefix="idle-cpu-") as folder:
        data = prepare(folder, source_of(program))
        make_returning_player(data, options)
        environment = environment_for(folder, options)
        arguments = [program]
        if options.state in STATE_EVENTS:
            frame = event_frame(program, data, environment, folder, options)
            with open(os.path.join(data, "events.txt"), "w") as f:
                f.write("%d %s\n" % (frame, STATE_EVENTS[options.state]))
            arguments += ["--events", "events.txt"]
        child = subprocess.Popen(arguments, cwd=data, env=environment)
        try:
            wait_for_log(child, folder, SCREEN_SHOWN)
            if options.state in STATE_EVENTS:
                wait_for_log(child, folder, STATE_LOGGED[options.state])
            time.sleep(options.settle)
            if child.poll() is not None:
                sys.exit("the program ended early with %d" % child.returncode)
            start_cpu, start_wall = cpu_seconds(child.pid), time.monotonic()
            time.sleep(options.seconds)
            end_cpu, end_wall = cpu_seconds(child.pid), time.monotonic()
        finally:
            stop(child)
        errors = check_measured(folder, options)
    share = (end_cpu - start_cpu) / (end_wall - start_wall)
    print("%s, %s (%s, %s): %.2f s of CPU in %.2f s: %.0f %% of one core; %d error entries in the log"
          % (program, describe(options), options.state, options.driver, end_cpu - start_cpu,
             end_wall - start_wall, share * 100, errors), flush=True)
    return share


def describe(options):
    if options.screen == "tank":
        return "tank of %d fish" % options.fish
    return "idle main screen of a returning player"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("programs", nargs="*", default=[os.path.join(ROOT, "build/test/src/aquarium")])
    parser.add_argument("--screen", choices=("main", "tank"), default="main")
    parser.add_argument("--fish", type=int, default=0)
    parser.add_argument("--state", choices=("active", "paused", "minimised"), default="active")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--settle", type=float, default=4.0)
    parser.add_argument("--driver", default="offscreen")
    parser.add_argument("--repeat", type=int, default=1)
    options = parser.parse_args()
    if not 0 <= options.fish <= 1000:
        parser.error("--fish takes 0 to 1000")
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
