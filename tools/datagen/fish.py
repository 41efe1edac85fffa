"""The tank's fish and what they show: the kinds "guppy" and "tetra" and the
five more the shop sells (their "FishControl" templates, each with the
"icon" the shop shows, in data/ui/fish_templates.xml), their frame
animations and shadow, the landing net, the breath bubble, the twelve
wish-cloud puffs (data/fish_resources.xml, pictures in data/textures/fish/),
the fish's particle effects (data/particles/fish_effects.xml, pictures in
data/textures/Particles/) and the fish's action script data/fish.s.

Every kind draws from one sheet (sheets.py), "fish.png" with the texture
id "fish_sheet": the frame sheets of each kind's animations and its shadow
"<kind>_shadow", so that the fish of a tank, of every kind, and their
shadows are one draw call where they overlap as well as where they lie
apart. Each animation cuts its frames from its part of the sheet.

Known values a test can check:
- every frame of a kind's animations (side, side_1, front, back) is
  FRAME_SIZES[kind]; side animations have SIDE_FRAMES frames, front and back
  TURN_FRAMES; the body is flat BODY_COLOURS[kind] around the frame centre
  (a disc of radius BODY_CORE at least), the frame's corners are fully
  transparent, and the tail (in the half away from the head) moves from frame
  to frame. The side frames face left: the head at small x.
- the cloud puffs "cloud_<colour>" (big), "cloud_<colour>_1" (middle) and
  "cloud_<colour>_2" (small) are flat CLOUD_COLOURS[colour] around their
  centres (a disc of radius CLOUD_CORE[size] at least), with transparent
  corners; sizes CLOUD_SIZES.
- TEMPLATES lists every kind's "fishInfo" values; EFFECTS the effect names.
"""
import math

from PIL import Image

from . import screens, sheets
from .particles import FADE, _colour, _once, _param, _picture, _system

RESOURCES_FILE = "fish_resources.xml"
TEMPLATES_FILE = "ui/fish_templates.xml"
EFFECTS_FILE = "particles/fish_effects.xml"
SCRIPT_FILE = "fish.s"
FOLDER = "textures/fish/"

# The first two swim in every tank; the shop sells the others as well.
KINDS = ["guppy", "tetra", "molly", "platy", "danio", "barb", "gourami"]
FRAME_SIZES = {"guppy": (56, 28), "tetra": (64, 32), "molly": (60, 30), "platy": (52, 28), "danio": (64, 24),
               "barb": (60, 34), "gourami": (72, 40)}
BODY_COLOURS = {"guppy": (250, 140, 30), "tetra": (40, 110, 230), "molly": (60, 60, 70), "platy": (240, 90, 60),
                "danio": (200, 210, 120), "barb": (230, 190, 60), "gourami": (120, 170, 220)}
# The fins and tail, a shade of the body.
FIN_COLOURS = {"guppy": (230, 70, 40), "tetra": (220, 50, 70), "molly": (110, 110, 130), "platy": (200, 40, 40),
               "danio": (80, 90, 160), "barb": (40, 40, 40), "gourami": (230, 120, 80)}
EYE_COLOUR = (20, 24, 36)
BODY_CORE = 5
SIDE_FRAMES = 12
TURN_FRAMES = 8
# An animation's frames lie this many a row.
SHEET_COLUMNS = 4
# The fish sheet's width: several kinds' animations a row.
SHEET_WIDTH = 1024
SHEET_FILE = "fish.png"

CLOUD_COLOURS = {"purple": (206, 170, 250), "red": (250, 160, 160), "green": (170, 240, 170),
                 "blue": (160, 200, 255)}
CLOUD_RIM = 0.6  # the rim is the fill times this
CLOUD_SIZES = {"": (60, 46), "_1": (24, 19), "_2": (14, 11)}
CLOUD_CORE = {"": 12, "_1": 5, "_2": 3}

