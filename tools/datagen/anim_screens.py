"""The animated screens around the game: the game logo (load screen and main
screen), the credits (data/ui/credits.xml), the intro (data/ui/intro.xml),
the tank screen's photo with its panel, the fireworks and the logo's
effects (data/particles/fireworks.xml), their pictures, the jingle
"brimora_sound", their templates (data/ui/anim_templates.xml), texts and
their part of the start script.

The logo: seven bubbles, each with a letter of "BRIMORA" on an opaque disc,
rise into place one after another on the load screen while two titles grow
in; on the main screen the logo stands complete. The credits scroll up with
two drifting bubbles, one carrying a turning sand dollar, while fireworks go
off; a click or a key returns to the main screen. The intro shows three
slides (a click skips one), lines of text fading in, and ends by shrinking
its last picture into a framed snapshot that flies off, after which the
script shows the main screen again. On the tank screen the photo button
takes a photo of the tank; once its flash is removed a panel slides in from
the left.

Known values a test can check (logical units, origin at the bottom left):
- LOAD_LOGO / MAIN_LOGO: the centres of the seven bubbles, LETTER_FILL the
  colour of each letter's disc LETTER_RING (on the main menu
  SMALL_LETTER_RING) units above the centre, clear of the letter itself.
- SLIDE_COLOURS: the flat colour of each intro slide away from its middle
  (SLIDE_MARK, its mark, a square of SLIDE_MARK_SIZE at the centre).
- PHOTO_PANEL: the photo panel's place shown ("in") and hidden ("out"),
  its size and colour.
"""
import math

from PIL import Image, ImageDraw, ImageFont

from . import fonts, sheets, sounds, widgets
from .screens import E, _document

LOGO_LETTERS = "BRIMORA"
LOGO_BUBBLE_SIZE = 64
LETTER_SIZE = 40
LETTER_FILL = (250, 130, 40)
LETTER_RING = 15
LETTER_COLOUR = (255, 250, 230)
LOGO_STEP = 70
LOGO_RECEIVER = "Game logo"
# The first bubble's centre on each screen; the titles stand below them.
LOAD_LOGO = [(190 + LOGO_STEP * i, 400) for i in range(len(LOGO_LETTERS))]
# The main menu's logo is smaller, in the free column left of the menu
# buttons: bubbles of SMALL_BUBBLE_SIZE, letters of SMALL_LETTER_SIZE whose
# disc shows SMALL_LETTER_RING units above the centre.
SMALL_BUBBLE_SIZE = 40
SMALL_LETTER_SIZE = 26
SMALL_LETTER_RING = 8
# The small logo's bubbles and letters are pieces of one sheet: the letters
# in their bubbles overlap their neighbours, and one texture lets the whole
# row reach the driver in one call.
SMALL_LOGO_SHEET = ("logo_small_sheet", "textures/logo/small_sheet.png")
MAIN_LOGO = [(50 + 36 * i, 400) for i in range(len(LOGO_LETTERS))]
# Where the titles stand on each screen.
LOAD_TITLES = [(330, 310), (490, 260)]
MAIN_TITLES = [(110, 345), (190, 300)]
TITLES = [("logo_title_vantic", "Vantic", (255, 220, 120)), ("logo_title_splash", "Splash", (150, 230, 255))]
LOGO_EFFECT = "logo_glints"
JINGLE = "brimora_sound"

CREDITS_SCREEN = "ui/credits.xml"
INTRO_SCREEN = "ui/intro.xml"
TEMPLATES_FILE = "ui/anim_templates.xml"
EFFECTS_FILE = "particles/fireworks.xml"
CREDITS_FONT = "White_17"
CREDITS_TITLE_FONT = "Green_34"

SLIDE_COLOURS = [(28, 70, 120), (20, 96, 84), (96, 52, 110)]
SLIDE_MARK = (250, 230, 120)
SLIDE_MARK_SIZE = 120
SLIDE_PAUSE = 2.5
SLIDE_FADE = 0.5
INTRO_TEXT = "Intro text"
INTRO_END = "Intro end"
INTRO_HINT = "Intro hint"
INTRO_LATER = "Intro later"
INTRO_DONE = "Intro done"
# When the end intro shows and when it starts to shrink, seconds after the
# screen came.
END_RUN = len(SLIDE_COLOURS) * SLIDE_PAUSE
END_EFFECT = END_RUN + 1.0
END_EFFECT_TIME = 1.5
END_COLOUR = (12, 40, 76)

