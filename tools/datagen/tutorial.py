"""The tutorial of a new player's first tank visit: its messages
(data/TutorialMessages.xml), its layer on the tank screens (the
"TutorialControl" element of data/ui/tank.xml and ui/tank_enter.xml), its
pictures in data/textures/tutorial/, its text template
(data/ui/tutorial_templates.xml), its resources
(data/tutorial_resources.xml), its texts and the start script's
`TutorialFunc` and `LuaTutorialMessage`.

The steps, each a message shown by "show " + id: STEPS in order. A step
closed by its button or by the shop's or the tank's "hide" tells
`TutorialFunc` STEP_DONE[id]; the script shows the next step.

Known values a test can check (logical units, origin at the bottom left):
- the panel stands at POSITION; its three pictures are PANEL_SIZE, their
  pixel PANEL_PROBE (from the panel's lower left corner) PANEL_COLOUR;
- the buttons are BUTTON_SIZE discs at BUTTONS (relative to POSITION);
- HOLES: the rectangles (x, y, width, height) that stay clickable with a
  step on show; MENU: the back button's rectangle, clickable always;
- the sand arrow points down at SAND_ARROW.
"""
from PIL import Image, ImageDraw

from . import screens, widgets
from .screens import E, _document

MESSAGES_FILE = "TutorialMessages.xml"
TEMPLATES_FILE = "ui/tutorial_templates.xml"
RESOURCES_FILE = "tutorial_resources.xml"
FOLDER = "textures/tutorial/"
RECEIVER = "TutorialControl"
SCRIPT = "lua:TutorialFunc"
TEXT_TEMPLATE = "TutorialTextTemplate"
TEXT_FONT = "White_17"
SOUND = "panel_moving"

POSITION = (220, 300)
PANEL_SIZE = (360, 180)
PANEL_COLOUR = (22, 64, 104)
PANEL_PROBE = (30, 75)
BUTTON_SIZE = 48
BUTTONS = {
    "yes": (100, 8),
    "no": (212, 8),
    "next": (156, 8),
    "finish": (156, 8),
    # Beside the panel's upper right corner.
    "skip": (PANEL_SIZE[0] + 6, PANEL_SIZE[1] - BUTTON_SIZE),
}
MENU = (20, 500, 220, 56)
HOLES = {
    "shop button": (560, 20, 220, 56),
    "fish tab": (12, 96, 120, 40),
    "beauty tab": (12, 56, 120, 40),
    "strip": (190, 34, 419, 96),
    "sand": (60, 162, 680, 38),
}
SAND_ARROW = (400, 200)
ARROW_SIZE = (64, 32)

# id, text id, buttons with the message each sends to the script, holes,
# arrow (x, y of its point, direction), the skip flags (show, hide), delay
# before it shows (seconds, sent as "set show delay").
STEPS = [
    ("welcome", "TutorialWelcome", {"next": "welcome done"}, [], None, (True, False), 0),
    ("open shop", "TutorialOpenShop", {"hide": "shop opened"}, ["shop button"], (670, 84, "down"), (True, False), 0),
    ("choose fishes tab", "TutorialFishTab", {"hide": "fish tab chosen"}, ["fish tab"], (140, 116, "left"),
     (True, False), 0.6),
    ("buy fish", "TutorialBuyFish", {"hide": "fish bought"}, ["strip"], (230, 140, "down"), (True, False), 0),
    ("choose beauty tab", "TutorialBeautyTab", {"hide": "beauty tab chosen"}, ["beauty tab"], (140, 76, "left"),
     (True, False), 1.0),
    ("buy beauty", "TutorialBuyBeauty", {"hide": "beauty taken"}, ["strip"], (230, 140, "down"), (True, False), 0),
    ("place beauty", "TutorialPlaceBeauty", {"hide": "beauty placed"}, ["sand"], None, (True, False), 0),
    ("done", "TutorialDone", {"finish": "finished"}, [], None, (True, True), 0.4),
]
CONFIRM_SKIP = ("confirm skip", "TutorialConfirmSkip", {"yes": "skip yes", "no": "skip no"}, [], None,
                (False, True), 0)
STEP_DONE = {step[0]: list(step[2].values())[0] for step in STEPS}
# Steps a tutorial brought back by a restart may find done before: from the
# first of them to the last, done once the current tank's variable is above
# 0.
DONE_BEFORE = {"choose fishes tab": ("FishIndicator", "buy fish")}

