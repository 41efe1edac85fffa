"""The tank's equipment (the seven comforts), its indicator bars and the
light-ray decorations of the main and the load screen.

- The "1 Comforts" template's full settings (comfort_children), read by the
  tank data in tools/datagen/tank.py.
- Pictures in data/textures/comforts/ (listed in data/tank_resources.xml),
  the textures "ray" and "hole" of the sunlight and the main screen's rays,
  the picture "100percents" and the sample "100percents".
- The three indicator bars of the tank screen with their names
  (indicator_controls, the texts in TEXT_ROWS), the
  main screen's LightRaysGameBackGround and the load screen's
  LightRaysControl (its rays a unit or two wide: any picture of the load
  screen serves, so that the load screen loads nothing more).

Known values a test can check (logical units, origin at the bottom left):
every picture is flat (its colour in PICTURES), frames are transparent
inside their border; each device's resting place is in PLACES; the bars
stand at BAR_POSITIONS with the filling from BAR_FILL (x, y of the bar's
first filled pixel row) over BAR_LENGTH pixels, each bar's name centred
below it at BAR_LABEL_Y.
"""
from PIL import Image

from . import screens

FOLDER = "textures/comforts/"

# name: (width, height, colour, border or None for a full picture)
PICTURES = {
    "feeder_back": (60, 50, (120, 80, 40, 255), None),
    "feeder_front": (60, 50, (180, 120, 60, 255), 6),
    "feeder_crumbs": (30, 12, (200, 170, 90, 255), None),
    "medic_back": (50, 40, (200, 200, 210, 255), None),
    "medic_front": (50, 40, (220, 60, 60, 255), 5),
    "medic_pill": (10, 6, (250, 250, 80, 255), None),
    "compressor_dark": (40, 50, (40, 50, 70, 255), None),
    "compressor_lit": (40, 50, (90, 150, 200, 255), None),
    "compressor_base": (40, 10, (60, 60, 60, 255), None),
    "compressor_glow": (40, 50, (40, 60, 80, 255), None),
    "filter_dark": (60, 100, (50, 60, 60, 255), None),
    "filter_lit": (60, 100, (120, 190, 170, 255), None),
    "filter_rotor": (24, 24, (200, 200, 200, 255), None),
    "therm_back": (30, 120, (230, 230, 240, 255), None),
    "therm_face": (30, 120, (150, 150, 160, 255), 4),
    "therm_face1": (30, 120, (200, 220, 255, 40), None),
    "therm_spirt": (8, 100, (220, 40, 40, 255), None),
    "therm_arrow": (4, 16, (20, 20, 20, 255), None),
    "indicator_back": (200, 20, (30, 40, 60, 255), None),
    "indicator_fill": (16, 14, (80, 200, 120, 255), None),
    "indicator_start": (4, 14, (60, 180, 100, 255), None),
    "indicator_end": (4, 14, (60, 180, 100, 255), None),
    "indicator_line": (2, 16, (255, 255, 255, 255), None),
    "100percents": (46, 14, (250, 220, 90, 255), None),
}

FEEDER_HOME = (130, 430)
# The rope reaches from the box's top to the top of the screen.
ROPE_SIZE = (60, 600 - FEEDER_HOME[1])
# The rope's nodes hang from the box's pivot (its top middle, 50 up) by
# (0, u) + (0, u - H) turned with the swing, u being the rope's start above
# the pivot plus the pivot's height: u = (H + 50) / 3 puts the rope's foot on
# the box's top and its middle row halfway up.
ROPE_UP = "%.3f" % ((ROPE_SIZE[1] + 50) / 3.0 - 50)
# The medic hangs left of the cup display, clear of the label that steps
# aside for the cup's picture.
MEDIC_PLACE = (620, 440)
# The compressors stand on the sand clear of the Tanks and Shop buttons: the
# first beside the first bottom, the second above the tank's name.
COMPRESSOR1_PLACE = (250, 66)
COMPRESSOR2_PLACE = (740, 104)
FILTER_PLACE = (560, 300)
THERM_PLACE = (740, 250)
PLACES = {"Feed": FEEDER_HOME, "Medic": MEDIC_PLACE, "Compressor1": COMPRESSOR1_PLACE,
          "Compressor2": COMPRESSOR2_PLACE, "AquaFilter": FILTER_PLACE, "Thermoregulator": THERM_PLACE}