PHOTO_STATE = "Photo panel"
PHOTO_LIST = "Photo list"
PHOTO_CORNER = "Photo corner"
# In the row of the tank screen's Back and Screensaver buttons.
PHOTO_BUTTON_POSITION = (290, 500)
# x, y of the panel shown, x hidden; its size and colour.
PHOTO_PANEL = {"in": (20, 150), "out": (-220, 150), "size": (200, 60), "colour": (30, 90, 130)}
PHOTO_DONE = "photo done"

FIREWORK_NAMES = ["CupFireWork", "HeartFirework", "FlowerFirework", "FishFirework", "Hell1", "Hell2"]
# The themed fireworks of the other tank types: no particles of their own yet.
EMPTY_FIREWORKS = ["thank1", "thank2", "Chris1", "chris2"]

TEXT_ROWS = [
    ("MenuCredits", "Credits", "Авторы"),
    ("MenuIntro", "Intro", "Пролог"),
    ("MenuPhoto", "Photo", "Фото"),
    ("CreditsTitle", "Brimora Vantic Splash", "Brimora Vantic Splash"),
    ("CreditsGame", "Game design and code: the Tolmaren team", "Дизайн и программа: команда Tolmaren"),
    ("CreditsArt", "Pictures and sounds: drawn by our own tools", "Картинки и звуки: нарисованы нашими программами"),
    ("CreditsThanks", "Thank you for playing!", "Спасибо за игру!"),
    ("IntroLine1", "Deep under the waves...", "Глубоко под волнами..."),
    ("IntroLine2", "...a little tank waits for its fish.", "...маленький аквариум ждёт своих рыбок."),
    ("IntroLine3", "Fill it with life!", "Наполни его жизнью!"),
    ("IntroSkip", "Click to skip", "Щёлкни, чтобы пропустить"),
]


# Pictures.

def _font(size):
    return ImageFont.truetype(fonts.DEJAVU + "DejaVuSans-Bold.ttf", size)


def letter(character, letter_size=LETTER_SIZE, font_size=16):
    """An opaque disc with the letter in its middle, on a clear square."""
    scale = 4
    size = letter_size * scale
    image = Image.new("RGBA", (size, size), LETTER_FILL + (0,))
    draw = ImageDraw.Draw(image)
    draw.ellipse((scale, scale, size - scale - 1, size - scale - 1), fill=LETTER_FILL + (255,))
    draw.text((size // 2, size // 2), character, font=_font(font_size * scale), fill=LETTER_COLOUR + (255,),
              anchor="mm")
    return image.resize((letter_size, letter_size), Image.LANCZOS)


def logo_bubble(rim_only, size=LOGO_BUBBLE_SIZE):
    """The logo's bubble: the bottom picture a faint film with its rim, the
    top one the rim's highlight alone, so the letter shows clearly."""
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    pixels = image.load()
    radius = size / 2 - 1.5
    for y in range(size):
        for x in range(size):
            u = (x + 0.5 - size / 2) / radius
            v = (y + 0.5 - size / 2) / radius
            d = math.hypot(u, v)
            if d > 1:
                continue
            if rim_only:
                glint = max(0.0, 1 - math.hypot(u + 0.4, v + 0.45) / 0.25)
                alpha = max(glint, 0.8 * max(0.0, (d - 0.88) / 0.12))
                pixels[x, y] = (255, 255, 255, int(round(255 * alpha)))
            else:
                film = 0.08 + 0.6 * d ** 8
                pixels[x, y] = (150, 215, 245, int(round(255 * film)))
    return image


def title(text, colour):
    face = _font(40)
    left, top, right, bottom = face.getbbox(text, stroke_width=3)
    image = Image.new("RGBA", (right - left + 8, bottom - top + 8), colour + (0,))
    ImageDraw.Draw(image).text((4 - left, 4 - top), text, font=face, fill=colour + (255,), stroke_width=3,
                               stroke_fill=(20, 40, 80, 255))
    return image


def border():
    """The frame of a snapshot: 48 x 48, a 12-unit white rim with a grey
    inner line, clear inside (drawn as nine parts around a picture)."""
    image = Image.new("RGBA", (48, 48), (255, 255, 255, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, 47, 47), fill=(250, 248, 240, 255))
    draw.rectangle((10, 10, 37, 37), fill=(150, 150, 150, 255))
    draw.rectangle((12, 12, 35, 35), fill=(255, 255, 255, 0))
    return image


def slide(colour, shape):
    image = Image.new("RGB", (800, 600), colour)
    draw = ImageDraw.Draw(image)
    half = SLIDE_MARK_SIZE // 2
    box = (400 - half, 300 - half, 400 + half - 1, 300 + half - 1)
    if shape == 0:
        draw.rectangle(box, fill=SLIDE_MARK)
    elif shape == 1:
        draw.ellipse(box, fill=SLIDE_MARK)
    else:
        draw.polygon([(400, 300 - half), (400 + half, 300 + half), (400 - half, 300 + half)], fill=SLIDE_MARK)
    return image


def end_scene():
    """The intro's last picture: the tank at dusk."""
    image = Image.new("RGB", (800, 600), END_COLOUR)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 480, 799, 599), fill=(150, 128, 86))
    for n in range(9):
        x = 60 + n * 85
        draw.ellipse((x, 300 + (n % 3) * 40, x + 30, 330 + (n % 3) * 40), fill=(90, 170, 220))
    return image