SHADOW_SIZE = (64, 16)
BUBBLE_SIZE = 16
# The landing net: the hoop with its handle (the hoop centred 65, 25 above
# the picture's lower left corner) and the mesh bag below it, each in a back
# and a front part.
HOOP_SIZE = (130, 220)
BAG_SIZE = (130, 70)

# Every "fishInfo" value of a kind, in the order written.
TEMPLATES = {
    "guppy": {
        "jump": "true",
        "maxY": None,
        "animations": {"side": "guppy_side", "front": "guppy_front", "back": "guppy_back", "shadow": "guppy_shadow"},
        "fishInfo": [("acceleration", "120"), ("accTime", "1.0"), ("maxPause", "6"), ("minPause", "2"),
                     ("minAction", "2"), ("minSpeed", "40"), ("maxSpeed", "160"), ("maxAngle", "25"),
                     ("turnTime", "0.6"), ("distPerAnimation", "30"), ("emotionX", "12"), ("emotionY", "22"),
                     ("mouthX", "3"), ("mouthY", "14"), ("mouseAction", "run_away"), ("school", "0"),
                     ("race", "1"), ("curiosity", "0.6"), ("study", "true")],
    },
    "tetra": {
        "jump": "false",
        "maxY": "320",
        "animations": {"side": "tetra_side", "side_1": "tetra_side_1", "front": "tetra_front",
                       "back": "tetra_back", "shadow": "tetra_shadow"},
        "fishInfo": [("acceleration", "150"), ("accTime", "0.8"), ("maxPause", "5"), ("minPause", "1.5"),
                     ("minAction", "1"), ("minSpeed", "50"), ("maxSpeed", "180"), ("maxAngle", "20"),
                     ("turnTime", "0.5"), ("distPerAnimation", "34"), ("emotionX", "14"), ("emotionY", "25"),
                     ("mouthX", "3"), ("mouthY", "16"), ("mouseAction", "look"), ("school", "1"),
                     ("race", "2"), ("curiosity", "0.3"), ("study", "false")],
    },
}


def _more_kind(animations, info, jump="false", max_y=None):
    """A shop kind's template values: its own side, front, back and shadow
    animations and the fish values that differ from a calm swimmer."""
    values = dict([("acceleration", "120"), ("accTime", "1.0"), ("maxPause", "6"), ("minPause", "2"),
                   ("minAction", "2"), ("minSpeed", "40"), ("maxSpeed", "150"), ("maxAngle", "20"),
                   ("turnTime", "0.6"), ("distPerAnimation", "32"), ("emotionX", "12"), ("emotionY", "22"),
                   ("mouthX", "3"), ("mouthY", "14"), ("mouseAction", "look"), ("school", "0"),
                   ("race", "1"), ("curiosity", "0.4"), ("study", "false")])
    values.update(info)
    return {"jump": jump, "maxY": max_y,
            "animations": {"side": animations + "_side", "front": animations + "_front",
                           "back": animations + "_back", "shadow": animations + "_shadow"},
            "fishInfo": list(values.items())}


TEMPLATES.update({
    "molly": _more_kind("molly", {"curiosity": "0.7", "study": "true"}),
    "platy": _more_kind("platy", {"maxSpeed": "130", "mouseAction": "run_away"}, jump="true"),
    "danio": _more_kind("danio", {"maxSpeed": "200", "minPause": "1", "school": "1", "race": "2"}, max_y="360"),
    "barb": _more_kind("barb", {"acceleration": "160", "race": "2", "curiosity": "0.5"}),
    "gourami": _more_kind("gourami", {"maxSpeed": "110", "turnTime": "0.8", "emotionX": "16",
                                      "emotionY": "28"}),
})

# The shop's picture of each kind.
ICON_SIZE = 56

EFFECTS = ["BreafBubbles", "BubblesFishPath", "FastHearts", "LoveIsEffect", "fish_eat", "fish_sick"]
PARTICLE_PICTURES = ["heart.png", "flake.png", "cross.png"]


