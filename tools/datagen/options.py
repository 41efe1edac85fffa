"""The options dialog and the scripts' message boxes: their pictures, sounds,
texts, the controls they add to the main screen, the dialog templates
(data/ui/dialogs.xml) and their part of the start script.

The options panel is a moving panel ("Options mover") that stands above the
screen ("out") until the main screen's Options button opens it: the script
names itself to the options controller ("Options dispatcher") and asks it to
show the dialog, and hears "Options closed" when the player leaves it with OK
or Cancel. Its check boxes and sliders change the player's settings at once;
Cancel puts back what the dialog found. Escape while it shows is its Cancel
(the controller takes the key, so the main screen's Escape does not end the
game under it).

Known values a test can check (logical units, origin at the bottom left, the
panel standing "in"):
- CHECK_BOXES: each box's setting and its 32 x 32 box's lower left corner;
  a click on the box's middle toggles the setting.
- SLIDERS: each slider's setting and the lower left corner of its 200 x 16
  track; a press on the track at x + 10 + 180 v sets the setting to v.
- OK_BUTTON, CANCEL_BUTTON: the lower left corners of the 150 x 44 buttons.
- OPTIONS_BUTTON: the main screen's Options button (a 220 x 56 menu button).
- The message boxes of "OkDialog" and "YesNoDialog" (150 x 44 buttons): OK
  at x 325 and y ok_button_y(size), Yes and No at YES_NO_BUTTONS. A click
  sends the button's message to the requester once the click is over
  ("post:"), and Escape sends No's (OK's in a box without No); the
  requester hides the dialog.
"""
import math
import random

from PIL import Image, ImageDraw

from . import fonts, screens, sounds, widgets
from .screens import E

DISPATCHER = "Options dispatcher"
MOVER = "Options mover"
MAIN_DIALOG = "Main screen modal dialog"
CLOSED_MESSAGE = "Options closed"
TEMPLATES_FILE = "ui/dialogs.xml"
PANEL_PATH = "Panel slide"
# Seconds the panel takes to come in or to leave.
PANEL_TIME = "0.5"

LABEL_FONT = "Orange_21"
TITLE_FONT = screens.CAPTION_FONT

PANEL = (180, 50, 440, 490)  # x, y, width, height
CHECK_SIZE = 32
CHECK_BOXES = [
    # setting, mode, default, caption's text id, box corner
    ("isFullScreen", "global-local", "false", "OptionFullScreen", (230, 434)),
    ("isCursorCustom", "global-local", "false", "OptionCursor", (230, 389)),
    ("Show game field hints", "local", "true", "OptionHints", (230, 344)),
    ("Show shop tips", "local", "true", "OptionTips", (230, 299)),
    ("Relaxed game mode", "local", "false", "OptionRelaxed", (230, 254)),
]
SLIDER_SIZE = (200, 16)
SLIDER_BUTTON = (20, 28)
SLIDERS = [
    # setting, caption's text id, track corner
    ("Sound Volume", "OptionSound", (370, 196)),
    ("Music Volume", "OptionMusic", (370, 146)),
]
DIALOG_BUTTON = (150, 44)
OK_BUTTON = (235, 70)
CANCEL_BUTTON = (415, 70)
OPTIONS_BUTTON = (560, 16)
# The developer's game speed, shown right-aligned at the top right.
TIME_SCALE_POSITION = (790, 580)

DIALOG_PANEL = (180, 150, 440, 300)
# A message box's text, centred over the panel: no line wider than the panel
# less a margin on each side.
MESSAGE_FONT = LABEL_FONT
MESSAGE_MARGIN = 36
MESSAGE_WIDTH = DIALOG_PANEL[2] - 2 * MESSAGE_MARGIN
# The message's middle, the gap between a message and its OK button, and
# the buttons of a question.
DIALOG_TEXT_Y = 330
OK_GAP = 8
YES_NO_BUTTONS = ((230, 176), (420, 176))

