#!/usr/bin/env python3
"""The cost of starting the game: the program starts headless on a fresh copy
of data/ for a returning player (the splashes off, as tools/idle_cpu.py
prepares it), and the processor time it has taken (all its threads) when its
start script has built the main screen is printed against the time the bare
libraries take to read and decode the picture files it decoded meanwhile
(benchmarks/bench_bare_decode), with the ratio of the two. The program reads
the header of every picture a resource file names (a texture's "path") and of
every font sheet when it registers them, and decodes one when it is first
shown: such a picture opened once was only sized and is left out; every
other picture opened (cursors, particles, the icon) was decoded. Once the main
screen has stood a while the program's resident set (VmRSS) and its peak
(VmHWM) are printed too. Beside them stands the platform's floor: the
processor time of a bare SDL and GL window that presents one frame on the
same driver (benchmarks/bare_window, nothing of the game), which no change
to the game can save.

The GL driver keeps the code it compiles for the game's shaders in an
on-disk cache, by default in the user's cache folder, whatever $HOME says.
Each program gets a cache folder of its own here ($XDG_CACHE_HOME), filled by
one start that is not counted: the runs are those of a returning player on
this machine, alike whatever the user's cache holds, and nothing is written
into it.

Usage: tools/startup_cpu.py [PROGRAM...] [--decoder BENCH] [--floor TOOL]
                            [--repeat N] [--settle S]
  PROGRAM    the built program (default build/test/src/aquarium); with
             several (a build before and after a change), their runs take
             turns, so that the machine's load falls on each alike; each
             runs on the data of the checkout it was built from
  --decoder  the bare decoder (default bench_bare_decode beside the
             first program's build)
  --floor    the bare window (default bare_window beside the decoder); it
             takes its turn with the programs in each round
  --repeat   runs of each program (default 3); the medians are printed
  --settle   how long the main screen stands before its memory is read
             (default 3)
The opened files are seen through inotify (the C library's, by ctypes);
standard library only; no network, nothing left behind.
"""

import argparse
import collections
import ctypes
import json
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import idle_cpu  # noqa: E402  (the same fresh copy of the game's data)

IN_OPEN = 0x20
# Watched so that two openings of one file never fold into one event: the
# system merges an event with an identical one still queued before it.
IN_CLOSE_NOWRITE = 0x10
IN_NONBLOCK = os.O_NONBLOCK
EVENT_HEAD = struct.Struct("iIII")
PICTURE_ENDINGS = (".png", ".jpg", ".jpeg")
TEXTURE_PATH = re.compile(r'<texture\b[^>]*\bpath="([^"]+)"')
# The log is read this often while the start goes on: the program draws a
# frame every 16 ms, so the time is read within a frame of the screen's.
POLL_SECONDS = 0.005


class OpenedFiles:
    """The files opened under a folder while it is watched."""

    def __init__(self, root):
        self._libc = ctypes.CDLL(None, use_errno=True)
        self._fd = self._libc.inotify_init1(IN_NONBLOCK)
        if self._fd < 0:
            sys.exit("inotify is not available: errno %d" % ctypes.get_errno())
        self._folders = {}
        for folder, _, _ in os.walk(root):
            wd = self._libc.inotify_add_watch(self._fd, folder.encode(), IN_OPEN | IN_CLOSE_NOWRITE)
            if wd < 0:
                sys.exit("cannot watch %s: errno %d" % (folder, ctypes.get_errno()))
            self._folders[wd] = folder
        self.files = []

    def collect(self):
        while True:
            try:
                data = os.read(self._fd, 65536)
            except BlockingIOError:
                return
            offset = 0
            while offset < len(data):
                wd, mask, _, length = EVENT_HEAD.unpack_from(data, offset)
                name = data[offset + EVENT_HEAD.size:offset + EVENT_HEAD.size + length].rstrip(b"\0").decode()
                offset += EVENT_HEAD.size + length
                if name and wd in self._folders and mask & IN_OPEN:
                    self.files.append(os.path.join(self._folders[wd], name))

    def close(self):
        os.close(self._fd)


def memory_kb(pid):
    values = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values


def wait_for_screen(child, folder):
    deadline = time.monotonic() + idle_cpu.START_BOUND_SECONDS
    while idle_cpu.SCREEN_SHOWN not in idle_cpu.read_log(folder):
        if child.poll() is not None:
            sys.exit("the program ended early with %d" % child.returncode)
        if time.monotonic() > deadline:
            sys.exit("the main screen did not come within %d s" % idle_cpu.START_BOUND_SECONDS)
        time.sleep(POLL_SECONDS)


def sized_first(data):
    """The pictures whose header the program reads when it registers them:
    the textures of the resource files and the font sheets."""
    pictures = set()
    for folder, _, names in os.walk(data):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(".xml"):
                with open(path, encoding="utf-8", errors="replace") as f:
                    pictures.update(os.path.normpath(os.path.join(data, found)) for found in TEXTURE_PATH.findall(f.read()))
            elif name.endswith(".png") and os.path.isfile(path[:-len(".png")] + ".txt"):
                pictures.add(os.path.normpath(path))
    return pictures


def decoded_pictures(opened, data):
    """The pictures among the opened files that the program decoded: a
    registered one needs a second opening past its header's."""
    counts = collections.Counter(os.path.normpath(name) for name in opened if name.lower().endswith(PICTURE_ENDINGS))
    registered = sized_first(data)
    return sorted(name for name, count in counts.items() if count >= 2 or name not in registered), len(counts)


