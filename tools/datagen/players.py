"""The players dialog: where the player picks, creates, renames and deletes
profiles. Its pictures, texts, the controls it adds to the main screen, its
templates (the list's rows and scroll panel in data/ui/players_templates.xml,
the name dialog and the glass in data/ui/dialogs.xml), the menu music of the
tank types and its part of the start script.

The main screen's Players button opens it: the script names itself to the
controller ("Players dispatcher") and asks it to show the dialog, and hears
"Players closed" when the player selects a profile or cancels. The list
("Players listbox") slides in from the left; New and Rename slide it out
and the name dialog in from the top. A new player's name goes to the
script ("Start choose tank"), which creates the player, makes it active and
closes the dialog. Escape is the Cancel of the list (the controller takes
it) and of the name dialog; the message boxes answer it as theirs.

Known values a test can check (logical units, origin at the bottom left, the
panels standing "in"):
- LIST_FRAME: the list's window; row k (from the top, scrolled to the top)
  has its lower left corner at (x, top - ROW_HEIGHT (k + 1)), ROW_SIZE big.
- BUTTONS: each button's message and the lower left corner of its
  BUTTON_SIZE (200 x 44) plate.
- NAME_EDIT: the name field's lower left corner; NAME_OK, NAME_CANCEL the
  name dialog's buttons, NAME_TEXT the middle of its caption.
"""
import math

from PIL import Image, ImageDraw

from . import options, screens, sounds, widgets
from .screens import E

DISPATCHER = "Players dispatcher"
LISTBOX = "Players listbox"
LIST_MOVER = "Players list mover"
EDIT_MOVER = "EditBoxDialogMover"
EDIT_HOLDER = "Player name edit holder"
NAME_EDIT = "Player name edit"
SCREEN = "Screen"
MODAL_DIALOG = "Players modal dialog"
DOUBLE_CLICK = "Players listbox double click"
CLOSED_MESSAGE = "Players closed"
NEW_DIALOG_OUT = "New player dialog out"
TEMPLATES_FILE = "ui/players_templates.xml"

PANEL = (135, 60, 530, 480)  # x, y, width, height
TITLE_Y = 500
ROW_HEIGHT = 40
ROW_SIZE = (240, 36)
VISIBLE_ROWS = 7
LIST_FRAME = (171, 130, ROW_SIZE[0], ROW_HEIGHT * VISIBLE_ROWS)  # x, y, width, height
ROW_FONT = options.LABEL_FONT
# The end buttons above and below the list, centred on it.
SCROLL_SIZE = widgets.SCROLL_BUTTON_SIZE
# The buttons are wider than the message boxes' and their captions a size
# smaller, so that the longest caption ("Переименовать"), grown by the
# lit button, keeps clear of its plate's rounded ends.
BUTTON_SIZE = (200, 44)
BUTTON_PLATE = "players_button"
BUTTON_FONT = "Orange_17"
BUTTON_X = 437
BUTTONS = [
    # caption's text id, message, lower left corner
    ("PlayersSelect", "Players dialog select pressed", (BUTTON_X, 420)),
    ("PlayersNew", "Players dialog new pressed", (BUTTON_X, 356)),
    ("PlayersRename", "Players dialog rename pressed", (BUTTON_X, 292)),
    ("PlayersDelete", "Players dialog delete pressed", (BUTTON_X, 228)),
    ("ButtonCancel", "Players dialog cancel pressed", (BUTTON_X, 130)),
]
# The name dialog (options.DIALOG_PANEL) and its field, 160 wide plate.
NAME_TEXT = (400, 380)
NAME_FIELD = (300, 300, 200, 40)  # the field's plate
NAME_EDIT_POSITION = (400, 310)
NAME_OK, NAME_CANCEL = options.YES_NO_BUTTONS
# The main screen's Players button in the effect-button group.
BUTTON_FACE = "menu_face_players"
BUTTON_LOOK = ((250, 160, 120), (200, 90, 60), (100, 36, 20), (255, 240, 230), 0)