def panel(width, height, colour):
    """The photo panel: a framed plate with a camera on its right."""
    image = Image.new("RGBA", (width, height), colour + (255,))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, width - 1, height - 1), outline=(255, 230, 140, 255), width=3)
    x, y = width - 70, height // 2
    draw.rounded_rectangle((x, y - 14, x + 50, y + 16), radius=5, fill=(230, 230, 236, 255))
    draw.rectangle((x + 8, y - 20, x + 20, y - 14), fill=(230, 230, 236, 255))
    draw.ellipse((x + 13, y - 10, x + 37, y + 14), fill=(40, 50, 70, 255))
    draw.ellipse((x + 19, y - 4, x + 31, y + 8), fill=(120, 170, 220, 255))
    return image


def jingle():
    """Three rising bell tones, the last held: the logo's jingle."""
    samples = []
    for n, (frequency, length) in enumerate([(523.25, 0.18), (659.26, 0.18), (783.99, 0.6)]):
        tone = sounds._blip_samples(length, frequency, frequency, 1.0, length / 2.5, 0.45, 0.0, 40 + n)
        samples += tone
    return sounds._wav(samples)


def firework_sound():
    return sounds._blip(0.35, 220, 90, 0.08, 0.12, 0.4, 0.3, 47)


def small_logo_sheet():
    """The sheet of the small bubbles and letters and where each piece lies:
    (picture, [(id, (sheet id, x, y, width, height))], y from its bottom)."""
    pieces = [("logo_small_bubble_bottom", logo_bubble(False, SMALL_BUBBLE_SIZE)),
              ("logo_small_bubble_up", logo_bubble(True, SMALL_BUBBLE_SIZE))]
    pieces += [("logo_small_letter_" + c.lower(), letter(c, SMALL_LETTER_SIZE, 10))
               for c in sorted(set(LOGO_LETTERS))]
    sheet = sheets.Sheet(4 * (SMALL_BUBBLE_SIZE + 2))
    rects = [(i, sheet.add(picture)) for i, picture in pieces]
    return sheet.picture(), [(i, (SMALL_LOGO_SHEET[0],) + sheet.bottom_up(rect)) for i, rect in rects]


def texture_ids():
    """(id, path) of every picture, or (id, (sheet id, x, y, width, height))
    of a piece of a sheet listed among them, for the screens' resources."""
    letters = sorted(set(LOGO_LETTERS.lower()))
    return ([("logo_letter_" + c, "textures/logo/letter_%s.png" % c) for c in letters]
            + [("logo_bubble_bottom", "textures/logo/bubble_bottom.png"),
               ("logo_bubble_up", "textures/logo/bubble_up.png"),
               SMALL_LOGO_SHEET]
            + small_logo_sheet()[1]
            + [(i, "textures/logo/%s.png" % i) for i, _, _ in TITLES])


def other_texture_ids():
    return ([("intro_slide%d" % n, "textures/intro/slide%d.jpg" % n) for n in range(len(SLIDE_COLOURS))]
            + [("intro_end", "textures/intro/end.jpg"), ("border", "textures/intro/border.png"),
               ("photo_panel", "textures/intro/photo_panel.png")]
            + [(face_id, "textures/%s.png" % face_id) for _, face_id, _, _, _ in MENU_BUTTONS])


