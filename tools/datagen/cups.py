"""The tank's cup display and the sell basket: their pictures in
data/textures/shop/, the basket's lid (a frame animation of LID_FRAMES
frames), their samples, the cup's particle effect
(data/particles/cup_effects.xml), the basket's help windows
(data/ui/cups_templates.xml), their resources (data/cups_resources.xml) and
the two controls of the tank screen.

Known values a test can check (logical units, origin at the bottom left):
- the cup display "CupRenderElement" at CUP_POSITION; the pictures of each
  tank type, CUP_SIZE, at (0, 0) from it: one outline per type (the gold
  picture's is the hit area), flat CUP_COLOURS inside a one-pixel darker
  rim; the point CUP_PROBE from the picture's top left corner (y down) shows
  the flat colour.
- the basket "Sell target" at BASKET_POSITION: its back BASKET_BACK_SIZE,
  the fronts BASKET_FRONT_SIZE at (0, 0) from it, the lid LID_SIZE at
  LID_OFFSET, closed on frame 0 and fully open on the last frame; its help
  plate HELP_PLATE_SIZE at HELP_OFFSET from it.
"""
import io
import math
import struct
import wave

from PIL import Image, ImageDraw

from . import screens

FOLDER = "textures/shop/"
RESOURCES_FILE = "cups_resources.xml"
TEMPLATES_FILE = "ui/cups_templates.xml"
EFFECTS_FILE = "particles/cup_effects.xml"
CUP_RECEIVER = "CupRenderElement"
BASKET_RECEIVER = "Sell target"
SELL_HELP = "SellHelpTemplate"
CANCEL_HELP = "CancelHelpTemplate"
CUP_EFFECT = "CupWon"
HELP_FONT = "White_14"

TANK_TYPES = ["1", "2", "3"]
LEVELS = ["bronze", "silver", "gold"]
CUP_COLOURS = {"bronze": (196, 122, 58), "silver": (196, 202, 214), "gold": (248, 204, 64)}
CUP_SIZE = (40, 52)
CUP_PROBE = (26, 16)
# Above the water on the right, under the comfort bar.
CUP_POSITION = (740, 446)
# How far the label steps aside for a picture; the help client's picture
# stands that far right of the cup, where the moves it is given land.
CUP_SHIFT = 42
# The label ends this far right of the cup display's place: beside a cup's
# picture once it has stepped aside, whatever the language's word, and in
# the picture's place while there is none.
LABEL_END = CUP_SIZE[0] - 2

BASKET_POSITION = (694, 6)
# The basket's help, over the sand above the basket: clear of the Shop
# button, the tank's name, the second compressor (its top at 164) and the
# hint shown with it; wide enough for its longest line.
HELP_OFFSET = (-254, 170)
HELP_PLATE_SIZE = (350, 34)
BASKET_BACK_SIZE = (96, 60)
BASKET_FRONT_SIZE = (96, 40)
LID_SIZE = (96, 64)
LID_OFFSET = (0, 54)
LID_FRAMES = 31
LID_TIME = 0.25
WICKER = (150, 104, 52)
WICKER_DARK = (104, 70, 34)
RATE = 22050

TEXT_ROWS = [
    ("CupLabel", "Cup", "Кубок"),
    ("CupHelp", "The tank's cup: fill all three bars to win the next one",
     "Кубок аквариума: заполни все три шкалы, чтобы получить следующий"),
    ("SellHelp", "Drop a plant here to sell it", "Брось сюда растение, чтобы продать его"),
    ("CancelHelp", "Drop it here to give the purchase back", "Брось сюда, чтобы вернуть покупку"),
]


def _shade(colour, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour)