TEXT_ROWS = [
    ("PlayersTitle", "Players", "Игроки"),
    # The first player's name: the one "GameInfo.xml" gives, in English.
    ("FirstPlayerName", screens.ACTIVE_PLAYER, "Игрок"),
    ("PlayersSelect", "Select", "Выбрать"),
    ("PlayersNew", "New", "Новый"),
    ("PlayersRename", "Rename", "Переименовать"),
    ("PlayersDelete", "Delete", "Удалить"),
    ("EnterYourName", "Enter your name", "Введи своё имя"),
    ("YouCannotDeleteActivePlayer", "You cannot delete the active player.", "Нельзя удалить активного игрока."),
    ("PlayerAlreadyExists", "A player of this name already exists.", "Игрок с таким именем уже есть."),
    ("DoYouReallyWantToDeleteThisPlayer", "Do you really want to delete this player?",
     "Ты действительно хочешь удалить этого игрока?"),
    # The main screen's hint of the Players button, a multi-line text in the
    # main screen's font as the other buttons' hints are.
    ("MenuHintPlayers", "font=" + screens.MAIN_TEXT_FONT, "Choose who is playing", "Выбери, кто играет"),
]
# The message boxes' texts fit inside their panel.
MESSAGE_TEXTS = ["YouCannotDeleteActivePlayer", "PlayerAlreadyExists", "DoYouReallyWantToDeleteThisPlayer"]
TEXT_ROWS = [(row[0], options.message_text(row[1]), options.message_text(row[2])) if row[0] in MESSAGE_TEXTS
             else row for row in TEXT_ROWS]

SCALE = widgets.SCALE
RATE = sounds.RATE


# Pictures.

def row(state):
    """A row's plate: the active row lit, the others a quiet strip."""
    width, height = ROW_SIZE
    look = widgets.LOOKS["active"] if state == "active" else ((40, 84, 120), (24, 56, 88), (30, 70, 104), None, 0)
    return options._rounded((width, height), 8, look)


def scroll_end(direction, state):
    """The list's end buttons: the discs of the slide bars turned to point
    down (min, towards later rows) or up (max)."""
    image = widgets.scroll_button(-1 if direction == "min" else 1, state)
    return image.rotate(90)


def name_field():
    width, height = NAME_FIELD[2:]
    return options._rounded((width, height), 8, ((8, 30, 52), (14, 44, 72), (150, 220, 245), None, 0))


def button_face():
    """The Players button's face: a capsule with two heads and shoulders."""
    from . import menu_blocks
    width, height = menu_blocks.FACE_SIZE
    image = widgets._face((width * SCALE, height * SCALE), widgets._capsule, BUTTON_LOOK)
    draw = ImageDraw.Draw(image)
    colour = BUTTON_LOOK[3] + (255,)
    for cx, r in ((40, 7), (58, 6)):
        cx, cy = cx * SCALE, (height // 2 - 6) * SCALE
        draw.ellipse([cx - r * SCALE, cy - r * SCALE, cx + r * SCALE, cy + r * SCALE], fill=colour,
                     outline=BUTTON_LOOK[2] + (255,), width=SCALE)
        draw.pieslice([cx - 2 * r * SCALE, cy + (r + 1) * SCALE, cx + 2 * r * SCALE, cy + (5 * r) * SCALE], 180, 360,
                      fill=colour, outline=BUTTON_LOOK[2] + (255,), width=SCALE)
    return widgets._finish(image)


# The menu music of tank types 2 and 3: short loops of their own.

def menu_tones(bells, loop):
    length = int(RATE * loop)
    samples = [0.0] * length
    step = loop / len(bells)
    ring = int(RATE * 1.5)
    for n, frequency in enumerate(bells):
        start = int(round(n * step * RATE))
        for i in range(ring):
            t = i / RATE
            envelope = min(1.0, t / 0.005) * math.exp(-t / 0.4)
            samples[(start + i) % length] += 0.2 * envelope * math.sin(2 * math.pi * frequency * t)
    peak = max(abs(s) for s in samples)
    return sounds._wav([0.6 * s / peak for s in samples])


MENU_TRACKS = [
    # track, file, bells, loop seconds
    ("2Menu", "menu2.wav", [392.00, 493.88, 587.33, 493.88], 2.0),
    ("3Menu", "menu3.wav", [329.63, 415.30, 493.88, 659.26, 493.88, 415.30], 3.0),
]


# Controls.

def _row_template(state):
    """A row: its plate as a button that sends "click on" + its value to the
    list box, the value written over it as it stands (the list box gives it
    in a form that no template or markup reads)."""
    width, height = ROW_SIZE
    texture = "players_row_" + state
    caption = [E("div", [("textForState", s), ("fontName", ROW_FONT), ("align", "center"), ("valign", "middle"),
                         ("resourceName", "text:[value]")]) for s in ("normal", "active")]
    return E("FixedChildrenListControl", [], [
        E("position", [("x", 0), ("y", "[y]")]),
        E("children", [], [
            E("MessageButtonTextControl", [], [
                E("position", [("x", 0), ("y", -height)]),
                E("textures", [("normalId", texture), ("activeId", "players_row_active"), ("pressedId", texture),
                               ("disabledId", texture)]),
                *caption,
                E("message", [("value", "click on [value]"), ("receiver", "[listboxId]")]),
            ]),
            E("StaticTextureControl", [], [E("position", [("x", 0), ("y", -height)]),
                                           E("texture", [("textureId", texture)])]),
        ]),
    ])


def _scroll_button(kind, x, y):
    name = "min" if kind == "MinScrollButtonControl" else "max"
    return E(kind, [], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", "[vScrollName] %s button" % name)]),
        E("textures", [("normalId", "players_scroll_%s_normal" % name),
                       ("activeId", "players_scroll_%s_active" % name),
                       ("pressedId", "players_scroll_%s_pressed" % name),
                       ("disabledId", "players_scroll_%s_disabled" % name)]),
    ])