def samples():
    """(id, file, mix) of the sounds loaded with the game."""
    return [("firework", "firework.wav", 1)]


# The main screen's buttons of the credits and the intro: small faces side
# by side at the top of the picture-button panel (message, face, lower left
# corner, caption's text id, look).
MENU_FACE_SIZE = (64, 44)
MENU_BUTTONS = [
    ("Credits", "menu_face_credits", (608, 444), "MenuCredits", ((170, 200, 255), (70, 100, 200), (20, 36, 100),
                                                                 (240, 245, 255), 0)),
    ("Intro", "menu_face_intro", (678, 444), "MenuIntro", ((255, 190, 150), (210, 100, 60), (100, 40, 16),
                                                          (255, 240, 230), 0)),
]


def menu_face(look):
    width, height = MENU_FACE_SIZE
    scale = widgets.SCALE
    return widgets._finish(widgets._face((width * scale, height * scale), widgets._capsule, look))


def menu_buttons(panel, receiver, font):
    """The two buttons in the panel at panel[:2], in its effect-button
    group: they swing in after the panel's own and lift under the mouse."""
    buttons = []
    for n, (message, face_id, (x, y), caption, _) in enumerate(MENU_BUTTONS):
        buttons.append(E("ButtonWithEffectControl", [("shift", 2)], [
            E("position", [("x", x - panel[0]), ("y", y - panel[1])]),
            E("textures", [("normalId", face_id), ("activeId", face_id), ("pressedId", face_id)]),
            E("message", [("value", message), ("receiver", receiver)]),
            E("show", [("delay", _number(0.9 + 0.15 * n)), ("speed", "2")]),
            E("text", [("font", font), ("resourceName", caption), ("x", MENU_FACE_SIZE[0] // 2),
                       ("y", MENU_FACE_SIZE[1] // 2)]),
        ]))
    return buttons


# Effects.

def _param(name, initial, variation="0", d=None):
    attributes = [("name", name), ("initial", initial), ("variation", variation)]
    return E("Param", attributes + ([("d", d)] if d is not None else []))


def _colour(red, green, blue):
    fade = E("spline", [], [E("key", [("time", t), ("initial", a), ("variation", "0")])
                            for t, a in (("0", "255"), ("0.7", "200"), ("1", "0"))])
    return [_param("red", red), _param("green", green), _param("blue", blue),
            E("Param", [("name", "alpha")], [fade])]


def _burst(name, colour, count, speed):
    return E("ParticleSystem", [("name", name), ("texture", "spark.png"), ("lifeInitial", "1.1"),
                                ("lifeVariation", "0.3"), ("startTime", "0"), ("isVelocity", "true"),
                                ("isEqual", "true"), ("emitterRange", "360"), ("numOfParticles", str(count))],
             [_param("size", "4", "1"), _param("v", speed, "20", "-60")] + _colour(*colour))


def _uses(system, seconds):
    return E("ParticleSystem", [("name", system), ("needStartDeadCounter", "true"), ("deadCountTime", seconds)])


FIREWORK_LOOKS = {
    "CupFireWork": ((255, 215, 90), 50, "120"),
    "HeartFirework": ((255, 110, 150), 40, "100"),
    "FlowerFirework": ((200, 140, 255), 45, "110"),
    "FishFirework": ((120, 220, 255), 45, "130"),
    "Hell1": ((255, 150, 60), 35, "90"),
    "Hell2": ((255, 90, 40), 35, "140"),
}


def effects_xml():
    """Every system here is the file's own, so it loads before the other
    particle files: the logo's glints show on the load screen."""
    systems = [E("ParticleSystem", [("name", "logo_glint"), ("texture", "spark.png"), ("lifeInitial", "0.9"),
                                    ("lifeVariation", "0.3"), ("startTime", "0"), ("emitterType", "rect"),
                                    ("rectWidth", "460"), ("rectHeight", "40"), ("numOfParticles", "12")],
                         [_param("size", "5", "2")] + _colour("255", "250", "210"))]
    # Each effect stops emitting after a while, so that it ends by itself.
    effects = [E("Effect", [("name", LOGO_EFFECT)], [_uses("logo_glint", "1.5")])]
    for name in FIREWORK_NAMES:
        colour, count, speed = FIREWORK_LOOKS[name]
        systems.append(_burst("fw_" + name.lower(), colour, count, speed))
        effects.append(E("Effect", [("name", name)], [_uses("fw_" + name.lower(), "0.15")]))
    effects += [E("Effect", [("name", name)]) for name in EMPTY_FIREWORKS]
    return _document(E("Effects", [], systems + effects))


# The logo.

def logo(state, centres, title_places, small=False):
    """A GameLogoControl at the origin; "load screen" plays its intro."""
    prefix = "logo_small_" if small else "logo_"
    bubbles = [E("bubble", [("bottom", prefix + "bubble_bottom"), ("up", prefix + "bubble_up"),
                            ("letter", prefix + "letter_" + c.lower()), ("letterX", 0), ("letterY", 0),
                            ("radius", "1" if small else "2"), ("x", x), ("y", y)])
               for c, (x, y) in zip(LOGO_LETTERS, centres)]
    titles = [E("gametitle", [("textureId", texture), ("x", title_places[n][0]), ("y", title_places[n][1]),
                              ("amplituda", "3"), ("angle", "2"), ("timeScale", "1.5"), ("timeScale1", "1.2"),
                              ("timeToWait", _number(0.6 + 0.4 * n))])
              for n, (texture, _, _) in enumerate(TITLES)]
    children = [E("messageReceiver", [("name", LOGO_RECEIVER)])]
    if state:
        children.append(E("effects", [], [E("effect", [("name", LOGO_EFFECT), ("x", 400), ("y", centres[0][1]),
                                                       ("background", "true")])]))
    children.append(E("options", [("delta", "0.1"), ("showTime", "3")]))
    return E("GameLogoControl", [("state", state)] if state else [], children + bubbles + titles)


def _number(value):
    text = "%.2f" % value
    return text.rstrip("0").rstrip(".")


def loadscreen_controls():
    return [logo("load screen", LOAD_LOGO, LOAD_TITLES)]


def main_screen_controls():
    """The logo, complete and still, and glints behind it now and then."""
    return [
        logo("", MAIN_LOGO, MAIN_TITLES, small=True),
        E("ShowEffectControl", [("effect", LOGO_EFFECT)], [
            E("position", [("x", MAIN_LOGO[3][0]), ("y", MAIN_LOGO[3][1])]),
            E("pause", [("min", "4"), ("max", "7")]),
        ]),
    ]


# Screens.

def _screen(children):
    return _document(E("ControlContainer", [], [E("FixedChildrenListControl", [], [E("children", [], children)])]))


def _picture(texture, x=0, y=0):
    return E("StaticTextureControl", [], [E("position", [("x", x), ("y", y)]), E("texture", [("textureId", texture)])])


def credits_screen(receiver):
    line = lambda text_id, font=CREDITS_FONT: E("line", [("font", font), ("resourceName", text_id)])  # noqa: E731
    items = [
        E("blank20"),
        line("CreditsTitle", CREDITS_TITLE_FONT),
        E("bubble", [("x", 220), ("bubble_bottom", "logo_bubble_bottom"), ("bubble_up", "logo_bubble_up"),
                     ("radius", "3"), ("templateName", "Credits bubble content"), ("controlX", 16),
                     ("controlY", 16), ("zoom", "0.5")]),
        E("blank40"),
        line("CreditsGame"),
        E("blank30"),
        E("image", [("texture", "logo_letter_b")]),
        E("blank30"),
        line("CreditsArt"),
        E("bubble", [("x", 600), ("bubble_bottom", "logo_bubble_bottom"), ("radius", "4")]),
        E("blank60"),
        line("CreditsThanks"),
    ]
    return _screen([
        E("MessageZGlassControl", [], [E("message", [("value", "back"), ("receiver", receiver)])]),
        E("StatisticControl", [], [E("messageReceiver", [("name", "Statistics")])]),
        E("CreditsControl", [], [E("position", [("x", 400), ("y", 0)]),
                                 E("text", [("height", "1.5"), ("speed", "40")], items)]),
        E("FireWorkControl", [("width", 600), ("heigth", 200), ("minPause", "1"), ("maxPause", "2.5")], [
            E("position", [("x", 100), ("y", 300)]),
            E("sound", [("soundId", "firework")]),
        ]),
        _picture("intro_end"),
    ])


def intro_screen(receiver):
    frames = [E("frame", [("pause", _number(SLIDE_PAUSE)), ("skiped", "true")],
                [E("position", [("x", 0), ("y", 0)]), E("children", [], [_picture("intro_slide%d" % n)])])
              for n in range(len(SLIDE_COLOURS))]
    lines = [("IntroLine1", 400, 200, 0.5, None), ("IntroLine2", 400, 160, 2.5, [(420, 160), (410, 160)]),
             ("IntroLine3", 400, 120, 4.5, None)]
    elements = []
    for text_id, x, y, view, path in lines:
        children = [E("text", [("resourceName", text_id), ("x", x), ("y", y), ("font", CREDITS_FONT),
                               ("align", "center")])]
        if path:
            children.append(E("splinePath", [], [E("point", [("x", px), ("y", py)]) for px, py in path]))
        children.append(E("attributes", [("timeView", _number(view)), ("timeLife", "2"), ("showTime", "0.8")]))
        elements.append(E("textElement", [], children))
    later = [(INTRO_END, "run", END_RUN), (INTRO_END, "play effect", END_EFFECT)]
    return _screen([
        E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", receiver), ("message", INTRO_DONE)]),
        ])]),
        E("FlashingStringControl", [], [
            E("position", [("x", 790), ("y", 10)]),
            E("messageReceiver", [("name", INTRO_HINT)]),
            E("line", [("fontName", "White_14"), ("align", "right"), ("resourceName", "IntroSkip")]),
            E("flash", [("color", "#ffe680"), ("period", "1.2"), ("maxAlpha", "1")]),
        ]),
        E("IntroTextControl", [], [E("messageReceiver", [("name", INTRO_TEXT)])] + elements),
        E("EndIntroControl", [("effectTime", _number(END_EFFECT_TIME))], [
            E("messageReceiver", [("name", INTRO_END)]),
            E("path", [], [E("point", [("x", 400), ("y", 300)]), E("point", [("x", 560), ("y", 380)]),
                           E("point", [("x", 660), ("y", 460)])]),
            E("scale", [], [E("key", [("value", "1")]), E("key", [("value", "0.6")]), E("key", [("value", "0.3")])]),
            E("child", [], [_picture("intro_end")]),
            E("onClose", [("receiver", "lua:GameFunc"), ("message", INTRO_DONE)]),
        ]),
        E("FrameChangerControl", [("replaceTime", _number(SLIDE_FADE))], frames),
        E("TimedMessageControl", [], [E("messageReceiver", [("name", INTRO_LATER)])]),
        E("StatisticControl", [], [E("messageReceiver", [("name", "Statistics")])]),
    ])


