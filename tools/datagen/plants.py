"""The tank's water plants and decorations the player buys and places: the
fern, the shell, the reed and the stone (their "ExtendedWaterPlantControl"
templates "fernControlTemplate", "shellControlTemplate" and so on in
data/ui/plant_templates.xml), their pictures and shop icons, the sign shown
while a plant is held over a place it may not stand ("placement_disallowed";
data/plant_resources.xml, pictures in data/textures/plants/), and the
particle effects
"WrongBubbles" (a press on open water) and the shell's fish effect
(data/particles/plant_effects.xml). A plant that cannot be mirrored plays
the refusal sample "not_allow", which the screensaver module makes and the
start-up resources load.

Known values a test can check:
- fern.png is FERN_SIZE; its fronds are FROND_COLOUR (or a shade of it), the
  corners are fully transparent, and the stem foot stands at the middle of
  the bottom row. The fern sways above FERN_STATIC_LINE.
- shell.png is SHELL_SIZE, SHELL_COLOUR around its middle, transparent
  corners; shell_glint.png is GLINT_SIZE, white at its centre.
- placement_disallowed.png is SIGN_SIZE: a red ring with a bar, transparent
  in its corners.
- EFFECTS lists the effect names; SHELL_EFFECT ends by itself, as does
  "WrongBubbles".
"""
import math

from PIL import Image

from . import screens
from .particles import FADE, _colour, _once, _param, _picture, _system

RESOURCES_FILE = "plant_resources.xml"
TEMPLATES_FILE = "ui/plant_templates.xml"
EFFECTS_FILE = "particles/plant_effects.xml"
FOLDER = "textures/plants/"

FERN_SIZE = (96, 160)
FERN_STATIC_LINE = 22
FERN_GROUND = 6
FROND_COLOUR = (64, 156, 72)
STEM_COLOUR = (78, 110, 52)
GRAVEL_SIZE = (84, 20)
GRAVEL_COLOUR = (150, 136, 112)
SHELL_SIZE = (64, 44)
SHELL_COLOUR = (238, 186, 170)
SHELL_GROUND = 4
GLINT_SIZE = 24
ICON_SIZE = 48
SIGN_SIZE = 40
# The reed: a tall narrow frond; the stone: a rounded boulder.
REED_SIZE = (64, 200)
STONE_SIZE = (72, 48)
STONE_COLOUR = (128, 132, 140)
SHELL_EFFECT = "shell_bubbles"
EFFECTS = ["WrongBubbles", SHELL_EFFECT]


def _mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


# ---------------------------------------------------------------- pictures


def _frond_shade(width, height):
    """A fern from its foot at the middle of the bottom: a stem bending a
    little to the left as it rises, with pairs of tapering leaflets that
    shorten towards the tip; lighter leaves higher up."""
    foot_x = width / 2

    def stem_x(t):
        return foot_x - 10 * t * t

    top = height - 6  # the stem's tip, from the bottom

    def shade(x, y):
        h = height - y  # height above the bottom edge
        if h < 2 or h > top:
            return None
        t = h / top
        sx = stem_x(t)
        if abs(x - sx) < 2.2 - 1.2 * t:
            return STEM_COLOUR + (1.0,)
        # Leaflets leave the stem every 9 units from 18 up, rising at 35 degrees.
        reach = (width / 2 - 6) * (1 - 0.75 * t) * min(1.0, (h - 10) / 20) if h > 10 else 0
        if reach <= 0:
            return None
        side = 1 if x > sx else -1
        along = abs(x - sx)
        if along > reach:
            return None
        # The height of this point projected back onto the stem along the leaflet's slope.
        base = h - along * math.tan(math.radians(35))
        phase = (base - 18) % 9
        if base < 14 or phase > 5.2:
            return None
        thickness = 2.6 * (1 - along / reach) + 0.6
        if abs(phase - 2.6) > thickness:
            return None
        colour = _mix(FROND_COLOUR, (150, 210, 120), 0.45 * t + (0.08 if side > 0 else 0))
        return colour + (1.0,)
    return shade


def fern():
    return _picture(*FERN_SIZE, _frond_shade(*FERN_SIZE))


def gravel():
    """A low mound of pebbles around the fern's foot."""
    width, height = GRAVEL_SIZE
    pebbles = [(12, 6, 7), (24, 9, 8), (38, 7, 9), (52, 10, 8), (66, 7, 8), (31, 3, 6), (47, 3, 7), (60, 3, 5),
               (18, 3, 5), (72, 3, 5)]

    def shade(x, y):
        h = height - y
        for n, (px, py, r) in enumerate(pebbles):
            d = math.hypot((x - px) / r, (h - py) / (r * 0.75))
            if d < 1:
                tone = _mix(GRAVEL_COLOUR, (90, 82, 70), 0.15 * (n % 3) + 0.35 * d * d)
                return tone + (1.0,)
        return None
    return _picture(width, height, shade)


