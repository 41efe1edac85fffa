"""The main screen's picture buttons and what stands around them: their
pictures, sounds, texts, templates (data/ui/menu_templates.xml), the
controls they add to the main screen and their part of the start script.

On the right of the screen a bordered panel holds the picture buttons Shop
and Help, which swing in one after the other and lift off their shadows
under the mouse; an arrow bounces towards them. The panel and its arrow fade
in when the screen comes ("Main menu fader", asked by the start script).
While the mouse is over a picture button the per-player text "Menu hint"
names it, and a hint in a picture frame below the panel says what the
button does. At the top a tip changes with the per-player int "Menu tip"
(Help switches it); a glint sweeps over the title; a sand dollar turns in
the bottom left corner; the screen brightens from black as it opens. With
"temp:dev" (the settings' "dev") the frame rate stands at the top left and
the video memory at the bottom left.

Known values a test can check (logical units, origin at the bottom left):
- PANEL: the panel's corner and size; its middle is PANEL_FILL.
- PICTURE_BUTTONS: per button its message, hint value, face, lower left
  corner and show delay; the faces are FACE_SIZE (96 x 48) capsules, opaque
  along their middle row and column, their outline FACE_LOOKS[face][2]
  three units thick; a button appears after its delay, swings in within
  half a second, and lifts SHIFT (3) up and right at full hover.
- HINT: the hint frame's corner and size; inside its frame (FRAME units
  wide) it is HINT_FILL but for the text in its middle.
- FPS_POSITION: the right end of the frame rate's text.
"""
import math

from PIL import Image, ImageDraw, ImageFont

from . import fonts, screens, sounds, widgets
from .screens import E

FADER = "Main menu fader"
HINT_VARIABLE = "Menu hint"
TIP_VARIABLE = "Menu tip"
TEMPLATES_FILE = "ui/menu_templates.xml"
TEXT_FONT = screens.MAIN_TEXT_FONT

# The panel's top holds the buttons of the credits and the intro
# (anim_screens.MENU_BUTTONS), its foot the Players button.
PANEL = (600, 170, 150, 330)  # x, y, width, height
PANEL_FILL = (20, 64, 100)
BORDER_SIZE = 30
# The mask's clear hole: the panel less this margin all round.
MASK_MARGIN = 10
FACE_SIZE = (96, 48)
SHIFT = 3
# message, hint value, face, lower left corner, show delay
PICTURE_BUTTONS = [
    ("Shop", "shop", "menu_face_shop", (627, 370), 0.6),
    ("Help", "help", "menu_face_help", (627, 290), 0.75),
]



def _players_button():
    """The players dialog's button, below the others."""
    from . import players
    return players.picture_button()


PICTURE_BUTTONS.append(_players_button())
FACE_LOOKS = {
    "menu_face_shop": widgets.GOLD,
    "menu_face_help": ((90, 210, 190), (24, 120, 112), (8, 58, 54), (240, 255, 250), 0),
}
HELP_TEXT = "?"
ARROW_SIZE = 32
ARROW_POSITION = (595, 394)
# Below the panel, whose picture buttons it explains, above the Options
# button.
HINT = (585, 104, 200, 56)
HINT_FILL = (12, 40, 70)
HINT_FRAME_COLOUR = (255, 210, 74)
FRAME = 5
# Below the garland, above the title.
TIP_POSITION = (400, 564)
DECORATION_SIZE = 64
# Between the Story button (its top at 72) and the Album button.
DECORATION_POSITION = (40, 78)
FPS_POSITION = (60, 580)
MEMORY_POSITION = (10, 24)
# The glint sheet covers the title (drawn into the background).
GLINT_HEIGHT = 64
TITLE_Y = screens.TITLE_CENTRE[1]

# A hint's text is a multi-line one (its font as the parameter, so that even
# a text of one line is), two lines at most: each line fits the frame's
# clear middle.
HINT_PARAMS = "font=" + TEXT_FONT
TEXT_ROWS = [
    ("MenuHintShop", HINT_PARAMS, "Fish, plants and toys\nfor your tank", "Рыбки, растения\nи игрушки в аквариум"),
    ("MenuHintHelp", HINT_PARAMS, "How to play,\nstep by step", "Как играть —\nшаг за шагом"),
    ("MenuTip0", "Tip: three of a kind in a row vanish.", "Совет: три одинаковых в ряд исчезают."),
    ("MenuTip1", "Tip: happy fish win cups for their tank.", "Совет: довольные рыбки приносят кубки."),
]