# id, params, English, Russian: every text in the panel's font, the same
# number of lines in both languages.
TEXT_ROWS = [
    ("TutorialWelcome", "font=%s" % TEXT_FONT,
     "Welcome to your aquarium!\nLet us fill it with life:\na fish and a plant.",
     "Добро пожаловать в аквариум!\nДавай наполним его жизнью:\nрыбкой и растением."),
    ("TutorialOpenShop", "font=%s" % TEXT_FONT,
     "Everything for the tank\nis sold in the shop.\nOpen it with the Shop button.",
     "Всё для аквариума\nпродаётся в магазине.\nОткрой его кнопкой «Магазин»."),
    ("TutorialFishTab", "font=%s" % TEXT_FONT,
     "The upper tab\nholds the fish.\nChoose it.",
     "На верхней вкладке\nживут рыбки.\nВыбери её."),
    ("TutorialBuyFish", "font=%s" % TEXT_FONT,
     "Click a fish to buy it.\nIt swims into your tank\nat once.",
     "Щёлкни рыбку, чтобы купить.\nОна сразу поплывёт\nв аквариум."),
    ("TutorialBeautyTab", "font=%s" % TEXT_FONT,
     "Fish love plants.\nThe middle tab holds\nplants and ornaments.",
     "Рыбки любят растения.\nНа средней вкладке —\nрастения и украшения."),
    ("TutorialBuyBeauty", "font=%s" % TEXT_FONT,
     "Take a plant:\nclick it, and it follows\nthe mouse.",
     "Возьми растение:\nщёлкни его, и оно пойдёт\nза мышью."),
    ("TutorialPlaceBeauty", "font=%s" % TEXT_FONT,
     "Now click the sand\nwhere the plant\nshall grow.",
     "Теперь щёлкни по песку\nтам, где растению\nрасти."),
    ("TutorialDone", "font=%s" % TEXT_FONT,
     "Well done!\nEarn coins on the field\nto make the tank richer.",
     "Отлично!\nЗарабатывай монеты на поле,\nчтобы украсить аквариум."),
    ("TutorialConfirmSkip", "font=%s" % TEXT_FONT,
     "Leave the lesson?\nYou will not see it again.",
     "Закончить урок?\nБольше он не появится."),
]


# Pictures --------------------------------------------------------------------

def panel(slots):
    """A rounded panel with a light rim and, at the bottom, a darker socket
    for each button place (0, 1 or 2). The socket and the rim corners lie in
    the lower and upper thirds: the middle third stretches."""
    s = widgets.SCALE
    width, height = PANEL_SIZE
    image = widgets._canvas(width, height)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, width * s - 1, height * s - 1], radius=18 * s, fill=(170, 220, 246, 255))
    draw.rounded_rectangle([4 * s, 4 * s, (width - 4) * s - 1, (height - 4) * s - 1], radius=15 * s,
                           fill=PANEL_COLOUR + (255,))
    places = {0: [], 1: ["next"], 2: ["yes", "no"]}[slots]
    for name in places:
        x, y = BUTTONS[name]
        top = height - y - BUTTON_SIZE - 3
        draw.ellipse([(x - 3) * s, top * s, (x + BUTTON_SIZE + 3) * s, (height - y + 3) * s - 1],
                     fill=(10, 36, 62, 255))
    return widgets._finish(image)


def _symbol(draw, kind, size, colour):
    s = widgets.SCALE
    c = size * s // 2
    w = 5 * s
    if kind in ("yes", "finish"):
        draw.line([(c - 11 * s, c), (c - 3 * s, c + 9 * s), (c + 12 * s, c - 10 * s)], fill=colour, width=w)
    elif kind == "no":
        draw.line([(c - 9 * s, c - 9 * s), (c + 9 * s, c + 9 * s)], fill=colour, width=w)
        draw.line([(c - 9 * s, c + 9 * s), (c + 9 * s, c - 9 * s)], fill=colour, width=w)
    elif kind == "next":
        draw.polygon([(c - 7 * s, c - 11 * s), (c + 11 * s, c), (c - 7 * s, c + 11 * s)], fill=colour)
    else:  # skip: two small arrows
        for dx in (-8 * s, 4 * s):
            draw.polygon([(c + dx - 4 * s, c - 8 * s), (c + dx + 6 * s, c), (c + dx - 4 * s, c + 8 * s)],
                         fill=colour)