def bare_decode_seconds(decoder, files, folder):
    """CPU seconds of one pass of the bare decoder over the files."""
    listing = os.path.join(folder, "pictures.txt")
    with open(listing, "w") as f:
        f.write("".join(name + "\n" for name in files))
    result = subprocess.run([decoder, "--files", listing, "--benchmark_format=json",
                             "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit("the bare decoder failed: %s" % result.stderr.strip())
    runs = json.loads(result.stdout)["benchmarks"]
    median = next(run for run in runs if run.get("aggregate_name") == "median")
    if "error_message" in median:
        sys.exit("the bare decoder failed: %s" % median["error_message"])
    return median["cpu_time"] / 1e3, int(median["files"]), int(median["left_out"])


def measure(program, decoder, options, cache):
    with tempfile.TemporaryDirectory(prefix="startup-cpu-") as folder:
        data = idle_cpu.prepare(folder, idle_cpu.source_of(program))
        idle_cpu.make_returning_player(data, argparse.Namespace(screen="main", fish=0))
        environment = idle_cpu.environment_for(folder, argparse.Namespace(driver="offscreen"))
        environment["XDG_CACHE_HOME"] = cache
        opened = OpenedFiles(os.path.join(folder, "game"))
        try:
            child = subprocess.Popen([program], cwd=data, env=environment)
            try:
                wait_for_screen(child, folder)
                start_cpu = idle_cpu.cpu_seconds(child.pid)
                opened.collect()
                time.sleep(options.settle)
                memory = memory_kb(child.pid)
            finally:
                idle_cpu.stop(child)
        finally:
            opened.close()
        pictures, opened_count = decoded_pictures(opened.files, data)
        bare, decoded, left_out = bare_decode_seconds(decoder, pictures, folder)
    ratio = start_cpu / bare if bare > 0 else float("inf")
    print("%s: start-up %.3f s of CPU; bare decode of the %d pictures it decoded (of %d opened; %d left out) "
          "%.3f s; %.2fx; main screen VmRSS %.0f MB, VmHWM %.0f MB"
          % (program, start_cpu, decoded, opened_count, left_out, bare, ratio, memory["VmRSS"] / 1024,
             memory["VmHWM"] / 1024),
          flush=True)
    return {"cpu": start_cpu, "bare": bare, "ratio": ratio, "rss": memory["VmRSS"] / 1024,
            "hwm": memory["VmHWM"] / 1024}


def floor_seconds(tool, cache):
    """CPU seconds of the bare window, run as the program is (its video
    and audio drivers, a fresh home)."""
    with tempfile.TemporaryDirectory(prefix="startup-floor-") as folder:
        environment = idle_cpu.environment_for(folder, argparse.Namespace(driver="offscreen"))
        environment["XDG_CACHE_HOME"] = cache
        result = subprocess.run([tool], capture_output=True, text=True, env=environment, cwd=folder, check=False)
    found = re.search(r"bare window: ([0-9.]+) s of CPU", result.stdout)
    if result.returncode != 0 or not found:
        sys.exit("the bare window failed: %s" % result.stderr.strip())
    return float(found.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("programs", nargs="*", default=[os.path.join(idle_cpu.ROOT, "build/test/src/aquarium")])
    parser.add_argument("--decoder")
    parser.add_argument("--floor")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--settle", type=float, default=3.0)
    options = parser.parse_args()
    programs = [os.path.abspath(program) for program in options.programs]
    decoder = options.decoder or os.path.join(os.path.dirname(os.path.dirname(programs[0])), "benchmarks",
                                              "bench_bare_decode")
    if not os.access(decoder, os.X_OK):
        sys.exit("no bare decoder at %s (build bench_bare_decode)" % decoder)
    floor_tool = os.path.abspath(options.floor or os.path.join(os.path.dirname(decoder), "bare_window"))
    if not os.access(floor_tool, os.X_OK):
        sys.exit("no bare window at %s (build bare_window)" % floor_tool)
    results = {program: [] for program in programs}
    floors = []
    with tempfile.TemporaryDirectory(prefix="startup-caches-") as caches:
        cache = {program: os.path.join(caches, str(n)) for n, program in enumerate(programs + [floor_tool])}
        print("filling the driver's cache of each program with one start", flush=True)
        for program in programs:
            measure(program, decoder, options, cache[program])
        floor_seconds(floor_tool, cache[floor_tool])
        for _ in range(options.repeat):
            for program in programs:
                results[program].append(measure(program, decoder, options, cache[program]))
            floors.append(floor_seconds(floor_tool, cache[floor_tool]))
            print("bare window presenting one frame: %.3f s of CPU" % floors[-1], flush=True)
    floor = statistics.median(floors)
    for program in programs:
        runs = results[program]
        cpu, bare, ratio, rss, hwm = (statistics.median(run[key] for run in runs)
                                      for key in ("cpu", "bare", "ratio", "rss", "hwm"))
        print("median of %d runs: start-up %.3f s, bare %.3f s, %.2fx the bare decode (the platform's floor, a "
              "bare window presenting one frame: %.3f s, %.2fx; the start above it: %.3f s); VmRSS %.0f MB, "
              "VmHWM %.0f MB: %s"
              % (len(runs), cpu, bare, ratio, floor, floor / bare if bare > 0 else float("inf"), cpu - floor, rss,
                 hwm, program))


if __name__ == "__main__":
    main()