SCALE = widgets.SCALE


# Pictures.

def face(name):
    width, height = FACE_SIZE
    return widgets._finish(widgets._face((width * SCALE, height * SCALE), widgets._capsule, FACE_LOOKS[name]))


def border():
    """The panel's nine parts: a light rim with round corners around the
    fill; each corner lies within its 10 x 10 part."""
    size = BORDER_SIZE * SCALE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, size - 1, size - 1], radius=8 * SCALE, fill=(150, 220, 245, 255))
    draw.rounded_rectangle([2 * SCALE, 2 * SCALE, size - 1 - 2 * SCALE, size - 1 - 2 * SCALE], radius=6 * SCALE,
                           fill=PANEL_FILL + (255,))
    return widgets._finish(image)


def mask():
    """Opaque but for the hole where the panel's buttons are reached."""
    _, _, width, height = PANEL
    image = Image.new("RGBA", (width, height), (0, 0, 0, 255))
    ImageDraw.Draw(image).rectangle([MASK_MARGIN, MASK_MARGIN, width - 1 - MASK_MARGIN, height - 1 - MASK_MARGIN],
                                    fill=(0, 0, 0, 0))
    return image


def arrow():
    """An arrow pointing right, its point at the picture's right edge."""
    size = ARROW_SIZE * SCALE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    s = SCALE
    points = [(2 * s, 12 * s), (16 * s, 12 * s), (16 * s, 4 * s), (31 * s, 16 * s), (16 * s, 28 * s),
              (16 * s, 20 * s), (2 * s, 20 * s)]
    ImageDraw.Draw(image).polygon(points, fill=(255, 214, 90, 255), outline=(90, 50, 0, 255))
    return widgets._finish(image)


def glint_width():
    """The title's width and a margin."""
    font = ImageFont.truetype(fonts.DEJAVU + "DejaVuSans-Bold.ttf", screens.TITLE_SIZE)
    left, _, right, _ = font.getbbox(screens.TITLE)
    return right - left + 40


def glint():
    """A soft white band, strongest along its middle; drawn additively."""
    width = glint_width()
    image = Image.new("RGBA", (width, GLINT_HEIGHT))
    pixels = image.load()
    for y in range(GLINT_HEIGHT):
        alpha = int(round(90 * math.exp(-((y - GLINT_HEIGHT / 2 + 0.5) / 14.0) ** 2)))
        for x in range(width):
            pixels[x, y] = (255, 255, 255, alpha)
    return image


def hint_frame():
    """A golden frame with a clear middle."""
    _, _, width, height = HINT
    image = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, width * SCALE - 1, height * SCALE - 1], radius=10 * SCALE,
                           fill=HINT_FRAME_COLOUR + (255,))
    draw.rounded_rectangle([FRAME * SCALE, FRAME * SCALE, (width - FRAME) * SCALE - 1, (height - FRAME) * SCALE - 1],
                           radius=6 * SCALE, fill=(0, 0, 0, 0))
    return widgets._finish(image)


def hint_panel():
    _, _, width, height = HINT
    return Image.new("RGBA", (width, height), HINT_FILL + (255,))


def sand_dollar():
    """A pale disc with five petals, seen from above."""
    size = DECORATION_SIZE * SCALE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    centre = size / 2
    draw.ellipse([2 * SCALE, 2 * SCALE, size - 2 * SCALE, size - 2 * SCALE], fill=(232, 214, 176, 255),
                 outline=(170, 140, 96, 255), width=2 * SCALE)
    for k in range(5):
        angle = math.pi / 2 + k * 2 * math.pi / 5
        x = centre + math.cos(angle) * 14 * SCALE
        y = centre - math.sin(angle) * 14 * SCALE
        r = 6 * SCALE
        draw.ellipse([x - r / 2, y - r, x + r / 2, y + r], fill=(196, 168, 120, 255))
    return widgets._finish(image)


# Sounds.

def button_up_moving():
    """A short rising blip as a picture lifts (0.12 s)."""
    return sounds._blip(0.12, 500, 1100, 0.03, 0.05, 0.35, 0.03, 31)