def button(kind, state):
    """A disc in the look of the state with the kind's symbol; finish is
    gold."""
    size = BUTTON_SIZE * widgets.SCALE
    look = widgets.GOLD if kind == "finish" and state != "disabled" else widgets.LOOKS[state]
    image = widgets._face((size, size), widgets._disc, look)
    _symbol(ImageDraw.Draw(image), kind, BUTTON_SIZE, look[3])
    return widgets._finish(image)


def arrow():
    """An arrow pointing right, its point at the picture's right edge."""
    s = widgets.SCALE
    width, height = ARROW_SIZE
    image = widgets._canvas(width, height)
    draw = ImageDraw.Draw(image)
    mid = height * s // 2
    draw.rectangle([0, mid - 6 * s, (width - 24) * s, mid + 6 * s], fill=(255, 214, 60, 255),
                   outline=(120, 70, 0, 255), width=s)
    draw.polygon([((width - 28) * s, 1 * s), (width * s - 1, mid), ((width - 28) * s, height * s - 1 * s)],
                 fill=(255, 214, 60, 255), outline=(120, 70, 0, 255))
    return widgets._finish(image)


PANELS = {"tutorial_no_buttons_panel": 0, "tutorial_one_button_panel": 1, "tutorial_two_buttons_panel": 2}


def _texture_entries():
    entries = [(name, FOLDER + name + ".png") for name in PANELS]
    entries += [("tutorial_%s_%s" % (kind, state), FOLDER + "%s_%s.png" % (kind, state))
                for kind in BUTTONS for state in widgets.STATES]
    entries.append(("tutorial_arrow", FOLDER + "arrow.png"))
    return entries


# Data ------------------------------------------------------------------------

def _arrow(x, y, direction):
    return E("arrow", [("x", x), ("y", y), ("textureId", "tutorial_arrow"), ("direction", direction)])


def _message(step):
    message_id, text_id, events, holes, pointer, (show, hide), _ = step
    children = [E("events", [], [E(name, [("receiver", SCRIPT), ("message", message)])
                                 for name, message in events.items()])]
    if pointer is not None:
        children.append(_arrow(*pointer))
    for hole in holes:
        x, y, width, height = HOLES[hole]
        children.append(E("transparent", [("x", x), ("y", y), ("width", width), ("height", height)]))
    children.append(E("skip", [("show", "true" if show else "false"), ("hide", "true" if hide else "false")]))
    return E("message", [("messageId", message_id), ("textResource", text_id)], children)


def messages():
    return _document(E("TutorialMessages", [], [_message(step) for step in STEPS + [CONFIRM_SKIP]]))


def _button(kind):
    x, y = BUTTONS[kind]
    return E(kind, [], [
        E("position", [("x", x), ("y", y)]),
        E("textures", [("%sId" % state, "tutorial_%s_%s" % (kind, state)) for state in widgets.STATES]),
        E("message", [("value", kind + " pressed"), ("receiver", RECEIVER)]),
    ])


def tank_controls():
    """The tutorial's layer, first in the tank screen's list (over
    everything, the shop too), and the guard that ends the tutorial when the
    screen goes."""
    x, y, width, height = MENU
    layer = E("TutorialControl", [("soundId", SOUND)], [
        E("position", [("x", POSITION[0]), ("y", POSITION[1])]),
        E("messageReceiver", [("name", RECEIVER)]),
        E("buttons", [], [_button(kind) for kind in ("yes", "no", "next", "skip", "finish")]),
        E("sandArrow", [("x", SAND_ARROW[0]), ("y", SAND_ARROW[1]), ("textureId", "tutorial_arrow"),
                        ("direction", "down")]),
        E("menu", [("x", x), ("y", y), ("width", width), ("height", height)]),
    ])
    guard = E("DefinitionContainerControl", [], [E("children", [], [E("SkipTutorialGuard")])])
    return [layer, guard]


def templates():
    return _document(E("Templates", [], [
        E("Template", [("templateName", TEXT_TEMPLATE)], [
            E("StaticTextControl", [], [
                E("div", [("fontName", TEXT_FONT), ("align", "center"), ("resourceName", "[resourceName]")]),
            ]),
        ]),
    ]))


def resources():
    return _document(E("Resources", [], [
        E("Textures", screens.group_textures_attributes(screens.TANK_SCREEN_PICTURES),
          [E("texture", [("id", i), ("path", p)]) for i, p in _texture_entries()]),
    ]))


# Script ----------------------------------------------------------------------

def script_loading():
    return 'LoadResource("%s")\nLoadTemplate("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE)


def new_player_lines():
    """A new player is to see the tutorial."""
    return '    PermanentStorage.GetLocalBoolOrDef("Want tutorial", true)\n'


