"""The tank's living scenery and the main screen's decorations: the pictures
of data/textures/scenery/, the layers they add to the tank's background
template, the decoration controls and background fishes of the main screen
(their kinds are the fish of the shop's item files, shop.py) and the sample
of a new tank bottom, "dno_buy".

Known values a test can check (logical units, origin at the bottom left):
- SPRITES: every scenery kind's element name, its place (x, y) and the size
  of the picture drawn there (for the kinds placed by other data, their
  area); STILL_SHADOW: a "shadow" of "shift" 0, which never moves.
- GHOST_COLOUR: the ghost picture, flat and opaque inside its outline, drawn
  at GHOST_PLACE at up to 198 / 255 alpha, moving by up to
  GHOST_WANDER units from there.
- DNO and DNO2: the pictures shown by the player's ".tankId. Dno" and
  ".tankId. Dno2", flat DNO_COLOUR and DNO2_COLOUR, opaque, at DNO_PLACE and
  DNO2_PLACE.
- MAIN_FISH_FOG: the main screen's background fishes' fog colour.
"""
import io
import math
import struct
import wave

from PIL import Image

from . import screens

FOLDER = "textures/scenery/"
REVEAL_SAMPLE = "dno_buy"
RATE = 22050

GHOST_COLOUR = (226, 214, 250)
GHOST_SIZE = (64, 80)
GHOST_PLACE = (250, 400)
GHOST_WANDER = (100, 30)
DNO_COLOUR = (150, 118, 84)
DNO2_COLOUR = (98, 132, 96)
DNO_SIZE = (160, 40)
# Side by side on the sand between the Tanks and the Shop buttons.
DNO_PLACE = (240, 22)
DNO2_PLACE = (400, 22)
MAIN_FISH_FOG = "#1e4a5a"
# The main screen's pumpkin eyes right of the picture-button panel, and the
# tentacles rising from the bottom edge between the Story button and the
# shop link: clear of the buttons, the sand dollar and the logo.
MAIN_EYES = (752, 240)
MAIN_TENTACLES = (244, -54)

# Element, place, picture size: clear of the tank screen's buttons (their
# tops at 556), bars, their names, the tank's name and the cup. The kinds drawn in tank coordinates or over
# an area have the place of their area.
SPRITES = [
    ("DustInLight", (440, 330), (240, 166)),
    ("UnderWaterLight", (20, 356), (128, 128)),
    ("waterplant", (256, 122), (48, 160)),
    ("shadow", (280, 250), (160, 40)),
    ("tentenaki", (640, 120), (96, 96)),
    ("parus", (470, 150), (80, 100)),
    ("Bridge", (200, 300), (200, 60)),
    # The light columns end left of the cup's label, beside a cup's picture.
    ("contrajur", (530, 300), (150, 200)),
    ("Prizrak", GHOST_PLACE, GHOST_SIZE),
    ("SnowLight", (30, 376), (120, 120)),
    ("WalkingShadow", (268, 83), (324, 37)),
    ("spriteVariable", DNO_PLACE, DNO_SIZE),
    ("SpriteRolShowVariable", DNO2_PLACE, DNO_SIZE),
    ("HelloweenEyes", (690, 250), (48, 24)),
    ("CristmasSmallLamp", (714, 474), (24, 24)),
    ("ChristmasMeshLamps", (100, 396), (8, 96)),
    ("MovingThing", (0, 0), (120, 160)),
]
STILL_SHADOW = ((380, 20), (160, 40))


def _rgba(size, shade):
    """A picture from shade(x, y) -> (r, g, b, a), y 0 at the top."""
    width, height = size
    image = Image.new("RGBA", size)
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            pixels[x, y] = tuple(int(round(max(0.0, min(255.0, v)))) for v in shade(x, y))
    return image


def _glow(size, colour, power=1.5):
    """A round glow fading from its centre."""
    width, height = size

    def shade(x, y):
        dx = (x + 0.5 - width / 2) / (width / 2)
        dy = (y + 0.5 - height / 2) / (height / 2)
        level = max(0.0, 1.0 - math.sqrt(dx * dx + dy * dy)) ** power
        return colour + (255 * level,)
    return _rgba(size, shade)


def _flat(size, colour, edge=0):
    """A flat opaque picture, its outermost edge rows and columns clear."""
    width, height = size

    def shade(x, y):
        inside = edge <= x < width - edge and edge <= y < height - edge
        return colour + (255 if inside else 0,)
    return _rgba(size, shade)