def beauty_take():
    """Two bright blips, the second higher: something taken (0.2 s)."""
    first = sounds._blip_samples(0.08, 1320, 1250, 0.02, 0.02, 0.35, 0.0, 32)
    second = sounds._blip_samples(0.12, 1760, 1660, 0.02, 0.03, 0.35, 0.0, 33)
    return sounds._wav(first + second)


# Controls.

def _picture_button(message, hint, face_id, position, delay):
    x, y = position
    panel_x, panel_y, _, _ = PANEL
    children = [
        E("position", [("x", x - panel_x), ("y", y - panel_y)]),
        E("textures", [("normalId", face_id), ("activeId", face_id), ("pressedId", face_id)]),
        E("message", [("value", message), ("receiver", screens.MAIN_MENU_RECEIVER)]),
        E("show", [("delay", delay), ("speed", "2")]),
        E("variable", [("name", HINT_VARIABLE), ("onOverValue", hint)]),
    ]
    if message == "Shop":
        children.append(E("image", [("id", screens.COIN_TEXTURE), ("x", FACE_SIZE[0] // 2),
                                    ("y", FACE_SIZE[1] // 2), ("align", "center")]))
    elif message == "Players":
        pass  # its face shows its picture
    else:
        children.append(E("text", [("font", screens.CAPTION_FONT), ("value", HELP_TEXT), ("x", FACE_SIZE[0] // 2),
                                   ("y", FACE_SIZE[1] // 2)]))
    return E("ButtonWithEffectControl", [("shift", SHIFT)], children)


def _panel():
    """The fader with the arrow, the masked buttons and the border."""
    x, y, width, height = PANEL
    return E("AlphaChangeControl", [], [
        E("messageReceiver", [("name", FADER)]),
        E("speed", [("value", "2")]),
        E("children", [], [
            E("ArrowControl", [("textureId", "menu_arrow"), ("direction", "right")], [
                E("position", [("x", ARROW_POSITION[0]), ("y", ARROW_POSITION[1])]),
            ]),
            E("TextureChildrenMaskControl", [], [
                E("position", [("x", x), ("y", y)]),
                E("mask", [("textureId", "menu_mask")]),
                E("children", [], [_picture_button(*entry) for entry in PICTURE_BUTTONS] + _screen_buttons()),
            ]),
            E("BorderControl", [("width", width), ("height", height)], [
                E("position", [("x", x), ("y", y)]),
                E("texture", [("textureId", "menu_border")]),
            ]),
        ]),
    ])


def _screen_buttons():
    from . import anim_screens
    return anim_screens.menu_buttons(PANEL, screens.MAIN_MENU_RECEIVER, TEXT_FONT)


def _dev_switch():
    return E("variable", [("name", "temp:dev"), ("defaultValue", "false")])


def main_screen_controls():
    """Below the menu buttons and the greeting: the overlays, the panel, the
    hint and the tip, then the fade from black over the rest of the screen
    and the decorations under it."""
    glint_x = screens.TITLE_CENTRE[0] - glint_width() // 2
    return [
        E("FpsControl", [], [E("position", [("x", FPS_POSITION[0]), ("y", FPS_POSITION[1])]), _dev_switch(),
                             E("font", [("name", TEXT_FONT)])]),
        E("VideoMemoryControl", [], [E("position", [("x", MEMORY_POSITION[0]), ("y", MEMORY_POSITION[1])]),
                                     _dev_switch(), E("font", [("name", TEXT_FONT), ("align", "left")])]),
        _panel(),
        E("VariableDrivenSwitchControl", [], [
            E("variable", [("type", "string"), ("scope", "local"), ("name", HINT_VARIABLE), ("defaultValue", "")]),
            E("states", [], [E("state", [("variableValue", hint), ("templateName", "Menu hint " + hint)])
                             for _, hint, _, _, _ in PICTURE_BUTTONS] +
              [E("state", [("default", "true"), ("templateName", "Menu hint none")])]),
        ]),
        E("VariableTextChangeControl", [], [
            E("position", [("x", TIP_POSITION[0]), ("y", TIP_POSITION[1])]),
            E("variable", [("type", "int"), ("scope", "local"), ("name", TIP_VARIABLE), ("defaultValue", "0")]),
            E("states", [], [E("state", [("variableValue", "0"), ("resourceName", "MenuTip0")]),
                             E("state", [("variableValue", "1"), ("resourceName", "MenuTip1")])]),
        ]),
        E("BrighteningControl"),
        E("BlicControl", [], [
            E("texture", [("textureId", "menu_glint"), ("timescale", "1"), ("countH", "1"), ("countW", "12")]),
            E("position", [("x", glint_x), ("y", TITLE_Y - GLINT_HEIGHT // 2)]),
        ]),
        E("RotationExtControl", [], [
            E("position", [("x", DECORATION_POSITION[0]), ("y", DECORATION_POSITION[1])]),
            E("center", [("x", DECORATION_SIZE // 2), ("y", DECORATION_SIZE // 2)]),
            E("angle", [("value", "0"), ("units", "degrees")]),
            E("rotate", [("speed", "12"), ("direct", "no_to_clock"), ("units", "degrees")]),
            E("children", [], [E("BlinkingTextureControl", [], [
                E("texture", [("textureId", "menu_sand_dollar")]),
                E("blinking", [("period", "5"), ("minAlpha", "0.55"), ("maxAlpha", "1")]),
            ])]),
        ]),
    ]


# The templates.

def _hint(text_id):
    """The hint in its frame: the panel and the text clipped to the frame,
    the frame over them. The text's block of lines is centred on the
    frame's middle."""
    x, y, width, height = HINT
    return E("TextureFrameControl", [], [
        E("position", [("x", x), ("y", y)]),
        E("texture", [("textureId", "menu_hint_frame")]),
        E("children", [], [
            E("StaticTextControl", [("valign", "true")], [
                E("position", [("x", width // 2), ("y", height // 2)]),
                E("div", [("fontName", TEXT_FONT), ("align", "center"), ("resourceName", text_id)]),
            ]),
            E("StaticTextureControl", [], [E("texture", [("textureId", "menu_hint_panel")])]),
        ]),
    ])


def templates():
    return screens._document(E("Templates", [], [
        E("Template", [("templateName", "Menu hint shop")], [_hint("MenuHintShop")]),
        E("Template", [("templateName", "Menu hint help")], [_hint("MenuHintHelp")]),
        E("Template", [("templateName", "Menu hint players")], [_hint("MenuHintPlayers")]),
        E("Template", [("templateName", "Menu hint none")], [E("FixedChildrenListControl")]),
        # The text of a value-driven text control: "[resourceName]" names it.
        E("Template", [("templateName", "BuyTankDescriptionTemplate")], [
            E("StaticTextControl", [], [
                E("div", [("fontName", TEXT_FONT), ("align", "center"), ("valign", "middle")],
                  [E("line", [("resourceName", "[resourceName]")])]),
            ]),
        ]),
    ]))


def script_functions():
    """The start script's part: the picture buttons' own reactions."""
    return """-- The main screen's picture buttons, after MainScreenFunc logged them:
-- Help turns the tip at the top to the next one.
function MenuPictureButton(message)
    if message == "Help" then
        PermanentStorage.SetLocalInt("%(tip)s", 1 - PermanentStorage.GetLocalIntOrDef("%(tip)s", 0))
    end
end
""" % {"tip": TIP_VARIABLE}


def script_created():
    """What the start script does when the main screen comes."""
    return '        SendMessage("%s", "change alpha to 1")\n' % FADER


def script_loading():
    return 'LoadTemplate("%s")\n' % TEMPLATES_FILE


def write(output):
    """Writes the pictures, sounds and templates; returns the texture
    entries (id, path) and the samples (id, file, mix)."""
    textures = []

    def png(name, image):
        output.write_png("data/textures/%s.png" % name, image)
        textures.append((name, "textures/%s.png" % name))

    for name in FACE_LOOKS:
        png(name, face(name))
    png("menu_border", border())
    png("menu_mask", mask())
    png("menu_arrow", arrow())
    png("menu_glint", glint())
    png("menu_hint_frame", hint_frame())
    png("menu_hint_panel", hint_panel())
    png("menu_sand_dollar", sand_dollar())
    output.write_bytes("data/sound/button_up_moving.wav", button_up_moving())
    output.write_bytes("data/sound/beauty_take.wav", beauty_take())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    return textures, [("button_up_moving", "button_up_moving.wav", 2), ("beauty_take", "beauty_take.wav", 2)]