def _cup_outline(tank_type):
    """The goblet of a tank type as polygons (picture coordinates, y down):
    a bowl, a stem and a foot; the types differ in the bowl and handles."""
    w, h = CUP_SIZE
    bowl_top, bowl_bottom = 4, 30
    half = {"1": 14, "2": 16, "3": 12}[tank_type]
    cx = w // 2
    bowl = [(cx - half, bowl_top), (cx + half, bowl_top), (cx + half - 3, bowl_bottom - 8), (cx + 4, bowl_bottom),
            (cx - 4, bowl_bottom), (cx - half + 3, bowl_bottom - 8)]
    stem = [(cx - 3, bowl_bottom), (cx + 3, bowl_bottom), (cx + 3, h - 10), (cx - 3, h - 10)]
    foot = [(cx - 12, h - 10), (cx + 12, h - 10), (cx + 14, h - 3), (cx - 14, h - 3)]
    shapes = [bowl, stem, foot]
    if tank_type != "2":
        reach = 5 if tank_type == "1" else 6
        for side in (-1, 1):
            edge = cx + side * half
            shapes.append([(edge, bowl_top + 4), (edge + side * reach, bowl_top + 6),
                           (edge + side * reach, bowl_top + 14), (edge - side * 2, bowl_top + 18)])
    return shapes