def photo_controls(menu_button):
    """The tank screen's photo: its button, the list the photo is built in,
    the panel that slides in once it is done and the corner the photo
    flies to, for scripts to ask."""
    x, y = PHOTO_PANEL["in"]
    out_x, _ = PHOTO_PANEL["out"]
    return [
        menu_button("MenuPhoto", "photo", PHOTO_BUTTON_POSITION),
        E("MutableChildrenListControl", [], [E("messageReceiver", [("name", PHOTO_LIST)])]),
        E("SmartMoveControl", [("time", "0.5"), ("hideOut", "4"), ("pathTemplate", "Photo panel path")], [
            E("stateVariable", [("name", PHOTO_STATE)]),
            E("position", [("x", out_x), ("y", y)]),
            E("inPosition", [("x", x), ("y", y)]),
            E("children", [], [_picture("photo_panel")]),
        ]),
        E("PositionControl", [], [E("position", [("x", 34), ("y", 36)]),
                                  E("messageReceiver", [("name", PHOTO_CORNER)])]),
    ]


def tank_templates(tank_receiver):
    """The photo and its panel's path, with the tank screen's templates."""
    return [
        E("Template", [("templateName", "FlashTemplate")], [
            E("FlashControl", [("border_texture", "border")], [
                E("stateVariable", [("name", PHOTO_STATE)]),
                E("message", [("value", PHOTO_DONE), ("receiver", tank_receiver)]),
            ]),
        ]),
        E("Template", [("templateName", "Photo panel path")], [E("path", [], [
            E("key", [("time", "0"), ("value", "0")]), E("key", [("time", "0.5"), ("value", "0.8")]),
        ])]),
    ]