def _mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


# ---------------------------------------------------------------- fish frames


def _side_shade(kind, phase, roll=0.0):
    """A fish facing left at the phase of its swim cycle: an oval body, an eye
    near the head, a tail that swings with the phase. roll (0..1..0 over a
    roll) flattens the body and shows the paler belly."""
    width, height = FRAME_SIZES[kind]
    body, fin = BODY_COLOURS[kind], FIN_COLOURS[kind]
    cx, cy = width * 0.42, height / 2
    rx, ry = width * 0.34, height * 0.32 * (1 - 0.55 * math.sin(math.pi * roll))
    swing = math.sin(2 * math.pi * phase) * height * 0.26
    tail_root = cx + rx * 0.8
    tail_end = width - 2
    fin_from, fin_to = cx - rx * 0.35, cx + rx * 0.55

    def shade(x, y):
        u, v = (x - cx) / rx, (y - cy) / ry
        if u * u + v * v < 1:
            if math.hypot(x - (cx - rx * 0.62), y - (cy - ry * 0.3)) < max(1.4, ry * 0.18):
                return EYE_COLOUR + (1.0,)
            if roll > 0 and v > 0.35:
                return _mix(body, (255, 255, 255), 0.5 * math.sin(math.pi * roll)) + (1.0,)
            return body + (1.0,)
        # The dorsal fin: a swept arc over the back, highest behind the middle.
        if fin_from < x < fin_to and y < cy:
            t = (x - fin_from) / (fin_to - fin_from)
            top = cy - ry * math.sqrt(max(0.0, 1 - u * u)) - height * 0.16 * math.sin(math.pi * t ** 0.7)
            if y > top:
                return fin + (0.9,)
        # The tail: a forked fan whose middle line swings with the phase.
        if tail_root <= x <= tail_end:
            t = (x - tail_root) / (tail_end - tail_root)
            middle = cy + swing * t * t
            spread = height * (0.06 + 0.3 * t)
            fork = t > 0.7 and abs(y - middle) < height * 0.5 * (t - 0.7)
            if abs(y - middle) < spread and not fork:
                return fin + (1.0,)
        return None
    return shade


def _turn_shade(kind, phase, back):
    """The fish seen from the front (head towards the viewer) or the back:
    a round body, the tail swinging behind it (front) or before it (back)."""
    width, height = FRAME_SIZES[kind]
    body, fin = BODY_COLOURS[kind], FIN_COLOURS[kind]
    cx, cy = width / 2, height / 2
    r = height * 0.36
    swing = math.sin(2 * math.pi * phase) * width * 0.22

    def tail(x, y):
        t = (y - (cy - r * 0.2)) / (height * 0.45)
        return 0 <= t <= 1 and abs(x - (cx + swing * t)) < 2 + 5 * t

    def shade(x, y):
        if back and tail(x, y):
            return fin + (1.0,)
        if math.hypot((x - cx) / (r * 0.8), (y - cy) / r) < 1:
            if not back and any(math.hypot(x - (cx + s * r * 0.45), y - (cy - r * 0.3)) < 1.6 for s in (-1, 1)):
                return EYE_COLOUR + (1.0,)
            return body + (1.0,)
        if not back and tail(x, y):
            return fin + (1.0,)
        return None
    return shade