def ghost():
    """A sheet-like ghost: a rounded head, a wavy hem, two dark eyes."""
    width, height = GHOST_SIZE

    def shade(x, y):
        cx = x + 0.5 - width / 2
        head = height * 0.4
        if y < head:
            inside = cx * cx / (width / 2) ** 2 + (y - head) ** 2 / head ** 2 <= 1.0
        else:
            hem = height - 6 + 5 * math.sin(x / width * 3 * 2 * math.pi)
            inside = abs(cx) < width / 2 and y < hem
        if not inside:
            return (0, 0, 0, 0)
        for ex in (-11, 11):
            if (cx - ex) ** 2 + (y - head * 0.8) ** 2 < 25:
                return (40, 30, 70, 255)
        return GHOST_COLOUR + (255,)
    return _rgba(GHOST_SIZE, shade)


def weed():
    """A ribbon of weed, narrowing upwards."""
    width, height = 48, 160

    def shade(x, y):
        rise = 1 - y / height
        half = 6 + 14 * (1 - rise)
        cx = width / 2 + 6 * math.sin(rise * 5)
        if abs(x + 0.5 - cx) > half:
            return (0, 0, 0, 0)
        return (40 + 60 * rise, 130 + 60 * rise, 60, 255)
    return _rgba((width, height), shade)


def shadow():
    width, height = 160, 40

    def shade(x, y):
        dx = (x + 0.5 - width / 2) / (width / 2)
        dy = (y + 0.5 - height / 2) / (height / 2)
        level = min(1.0, max(0.0, 3 * (1.0 - dx * dx - dy * dy)))
        return (10, 20, 30, 150 * level)
    return _rgba((width, height), shade)


def tentacles():
    """Five arms spreading from a round body."""
    size = 96

    def shade(x, y):
        cx, cy = x + 0.5 - size / 2, y + 0.5 - size / 2
        r = math.hypot(cx, cy)
        angle = math.atan2(cy, cx)
        arm = abs(math.sin(angle * 5 / 2)) > 0.8 and r < size / 2 - 2
        if r < 16 or arm:
            return (200, 90 + r, 140, 255)
        return (0, 0, 0, 0)
    return _rgba((size, size), shade)


def sail():
    width, height = 80, 100

    def shade(x, y):
        inside = x < width * (1 - y / height) + 4 and x > 2
        return (236, 228, 206, 230) if inside else (0, 0, 0, 0)
    return _rgba((width, height), shade)


def bridge():
    """Planks of a rope bridge."""
    width, height = 200, 60

    def shade(x, y):
        if 24 <= y < 40 and x % 20 < 16:
            return (140, 96, 54, 255)
        if y in (20, 21, 44, 45):
            return (90, 70, 40, 255)
        return (0, 0, 0, 0)
    return _rgba((width, height), shade)


def rays():
    """Columns of light fading downwards, brightest at the top."""
    width, height = _area("contrajur")[1]

    def shade(x, y):
        band = 0.5 + 0.5 * math.cos(x / width * 8 * 2 * math.pi)
        return (200, 230, 240, 90 * band * (1 - y / height) + 20)
    return _rgba((width, height), shade)


def walker():
    width, height = 64, 24

    def shade(x, y):
        dx = (x + 0.5 - width / 2) / (width / 2)
        dy = (y + 0.5 - height / 2) / (height / 2)
        return (8, 16, 24, 200 * max(0.0, 1.0 - dx * dx - dy * dy))
    return _rgba((width, height), shade)


def eyes():
    """Two glowing slit eyes on black."""
    width, height = 48, 24

    def shade(x, y):
        for ex in (12, 36):
            if ((x + 0.5 - ex) / 9) ** 2 + ((y + 0.5 - 12) / 5) ** 2 <= 1:
                return (255, 170, 40, 255)
        return (0, 0, 0, 0)
    return _rgba((width, height), shade)


def anchor():
    """A swinging anchor on a chain from the pivot at the top middle."""
    width, height = 120, 160

    def shade(x, y):
        cx = x + 0.5 - width / 2
        chain = abs(cx) < 3 and y < 110
        stock = 100 <= y < 108 and abs(cx) < 26
        arm = 120 <= y < 152 and abs(math.hypot(cx, y - 110) - 40) < 4
        return (110, 110, 120, 255) if chain or stock or arm else (0, 0, 0, 0)
    return _rgba((width, height), shade)