def _scroll_template():
    """The list's scroll panel in its window, the rows in the panel's mutable
    list, the end buttons below and above the window. The panel's y is the
    scroll position: its rows hang below the window's top."""
    x, y, width, height = LIST_FRAME
    button_x = x + (width - SCROLL_SIZE) // 2
    return E("FixedChildrenListControl", [], [E("children", [], [
        _scroll_button("MinScrollButtonControl", button_x, y - SCROLL_SIZE - 4),
        _scroll_button("MaxScrollButtonControl", button_x, y + height + 4),
        E("RectangleFrameControl", [("width", width), ("height", height)], [
            E("position", [("x", x), ("y", y)]),
            E("children", [], [E("FixedChildrenListControl", [], [
                E("position", [("x", 0), ("y", height)]),
                E("children", [], [E("VScrollPanelControl", [("speed", "400"), ("storageMode", "object")], [
                    E("position", [("x", 0), ("y", "[scrollY]")]),
                    E("messageReceiver", [("name", "[vScrollName]")]),
                    E("checkpoints", [("base", 0), ("difference", "[difference]"), ("amount", "[amount]")]),
                    E("children", [], [E("MutableChildrenListControl", [], [
                        E("messageReceiver", [("name", "[mutableListName]")]),
                    ])]),
                ])]),
            ])]),
        ]),
    ])])


def templates():
    return screens._document(E("Templates", [], [
        E("Template", [("templateName", "Players row active")], [_row_template("active")]),
        E("Template", [("templateName", "Players row normal")], [_row_template("normal")]),
        E("Template", [("templateName", "Players scroll")], [_scroll_template()]),
    ]))


def dialog_templates():
    """The name dialog and the glass pane, beside the message boxes."""
    field_x, field_y, _, _ = NAME_FIELD
    edit_x, edit_y = NAME_EDIT_POSITION
    # Escape is the dialog's Cancel, taken before the edit box sees the key.
    children = [E("KeyListeningControl", [], [E("keys", [], [
        E("key", [("value", "VK_ESCAPE"), ("receiver", "post:[dialogMessageReceiver]"),
                  ("message", "[cancelMessage]")]),
    ])])]
    children += options._dialog_button("ButtonOk", NAME_OK[0], NAME_OK[1], "post:[dialogMessageReceiver]",
                                       "[okMessage]")
    children += options._dialog_button("ButtonCancel", NAME_CANCEL[0], NAME_CANCEL[1],
                                       "post:[dialogMessageReceiver]", "[cancelMessage]")
    children += [
        E("EditControl", [("align", "center")], [
            E("position", [("x", edit_x), ("y", edit_y)]),
            E("messageReceiver", [("name", "[editName]")]),
            E("width", [("value", "[editWidth]")]),
            E("font", [("name", options.LABEL_FONT)]),
            E("cursor", [("width", "2"), ("color", "#FFE040")]),
            # Names go into templates, text formats and file names.
            E("disallowedSymbols", [("template", "true"), ("textFormat", "true"), ("dos", "true")]),
        ]),
        options._texture_control("players_name_field", field_x, field_y),
        # A text's id or, from the level editor, "hack:" and the text itself:
        # only a block's resource takes both.
        E("StaticTextControl", [], [
            E("position", [("x", NAME_TEXT[0]), ("y", NAME_TEXT[1])]),
            E("div", [("fontName", options.LABEL_FONT), ("align", "center"), ("valign", "middle"),
                      ("resourceName", "[resourceName]")]),
        ]),
        options._texture_control("dialog_panel", options.DIALOG_PANEL[0], options.DIALOG_PANEL[1]),
    ]
    return [
        E("Template", [("templateName", "TwoButtonsEditDialogTemplate")], [
            E("FixedChildrenListControl", [], [E("children", [], children)]),
        ]),
        E("Template", [("templateName", "ZGlassTemplate")], [E("ZGlassControl")]),
    ]