def shell():
    """A scallop lying on the sand: ribs fanning out from the hinge at the
    bottom, the rim scalloped."""
    width, height = SHELL_SIZE
    hinge = (width / 2, 4)

    def shade(x, y):
        h = height - y
        dx, dy = x - hinge[0], h - hinge[1]
        r = math.hypot(dx, dy)
        if dy < -2:
            return None
        angle = math.atan2(dy, dx)  # 0 (right) .. pi (left)
        if not 0 <= angle <= math.pi:
            if r < 6:
                return _mix(SHELL_COLOUR, (140, 90, 80), 0.4) + (1.0,)
            return None
        ribs = 9
        rib = math.cos(angle * ribs * 2)
        rim = (height - 6) * (0.86 + 0.06 * rib) * (0.82 + 0.18 * math.sin(angle))
        if r > rim:
            return None
        darkness = 0.25 * max(0.0, rib) * (r / rim) + 0.3 * (r / rim) ** 6
        return _mix(SHELL_COLOUR, (150, 80, 80), darkness) + (1.0,)
    return _picture(width, height, shade)


def reed():
    return _picture(*REED_SIZE, _frond_shade(*REED_SIZE))


def stone():
    """A boulder resting on the sand, lit from the upper left."""
    width, height = STONE_SIZE
    cx, cy = width / 2, height * 0.42

    def shade(x, y):
        h = height - y
        u, v = (x - cx) / (width / 2 - 2), (h - cy) / (height * 0.55)
        d = u * u + v * v
        if d >= 1 or h < 1:
            return None
        light = max(0.0, -0.5 * u + 0.6 * v)
        return _mix(STONE_COLOUR, (210, 212, 218), 0.5 * light) + (1.0,)
    return _picture(width, height, shade)


def glint():
    """A four-pointed star of light, drawn additively."""
    size = GLINT_SIZE
    c = size / 2

    def shade(x, y):
        u, v = abs(x - c), abs(y - c)
        d = math.hypot(u, v)
        star = max(0.0, 1 - (u * v) ** 0.5 / 2.2 - d / c)
        core = max(0.0, 1 - d / 4)
        alpha = min(1.0, star * 1.3 + core)
        return (255, 255, 240, alpha) if alpha > 0.02 else None
    return _picture(size, size, shade)