BAR_NAMES = ["FishIndicator", "BeautyIndicator", "ComfortIndicator"]
# Along the top edge, above the Back, Photo and Screensaver buttons (their
# tops at 556); each bar's name centred in the strip between.
BAR_POSITIONS = [(20, 580), (300, 580), (580, 580)]
BAR_LABELS = ["BarFish", "BarBeauty", "BarComfort"]
BAR_LABEL_FONT = "White_16"
BAR_LABEL_Y = 568
BAR_FILL = (3, 3)
BAR_LENGTH = 194
FULL_SAMPLE = "100percents"

# The rays lean towards (400, 900): angles of 45 degrees either side.
TEXT_ROWS = [
    ("BarFish", "Fish", "Рыбки"),
    ("BarBeauty", "Decorations", "Украшения"),
    ("BarComfort", "Equipment", "Оборудование"),
]

SUN_RAYS = [("minAngle", "-45"), ("maxAngle", "45"), ("minX", "100"), ("maxX", "700"), ("minY", "260")]


def _picture(width, height, colour, border):
    image = Image.new("RGBA", (width, height), colour)
    if border:
        clear = Image.new("RGBA", (width - 2 * border, height - 2 * border), (0, 0, 0, 0))
        image.paste(clear, (border, border))
    return image


def _rope():
    """A rope of 6 units in the middle of its picture."""
    width, height = ROPE_SIZE
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    image.paste(Image.new("RGBA", (6, height), (90, 70, 50, 255)), (width // 2 - 3, 0))
    return image


def _soft_beam(width, height, fade_to):
    """A white beam, soft at its sides, fading along its length to fade_to of
    its strength."""
    image = Image.new("RGBA", (width, height))
    pixels = image.load()
    for y in range(height):
        along = 1.0 - (1.0 - fade_to) * y / max(1, height - 1)
        for x in range(width):
            side = 1.0 - abs(2.0 * x / max(1, width - 1) - 1.0)
            pixels[x, y] = (255, 250, 225, int(round(200 * side * along)))
    return image


def pictures():
    images = {name: _picture(*entry) for name, entry in PICTURES.items()}
    images["feeder_rope"] = _rope()
    images["ray"] = _soft_beam(40, 300, 0.0)
    images["hole"] = _soft_beam(40, 20, 0.6)
    return images


def texture_entries():
    """(id, path) of the equipment's pictures, for the tank's resources."""
    return [(name, FOLDER + name + ".png") for name in sorted(pictures())]


def sample_entries():
    return [(FULL_SAMPLE, FULL_SAMPLE + ".wav", 1)]


def _effects_list(name, effects):
    E = screens.E
    return E(name, [], [E("effect", [("name", n), ("x", x), ("y", y)]) for n, x, y in effects])


def _lit_device(pictures_xml, work, show):
    E = screens.E
    return [_effects_list("workEffects", work), _effects_list("showEffects", show),
            E("textures", [], pictures_xml)]


def _device_picture(kind, texture, place, offset=(0, 0), extra=()):
    return screens.E(kind, [("textureId", texture), ("x", place[0] + offset[0]), ("y", place[1] + offset[1])] +
                     list(extra))


def _compressor(place):
    return _lit_device([
        _device_picture("texture_dark", "compressor_dark", place),
        _device_picture("texture_light", "compressor_lit", place),
        _device_picture("texture", "compressor_base", place),
        _device_picture("texture_light", "compressor_glow", place, extra=[("additive", "true"),
                                                                            ("maxAddAlpha", "0.5")]),
    ], [("CompressorWork", place[0] + 20, place[1] + 50)], [("ComfortShow", place[0] + 20, place[1] + 25)])


def _filter():
    place = FILTER_PLACE
    return _lit_device([
        _device_picture("texture_dark", "filter_dark", place),
        _device_picture("texture_light", "filter_lit", place),
        _device_picture("rotate3D", "filter_rotor", place, (30, 70),
                        [("pivotX", 12), ("pivotY", 12), ("speed", "0.5"), ("angleX", "0"), ("angleY", "30")]),
    ], [("CompressorWork", place[0] + 30, place[1] + 100)], [("ComfortShow", place[0] + 30, place[1] + 50)])


def comfort_children():
    """The looks of the seven comforts, by element name: the children each
    gets besides its variable, sounds, receiver and fish point."""
    E = screens.E
    fx, fy = FEEDER_HOME
    mx, my = MEDIC_PLACE
    tx, ty = THERM_PLACE
    return {
        "sunlightComfort": [E("rays", SUN_RAYS, [E("usual", [("maxCount", 8), ("maxY", "400")]),
                                                 E("upgraded", [("maxCount", 12), ("maxY", "460")])])],
        "feederComfort": [
            E("textures", [("backId", "feeder_back"), ("frontId", "feeder_front"), ("ropeId", "feeder_rope")]),
            E("physModel", [("xCenter", "30"), ("yCenter", "50"), ("ropeUp", ROPE_UP), ("ropeWidth", "6"),
                            ("maxAngle", "3")]),
            E("position", [("x", fx), ("y", fy)]),
            E("kroshki", [("shift", "2"), ("textureId", "feeder_crumbs"), ("x", 15), ("y", 10)]),
            E("effects", [("name", "FeederFood"), ("x", 30), ("y", 0)]),
        ],
        "thermoregulatorComfort": [
            E("textures", [("face", "therm_face"), ("back", "therm_back"), ("spirt", "therm_spirt"),
                           ("arrow", "therm_arrow"), ("face1", "therm_face1"), ("x", tx), ("y", ty)]),
            E("spirtPos", [("x", 11), ("y", 10)]),
            E("arrowPos", [("x", 13), ("y", -20)]),
            E("effPos", [("x", 15), ("y", 12)]),
            E("showEff", [("x", tx + 15), ("y", ty + 60), ("name", "ComfortShow")]),
        ],
        "compressor1Comfort": _compressor(COMPRESSOR1_PLACE),
        "compressor2Comfort": _compressor(COMPRESSOR2_PLACE),
        "aquaFilterComfort": _filter(),
        "medicComfort": [
            E("texture", [("backId", "medic_back"), ("frontId", "medic_front"), ("x", mx), ("y", my)]),
            E("effects", [("show", "ComfortShow"), ("x", 0), ("y", 20)]),
            E("pill", [("textureId", "medic_pill")], [
                E("node", [("x", x), ("y", y)]) for x, y in [(25, 10), (15, -100), (30, -200), (-20, -300)]]),
        ],
    }


def _bar(name, position):
    E = screens.E
    x, y = position
    return E("ProgressBarControl", [("startTime", "0.3")], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", name)]),
        E("indPos", [("x", BAR_FILL[0]), ("y", BAR_FILL[1]), ("length", BAR_LENGTH)]),
        E("textures", [("backgroundId", "indicator_back"), ("fillingId", "indicator_fill"),
                       ("fillingStart", "indicator_start"), ("fillingEnd", "indicator_end")]),
        E("variables", [("ind", ".tankId. " + name), ("cup", ".tankId. Cup")]),
        E("flash", [("color", "#fff0c0"), ("period", "0.6"), ("maxAlpha", "0.7")]),
        E("change", [("speed", "120")]),
        E("verticalLine", [("textureId", "indicator_line"), ("startOffset", 4), ("flashOffset", 2)]),
        E("effect", [("name", "IndicatorFull"), ("x", BAR_LENGTH // 2), ("y", 10)]),
    ])


def _bar_label(text_id, position):
    E = screens.E
    return E("StaticTextControl", [], [
        E("position", [("x", position[0] + PICTURES["indicator_back"][0] // 2), ("y", BAR_LABEL_Y)]),
        E("div", [("fontName", BAR_LABEL_FONT), ("align", "center"), ("valign", "middle")],
          [E("line", [("resourceName", text_id)])]),
    ])


def indicator_controls():
    """The tank screen's three bars, above the tank, each named below it."""
    return [_bar_label(text_id, position) for text_id, position in zip(BAR_LABELS, BAR_POSITIONS)] + \
        [_bar(name, position) for name, position in zip(BAR_NAMES, BAR_POSITIONS)]


def main_screen_rays():
    E = screens.E
    return E("LightRaysGameBackGround", [], [
        E("rays", SUN_RAYS[:4] + [("minY", "320")]),
        E("usual", [("maxCount", 6), ("maxY", "480")]),
        E("upgraded", [("maxCount", 10), ("maxY", "520")]),
    ])


def load_screen_rays(texture_id):
    E = screens.E
    return E("LightRaysControl", [], [
        E("position", [("x", 400), ("y", 420)]),
        E("texture", [("textureId", texture_id)]),
        E("size", [("width", 8), ("height", 360)]),
        E("rays", [("number", 18), ("visible_time", "4"), ("no_visible_time_min", "1"),
                   ("no_visible_time_max", "3")]),
    ])


def new_player_lines():
    """The indicators of a new player's tanks, for "CreateNewPlayer"."""
    return """    for tank = 1, 3 do
        for _, name in ipairs({"FishIndicator", "BeautyIndicator", "ComfortIndicator"}) do
            PermanentStorage.GetLocalFloatOrDef(tank .. " " .. name, 0.0)
        end
    end
"""


def write(output, full_sample):
    for name, image in sorted(pictures().items()):
        output.write_png("data/" + FOLDER + name + ".png", image)
    output.write_bytes("data/sound/" + FULL_SAMPLE + ".wav", full_sample)