def garland():
    """A strip of coloured bulbs."""
    width, height = 240, 24
    colours = [(255, 80, 80), (80, 255, 120), (90, 140, 255), (255, 220, 80)]

    def shade(x, y):
        bulb = x // 20
        cx = bulb * 20 + 10
        if (x + 0.5 - cx) ** 2 + (y + 0.5 - 12) ** 2 <= 49:
            return colours[bulb % 4] + (255,)
        return (0, 0, 0, 0)
    return _rgba((width, height), shade)


def dno_mask():
    """The outline of the new bottom, white, for its flashes."""
    return _flat(DNO_SIZE, (255, 255, 255))


def pictures():
    """Picture id -> image."""
    return {
        "scenery_mote": _glow((40, 40), (255, 255, 255)),
        "scenery_glow": _glow((128, 128), (200, 240, 255)),
        "scenery_weed": weed(),
        "scenery_shadow": shadow(),
        "scenery_tentacles": tentacles(),
        "scenery_sail": sail(),
        "scenery_bridge": bridge(),
        "scenery_rays": rays(),
        "scenery_ghost": ghost(),
        "scenery_flake": _glow((32, 32), (255, 255, 255), 1.0),
        "scenery_walker": walker(),
        "scenery_dno": _flat(DNO_SIZE, DNO_COLOUR),
        "scenery_dno2": _flat(DNO_SIZE, DNO2_COLOUR),
        "scenery_dno2_mask": dno_mask(),
        "scenery_eyes": eyes(),
        "scenery_small_lamp": _glow((24, 24), (255, 240, 160), 0.8),
        "scenery_wire": _flat((8, 96), (40, 40, 40), 2),
        "scenery_anchor": anchor(),
        "scenery_garland": garland(),
    }


def texture_entries():
    """(id, path) of every picture, for the tank's resources."""
    return [(name, FOLDER + name + ".png") for name in sorted(pictures())]


def sample_entries():
    """(id, path, mix) of the samples, for the tank's resources."""
    return [(REVEAL_SAMPLE, REVEAL_SAMPLE + ".wav", 1)]


def _area(name):
    """The place and size of a kind drawn over an area."""
    for element, place, size in SPRITES:
        if element == name:
            return place, size
    raise KeyError(name)


def _place(name):
    for element, (x, y), _ in SPRITES:
        if element == name:
            return [("x", x), ("y", y)]
    raise KeyError(name)


def background_layers():
    """The background template's layers of living scenery, after the landed
    wall, light and bubble layers."""
    E = screens.E
    swaying = E("layer", [], [
        E("def_layer_params", [("shift", "6")], [
            E("waterplant", [("textureId", "scenery_weed")] + _place("waterplant")),
            E("shadow", [("textureId", "scenery_shadow"), ("shift", "12")] + _place("shadow")),
            E("tentenaki", [("textureId", "scenery_tentacles")] + _place("tentenaki")),
            E("parus", [("textureId", "scenery_sail")] + _place("parus")),
        ]),
        E("shadow", [("textureId", "scenery_shadow"), ("shift", "0"), ("x", STILL_SHADOW[0][0]),
                     ("y", STILL_SHADOW[0][1])]),
        E("Bridge", [("textureId", "scenery_bridge"), ("colls", 5), ("rows", 4), ("timeScale", "1"),
                     ("maxShift", "10")] + _place("Bridge")),
        E("contrajur", [("textureId", "scenery_rays"), ("cols", 8)] + _place("contrajur")),
    ])
    (dust_x, dust_y), (dust_width, dust_height) = _area("DustInLight")
    (snow_x, snow_y), (snow_width, snow_height) = _area("SnowLight")
    light = E("layer", [], [
        E("DustInLight", [("textureId", "scenery_mote"), ("count", 120), ("timescale", "0.6"), ("minX", dust_x),
                          ("maxX", dust_x + dust_width), ("minY", dust_y), ("maxY", dust_y + dust_height)]),
        E("UnderWaterLight", [("textureId", "scenery_glow"), ("timeScale", "0.5"), ("minAlpha", "40"),
                              ("maxAlpha", "220")] + _place("UnderWaterLight")),
        E("Prizrak", [("textureId", "scenery_ghost")] + _place("Prizrak")),
        E("SnowLight", [], [
            E("texture", [("textureId", "scenery_flake")]),
            E("points", [], [E("point", [("x", x), ("y", y)])
                             for x, y in [(snow_x, snow_y), (snow_x + snow_width, snow_y),
                                          (snow_x + snow_width, snow_y + snow_height), (snow_x, snow_y + snow_height)]]),
            E("attributes", [("timeScale", "0.5"), ("countP", 60)]),
        ]),
        E("WalkingShadow", [("texture", "scenery_walker"), ("timeScale", "0.4")], [
            E("spline", [], [E("point", [("x", x), ("y", y)]) for x, y in [(300, 105), (430, 95), (560, 108)]]),
            E("alpha", [], [E("value", [("val", v)]) for v in ("0.6", "0.9", "0.6")]),
        ]),
    ])
    bought = E("layer", [], [
        E("spriteVariable", [("name", ".tankId. Dno"), ("textureId", "scenery_dno")] + _place("spriteVariable")),
        E("SpriteRolShowVariable", [("name", ".tankId. Dno2"), ("maskId", "scenery_dno2_mask"),
                                    ("textureId", "scenery_dno2")] + _place("SpriteRolShowVariable")),
    ])
    seasonal = E("layer", [], [
        E("HelloweenEyes", [("textureId", "scenery_eyes")] + _place("HelloweenEyes")),
        E("CristmasSmallLamp", [("textureId", "scenery_small_lamp")] + _place("CristmasSmallLamp")),
        E("ChristmasMeshLamps", [("textureId", "scenery_small_lamp"), ("meshId", "scenery_wire"), ("tx", "-4"),
                                 ("ty", "-96"), ("timeScale", "1")] + _place("ChristmasMeshLamps")),
        E("MovingThing", [("textureId", "scenery_anchor"), ("timescale", "0.7"), ("trPointX", 60),
                          ("trPointY", 156)]),
    ])
    return [swaying, light, bought, seasonal]