def _next_steps():
    lines = []
    for index, step in enumerate(STEPS[:-1]):
        following = STEPS[index + 1]
        lines.append('    ["%s"] = {"%s", %s},\n' % (STEP_DONE[step[0]], following[0], _delay(following[6])))
    return "".join(lines)


def _delay(seconds):
    return ("%.1f" % seconds) if seconds else "0"


def _done_before():
    return "".join('    ["%s"] = {"%s", "%s"},\n' % (first, variable, STEP_DONE[last])
                   for first, (variable, last) in DONE_BEFORE.items())


def script_functions():
    return """-- The tutorial of a new player's first tank visit: each step done shows
-- the next; the tank and the shop close a step by "hide" once the player
-- did what it asks.
TutorialNext = {
%(next)s}

-- A tutorial brought back by a restart starts over from its welcome; a step
-- the player did before (the current tank's variable above 0) is not asked
-- again: the tutorial goes on as when it was done. The fish bought then
-- swims in the tank, and the money may no longer pay for another.
TutorialDoneBefore = {
%(done_before)s}

-- The step that follows the report, past the steps done before.
function NextTutorialStep(message)
    local step = TutorialNext[message]
    while step and TutorialDoneBefore[step[1]] do
        local done = TutorialDoneBefore[step[1]]
        local tank = PermanentStorage.GetLocalStringOrDef("Current Tank", "1")
        if PermanentStorage.GetLocalFloatOrDef(tank .. " " .. done[1], 0.0) <= 0.0 then
            break
        end
        WriteToLog("Tutorial: " .. step[1] .. " done before")
        step = TutorialNext[done[2]]
    end
    return step
end

-- Shows a step of the tutorial, after the delay (seconds) when there is one.
function ShowTutorial(id, delay)
    if delay and delay > 0 then
        SendMessage("%(receiver)s", "set show delay " .. delay)
    end
    SendMessage("%(receiver)s", "show " .. id)
end

-- Starts the tutorial when the player is to see it (the tank screen's
-- guard ends it once the player leaves the tank).
function StartTutorial()
    if PermanentStorage.GetLocalBoolOrDef("Want tutorial", false) then
        PermanentStorage.SetLocalBool("tutorial buy beauty", false)
        ShowTutorial("%(first)s", 0)
    end
end

-- Closes the step on show when it is the given one.
function HideTutorial(id)
    if PermanentStorage.GetLocalStringOrDef("current tutorial", "") == id then
        SendMessage("%(receiver)s", "hide")
    end
end

-- What the tutorial's steps and the tank report.
function TutorialFunc(message)
    WriteToLog("Tutorial: " .. message)
    local step = NextTutorialStep(message)
    if step then
        ShowTutorial(step[1], step[2])
    elseif message == "on put beauty" then
        PermanentStorage.SetLocalBool("tutorial buy beauty", false)
        HideTutorial("place beauty")
    elseif message == "on invalid put beauty" then
        -- The plant went back: the player takes another one.
        if PermanentStorage.GetLocalBoolOrDef("tutorial buy beauty", false) then
            PermanentStorage.SetLocalBool("tutorial buy beauty", false)
            SendMessage("%(receiver)s", "hide sand arrow")
            ShowTutorial("buy beauty", 0)
        end
    elseif message == "finished" then
        PermanentStorage.SetLocalBool("Want tutorial", false)
    elseif message == "skip no" then
        PermanentStorage.SetLocalBool("Want tutorial", true)
        ShowTutorial(PermanentStorage.GetLocalStringOrDef("last tutorial", "%(first)s"), 0)
    end
end

-- 1 while the player's tutorial is still to come or running, else 0 (the
-- numbered tips wait for its end).
function LuaTutorialMessage()
    if PermanentStorage.GetLocalBoolOrDef("Want tutorial", false) then
        return 1
    end
    return 0
end
""" % {"next": _next_steps(), "done_before": _done_before(), "receiver": RECEIVER, "first": STEPS[0][0]}


def write(output):
    for name, slots in PANELS.items():
        output.write_png("data/" + FOLDER + name + ".png", panel(slots))
    for kind in BUTTONS:
        for state in widgets.STATES:
            output.write_png("data/" + FOLDER + "%s_%s.png" % (kind, state), button(kind, state))
    output.write_png("data/" + FOLDER + "arrow.png", arrow())
    output.write_text("data/" + MESSAGES_FILE, messages())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    output.write_text("data/" + RESOURCES_FILE, resources())
