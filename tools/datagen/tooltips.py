"""The tool tips of the screens: the frame picture, the tip templates
(data/ui/help_templates.xml), the help texts of the main screen's buttons and
the start script's part.

The context help of a screen builds a tip for a help id from the template
"TooltipTemplate": a tip that hangs below and to the right of the mouse, its
text the text of the id. An id "Template:" + name builds that template
instead; OPTIONS_TIP is such a template, a tip standing above the main
screen's Options button.

Known values a test can check:
- data/textures/tooltip_frame.png: FRAME_SIZE (64 x 64), opaque, its border
  strips FIXED wide (left 10, right 12, top 8, bottom 16 pixels) in the
  colours of FRAME_COLOURS; the corners take the colour of their row's
  strip (top or bottom), the middle FRAME_COLOURS["middle"].
- A tip's frame is its text's outline widened by INDENT on each side.
- HELP_TIMES: the main screen's buttons show their tips after the mouse has
  rested "initial" seconds on them, or at once when another tip was hidden
  less than "reshow" seconds before.
"""
from PIL import Image, ImageDraw

from .screens import E, _document

TEMPLATES_FILE = "ui/help_templates.xml"
TOOLTIP_TEMPLATE = "TooltipTemplate"
OPTIONS_TIP = "Options tooltip"
FRAME_ID = "tooltip_frame"
FRAME_SIZE = 64
FIXED = {"left": 10, "right": 12, "top": 8, "bottom": 16}
# Between the text's outline and the frame's edge: the text stays clear of
# the border strips.
INDENT = {"left": 14, "right": 16, "top": 10, "bottom": 18}
FRAME_COLOURS = {
    "left": (40, 130, 180),
    "right": (20, 90, 140),
    "top": (170, 225, 250),
    "bottom": (30, 60, 110),
    "middle": (12, 36, 66),
}
TIP_FONT = "White_14"
HELP_TIMES = {"initial": "0.8", "reshow": "0.3"}

# id, params, English, Russian.
TEXT_ROWS = [
    ("HelpTank", "", "Your aquarium and its fish", "Твой аквариум и его рыбки"),
    ("HelpPlay", "", "Play the field and earn coins", "Играй на поле и зарабатывай монеты"),
    ("HelpExit", "", "Leave the game; everything is kept", "Выйти из игры; всё сохранится"),
    ("HelpOptions", "", "Sounds, music and screen", "Звуки, музыка и экран"),
]


def frame():
    """The nine-patch of the tips: each border strip in a colour of its own,
    the corners in the colour of their row."""
    size = FRAME_SIZE
    image = Image.new("RGBA", (size, size), FRAME_COLOURS["middle"] + (255,))
    draw = ImageDraw.Draw(image)
    opaque = {side: colour + (255,) for side, colour in FRAME_COLOURS.items()}
    draw.rectangle([0, 0, FIXED["left"] - 1, size - 1], fill=opaque["left"])
    draw.rectangle([size - FIXED["right"], 0, size - 1, size - 1], fill=opaque["right"])
    # Picture rows run downwards: the top strip is the first rows.
    draw.rectangle([0, 0, size - 1, FIXED["top"] - 1], fill=opaque["top"])
    draw.rectangle([0, size - FIXED["bottom"], size - 1, size - 1], fill=opaque["bottom"])
    return image


def _sides(values):
    return [(side, str(values[side])) for side in ("left", "right", "top", "bottom")]


def _tool_tip(mode, text, position=None):
    """A tool tip in the frame around one line of text: resourceName names
    the text."""
    children = []
    if position is not None:
        children.append(E("position", [("x", position[0]), ("y", position[1])]))
    children += [
        E("texture", [("textureId", FRAME_ID)]),
        E("indent", _sides(INDENT)),
        E("fixed", _sides(FIXED)),
        E("children", [], [E("StaticTextControl", [], [
            E("div", [("fontName", TIP_FONT), ("align", "left"), ("resourceName", text)]),
        ])]),
    ]
    return E("ToolTipControl", [("mode", mode)], children)


def templates(options_button_size):
    width, height = options_button_size
    return _document(E("Templates", [], [
        E("Template", [("templateName", TOOLTIP_TEMPLATE)], [_tool_tip("mouse-moving-down-right", "[id]")]),
        # Centred on the button, a little above it.
        E("Template", [("templateName", OPTIONS_TIP)], [
            _tool_tip("parent-center-bottom", "HelpOptions", (width // 2, height + 6)),
        ]),
    ]))


def client(control, tip_id):
    """A control of a screen with the help of that id."""
    return E("ContextHelpClientControl", [], [
        E("controlToMonitor", [], [control]),
        E("toolTipToShow", [("name", tip_id)]),
        E("times", list(HELP_TIMES.items())),
    ])


def variable_client(control, receiver, position):
    """A control whose help id the script tells the receiver; the control
    lies at the client's position."""
    return E("VariableContextHelpControl", [], [
        E("position", [("x", position[0]), ("y", position[1])]),
        E("messageReceiver", [("name", receiver)]),
        E("controlToMonitor", [], [control]),
        E("times", list(HELP_TIMES.items())),
    ])


def script_loading():
    return 'LoadTemplate("%s")\n' % TEMPLATES_FILE


def write(output, options_button_size):
    """Writes the frame picture and the templates; returns the texture
    entries (id, path)."""
    output.write_png("data/textures/%s.png" % FRAME_ID, frame())
    output.write_text("data/" + TEMPLATES_FILE, templates(options_button_size))
    return [(FRAME_ID, "textures/%s.png" % FRAME_ID)]
