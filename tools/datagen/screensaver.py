"""The screensaver's data: the default tank pictures, the wallpaper's
background and the XScreenSaver launcher.

- data/textures/choose_tank/tanks/default1.jpg .. default3.jpg: 128 x 96
  pictures of an empty tank of each type (water over sand), the pictures a
  new tank starts with; the screensaver panel copies them into the player's
  folder. Each has a flat block of TANK_MARK_COLOURS[type] in its middle
  (at least 16 pixels around (64, 48)).
- data/textures/loading/background.jpg: 800 x 600, deep water fading to
  the sand; the wallpaper is composed on it.
- data/brimora-screensaver: the display hack XScreenSaver starts (its
  switches, such as --root or --window-id, are passed on): it runs the
  program beside it with "-screensaver" in its own folder.
"""
import os

from PIL import Image, ImageDraw

TANK_SIZE = (128, 96)
TANK_MARK_COLOURS = {
    1: (232, 120, 64),
    2: (96, 200, 120),
    3: (220, 200, 90),
}
WATER_COLOURS = {
    1: ((40, 110, 150), (14, 40, 80)),
    2: ((50, 140, 120), (16, 60, 50)),
    3: ((90, 120, 170), (30, 36, 90)),
}
SAND = (196, 170, 118)
LAUNCHER = "brimora-screensaver"


def _lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def _gradient(size, top, bottom):
    width, height = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        draw.line([(0, y), (width - 1, y)], fill=_lerp(top, bottom, y / max(1, height - 1)))
    return image


def default_tank(kind):
    top, bottom = WATER_COLOURS[kind]
    image = _gradient(TANK_SIZE, top, bottom)
    draw = ImageDraw.Draw(image)
    width, height = TANK_SIZE
    draw.rectangle([0, height - 16, width - 1, height - 1], fill=SAND)
    draw.rectangle([0, 0, width - 1, height - 1], outline=(20, 20, 24), width=2)
    cx, cy = width // 2, height // 2
    draw.rectangle([cx - 20, cy - 20, cx + 19, cy + 19], fill=TANK_MARK_COLOURS[kind])
    return image


def loading_background():
    image = _gradient((800, 600), (30, 90, 140), (10, 30, 60))
    draw = ImageDraw.Draw(image)
    for y in range(520, 600):
        draw.line([(0, y), (799, y)], fill=_lerp((10, 30, 60), SAND, (y - 520) / 79.0))
    return image


def launcher():
    return """#!/bin/sh
# The game as an XScreenSaver display hack. XScreenSaver starts this file
# with its own switches (--root, --window-id ID), which are passed on; the
# game runs in this folder, where its data is.
here=$(dirname "$(readlink -f "$0")")
cd "$here" || exit 1
exec "$here/aquarium" -screensaver "$@"
"""


def write(output):
    for kind in sorted(TANK_MARK_COLOURS):
        output.write_jpeg("data/textures/choose_tank/tanks/default%d.jpg" % kind, default_tank(kind))
    output.write_jpeg("data/textures/loading/background.jpg", loading_background())
    output.write_text("data/" + LAUNCHER, launcher())
    os.chmod(os.path.join(output.root, "data", LAUNCHER), 0o755)