def icon(picture):
    """A shop icon: the picture scaled into the square, standing on its
    bottom edge."""
    width, height = picture.size
    scale = (ICON_SIZE - 4) / max(width, height)
    small = picture.resize((max(1, int(round(width * scale))), max(1, int(round(height * scale)))), resample=1)
    square = Image.new("RGBA", (ICON_SIZE, ICON_SIZE), (0, 0, 0, 0))
    square.paste(small, ((ICON_SIZE - small.size[0]) // 2, ICON_SIZE - 2 - small.size[1]))
    return square


def refusal_sign():
    """A red ring with a bar across: the plant may not stand here."""
    size = SIGN_SIZE
    c = size / 2
    red = (220, 40, 40)

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if c - 7 < d < c - 1.5:
            return red + (1.0,)
        u, v = (x - c + y - c) / math.sqrt(2), (x - c - (y - c)) / math.sqrt(2)
        if d < c - 3 and abs(u) < 3.2:
            return red + (1.0,)
        if d < c - 6:
            return (255, 255, 255, 0.35)
        return None
    return _picture(size, size, shade)


# ---------------------------------------------------------------- effects


def effects_xml():
    """"WrongBubbles": a few soft bubbles that rise from a press on open water
    and stop; the shell's effect: a short line of bubbles rising from the
    opening shell. The file holds no particle system of its own at its root,
    so each effect carries its systems in full."""
    E = screens.E
    wrong = _system([("texture", "soft_bubble.png"), ("lifeInitial", "1.2"), ("lifeVariation", "0.3"),
                     ("startTime", "0.3"), ("additive", "false"), ("numOfParticles", "10")] + _once("0.3"),
                    [_param("x", keys=[("0", "0", "6"), ("0.5", "4", "4"), ("1", "-3", "6")]),
                     _param("y", keys=[("0", "0", "2"), ("1", "70", "20")]),
                     _param("size", keys=[("0", "2", "1"), ("0.3", "5", "1"), ("1", "6", "2")])]
                    + _colour("210", "240", "255", FADE))
    shell = _system([("texture", "soft_bubble.png"), ("lifeInitial", "1.6"), ("lifeVariation", "0.4"),
                     ("startTime", "0.6"), ("additive", "false"), ("isVelocity", "true"), ("emitterType", "line"),
                     ("lineLength", "18"), ("emitterAngle", "90"), ("emitterRange", "20"),
                     ("numOfParticles", "14")] + _once("0.6"),
                    [_param("size", "3", "1", "1"), _param("v", "55", "15")]
                    + _colour("200", "235", "255", FADE))
    return screens._document(E("Effects", [], [
        E("Effect", [("name", "WrongBubbles")], [wrong]),
        E("Effect", [("name", SHELL_EFFECT)], [shell]),
    ]))


# ---------------------------------------------------------------- templates and resources


def _layer(kind, texture, x, y, extra=()):
    return screens.E(kind, [("textureId", texture), ("x", x), ("y", y)] + list(extra))


def _fern_template():
    E = screens.E
    width, height = FERN_SIZE
    gravel_x = (width - GRAVEL_SIZE[0]) // 2
    return E("ExtendedWaterPlantControl", [("canBeMirrored", "true")], [
        E("ground", [("groundLine", FERN_GROUND)]),
        E("shopItem", [("tankItemId", "fern")]),
        E("icon", [("textureId", "fern_icon")]),
        E("disallowed", [("centerX", width // 2), ("centerY", height // 2)]),
        E("fear", [("x", 70), ("y", 50), ("angle", 90), ("arc", 60)]),
        E("layers", [], [
            _layer("mesh", "fern", 0, 0, [("bottomStaticLine", FERN_STATIC_LINE), ("meshWidth", 4),
                                         ("meshHeight", 6), ("maxShift", "7"), ("timeMult", "0.8")]),
            _layer("static", "fern_gravel", gravel_x, 0),
        ]),
    ])


def _shell_template():
    E = screens.E
    width, height = SHELL_SIZE
    return E("ExtendedWaterPlantControl", [], [
        E("ground", [("groundLine", SHELL_GROUND)]),
        E("shopItem", [("tankItemId", "shell")]),
        E("icon", [("textureId", "shell_icon")]),
        E("disallowed", [("centerX", width // 2), ("centerY", height // 2)]),
        E("layers", [], [
            _layer("static", "shell", 0, 0),
            _layer("flare", "shell_glint", width // 2 - 2, height // 2 - 4,
                   [("flareLife", "0.7"), ("flareOnce", "false"), ("minFlarePause", "3"), ("maxFlarePause", "8"),
                    ("beforeFirstFlare", "1.5")]),
            E("onFishEffect", [("name", SHELL_EFFECT), ("x", width // 2), ("y", height // 2),
                               ("actionTime", "0.8")]),
        ]),
    ])


def _reed_template():
    E = screens.E
    width, height = REED_SIZE
    return E("ExtendedWaterPlantControl", [("canBeMirrored", "true")], [
        E("ground", [("groundLine", FERN_GROUND)]),
        E("shopItem", [("tankItemId", "reed")]),
        E("icon", [("textureId", "reed_icon")]),
        E("disallowed", [("centerX", width // 2), ("centerY", height // 2)]),
        E("layers", [], [
            _layer("mesh", "reed", 0, 0, [("bottomStaticLine", FERN_STATIC_LINE), ("meshWidth", 3),
                                         ("meshHeight", 8), ("maxShift", "9"), ("timeMult", "0.6")]),
        ]),
    ])


def _stone_template():
    E = screens.E
    width, height = STONE_SIZE
    return E("ExtendedWaterPlantControl", [], [
        E("ground", [("groundLine", SHELL_GROUND)]),
        E("shopItem", [("tankItemId", "stone")]),
        E("icon", [("textureId", "stone_icon")]),
        E("disallowed", [("centerX", width // 2), ("centerY", height // 2)]),
        E("layers", [], [_layer("static", "stone", 0, 0)]),
    ])


def templates():
    E = screens.E
    return screens._document(E("Templates", [], [
        E("Template", [("templateName", "fernControlTemplate")], [_fern_template()]),
        E("Template", [("templateName", "shellControlTemplate")], [_shell_template()]),
        E("Template", [("templateName", "reedControlTemplate")], [_reed_template()]),
        E("Template", [("templateName", "stoneControlTemplate")], [_stone_template()]),
    ]))


PICTURES = ["fern", "fern_gravel", "fern_icon", "shell", "shell_glint", "shell_icon", "placement_disallowed",
            "reed", "reed_icon", "stone", "stone_icon"]


def resources():
    E = screens.E
    textures = [E("texture", [("id", name), ("path", FOLDER + name + ".png")]) for name in PICTURES]
    return screens._document(E("Resources", [], [
        E("Textures", [("upload", "refcount"), ("storage", "disk-preload")], textures),
    ]))


def script_loading():
    """What the start script loads for the plants."""
    return 'LoadResource("%s")\nLoadTemplate("%s")\nLoadEffects("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE,
                                                                           EFFECTS_FILE)


def write(output):
    pictures = {"fern": fern(), "fern_gravel": gravel(), "shell": shell(), "shell_glint": glint(),
                "placement_disallowed": refusal_sign(), "reed": reed(), "stone": stone()}
    for kind in ("fern", "shell", "reed", "stone"):
        pictures[kind + "_icon"] = icon(pictures[kind])
    for name in PICTURES:
        output.write_png("data/" + FOLDER + name + ".png", pictures[name])
    output.write_text("data/" + RESOURCES_FILE, resources())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    output.write_text("data/" + EFFECTS_FILE, effects_xml())