TEXT_ROWS = [
    ("MenuOptions", "", "Options", "Настройки"),
    ("OptionsTitle", "", "Options", "Настройки"),
    ("OptionFullScreen", "", "Full screen", "Полный экран"),
    ("OptionCursor", "", "Game cursor", "Игровой курсор"),
    ("OptionHints", "", "Hints on the field", "Подсказки на поле"),
    ("OptionTips", "", "Tips in the shop", "Советы в магазине"),
    ("OptionRelaxed", "", "Relaxed game", "Спокойная игра"),
    ("OptionSound", "", "Sounds", "Звуки"),
    ("OptionMusic", "", "Music", "Музыка"),
    ("ButtonOk", "", "OK", "ОК"),
    ("ButtonCancel", "", "Cancel", "Отмена"),
    ("ButtonYes", "", "Yes", "Да"),
    ("ButtonNo", "", "No", "Нет"),
]

SCALE = widgets.SCALE
RATE = sounds.RATE


# Pictures.

def _rounded(size, radius, look):
    """A rounded rectangle: the look's outline, gradient face and gloss."""
    width, height = size

    def shape(draw, box):
        draw.rounded_rectangle(box, radius=radius * SCALE, fill=255)

    top, bottom, outline, text, sink = look
    image = widgets._face((width * SCALE, height * SCALE), shape, (top, bottom, outline, text, sink))
    return widgets._finish(image)


def shade():
    """The dim layer over the screen behind the panel; opaque enough to take
    the mouse (alpha at least 128)."""
    return Image.new("RGBA", (800, 600), (4, 20, 36, 150))


def panel(size):
    look = ((34, 96, 140), (10, 44, 78), (150, 220, 245), None, 0)
    return _rounded(size, 18, look)


def check_box(checked, state):
    """A 32 x 32 rounded box, lit when active, with a tick when checked."""
    size = CHECK_SIZE * SCALE
    look = widgets.LOOKS[state]

    def shape(draw, box):
        draw.rounded_rectangle(box, radius=7 * SCALE, fill=255)

    image = widgets._face((size, size), shape, look)
    if checked:
        points = [(8, 17), (14, 23), (25, 9)]
        ImageDraw.Draw(image).line([(x * SCALE, y * SCALE) for x, y in points], fill=(255, 255, 255, 255),
                                   width=4 * SCALE, joint="curve")
    return widgets._finish(image)