def templates():
    return _document(E("Templates", [], [
        E("Template", [("templateName", "IntroTextElementTemplate")], [
            E("StaticTextControl", [], [
                E("position", [("x", "[x]"), ("y", "[y]")]),
                E("div", [("fontName", "[font]"), ("align", "[align]")], [E("line", [("resourceName", "[resourceName]")])]),
            ]),
        ]),
        E("Template", [("templateName", "Credits bubble content")], [
            E("StaticTextureControl", [], [E("texture", [("textureId", "menu_sand_dollar")])]),
        ]),
    ]))


# The start script.

def script_functions():
    return """-- The credits and the intro, opened from the main screen.
function ShowCredits()
    CreateNewPlayer()
    ShowScreen("%(credits)s")
end

function CreditsFunc(message)
    WriteToLog("Credits: " .. message)
    ShowScreen("ui/mainscreen.xml")
end

function ShowMainMenu()
    ShowScreen("ui/mainscreen.xml")
end

function ShowIntro()
    ShowScreen("%(intro)s")
    SendMessage("%(text)s", "start")
    SendMessage("%(hint)s", "flash")
    SendMessage("%(later)s", "%(end)s, run, %(run)s")
    SendMessage("%(later)s", "%(end)s, play effect, %(effect)s")
end

-- The end of the intro ("onClose" of its last picture, or Escape): the
-- menu comes once the intro's own frame is over.
function IntroDone()
    WriteToLog("Intro: done")
    SendMessage("post:lua:ShowMainMenu", "")
end

-- The tank screen's photo: built in its list, removed once it has played,
-- which writes its thumbnail and slides the panel in.
function TakePhoto()
    SendMessage("%(list)s", "template FlashTemplate")
    SendMessage("%(list)s", "create top instance")
end

function PhotoDone()
    SendMessage("%(list)s", "erase top child")
end
""" % {"credits": CREDITS_SCREEN, "intro": INTRO_SCREEN, "text": INTRO_TEXT, "hint": INTRO_HINT,
       "later": INTRO_LATER, "end": INTRO_END, "run": _number(END_RUN), "effect": _number(END_EFFECT),
       "list": PHOTO_LIST}


