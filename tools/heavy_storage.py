#!/usr/bin/env python3
"""The size of "Storage.xml" for a heavy profile, as the game itself writes
it: a new player (the first tank chosen, the main screen's help and the
tank's tutorial seen) visits the tank once, then the profile gets three
tanks of 200 fish and 50 plants each and every level of the level file
played; a second start shows the first tank (its fish and plants are built
and saved again by the game) and ends. Prints the file's size against the
XML reader's limit and whether the log warned of it; exits 1 when the game
lost fish or plants of the profile or logged an error.

Usage: tools/heavy_storage.py [PROGRAM] [--fish N] [--plants N] [--run-bound SECONDS]
  PROGRAM   the built program (default build/test/src/aquarium)
  SECONDS   how long one run of the game may take before it is killed and
            the measure fails (default 600)

Standard library only; runs headless; nothing left behind.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import idle_cpu  # noqa: E402  (the same fresh copy of the game's data)

READER_LIMIT = 8 * 1024 * 1024
TANKS = 3
FISH_KINDS = ("guppy", "tetra")
PLANT_ITEMS = ("fern", "shell")
# The Tank button's middle on the main screen, in window coordinates.
TO_THE_TANK = "0 move 400 192\n1 left-down\n2 left-up\n60 quit\n"
# A player past the first visits: the Tank button leads straight into the
# first tank, with neither the main screen's help over it nor the tank's
# tutorial in the way.
PAST_FIRST_VISITS = ('PermanentStorage.SetLocalBool("First tank chosen", true)\n'
                     'PermanentStorage.SetLocalBool("Main screen help seen", true)\n'
                     'PermanentStorage.SetLocalBool("Want tutorial", false)\n')


def fish(kind, number):
    x, y, z = 100 + number * 37 % 600, 80 + number * 53 % 380, 20 + number * 29 % 260
    point = '<%s x="%d" y="%d" z="%d"%s/>'
    return ('<FishControl name="%s"><state fishSize="0.9" isObject="false" stateId="0">' % kind
            + point % ("position", x, y, z, "") + point % ("currentDest", x + 120, y, z, ' angle="0"')
            + point % ("oldDest", x - 120, y, z, ' angle="0"') + "</state></FishControl>")


def plant(item, number):
    return ('<InsertWaterPlantControl item="%s" x="%d" y="%d"%s/>'
            % (item, 60 + number * 41 % 680, 30 + number * 7 % 40, ' mirror="true"' if number % 2 else ""))


def content(fishes, plants):
    return ("<ZOrderControlState>" + "".join(fish(FISH_KINDS[n % 2], n) for n in range(fishes))
            + "".join(plant(PLANT_ITEMS[n % 2], n) for n in range(plants)) + "</ZOrderControlState>")


def run(program, data, environment, arguments, events=None, *, bound):
    if events is not None:
        with open(os.path.join(data, "events.txt"), "w") as f:
            f.write(events)
    try:
        result = subprocess.run([program] + arguments, cwd=data, env=environment, timeout=bound)
    except subprocess.TimeoutExpired:
        sys.exit("the program did not end within %d s: killed" % bound)
    if result.returncode != 0:
        sys.exit("the program ended with %d" % result.returncode)


def moved(events, frame):
    return "".join("%d%s\n" % (int(line.split(" ", 1)[0]) + frame, " " + line.split(" ", 1)[1])
                   for line in events.strip().split("\n"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", nargs="?", default=os.path.join(idle_cpu.ROOT, "build/test/src/aquarium"))
    parser.add_argument("--fish", type=int, default=200)
    parser.add_argument("--plants", type=int, default=50)
    parser.add_argument("--run-bound", type=int, default=600)
    options = parser.parse_args()
    program = os.path.abspath(options.program)

    with tempfile.TemporaryDirectory(prefix="heavy-storage-") as folder:
        data = idle_cpu.prepare(folder)
        script = os.path.join(data, "start.lua")
        with open(script, encoding="utf-8") as f:
            start = f.read()
        with open(script, "w", encoding="utf-8") as f:
            f.write(PAST_FIRST_VISITS + start)
        user = os.path.join(folder, "xdg-data", "Tolmaren Entertainment", "Brimora Vantic Splash")
        storage_file = os.path.join(user, "Storage.xml")
        environment = dict(os.environ)
        environment.update({
            "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy",
            "XDG_DATA_HOME": os.path.join(folder, "xdg-data"),
            "XDG_CONFIG_HOME": os.path.join(folder, "config"),
            "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
            "HOME": os.path.join(folder, "home"),
        })
        for name in ("runtime", "home"):
            os.makedirs(os.path.join(folder, name))
        os.chmod(os.path.join(folder, "runtime"), 0o700)
        step = ["--fixed-step", "0.02"]

        # The frame of the main screen: a new user's load steps and a margin.
        run(program, data, environment, ["--frames", "10"] + step, bound=options.run_bound)
        with open(storage_file, encoding="utf-8") as f:
            steps = int(re.search(r'name="Number of UpdateLoadScreen calls"[^>]*value="([0-9]+)"', f.read()).group(1))
        main_screen = steps + 20
        # A new start, not one from the backup, which the game would tell
        # the player about over the main screen.
        for name in (storage_file, storage_file + ".bak"):
            if os.path.exists(name):
                os.remove(name)
        tank = ["--events", "events.txt", "--frames", str(main_screen + 120)] + step
        run(program, data, environment, tank, moved(TO_THE_TANK, main_screen), bound=options.run_bound)

        with open(storage_file, encoding="utf-8") as f:
            storage = f.read()
        stored = re.compile(r'<Variable name="1 Aquarium bottom" type="xml">[\s\S]*?</Variable>')
        if not stored.search(storage):
            sys.exit("the first start stored no tank")
        tanks = "\n\t\t".join('<Variable name="%d Aquarium bottom" type="xml">%s</Variable>'
                              % (number, content(options.fish, options.plants)) for number in range(1, TANKS + 1))
        storage = stored.sub(lambda _: tanks, storage, count=1)
        with open(os.path.join(data, "QvLevels.xml"), encoding="utf-8") as f:
            levels = len(re.findall(r"<Level\b", f.read()))
        storage = re.sub(r'(name="LevelNumber" type="int" value=")[0-9]+', r"\g<1>%d" % (levels + 1), storage)
        with open(storage_file, "w", encoding="utf-8") as f:
            f.write(storage)
        written = len(storage.encode("utf-8"))

        run(program, data, environment, tank, moved(TO_THE_TANK, main_screen), bound=options.run_bound)
        size = os.path.getsize(storage_file)
        with open(storage_file, encoding="utf-8") as f:
            saved = f.read()
        with open(os.path.join(user, "log.htm"), encoding="utf-8", errors="replace") as f:
            log = f.read()
    print("heavy profile: %d tanks of %d fish and %d plants, %d levels played" % (TANKS, options.fish, options.plants,
                                                                                  levels))
    print("  written for the start: %d bytes; saved by the game: %d bytes (%.1f %% of the reader's %d)"
          % (written, size, 100.0 * size / READER_LIMIT, READER_LIMIT))
    fish_saved, plants_saved, errors = saved.count("<FishControl"), saved.count("<InsertWaterPlantControl"), \
        log.count("ERROR")
    print("  fish saved: %d, plants saved: %d; size warning in the log: %s; error entries: %d"
          % (fish_saved, plants_saved, "yes" if "has grown to" in log else "no", errors))
    if (fish_saved, plants_saved) != (TANKS * options.fish, TANKS * options.plants):
        sys.exit("the game kept %d of %d fish and %d of %d plants"
                 % (fish_saved, TANKS * options.fish, plants_saved, TANKS * options.plants))
    if errors:
        sys.exit("the log has %d error entries" % errors)


if __name__ == "__main__":
    main()