def slider_track(front, state):
    """The track: the back is a dark groove, the front (shown left of the
    button) the lit water colour; both the same shape."""
    width, height = SLIDER_SIZE
    lit = state == "active"
    if front:
        look = ((120, 215, 245), (40, 130, 190), (14, 60, 100), None, 0) if lit else widgets.LOOKS["normal"]
    else:
        look = ((40, 70, 96), (16, 34, 52), (10, 44, 80) if not lit else (120, 200, 235), None, 0)
    return _rounded((width, height), height // 2, look)


def slider_button(state):
    width, height = SLIDER_BUTTON

    def shape(draw, box):
        draw.rounded_rectangle(box, radius=(box[2] - box[0]) // 2, fill=255)

    look = widgets.LOOKS[state]
    return widgets._finish(widgets._face((width * SCALE, height * SCALE), shape, look))


def dialog_button(state, size=DIALOG_BUTTON):
    width, height = size
    return widgets._finish(widgets._face((width * SCALE, height * SCALE), widgets._capsule, widgets.LOOKS[state]))


# Sounds.

def panel_moving():
    """A soft whoosh (0.4 s): noise through a low-pass filter whose corner
    sweeps up and down, swelling and fading."""
    noise = random.Random(21)
    length = int(RATE * 0.4)
    samples = []
    low = 0.0
    for i in range(length):
        t = i / length
        corner = 300 + 2200 * math.sin(math.pi * t)
        k = 1 - math.exp(-2 * math.pi * corner / RATE)
        low += k * (noise.uniform(-1, 1) - low)
        samples.append(0.9 * low * math.sin(math.pi * t) ** 2)
    peak = max(abs(s) for s in samples)
    return sounds._wav([0.45 * s / peak for s in samples])


def checkbox_change():
    """A short dry click (40 ms) of two falling tones."""
    samples = []
    for i in range(int(RATE * 0.04)):
        t = i / RATE
        envelope = min(1.0, t / 0.001) * math.exp(-t / 0.008)
        tone = math.sin(2 * math.pi * 1900 * t) + 0.5 * math.sin(2 * math.pi * 950 * t)
        samples.append(0.35 * envelope * tone)
    return sounds._wav(samples)


# Controls.

def _texture_control(texture_id, x, y):
    return E("StaticTextureControl", [], [E("position", [("x", x), ("y", y)]),
                                         E("texture", [("textureId", texture_id)])])


def _label(text_id, x, y, font=LABEL_FONT, align="left"):
    return E("StaticTextControl", [], [
        E("position", [("x", x), ("y", y)]),
        E("div", [("fontName", font), ("align", align), ("valign", "middle")],
          [E("line", [("resourceName", text_id)])]),
    ])


def _button_caption(state, text_id, scale, font):
    return E("div", [("textForState", state), ("fontName", font), ("fontScale", scale), ("align", "center"),
                     ("valign", "middle")], [E("line", [("resourceName", text_id)])])


def _dialog_button(text_id, x, y, receiver, message, plate="dialog_button", font=LABEL_FONT):
    """A text button over its plate (a text button draws only its caption);
    the plate's pictures are named plate + "_" + state."""
    button = E("MessageButtonTextControl", [], [
        E("position", [("x", x), ("y", y)]),
        E("textures", [("normalId", plate + "_normal"), ("activeId", plate + "_active"),
                       ("pressedId", plate + "_pressed"), ("disabledId", plate + "_disabled")]),
        _button_caption("normal", text_id, "1", font),
        _button_caption("active", text_id, "1.1", font),
        E("message", [("value", message), ("receiver", receiver)]),
    ])
    return [button, _texture_control(plate + "_normal", x, y)]


def _check_box(setting, mode, default, x, y):
    return E("CheckBoxControl", [], [
        E("position", [("x", x), ("y", y)]),
        E("textures", [("uncheckedNormalId", "checkbox_unchecked_normal"),
                       ("uncheckedActiveId", "checkbox_unchecked_active"),
                       ("checkedNormalId", "checkbox_checked_normal"),
                       ("checkedActiveId", "checkbox_checked_active")]),
        E("variable", [("name", setting), ("mode", mode), ("defaultValue", default)]),
    ])


def _slider(setting, x, y):
    button_width = SLIDER_BUTTON[0]
    return E("SliderControl", [], [
        E("position", [("x", x), ("y", y)]),
        E("textures", [("backNormalId", "slider_back_normal"), ("backActiveId", "slider_back_active"),
                       ("frontNormalId", "slider_front_normal"), ("frontActiveId", "slider_front_active"),
                       ("buttonNormalId", "slider_button_normal"), ("buttonActiveId", "slider_button_active")]),
        E("button", [("minX", 0), ("maxX", SLIDER_SIZE[0] - button_width), ("range", button_width // 2),
                     ("defaultDragX", button_width // 2)]),
        E("variable", [("name", setting), ("defaultValue", "1")]),
    ])


def options_panel():
    """The panel, standing "out" above the screen; its children stand where
    they show when it is "in" at (0, 0). The first child is on top."""
    children = []
    for setting, mode, default, text_id, (x, y) in CHECK_BOXES:
        children.append(_check_box(setting, mode, default, x, y))
        children.append(_label(text_id, x + CHECK_SIZE + 18, y + CHECK_SIZE // 2))
    for setting, text_id, (x, y) in SLIDERS:
        children.append(_slider(setting, x, y))
        children.append(_label(text_id, CHECK_BOXES[0][4][0], y + SLIDER_SIZE[1] // 2))
    children += _dialog_button("ButtonOk", OK_BUTTON[0], OK_BUTTON[1], DISPATCHER, "Options ok")
    children += _dialog_button("ButtonCancel", CANCEL_BUTTON[0], CANCEL_BUTTON[1], DISPATCHER, "Options cancel")
    x, y, width, height = PANEL
    children.append(_label("OptionsTitle", x + width // 2, y + height - 40, TITLE_FONT, "center"))
    children.append(_texture_control("options_panel", x, y))
    children.append(_texture_control("options_shade", 0, 0))
    return E("InOutMovingControl", [("time", PANEL_TIME)], [
        E("position", [("x", 0), ("y", 600)]),
        E("messageReceiver", [("name", MOVER)]),
        E("namedPositions", [], [E("position", [("name", "in")]),
                                 E("position", [("name", "out"), ("x", 0), ("y", 600)])]),
        E("path", [("templateName", PANEL_PATH)]),
        E("children", [], children),
    ])


def main_screen_controls():
    """On top of the main screen: the message boxes, the options panel, the
    options controller and the developer's game speed."""
    return [
        E("ModalDialogControl", [("maxBlackAlpha", "120")], [
            E("messageReceiver", [("name", MAIN_DIALOG)]),
            E("times", [("starting", "0.25"), ("hiding", "0.25")]),
        ]),
        options_panel(),
        E("OptionsDispatcherControl", [], [E("messageReceiver", [("name", DISPATCHER)])]),
        E("TimeScaleControl", [], [
            E("position", [("x", TIME_SCALE_POSITION[0]), ("y", TIME_SCALE_POSITION[1])]),
            E("font", [("name", screens.MAIN_TEXT_FONT)]),
            E("scales", [("normal", "1"), ("slow", "0.5"), ("slower", "0.25"), ("fast", "2"), ("faster", "4")]),
        ]),
    ]


# The dialog templates.

def message_text(text):
    """A message box's text broken into lines that fit inside its panel."""
    return fonts.wrap(text, MESSAGE_FONT, MESSAGE_WIDTH)


def ok_button_y(size):
    """Where OkDialog puts its button's lower edge: the text's middle less
    half the size the text needs, a gap and the button's height."""
    return math.floor(DIALOG_TEXT_Y - OK_GAP - size / 2 - DIALOG_BUTTON[1])


def _message_box(buttons, escape=None):
    """The box's buttons, its text and panel; with an escape parameter,
    Escape sends that answer as its button would."""
    children = []
    if escape is not None:
        children.append(E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", "post:[receiver]"), ("message", escape)]),
        ])]))
    for text_id, x, y, parameter in buttons:
        children += _dialog_button(text_id, x, y, "post:[receiver]", parameter)
    # The text's lines are centred as a block on its place by the control's
    # "valign": a text id's lines stand in a block of their own, which a
    # div's "valign" middle would lift once more, above the panel.
    children.append(E("StaticTextControl", [("valign", "true")], [
        E("position", [("x", 400), ("y", DIALOG_TEXT_Y)]),
        E("div", [("fontName", MESSAGE_FONT), ("align", "center"), ("resourceName", "[text]")]),
    ]))
    x, y, _, _ = DIALOG_PANEL
    children.append(_texture_control("dialog_panel", x, y))
    return E("FixedChildrenListControl", [], [E("children", [], children)])


def templates():
    (yes_x, yes_y), (no_x, no_y) = YES_NO_BUTTONS
    return screens._document(E("Templates", [], [
        E("Template", [("templateName", PANEL_PATH)], [
            E("keys", [], [E("key", [("time", "0.5"), ("value", "0.85")])]),
        ]),
        E("Template", [("templateName", "OkDialog")], [
            # Escape closes the box as OK does.
            _message_box([("ButtonOk", 325, "[buttonY]", "[ok]")], "[ok]"),
        ]),
        E("Template", [("templateName", "YesNoDialog")], [
            # Escape answers the question with No.
            _message_box([("ButtonYes", yes_x, yes_y, "[yes]"), ("ButtonNo", no_x, no_y, "[no]")], "[no]"),
        ]),
        *_players_templates(),
    ]))


def _players_templates():
    from . import players
    return players.dialog_templates()


# The width of the level editor's edit box, as wide as the name plate.
EDITOR_EDIT_WIDTH = 200


def script_functions():
    """The start script's part: opening the options, the message boxes."""
    return """-- Opens the options; the receiver gets the message when the player closes them.
function ShowOptions(receiver, message)
    SendMessage("%(dispatcher)s", "report finish to " .. receiver)
    SendMessage("%(dispatcher)s", "set finish message " .. message)
    SendMessage("%(dispatcher)s", "Show dialog")
end

-- A message box with an OK button in the modal dialog of that name: the text
-- (a text's id, or "hack:" and the text itself) above the button, which
-- sends the message to the receiver; the receiver hides the dialog. The
-- size is the height the text needs above the button.
function OkDialog(dialog, size, text, receiver, message)
    local height = tonumber(size) or 160
    local buttonY = math.floor(%(text_y)d - %(gap)d - height / 2 - %(button_height)d)
    SendMessage(dialog, "template OkDialog")
    SendMessage(dialog, "defineText [text] " .. text)
    SendMessage(dialog, "defineText [buttonY] " .. string.format("%%d", buttonY))
    SendMessage(dialog, "defineText [receiver] " .. receiver)
    SendMessage(dialog, "defineText [ok] " .. message)
    SendMessage(dialog, "create instance")
end

-- A question with Yes and No, each sending its message to the receiver.
function YesNoDialog(dialog, text, receiver, yes, no)
    SendMessage(dialog, "template YesNoDialog")
    SendMessage(dialog, "defineText [text] " .. text)
    SendMessage(dialog, "defineText [receiver] " .. receiver)
    SendMessage(dialog, "defineText [yes] " .. yes)
    SendMessage(dialog, "defineText [no] " .. no)
    SendMessage(dialog, "create instance")
end

-- The level editor's one-line question: the edit box of that name under the
-- caption (a text's id, or "hack:" and the text itself), with OK and Cancel
-- sending their messages to the game field.
function EditorEditBoxDialog(dialog, edit, caption, ok, cancel)
    SendMessage(dialog, "template TwoButtonsEditDialogTemplate")
    SendMessage(dialog, "defineText [editName] " .. edit)
    SendMessage(dialog, "defineText [editWidth] %(edit_width)d")
    SendMessage(dialog, "defineText [resourceName] hack:" .. caption)
    SendMessage(dialog, "defineText [dialogMessageReceiver] GameField")
    SendMessage(dialog, "defineText [okMessage] " .. ok)
    SendMessage(dialog, "defineText [cancelMessage] " .. cancel)
    SendMessage(dialog, "create instance")
end
""" % {"dispatcher": DISPATCHER, "text_y": DIALOG_TEXT_Y, "gap": OK_GAP, "button_height": DIALOG_BUTTON[1],
       "edit_width": EDITOR_EDIT_WIDTH}


def script_loading():
    return 'LoadTemplate("%s")\n' % TEMPLATES_FILE


def write(output):
    """Writes the pictures, sounds and templates; returns the texture
    entries (id, path) and the samples (id, file, mix)."""
    textures = []

    def png(name, image):
        output.write_png("data/textures/%s.png" % name, image)
        textures.append((name, "textures/%s.png" % name))

    png("options_shade", shade())
    png("options_panel", panel(PANEL[2:]))
    png("dialog_panel", panel(DIALOG_PANEL[2:]))
    for checked in (False, True):
        for state in ("normal", "active"):
            png("checkbox_%s_%s" % ("checked" if checked else "unchecked", state), check_box(checked, state))
    for state in ("normal", "active"):
        png("slider_back_%s" % state, slider_track(False, state))
        png("slider_front_%s" % state, slider_track(True, state))
        png("slider_button_%s" % state, slider_button(state))
    for state in widgets.STATES:
        png("dialog_button_%s" % state, dialog_button(state))
    output.write_bytes("data/sound/panel_moving.wav", panel_moving())
    output.write_bytes("data/sound/checkbox_change.wav", checkbox_change())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    return textures, [("panel_moving", "panel_moving.wav", 2), ("checkbox_change", "checkbox_change.wav", 2)]