def script_early_loading():
    """Loaded before the load screen: the logo's glints play on it."""
    return '-- The logo\'s glints play on the load screen.\nLoadParticles("%s")\nLoadEffects("%s")\n' % (EFFECTS_FILE, EFFECTS_FILE)


def script_loading():
    return 'LoadTemplate("%s")\n' % TEMPLATES_FILE


def write(output):
    """Writes the pictures, sounds, effects, screens and templates; returns
    the load screen's texture entries (id, path) and sample, and the other
    screens' texture entries and samples."""
    for c in sorted(set(LOGO_LETTERS)):
        output.write_png("data/textures/logo/letter_%s.png" % c.lower(), letter(c))
    output.write_png("data/textures/logo/bubble_bottom.png", logo_bubble(False))
    output.write_png("data/textures/logo/bubble_up.png", logo_bubble(True))
    output.write_png("data/" + SMALL_LOGO_SHEET[1], small_logo_sheet()[0])
    for texture, text, colour in TITLES:
        output.write_png("data/textures/logo/%s.png" % texture, title(text, colour))
    for n, colour in enumerate(SLIDE_COLOURS):
        output.write_jpeg("data/textures/intro/slide%d.jpg" % n, slide(colour, n))
    output.write_jpeg("data/textures/intro/end.jpg", end_scene())
    output.write_png("data/textures/intro/border.png", border())
    for _, face_id, _, _, look in MENU_BUTTONS:
        output.write_png("data/textures/%s.png" % face_id, menu_face(look))
    output.write_png("data/textures/intro/photo_panel.png", panel(*PHOTO_PANEL["size"], PHOTO_PANEL["colour"]))
    output.write_bytes("data/sound/%s.wav" % JINGLE, jingle())
    output.write_bytes("data/sound/firework.wav", firework_sound())
    output.write_text("data/" + EFFECTS_FILE, effects_xml())
    output.write_text("data/" + CREDITS_SCREEN, credits_screen("post:lua:CreditsFunc"))
    output.write_text("data/" + INTRO_SCREEN, intro_screen("post:lua:GameFunc"))
    output.write_text("data/" + TEMPLATES_FILE, templates())
    return texture_ids(), (JINGLE, "%s.wav" % JINGLE, 1), other_texture_ids(), samples()