def _texture(texture_id, **attributes):
    return screens.E("texture", [("textureId", texture_id)] + list(attributes.items()))


def _position(x, y):
    return screens.E("position", [("x", x), ("y", y)])


def main_screen_controls():
    """The main screen's decorations over its background picture, the fish
    swimming behind them."""
    E = screens.E
    return [
        # The lamps' glow above the title, the garland along the top edge
        # above the tip.
        E("LampsControl", [], [_texture("scenery_glow", timescale="0.6"), _position(20, 546)]),
        E("GirlandsControl", [], [_texture("scenery_garland", cols="12", timescale="1"), _position(280, 576)]),
        E("PumkinEyesControl", [], [_texture("scenery_eyes", timescale_tolight="0.5", timescale_todark="0.25"),
                                    _position(*MAIN_EYES)]),
        # The weed at the right edge below the money's notes, clear of the
        # panel; the light columns behind the panel, below the money.
        E("WaterPlantNewControl", [], [_texture("scenery_weed", maxShift="6", timescale="1"), _position(756, 290),
                                       E("block", [("blockUp", 1)])]),
        E("TentenakiControl", [("maxShift", "4")], [_texture("scenery_tentacles"), _position(*MAIN_TENTACLES),
                                                     E("center", [("x", 2), ("y", 2)])]),
        E("ContrajurControl", [("column", 8)], [_texture("scenery_rays"), _position(600, 300)]),
        E("BackgroundFishesControl", [], [
            E("scale", [("value", "0.7")]),
            E("fog", [("z", "-300"), ("color", MAIN_FISH_FOG)]),
            E("FishParams", [("minDistX", "120"), ("maxAngleDegrees", "20")], [
                E("rect", [("x", 60), ("y", 80), ("width", 680), ("height", 420)]),
                E("speed", [("value", "45")]),
            ]),
            E("minFishes", [], [E("Fish", [("fishId", "guppy")])]),
            E("maxFishes", [("value", 4)]),
        ]),
    ]


def reveal_sound():
    """A rising shimmer of three soft bell tones: a new bottom rolls in."""
    samples = []
    length = 1.2
    for i in range(int(RATE * length)):
        t = i / RATE
        value = 0.0
        for n, (tone, start) in enumerate(((523.25, 0.0), (659.25, 0.3), (783.99, 0.6))):
            if t >= start:
                age = t - start
                envelope = math.exp(-age / 0.35) * min(1.0, age / 0.01)
                value += 0.22 * envelope * math.sin(2 * math.pi * tone * t + n)
        samples.append(value)
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)
    return buffer.getvalue()


def write(output):
    for name, image in sorted(pictures().items()):
        output.write_png("data/" + FOLDER + name + ".png", image)
    output.write_bytes("data/sound/" + REVEAL_SAMPLE + ".wav", reveal_sound())