def _list_panel():
    """The list, its buttons and title on a panel, standing "out" left of
    the screen; the shade behind it keeps the main screen's hands off."""
    children = [E("ListboxControl", [], [
        E("messageReceiver", [("name", LISTBOX)]),
        E("templates", [("activeItemTemplate", "Players row active"), ("normalItemTemplate", "Players row normal"),
                        ("scrollTemplate", "Players scroll")]),
        E("dimensions", [("itemDistance", -ROW_HEIGHT), ("minActiveIndex", 0), ("maxActiveIndex", VISIBLE_ROWS - 1)]),
        E("doubleClickMessage", [("value", DOUBLE_CLICK), ("receiver", DISPATCHER)]),
    ])]
    for text_id, message, (x, y) in BUTTONS:
        children += options._dialog_button(text_id, x, y, DISPATCHER, message, BUTTON_PLATE, BUTTON_FONT)
    x, y, width, height = PANEL
    children.append(options._label("PlayersTitle", x + width // 2, TITLE_Y, options.TITLE_FONT, "center"))
    children.append(options._texture_control("players_panel", x, y))
    children.append(options._texture_control("options_shade", 0, 0))
    return E("InOutMovingControl", [("time", options.PANEL_TIME)], [
        E("position", [("x", -800), ("y", 0)]),
        E("messageReceiver", [("name", LIST_MOVER)]),
        E("namedPositions", [], [E("position", [("name", "in")]),
                                 E("position", [("name", "out"), ("x", -800), ("y", 0)])]),
        E("path", [("templateName", options.PANEL_PATH)]),
        E("children", [], children),
    ])


def _name_panel():
    """The name dialog's holder, standing "out" above the screen, the shade
    behind it."""
    return E("InOutMovingControl", [("time", options.PANEL_TIME)], [
        E("position", [("x", 0), ("y", 600)]),
        E("messageReceiver", [("name", EDIT_MOVER)]),
        E("namedPositions", [], [E("position", [("name", "in")]),
                                 E("position", [("name", "out"), ("x", 0), ("y", 600)])]),
        E("path", [("templateName", options.PANEL_PATH)]),
        E("children", [], [E("MutableChildrenListControl", [], [E("messageReceiver", [("name", EDIT_HOLDER)])]),
                           options._texture_control("options_shade", 0, 0)]),
    ])


def main_screen_controls():
    """On top of the main screen: the glass list, the message boxes, the
    name dialog, the list and the controller."""
    return [
        E("MutableChildrenListControl", [], [E("messageReceiver", [("name", SCREEN)])]),
        E("ModalDialogControl", [("maxBlackAlpha", "120")], [
            E("messageReceiver", [("name", MODAL_DIALOG)]),
            E("times", [("starting", "0.25"), ("hiding", "0.25")]),
        ]),
        _name_panel(),
        _list_panel(),
        E("PlayersDispatcherControl", [], [E("messageReceiver", [("name", DISPATCHER)])]),
    ]


def picture_button():
    """The Players button of the main screen's effect-button group:
    (message, hint value, face, lower left corner, show delay)."""
    return ("Players", "players", BUTTON_FACE, (627, 210), 0.9)


def hint_template(hint):
    return E("Template", [("templateName", "Menu hint players")], [hint("MenuHintPlayers")])


def script_functions():
    """The start script's part: opening the dialog, the new player, the
    menu music of the active player's tank."""
    return """-- Opens the players dialog; the receiver gets the message when it closes.
function ShowPlayers(receiver, message)
    SendMessage("%(dispatcher)s", "report finish to " .. receiver)
    SendMessage("%(dispatcher)s", "set finish message " .. message)
    SendMessage("%(dispatcher)s", "Show dialog")
end

-- A per-player text, or the default when the player has none; read only,
-- nothing is stored.
function LocalStringOr(name, default)
    if PermanentStorage.IsLocalNameDefined(name) then
        return PermanentStorage.GetLocalString(name)
    end
    return default
end

-- The menu music of the active player's current tank's type.
function MenuTrack()
    return LocalStringOr(LocalStringOr("Current Tank", "1") .. " Tank Type", "1") .. "Menu"
end

-- A new player named in the players dialog. Until the first tank can be
-- chosen the player starts at once: created (CreateNewPlayer gives the
-- tanks), made active, and the dialog closes; a glass keeps the hands off
-- while the name dialog slides out.
function StartChooseTank()
    local name = string.match(SendMessageReply("%(edit)s", "get value"), "^ *(.-) *$")
    if name == "" or PermanentStorage.DoesPlayerExist(name) then
        WriteToLog("Players: no new player '" .. name .. "'")
        return
    end
    Sound:FadeOutTrack(MenuTrack(), 1.0)
    PermanentStorage.CreatePlayer(name)
    Sound:FadeInTrack(MenuTrack(), 1.0, true)
    WriteToLog("Players: new player " .. name)
    SendMessage("%(screen)s", "template ZGlassTemplate")
    SendMessage("%(screen)s", "create top instance")
    SendMessage("%(edit_mover)s", "report arrival to lua:GameFunc")
    SendMessage("%(edit_mover)s", "set arrival message %(dialog_out)s")
    SendMessage("%(edit_mover)s", "move to out")
    SendMessage("%(dispatcher)s", "Players dialog cancel pressed")
end

-- The new player's name dialog has left: it and the glass go.
function NewPlayerDialogOut()
    SendMessage("post:%(holder)s", "clear children list")
    SendMessage("post:%(screen)s", "erase top child")
end
""" % {"dispatcher": DISPATCHER, "edit": NAME_EDIT, "screen": SCREEN, "edit_mover": EDIT_MOVER,
       "dialog_out": NEW_DIALOG_OUT, "holder": EDIT_HOLDER}


def script_first_player():
    """The start script's lines once the texts are loaded: the player that
    "GameInfo.xml" has just named takes the first player's name of the
    game's language."""
    return """-- A new player named by GameInfo.xml, in English, takes the first player's
-- name in the game's language, unless a player of that name exists.
if PermanentStorage.GetGlobalBoolOrDef("temp:newPlayerFromGameInfo", false) then
    local named = PermanentStorage.GetActivePlayerName()
    local name = ResourceManager.GetString("FirstPlayerName")
    if name ~= "" and name ~= named and not PermanentStorage.DoesPlayerExist(name) then
        WriteToLog("Players: the first player is " .. name)
        PermanentStorage.RenamePlayer(named, name)
    end
end
"""


def script_game_messages():
    """GameFunc's part: the players dialog's messages to the game."""
    return """    elseif message == "Start choose tank" then
        WriteToLog("Players: " .. message)
        StartChooseTank()
    elseif message == "%(dialog_out)s" then
        WriteToLog("Players: " .. message)
        NewPlayerDialogOut()
""" % {"dialog_out": NEW_DIALOG_OUT}


def script_loading():
    return 'LoadTemplate("%s")\n' % TEMPLATES_FILE


def write(output):
    """Writes the pictures, the music and the templates; returns the texture
    entries (id, path) and the tracks (id, file)."""
    textures = []

    def png(name, image):
        output.write_png("data/textures/%s.png" % name, image)
        textures.append((name, "textures/%s.png" % name))

    png("players_panel", options.panel(PANEL[2:]))
    png("players_row_active", row("active"))
    png("players_row_normal", row("normal"))
    png("players_name_field", name_field())
    for state in widgets.STATES:
        png("%s_%s" % (BUTTON_PLATE, state), options.dialog_button(state, BUTTON_SIZE))
    png(BUTTON_FACE, button_face())
    for direction in ("min", "max"):
        for state in widgets.STATES:
            png("players_scroll_%s_%s" % (direction, state), scroll_end(direction, state))
    tracks = []
    for track, file_name, bells, loop in MENU_TRACKS:
        output.write_bytes("data/sound/" + file_name, menu_tones(bells, loop))
        tracks.append((track, file_name))
    output.write_text("data/" + TEMPLATES_FILE, templates())
    return textures, tracks