def cup(tank_type, level):
    colour = CUP_COLOURS[level]
    image = Image.new("RGBA", CUP_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for shape in _cup_outline(tank_type):
        draw.polygon(shape, fill=colour + (255,), outline=_shade(colour, 0.6) + (255,))
    # A highlight on the bowl's left.
    draw.line([(CUP_SIZE[0] // 2 - 8, 8), (CUP_SIZE[0] // 2 - 8, 18)], fill=_shade(colour, 1.25) + (255,), width=2)
    return image


def _wicker(image, box, colour, dark):
    """Woven strips: rows of alternating light and dark bricks."""
    draw = ImageDraw.Draw(image)
    x0, y0, x1, y1 = box
    draw.rectangle(box, fill=colour + (255,))
    for row, y in enumerate(range(y0, y1, 8)):
        for x in range(x0 + (row % 2) * 8, x1, 16):
            draw.rectangle((x, y + 1, min(x + 7, x1), min(y + 6, y1)), fill=dark + (255,))
    draw.rectangle(box, outline=_shade(dark, 0.7) + (255,))


def basket_back():
    image = Image.new("RGBA", BASKET_BACK_SIZE, (0, 0, 0, 0))
    _wicker(image, (2, 0, BASKET_BACK_SIZE[0] - 3, BASKET_BACK_SIZE[1] - 1), _shade(WICKER, 0.75),
            _shade(WICKER_DARK, 0.75))
    return image


def basket_front(mark):
    """The front wall, with a coin (sell) or an arrow pointing back (cancel)."""
    w, h = BASKET_FRONT_SIZE
    image = Image.new("RGBA", BASKET_FRONT_SIZE, (0, 0, 0, 0))
    _wicker(image, (0, 4, w - 1, h - 1), WICKER, WICKER_DARK)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, w - 1, 5), fill=_shade(WICKER, 1.2) + (255,), outline=WICKER_DARK + (255,))
    cx, cy = w // 2, h // 2 + 2
    if mark == "sell":
        draw.ellipse((cx - 11, cy - 11, cx + 11, cy + 11), fill=(244, 200, 60, 255), outline=(150, 110, 20, 255))
        draw.line([(cx, cy - 6), (cx, cy + 6)], fill=(150, 110, 20, 255), width=3)
    else:
        draw.ellipse((cx - 11, cy - 11, cx + 11, cy + 11), fill=(120, 190, 120, 255), outline=(40, 100, 40, 255))
        draw.polygon([(cx - 7, cy), (cx, cy - 7), (cx, cy + 7)], fill=(40, 100, 40, 255))
        draw.rectangle((cx, cy - 2, cx + 7, cy + 2), fill=(40, 100, 40, 255))
    return image


def lid(frame):
    """The lid hinged on the back's top edge, turning up from lying flat
    (frame 0) to standing open (the last frame); seen from the front, its
    height grows with the sine of the angle."""
    w, h = LID_SIZE
    image = Image.new("RGBA", LID_SIZE, (0, 0, 0, 0))
    angle = math.radians(100.0 * frame / (LID_FRAMES - 1))
    depth = 36
    thickness = 8
    rise = int(round(depth * math.sin(angle)))
    reach = int(round(depth * math.cos(angle) * 0.25))
    top = h - 1 - thickness - max(rise, 0)
    inset = max(0, reach)
    box = (inset, top, w - 1 - inset, h - 1)
    _wicker(image, box, _shade(WICKER, 1.05), WICKER_DARK)
    ImageDraw.Draw(image).rectangle((inset, h - thickness, w - 1 - inset, h - 1), fill=_shade(WICKER, 1.2) + (255,),
                                    outline=WICKER_DARK + (255,))
    return image


def help_plate():
    width, height = HELP_PLATE_SIZE
    image = Image.new("RGBA", HELP_PLATE_SIZE, (12, 30, 48, 200))
    ImageDraw.Draw(image).rectangle((0, 0, width - 1, height - 1), outline=(220, 230, 240, 255))
    return image


def _wav(samples):
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)
    return buffer.getvalue()


def fanfare():
    """The cup's reveal: a rising major arpeggio of bell tones."""
    notes = [(0.0, 523.25), (0.12, 659.25), (0.24, 783.99), (0.36, 1046.5)]
    samples = []
    for i in range(int(RATE * 1.2)):
        t = i / RATE
        value = 0.0
        for start, tone in notes:
            if t >= start:
                age = t - start
                envelope = math.exp(-age / 0.35) * min(1.0, age / 0.005)
                value += envelope * (math.sin(2 * math.pi * tone * t) + 0.3 * math.sin(4 * math.pi * tone * t))
        samples.append(0.18 * value)
    return _wav(samples)


def creak():
    """The basket's lid: a short woody creak, falling in pitch."""
    samples = []
    phase = 0.0
    for i in range(int(RATE * 0.18)):
        t = i / RATE
        tone = 320 - 600 * t
        phase += 2 * math.pi * tone / RATE
        buzz = 1.0 if math.sin(phase) > 0 else -1.0
        envelope = min(1.0, t / 0.01) * math.exp(-t / 0.08)
        samples.append(0.15 * envelope * buzz * (0.6 + 0.4 * math.sin(2 * math.pi * 37 * t)))
    return _wav(samples)


def _cup_path(tank_type, level):
    return FOLDER + "cups/cup_%s_%s.png" % (tank_type, level)


def cup_control():
    """The cup display: its label beside the picture, the tank's pictures by
    type, and its help client, whose picture stands CUP_SHIFT to the right."""
    E = screens.E
    x, y = CUP_POSITION
    tanks = [E("tank_" + t, [], [E(name, [("textureId", "cup_%s_%s" % (t, level))])
                                 for name, level in zip(("first", "second", "third"), LEVELS)]) for t in TANK_TYPES]
    monitored = E("StaticTextureControl", [], [E("texture", [("textureId", "cup_1_gold")])])
    from . import tooltips
    help_client = tooltips.client(monitored, "CupHelp")
    help_client.children.insert(0, E("position", [("x", CUP_SHIFT), ("y", 0)]))
    return E("CupRenderControl", [("variable", ".tankId. Cup")], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", CUP_RECEIVER)]),
        help_client,
        E("effect", [("x", CUP_SIZE[0] // 2), ("y", CUP_SIZE[1] // 2), ("name", CUP_EFFECT)]),
        *tanks,
        E("children", [], [
            E("StaticTextControl", [], [
                E("position", [("x", LABEL_END), ("y", 20)]),
                E("div", [("fontName", HELP_FONT), ("align", "right"), ("resourceName", "CupLabel")]),
            ]),
        ]),
    ])


def basket_control():
    """The sell basket; the icon's flight ends inside, behind the front."""
    E = screens.E
    x, y = BASKET_POSITION
    return E("BasketControl", [], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", BASKET_RECEIVER)]),
        E("animation", [("animationId", "basket_lid"), ("x", LID_OFFSET[0]), ("y", LID_OFFSET[1]),
                        ("time", LID_TIME)]),
        E("textures", [("backId", "basket_back"), ("sellFrontId", "basket_sell"), ("cancelFrontId", "basket_cancel")]),
        E("placing", [("wholeTime", "0.8"), ("range", "0.55")], [
            E("key", [("time", "0.5"), ("x", 36), ("y", 72), ("size", "0.8")]),
            E("key", [("time", "1"), ("x", 40), ("y", 18), ("size", "0.5")]),
        ]),
        E("help", [("templateCancelName", CANCEL_HELP), ("templateSellName", SELL_HELP)]),
    ])


def tank_screen_controls():
    """The cup display, inside a context help of its own, and the basket."""
    E = screens.E
    return [E("ContextHelpServerControl", [], [E("children", [], [cup_control()])]), basket_control()]


def _help(text_id):
    E = screens.E
    return E("FixedChildrenListControl", [], [
        E("position", [("x", HELP_OFFSET[0]), ("y", HELP_OFFSET[1])]),
        E("children", [], [
            E("StaticTextControl", [], [
                # The line hangs below its place: centred on the plate.
                E("position", [("x", 10), ("y", HELP_PLATE_SIZE[1] - 8)]),
                E("div", [("fontName", HELP_FONT), ("align", "left"), ("resourceName", text_id)]),
            ]),
            E("StaticTextureControl", [], [E("texture", [("textureId", "basket_help_plate")])]),
        ]),
    ])


def templates():
    E = screens.E
    return screens._document(E("Templates", [], [
        E("Template", [("templateName", SELL_HELP)], [_help("SellHelp")]),
        E("Template", [("templateName", CANCEL_HELP)], [_help("CancelHelp")]),
    ]))


def _texture_entries():
    entries = [("cup_%s_%s" % (t, level), _cup_path(t, level)) for t in TANK_TYPES for level in LEVELS]
    return entries + [("basket_back", FOLDER + "basket/back.png"), ("basket_sell", FOLDER + "basket/sell.png"),
                      ("basket_cancel", FOLDER + "basket/cancel.png"),
                      ("basket_help_plate", FOLDER + "basket/help_plate.png")]


def resources():
    E = screens.E
    return screens._document(E("Resources", [], [
        E("Textures", screens.group_textures_attributes(screens.TANK_SCREEN_PICTURES),
          [E("texture", [("id", i), ("path", p)]) for i, p in _texture_entries()]),
        E("Animations", [], [
            E("TextureSetAnimation", [("id", "basket_lid"), ("start", 0), ("step", 1), ("count", LID_FRAMES)], [
                E("texture", [("path", FOLDER + "basket/lid[frameId].png"), ("upload", "always"),
                              ("storage", "disk-preload")]),
            ]),
        ]),
        E("Sounds", [], [
            E("sample", [("id", "cup_showing"), ("path", "cup_showing.wav"), ("mix", 1)]),
            E("sample", [("id", "basket_open"), ("path", "basket_open.wav"), ("mix", 1)]),
        ]),
    ]))


def effects():
    """The cup's sparkle: golden sparks bursting from its middle."""
    return """<?xml version="1.0" encoding="utf-8"?>
<Effects>
	<Effect name="%s">
		<ParticleSystem needStartDeadCounter="true" deadCountTime="0.2" texture="spark.png" lifeInitial="0.9" lifeVariation="0.25" startTime="0.02" isVelocity="true" emitterRange="360" numOfParticles="36">
			<Param name="size" initial="8" variation="2.5"/>
			<Param name="v" initial="90" variation="30" d="-90"/>
			<Param name="red" initial="255"/>
			<Param name="green" initial="226"/>
			<Param name="blue" initial="120"/>
			<Param name="alpha">
				<spline>
					<key time="0" initial="255" variation="0"/>
					<key time="0.6" initial="220" variation="30"/>
					<key time="1" initial="0" variation="0"/>
				</spline>
			</Param>
		</ParticleSystem>
	</Effect>
</Effects>
""" % CUP_EFFECT


def script_loading():
    return 'LoadResource("%s")\nLoadTemplate("%s")\nLoadEffects("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE,
                                                                             EFFECTS_FILE)


def write(output):
    for t in TANK_TYPES:
        for level in LEVELS:
            output.write_png("data/" + _cup_path(t, level), cup(t, level))
    output.write_png("data/" + FOLDER + "basket/back.png", basket_back())
    output.write_png("data/" + FOLDER + "basket/sell.png", basket_front("sell"))
    output.write_png("data/" + FOLDER + "basket/cancel.png", basket_front("cancel"))
    output.write_png("data/" + FOLDER + "basket/help_plate.png", help_plate())
    for frame in range(LID_FRAMES):
        output.write_png("data/" + FOLDER + "basket/lid%02d.png" % frame, lid(frame))
    output.write_bytes("data/sound/cup_showing.wav", fanfare())
    output.write_bytes("data/sound/basket_open.wav", creak())
    output.write_text("data/" + RESOURCES_FILE, resources())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    output.write_text("data/" + EFFECTS_FILE, effects())
