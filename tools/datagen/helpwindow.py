"""The help bubbles: their picture and the main screen's help for a new
player.

data/textures/help_window.png (PICTURE_SIZE, 128 x 64) holds the seven pieces
a bubble is cut from, each at its place in texture coordinates (u from the
left, v from the bottom, as the game reads pictures) given by PIECES. Across
the frame's strips the pieces run from the outside (v low, or u high for the
corner) inward: STRIP_CLEAR units clear, STRIP_BORDER units of BORDER, then
FILL. The arrow is ARROW with an outline of ARROW_OUTLINE.

On the main screen, a player who has not seen it yet ("Main screen help
seen" false) gets, when the screen is built, the bubble HELP_TEXT pointing
at the Play button over a darkened screen; the hole HOLE over the button
lets the mouse reach it. The first press or key anywhere sends HELP_DONE to
the main screen's script, which marks the help as seen and takes it away:
it is gone for good, whether the player clicked Play or anywhere else.

Known values a test can check: HOLE, BUBBLE (centre, width, height), ARROW_POINTS,
the colours above.
"""
from PIL import Image

from .screens import E

PICTURE_ID = "help_window"
PICTURE_SIZE = (128, 64)
# u from, u to, v from, v to.
PIECES = {
    "head": (0.28125, 0.65625, 0.25, 0.75),
    "notch": (0.71875, 0.84375, 0.03125, 0.53125),
    "shaft": (0.875, 0.96875, 0.75, 1.0),
    "bend": (0.71875, 0.84375, 0.71875, 0.96875),
    "fill": (0.046875, 0.078125, 0.625, 0.6875),
    "edge": (0.875, 0.96875, 0.03125, 0.53125),
    "corner": (0.015625, 0.265625, 0.25, 0.75),
}
# The frame's strips are 16 units wide; the arrow's shaft 8, its head 16.
STRIP = 16
STRIP_CLEAR = 2
STRIP_BORDER = 3
SHAFT = 8
FILL = (16, 44, 72, 235)
BORDER = (250, 210, 90, 255)
ARROW = (250, 210, 90, 255)
ARROW_OUTLINE = (150, 100, 20, 255)
CLEAR = (0, 0, 0, 0)

HELP_LIST = "Main screen help"
HELP_TEMPLATE = "Main screen help"
HELP_SEEN = "Main screen help seen"
HELP_DONE = "Main screen help done"
HELP_TEXT = "HelpMainScreenPlay"
HELP_FONT = "White_14"
# The Play button is 220 x 56 at (290, 300): the hole leaves it 8 units
# around for the hole's soft edge.
HOLE = (282, 292, 236, 72)
BUBBLE = ((640, 470), 260, 100)
# From above the button up and then right into the bubble's left side.
ARROW_POINTS = [(470, 362), (470, 450)]

# id, English, Russian.
TEXT_ROWS = [
    (HELP_TEXT, "Start here: play a level\nand earn coins for your fish.",
     "Начни отсюда: сыграй уровень\nи заработай монеты для рыбок."),
]


def _strip_colour(units_from_outside):
    if units_from_outside < STRIP_CLEAR:
        return CLEAR
    if units_from_outside < STRIP_CLEAR + STRIP_BORDER:
        return BORDER
    return FILL


def _across_shaft(units_from_side):
    """A shaft's colour across it, 0 .. 8 units."""
    return ARROW_OUTLINE if units_from_side < 1 or units_from_side >= SHAFT - 1 else ARROW


def _edge(s, t):
    return _strip_colour(t * STRIP)


def _notch(s, t):
    # The arrow runs in through the border: it fills the strip's outer part.
    units = t * STRIP
    if units < STRIP_CLEAR + STRIP_BORDER:
        return _across_shaft(s * SHAFT)
    return FILL


def _corner(s, t):
    # The lower right corner: rounded about the inner corner (u low, v high).
    distance = ((s * STRIP) ** 2 + ((1 - t) * STRIP) ** 2) ** 0.5
    return _strip_colour(STRIP - distance)


def _shaft(s, t):
    return _across_shaft(t * SHAFT)