def _frames(kind, shades):
    """Frames side by side, SHEET_COLUMNS a row from the top left, each with
    a transparent border so that filtering never reaches the neighbour."""
    width, height = FRAME_SIZES[kind]
    rows = (len(shades) + SHEET_COLUMNS - 1) // SHEET_COLUMNS
    picture = Image.new("RGBA", (SHEET_COLUMNS * width, rows * height), (0, 0, 0, 0))
    for n, shade in enumerate(shades):
        frame = _picture(width, height, shade)
        # Clear the border: the outermost rows and columns stay transparent.
        inner = frame.crop((1, 1, width - 1, height - 1))
        frame = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        frame.paste(inner, (1, 1))
        picture.paste(frame, ((n % SHEET_COLUMNS) * width, (n // SHEET_COLUMNS) * height))
    return picture


def animations(kind):
    """The kind's animations in sheet order: [(id, frame sheet, frame count)]."""
    result = [(kind + "_side", [_side_shade(kind, n / SIDE_FRAMES) for n in range(SIDE_FRAMES)])]
    if "side_1" in TEMPLATES[kind]["animations"]:
        # A roll: the fish turns on its side and back within one cycle.
        result.append((kind + "_side_1", [_side_shade(kind, n / SIDE_FRAMES, n / (SIDE_FRAMES - 1))
                                          for n in range(SIDE_FRAMES)]))
    result.append((kind + "_front", [_turn_shade(kind, n / TURN_FRAMES, False) for n in range(TURN_FRAMES)]))
    result.append((kind + "_back", [_turn_shade(kind, n / TURN_FRAMES, True) for n in range(TURN_FRAMES)]))
    return [(name, _frames(kind, shades), len(shades)) for name, shades in result]


def sheet():
    """Every kind's animations and shadow on the one sheet and where its
    pieces lie (x, y from the bottom, width, height): {"picture",
    "animations": [(id, rect, count)], "shadows": {kind: rect}}."""
    layout = sheets.Sheet(SHEET_WIDTH)
    placed = []
    shadows = {}
    for kind in KINDS:
        placed += [(name, layout.add(picture), count) for name, picture, count in animations(kind)]
        shadows[kind] = layout.add(shadow())
    return {"picture": layout.picture(),
            "animations": [(name, layout.bottom_up(rect), count) for name, rect, count in placed],
            "shadows": {kind: layout.bottom_up(rect) for kind, rect in shadows.items()}}


# ---------------------------------------------------------------- other pictures


def icon(kind):
    """The kind in the shop: its first side frame, enlarged to fill most of a
    transparent square, centred."""
    frame = _picture(*FRAME_SIZES[kind], _side_shade(kind, 0.0))
    width, height = frame.size
    scale = (ICON_SIZE - 6) / max(width, height)
    big = frame.resize((int(round(width * scale)), int(round(height * scale))), resample=Image.BILINEAR)
    square = Image.new("RGBA", (ICON_SIZE, ICON_SIZE), (0, 0, 0, 0))
    square.paste(big, ((ICON_SIZE - big.size[0]) // 2, (ICON_SIZE - big.size[1]) // 2))
    return square


def shadow():
    width, height = SHADOW_SIZE

    def shade(x, y):
        d = math.hypot((x - width / 2) / (width / 2), (y - height / 2) / (height / 2))
        if d >= 1:
            return None
        return (10, 20, 24, 0.55 * (1 - d * d))
    return _picture(width, height, shade)


def bubble():
    """A small bubble: a bright rim and a glint, drawn additively."""
    size = BUBBLE_SIZE

    def shade(x, y):
        d = math.hypot(x - size / 2, y - size / 2) / (size / 2 - 0.5)
        if d >= 1:
            return None
        alpha = 0.2 + 0.7 * d ** 6
        if math.hypot(x - size * 0.36, y - size * 0.34) < size * 0.12:
            alpha = 0.95
        return (225, 245, 255, alpha)
    return _picture(size, size, shade)


def cloud(colour, size):
    """A puff: a flat pale fill inside a darker rim, made of overlapping
    round lobes (the big one a cloud of five, the small ones a single oval)."""
    width, height = CLOUD_SIZES[size]
    fill = CLOUD_COLOURS[colour]
    rim = _mix((0, 0, 0), fill, CLOUD_RIM)
    if size == "":
        lobes = [(0.5, 0.5, 0.3, 0.36), (0.28, 0.42, 0.22, 0.3), (0.72, 0.42, 0.22, 0.3),
                 (0.38, 0.68, 0.2, 0.26), (0.63, 0.66, 0.22, 0.28)]
    else:
        lobes = [(0.5, 0.5, 0.47, 0.45)]
    edge = 1.6

    def inside(x, y, grow):
        return any(((x - lx * width) / (rx * width + grow)) ** 2 + ((y - ly * height) / (ry * height + grow)) ** 2 < 1
                   for lx, ly, rx, ry in lobes)

    def shade(x, y):
        if inside(x, y, -edge):
            return fill + (1.0,)
        if inside(x, y, 0):
            return rim + (1.0,)
        return None
    return _picture(width, height, shade)


def _net_mesh(width, height, back):
    """The bag: a rounded sack of crossing threads, the back half darker."""
    thread = (70, 80, 70) if back else (210, 220, 200)

    def shade(x, y):
        # The sack narrows downwards from the hoop at the top.
        t = y / height
        half = width / 2 * (1 - 0.55 * t * t)
        u = x - width / 2
        if abs(u) > half or t > 0.98:
            return None
        # The front threads are sparser and fainter: the catch shows through.
        period = 8 if back else 11
        if (x + y) % period < 1.2 or (x - y) % period < 1.2:
            return thread + (0.85 if back else 0.5,)
        return None
    return _picture(width, height, shade)


def _hoop(back):
    """The hoop seen at a slant (its far half is the back part) and, on the
    back part, the handle rising from its right side."""
    width, height = HOOP_SIZE
    wood, ring = (150, 104, 60), (190, 190, 200)
    cx, cy, rx, ry = width / 2, height - 25, 60, 18

    def shade(x, y):
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        if 0.86 < d < 1.0 and ((y < cy) == back):
            return ring + (1.0,)
        if back:
            # The handle: from the hoop's right rim up to the top edge.
            t = (cy - y) / cy
            hx = cx + rx - 4 + t * 6
            if 0 <= t <= 0.97 and abs(x - hx) < 3.2:
                return wood + (1.0,)
        return None
    return _picture(width, height, shade)


# ---------------------------------------------------------------- particles


def _particle_pictures():
    def heart(x, y):
        u, v = (x - 8) / 7, (8.5 - y) / 7
        if (u * u + v * v - 0.5) ** 3 - u * u * v ** 3 * 1.1 < 0:
            return (255, 255, 255, 1.0)
        return None

    def flake(x, y):
        d = math.hypot(x - 4, y - 4) / 3.5
        return (255, 255, 255, 1.0) if d < 1 else None

    def cross(x, y):
        u, v = abs(x - 8), abs(y - 8)
        return (255, 255, 255, 1.0) if (u < 2.5 and v < 7) or (u < 7 and v < 2.5) else None
    return {"heart.png": _picture(16, 16, heart), "flake.png": _picture(8, 8, flake),
            "cross.png": _picture(16, 16, cross)}


def effects_xml():
    """Small systems: bubbles of breath and of a new fish's fall, hearts, the
    food and sickness signs shown in a wish cloud."""
    E = screens.E
    breath = _system([("name", "breath_bubble"), ("texture", "soft_bubble.png"), ("lifeInitial", "2"),
                      ("lifeVariation", "0.4"), ("startTime", "0.6"), ("additive", "false"), ("numOfParticles", "4")]
                     + _once("0.6"),
                     [_param("x", keys=[("0", "0", "2"), ("0.5", "4", "3"), ("1", "-3", "4")]),
                      _param("y", keys=[("0", "0", "0"), ("1", "90", "20")]),
                      _param("size", keys=[("0", "1.5", "0.5"), ("1", "4", "1")])]
                     + _colour("220", "240", "255", FADE))
    path = _system([("name", "path_bubble"), ("texture", "soft_bubble.png"), ("lifeInitial", "1.6"),
                    ("lifeVariation", "0.5"), ("startTime", "0.5"), ("additive", "false"), ("emitterType", "rect"),
                    ("rectWidth", "40"), ("rectHeight", "80"), ("numOfParticles", "24")] + _once("0.5"),
                   [_param("x", keys=[("0", "0", "3"), ("1", "0", "12")]),
                    _param("y", keys=[("0", "0", "0"), ("1", "70", "25")]),
                    _param("size", keys=[("0", "2", "1"), ("1", "5", "2")])]
                   + _colour("210", "240", "255", FADE))
    fast_hearts = _system([("name", "fast_heart"), ("texture", "heart.png"), ("lifeInitial", "1.2"),
                           ("lifeVariation", "0.3"), ("startTime", "0.3"), ("numOfParticles", "6")] + _once("0.3"),
                          [_param("x", keys=[("0", "0", "6"), ("1", "0", "24")]),
                           _param("y", keys=[("0", "0", "0"), ("1", "50", "15")]),
                           _param("size", keys=[("0", "3", "1"), ("0.3", "7", "1"), ("1", "5", "1")])]
                          + _colour("255", "90", "130", FADE))
    love = _system([("name", "love_heart"), ("texture", "heart.png"), ("lifeInitial", "1.8"),
                    ("lifeVariation", "0.4"), ("startTime", "0.6"), ("emitterType", "ellipse"),
                    ("ellipseRHor", "24"), ("ellipseRVert", "14"), ("ellipseThickness", "4"),
                    ("numOfParticles", "10")],
                   [_param("y", keys=[("0", "0", "0"), ("1", "20", "6")]),
                    _param("size", keys=[("0", "2", "0"), ("0.4", "6", "1"), ("1", "3", "1")]),
                    _param("angle", "0", "15")]
                   + _colour("255", "120", "160", FADE))
    food = _system([("name", "food_flake"), ("texture", "flake.png"), ("lifeInitial", "1.4"),
                    ("lifeVariation", "0.3"), ("startTime", "1.4"), ("additive", "false"), ("emitterType", "line"),
                    ("lineLength", "26"), ("numOfParticles", "7")],
                   [_param("y", keys=[("0", "10", "0"), ("1", "-10", "2")]),
                    _param("x", keys=[("0", "0", "0"), ("0.5", "2", "1"), ("1", "-2", "1")]),
                    _param("size", "3", "1")]
                   + _colour("190", "120", "50", [("0", "0", "0"), ("0.15", "255", "0"), ("0.8", "255", "0"),
                                                  ("1", "0", "0")]))
    sick = _system([("name", "sick_cross"), ("texture", "cross.png"), ("lifeInitial", "1"), ("startTime", "1"),
                    ("additive", "false"), ("numOfParticles", "2")],
                   [_param("size", keys=[("0", "8", "0"), ("0.5", "11", "0"), ("1", "8", "0")])]
                   + _colour("60", "190", "80", [("0", "0", "0"), ("0.2", "255", "0"), ("0.8", "255", "0"),
                                                ("1", "0", "0")]))
    return screens._document(E("Effects", [], [
        E("Effect", [("name", "BreafBubbles")], [breath]),
        E("Effect", [("name", "BubblesFishPath")], [path]),
        E("Effect", [("name", "FastHearts")], [fast_hearts]),
        E("Effect", [("name", "LoveIsEffect")], [love]),
        E("Effect", [("name", "fish_eat")], [food]),
        E("Effect", [("name", "fish_sick")], [sick]),
    ]))


# ---------------------------------------------------------------- text files


def _picture_entries():
    """(id, file) of the fish sheet and every single picture."""
    entries = [("fish_sheet", SHEET_FILE)]
    entries += [(kind + "_icon", kind + "_icon.png") for kind in KINDS]
    entries.append(("bubble", "bubble.png"))
    entries += [(name, name + ".png") for name in ("net", "net_up", "sa4ok", "sa4ok_up")]
    for colour in CLOUD_COLOURS:
        for size in CLOUD_SIZES:
            name = "cloud_%s%s" % (colour, size)
            entries.append((name, name + ".png"))
    return entries


def _kind_of(animation):
    """The kind an animation id "<kind>_<name>" belongs to."""
    return animation.split("_", 1)[0]


def _partial(base, rect, attributes=()):
    x, y, width, height = rect
    return screens.E("texture", list(attributes) + [("kind", "partial"), ("base", base), ("x", x), ("y", y),
                                                    ("width", width), ("height", height)])


def resources():
    E = screens.E
    textures = [E("texture", [("id", i), ("path", FOLDER + f)]) for i, f in _picture_entries()]
    shadows = []
    animations_ = []
    layout = sheet()
    base = "fish_sheet"
    for kind in KINDS:
        shadows.append(_partial(base, layout["shadows"][kind], [("id", kind + "_shadow")]))
    for name, rect, count in layout["animations"]:
        width, height = FRAME_SIZES[_kind_of(name)]
        animations_.append(E("OneTextureAnimation", [("id", name), ("frameWidth", width),
                                                     ("frameHeight", height), ("count", count)],
                             [_partial(base, rect)]))
    # The shadows' section follows the sheet's: their base must be known.
    return screens._document(E("Resources", [], [
        E("Textures", [("upload", "refcount"), ("storage", "disk-preload")], textures),
        E("Textures", [], shadows),
        E("Animations", [], animations_),
    ]))


def templates():
    E = screens.E
    entries = []
    for kind in KINDS:
        values = TEMPLATES[kind]
        attributes = [("name", kind), ("jump", values["jump"])] + ([("maxY", values["maxY"])] if values["maxY"] else [])
        entries.append(E("Template", [("templateName", kind + "ControlTemplate")], [
            E("FishControl", attributes, [
                E("fishInfo", values["fishInfo"]),
                E("animations", list(values["animations"].items())),
                E("icon", [("textureId", kind + "_icon")]),
            ]),
        ]))
    return screens._document(E("Templates", [], entries))


def action_script():
    return ("- What a fish does by itself, one command a line, read in a cycle.\n"
            "swim 3..6\n"
            "study 3..5\n"
            "swim 2..4\n"
            "around 4..6\n"
            "swim 3..5\n"
            "hide 3..5\n"
            "school\n"
            "swim 2..4\n"
            "eat 3..4\n"
            "swim 4..6\n"
            "cursor_look\n"
            "swim 3..5\n"
            "cursor_love\n")


def script_loading():
    """What the start script loads for the fish."""
    return 'LoadResource("%s")\nLoadTemplate("%s")\nLoadEffects("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE,
                                                                           EFFECTS_FILE)


def write(output):
    output.write_png("data/" + FOLDER + SHEET_FILE, sheet()["picture"])
    for kind in KINDS:
        output.write_png("data/" + FOLDER + kind + "_icon.png", icon(kind))
    output.write_png("data/" + FOLDER + "bubble.png", bubble())
    output.write_png("data/" + FOLDER + "net.png", _net_mesh(*BAG_SIZE, back=True))
    output.write_png("data/" + FOLDER + "net_up.png", _net_mesh(*BAG_SIZE, back=False))
    output.write_png("data/" + FOLDER + "sa4ok.png", _hoop(back=True))
    output.write_png("data/" + FOLDER + "sa4ok_up.png", _hoop(back=False))
    for colour in CLOUD_COLOURS:
        for size in CLOUD_SIZES:
            output.write_png("data/%scloud_%s%s.png" % (FOLDER, colour, size), cloud(colour, size))
    for name, picture in _particle_pictures().items():
        output.write_png("data/textures/Particles/" + name, picture)
    output.write_text("data/" + RESOURCES_FILE, resources())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    output.write_text("data/" + EFFECTS_FILE, effects_xml())
    output.write_text("data/" + SCRIPT_FILE, action_script())