def _head(s, t):
    # The tip at u low; the head widens over two thirds of its length to its
    # full 16 units, then narrows to the shaft it joins.
    half_width = 0.5 if s >= 2 / 3 else s * 1.5 * 0.5
    if s >= 2 / 3 + 0.1:
        half_width = SHAFT / STRIP / 2
    offset = abs(t - 0.5)
    if offset > half_width:
        return CLEAR
    return ARROW_OUTLINE if half_width - offset < 1 / STRIP else ARROW


def _bend(s, t):
    # Arms to the left (u low) and up (v high), the outer corner rounded.
    distance = ((s * SHAFT) ** 2 + ((1 - t) * SHAFT) ** 2) ** 0.5
    if distance > SHAFT:
        return CLEAR
    return ARROW_OUTLINE if distance >= SHAFT - 1 else ARROW


def _fill(s, t):
    return FILL


PAINTERS = {"head": _head, "notch": _notch, "shaft": _shaft, "bend": _bend, "fill": _fill, "edge": _edge,
            "corner": _corner}


def picture():
    """Each piece painted over its rectangle and one pixel beyond it (the
    border pixels repeated), so that filtering at a piece's edge reads the
    piece."""
    width, height = PICTURE_SIZE
    image = Image.new("RGBA", PICTURE_SIZE, CLEAR)
    pixels = image.load()
    for name, (u1, u2, v1, v2) in PIECES.items():
        paint = PAINTERS[name]
        left, right = int(round(u1 * width)), int(round(u2 * width))
        # Picture rows run downwards: v high is the upper row.
        top, bottom = int(round((1 - v2) * height)), int(round((1 - v1) * height))
        for row in range(max(0, top - 1), min(height, bottom + 1)):
            for column in range(max(0, left - 1), min(width, right + 1)):
                s = (min(max(column, left), right - 1) + 0.5 - left) / (right - left)
                t = (bottom - min(max(row, top), bottom - 1) - 0.5) / (bottom - top)
                pixels[column, row] = paint(s, t)
    return image


def _help():
    (x, y), width, height = BUBBLE
    hole_x, hole_y, hole_width, hole_height = HOLE
    return E("FixedChildrenListControl", [], [E("children", [], [
        # Any press or key ends the help; presses go on to the controls
        # beneath.
        E("MessageTransparentControl", [], [E("message", [("value", HELP_DONE), ("receiver", "post:lua:MainScreenFunc")])]),
        E("HelpWindowControl", [("width", width), ("height", height)], [
            E("position", [("x", x), ("y", y)]),
            E("arrow", [], [E("point", [("x", px), ("y", py)]) for px, py in ARROW_POINTS]),
            E("text", [("resourceName", HELP_TEXT), ("fontName", HELP_FONT)]),
        ]),
        E("HelpBackgroundControl", [], [
            E("hole", [("x", hole_x), ("y", hole_y), ("width", hole_width), ("height", hole_height)]),
        ]),
    ])])


def main_screen_controls():
    """The help's template and the list that holds it while it shows: above
    the menu buttons."""
    return [
        E("Template", [("templateName", HELP_TEMPLATE)], [_help()]),
        E("MutableChildrenListControl", [], [E("messageReceiver", [("name", HELP_LIST)])]),
    ]


def script_functions():
    return """-- The main screen's help, once per player: shown when the screen is
-- built, gone for good at the first press or key.
function ShowMainScreenHelp()
    if not PermanentStorage.GetLocalBoolOrDef("%(seen)s", false) then
        SendMessage("%(list)s", "template %(template)s")
        SendMessage("%(list)s", "create top instance")
    end
end

function EndMainScreenHelp()
    WriteToLog("Main screen: help done")
    PermanentStorage.SetLocalBool("%(seen)s", true)
    SendMessage("%(list)s", "clear children list")
end
""" % {"seen": HELP_SEEN, "list": HELP_LIST, "template": HELP_TEMPLATE}


def main_screen_created():
    return "        ShowMainScreenHelp()\n"


def main_screen_messages():
    return """    elseif message == "%s" then
        EndMainScreenHelp()
""" % HELP_DONE


def write(output):
    """Writes the picture; returns its texture entry (id, path)."""
    output.write_png("data/textures/%s.png" % PICTURE_ID, picture())
    return [(PICTURE_ID, "textures/%s.png" % PICTURE_ID)]
