"""The screensaver's data: the default tank pictures, the wallpaper's
background and the XScreenSaver launcher.

- data/textures/choose_tank/tanks/default1.jpg .. default3.jpg: 128 x 96
  pictures of an empty tank of each type (water over sand), the pictures a
  new tank starts with; the screensaver panel copies them into the player's
  folder. Each has a flat block of TANK_MARK_COLOURS[type] in its middle
  (at least 16 pixels around (64, 48)).
- data/textures/loading/background.jpg: 800 x 600, deep water fading to
  the sand; the wallpaper is composed on it, and the screensaver's settings
  screen stands on it.
- data/brimora-screensaver: the display hack XScreenSaver starts (its
  switches, such as --root or --window-id, are passed on): it runs the
  program with "-screensaver" in its own folder, the program found in the
  first of PROGRAM_PLACES that holds one.

The screensaver's settings screen (data/ui/screensaver.xml), opened by the
tank screen's Screensaver button and left by Back or Escape for the tank
screen again: the player's tanks in a row of three slots that scrolls (the
buttons beside it, the bar below it, the wheel), a click choosing the tank
the screensaver shows; under the row a line of help about the slot under
the pointer; below, the buttons that make the game the screensaver (a
message box then tells how that went) and the chosen tank the wallpaper.

Known values a test can check (logical units, origin at the bottom left):
- slot_centre(k): the middle of the picture of visible slot k (0 .. 2) with
  the row at rest; a click there chooses the tank.
- MIN_BUTTON, MAX_BUTTON: the lower left corners of the 36 x 36 scroll
  buttons; BAR: the bar's left end at its vertical centre, BAR_LENGTH long,
  over its groove.
- BUTTONS: the lower left corners of the 220 x 56 buttons, by message.
- The chosen tank's slot shows its picture plainly (the default pictures'
  mark colour in its middle once the highlight is up, 1/7 s); the others
  are dimmed.
"""
import math
import os

from PIL import Image, ImageDraw

from . import options, pictures, screens, sounds, widgets
from .screens import E

TANK_SIZE = (128, 96)
TANK_MARK_COLOURS = {
    1: (232, 120, 64),
    2: (96, 200, 120),
    3: (220, 200, 90),
}
WATER_COLOURS = {
    1: ((40, 110, 150), (14, 40, 80)),
    2: ((50, 140, 120), (16, 60, 50)),
    3: ((90, 120, 170), (30, 36, 90)),
}
SAND = (196, 170, 118)
LAUNCHER = "brimora-screensaver"


def _lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def _gradient(size, top, bottom):
    width, height = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        draw.line([(0, y), (width - 1, y)], fill=_lerp(top, bottom, y / max(1, height - 1)))
    return image


def default_tank(kind):
    top, bottom = WATER_COLOURS[kind]
    image = _gradient(TANK_SIZE, top, bottom)
    draw = ImageDraw.Draw(image)
    width, height = TANK_SIZE
    draw.rectangle([0, height - 16, width - 1, height - 1], fill=SAND)
    draw.rectangle([0, 0, width - 1, height - 1], outline=(20, 20, 24), width=2)
    cx, cy = width // 2, height // 2
    draw.rectangle([cx - 20, cy - 20, cx + 19, cy + 19], fill=TANK_MARK_COLOURS[kind])
    return image


def loading_background():
    image = _gradient((800, 600), (30, 90, 140), (10, 30, 60))
    draw = ImageDraw.Draw(image)
    for y in range(520, 600):
        draw.line([(0, y), (799, y)], fill=_lerp((10, 30, 60), SAND, (y - 520) / 79.0))
    return image


# Where the launcher looks for the program, relative to its own folder and in
# this order: beside it (an installed game), then where tools/play.sh builds
# it in the checkout. The game's install check looks in the same places.
PROGRAM_PLACES = ["aquarium", "../build/release/src/aquarium"]


def launcher():
    places = " ".join('"$here/%s"' % place for place in PROGRAM_PLACES)
    return """#!/bin/sh
# The game as an XScreenSaver display hack. XScreenSaver starts this file
# with its own switches (--root, --window-id ID), which are passed on; the
# game runs in this folder, where its data is. The program is the one beside
# this file (an installed game), else the one tools/play.sh builds in the
# checkout.
here=$(dirname "$(readlink -f "$0")")
cd "$here" || exit 1
for program in %(places)s; do
    if [ -f "$program" ] && [ -x "$program" ]; then
        exec "$program" -screensaver "$@"
    fi
done
echo "%(name)s: no game program in $here or $here/../build/release/src (tools/play.sh builds it)" >&2
exit 1
""" % {"places": places, "name": LAUNCHER}


SCREEN_FILE = "ui/screensaver.xml"
# The panel's receiver name; its scroll buttons and bar are named after it.
PANEL_RECEIVER = "Screensaver options"
CONTEXT_RECEIVER = "ScreensaverOptionsContext"
SCROLL_VARIABLE = "Screensaver options scroll"
DIALOG = "Screensaver modal dialog"
# Posted: Back replaces the screen after its own click.
SCREEN_RECEIVER = "post:lua:ScreensaverScreenFunc"
HELP_FONT = "White_17"

PANEL = (80, 190, 640, 250)  # x, y, width, height
VIEW = (52, 50, 536, 170)    # relative to the panel
ITEM_WIDTH = 180
ITEM_SHADOW = (178, 170)
FRAME = (140, 108)
# The frame's corner in its slot, as the panel places it: centred on the
# item's shadow, 5 lower.
FRAME_AT = ((ITEM_SHADOW[0] - FRAME[0]) // 2, (ITEM_SHADOW[1] - FRAME[1]) // 2 - 5)
SCROLL_SIZE = widgets.SCROLL_BUTTON_SIZE
MIN_BUTTON = (PANEL[0] + (VIEW[0] - SCROLL_SIZE) // 2, PANEL[1] + VIEW[1] + (VIEW[3] - SCROLL_SIZE) // 2)
MAX_BUTTON = (PANEL[0] + VIEW[0] + VIEW[2] + (VIEW[0] - SCROLL_SIZE) // 2, MIN_BUTTON[1])
BAR = (PANEL[0] + VIEW[0], PANEL[1] + 28)
BAR_LENGTH = VIEW[2]
BAR_TRACK_HEIGHT = 14
HELP_LINE = (400, 150)
TITLE = (400, 540)
SUBTITLE = (400, 480)
BUTTONS = {"install": (50, 50), "wallpaper": (290, 50), "back": (530, 50)}
BUTTON_TEXTS = {"install": "ButtonScreensaver", "wallpaper": "ButtonWallpaper", "back": "MenuBack"}

TEXT_ROWS = [
    # id, English, Russian
    ("MenuScreensaver", "Screensaver", "Заставка"),
    ("ScreensaverTitle", "Screensaver", "Заставка"),
    ("ScreensaverChoose", "Choose the tank your screensaver shows.", "Выбери аквариум для заставки."),
    ("ScreensaverOptionsActive", "The screensaver shows this tank.", "Этот аквариум в заставке."),
    ("ScreensaverOptionsInactive", "Click to show this tank in the screensaver.",
     "Щёлкни, чтобы заставка показывала этот аквариум."),
    ("EmptySlot", "A place for one more tank.", "Место для ещё одного аквариума."),
    ("EmptySlotName", "Empty", "Пусто"),
    ("Tank1DefaultName", "Coral tank", "Коралловый"),
    ("Tank2DefaultName", "Lagoon", "Лагуна"),
    ("Tank3DefaultName", "Sunny tank", "Солнечный"),
    ("ButtonScreensaver", "Screensaver", "Заставка"),
    ("ButtonWallpaper", "Wallpaper", "Обои"),
    ("ScreensaverInstalled", "The aquarium is your screensaver now.", "Теперь аквариум — твоя заставка."),
    ("ScreensaverNotInstalled", "The screensaver could not be set up. The game's log tells why.",
     "Заставку не удалось включить. Причина — в журнале игры."),
    ("ScreensaverNeedsXScreenSaver", "The screensaver needs XScreenSaver, which is not installed. "
     "Install it and try again.",
     "Для заставки нужен XScreenSaver, а он не установлен. Установи его и попробуй снова."),
    ("ScreensaverNeedsProgram", "The screensaver could not be set up: the game's program has not been built. "
     "Build it with tools/play.sh and try again.",
     "Заставку не удалось включить: программа игры не собрана. Собери её через tools/play.sh и попробуй снова."),
    ("WallpaperUnknownDesktop", "The wallpaper can be set on the GNOME, KDE Plasma, Xfce, Cinnamon, MATE, Budgie "
     "and Unity desktops, but not on this one.",
     "Обои можно поставить на рабочих столах GNOME, KDE Plasma, Xfce, Cinnamon, MATE, Budgie и Unity, "
     "а на этом нельзя."),
    ("WallpaperNeedsTool", "The wallpaper could not be set: this desktop's own settings tool is not installed. "
     "The game's log names it.",
     "Обои не удалось поставить: не установлена программа настройки этого рабочего стола. "
     "Её имя — в журнале игры."),
    ("WallpaperNotSet", "The wallpaper could not be set. The game's log tells why.",
     "Обои не удалось поставить. Причина — в журнале игры."),
]
# The message box's texts fit inside its panel.
MESSAGE_TEXTS = ["ScreensaverInstalled", "ScreensaverNotInstalled", "ScreensaverNeedsXScreenSaver",
                 "ScreensaverNeedsProgram", "WallpaperUnknownDesktop", "WallpaperNeedsTool", "WallpaperNotSet"]
TEXT_ROWS = [(text_id, options.message_text(en), options.message_text(ru)) if text_id in MESSAGE_TEXTS
             else (text_id, en, ru) for text_id, en, ru in TEXT_ROWS]


def slot_centre(k):
    """The middle of visible slot k's picture on the screen, the row at rest."""
    x = PANEL[0] + VIEW[0] + (ITEM_WIDTH - 2) * k + FRAME_AT[0] + FRAME[0] // 2
    y = PANEL[1] + VIEW[1] + FRAME_AT[1] + FRAME[1] // 2
    return x, y


# Pictures. Boxes are in picture pixels from the top left.

def _frame_box():
    """The frame's box in the item pictures (the panel counts from the
    bottom)."""
    left = FRAME_AT[0]
    top = ITEM_SHADOW[1] - FRAME_AT[1] - FRAME[1]
    return left, top, left + FRAME[0], top + FRAME[1]


def _outside(x, y, box):
    """How far the point lies outside the box (0 inside)."""
    left, top, right, bottom = box
    dx = max(left - x, 0, x - right)
    dy = max(top - y, 0, y - bottom)
    return math.hypot(dx, dy)


def item_frame():
    """A silver frame round the picture; clear inside."""
    width, height = FRAME
    image = Image.new("RGBA", (width * widgets.SCALE, height * widgets.SCALE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    s = widgets.SCALE
    draw.rounded_rectangle([0, 0, width * s - 1, height * s - 1], radius=8 * s, fill=(20, 44, 70, 255))
    draw.rounded_rectangle([s, s, width * s - 1 - s, height * s - 1 - s], radius=7 * s, fill=(214, 232, 246, 255))
    draw.rounded_rectangle([3 * s, 3 * s, width * s - 1 - 3 * s, height * s - 1 - 3 * s], radius=6 * s,
                           fill=(120, 170, 205, 255))
    draw.rectangle([5 * s, 5 * s, width * s - 1 - 5 * s, height * s - 1 - 5 * s], fill=(0, 0, 0, 0))
    return widgets._finish(image)


def item_shadow():
    """Over a tank that is not chosen: a dark halo round its frame, clear
    over the frame itself."""
    box = _frame_box()

    def shade(x, y):
        d = _outside(x, y, box)
        if d <= 0:
            return None
        return (2, 12, 24, 0.55 * math.exp(-d / 9.0))

    return pictures._sample(ITEM_SHADOW[0], ITEM_SHADOW[1], shade)


def item_active():
    """Behind the chosen tank: a warm glow round its frame on a faint plate
    that holds the caption too."""
    box = _frame_box()
    width, height = ITEM_SHADOW

    def shade(x, y):
        d = _outside(x, y, box)
        glow = 0.85 * math.exp(-d / 10.0)
        plate = 0.22 if 4 <= x <= width - 4 and 4 <= y <= height - 4 else 0.0
        return (255, 214, 110, min(1.0, glow + plate))

    return pictures._sample(width, height, shade)


def locked_border():
    """A shaded pane with a grey rim and faint stripes: an empty place, or
    over a tank that is not chosen, half seen, a dimmer picture."""
    width, height = FRAME
    s = widgets.SCALE
    image = Image.new("RGBA", (width * s, height * s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, width * s - 1, height * s - 1], radius=8 * s, fill=(96, 110, 124, 255))
    draw.rounded_rectangle([3 * s, 3 * s, width * s - 1 - 3 * s, height * s - 1 - 3 * s], radius=6 * s,
                           fill=(18, 30, 44, 170))
    for offset in range(-height, width, 14):
        draw.line([((offset) * s, height * s), ((offset + height) * s, 0)], fill=(40, 56, 72, 170), width=3 * s)
    # The stripes stay inside the rim.
    rim = Image.new("L", image.size, 0)
    ImageDraw.Draw(rim).rounded_rectangle([0, 0, width * s - 1, height * s - 1], radius=8 * s, fill=255)
    clear = Image.new("RGBA", image.size, (0, 0, 0, 0))
    return widgets._finish(Image.composite(image, clear, rim))


def locked_shadow():
    width, height = FRAME
    s = widgets.SCALE
    image = Image.new("RGBA", (width * s, height * s), (0, 0, 0, 0))
    ImageDraw.Draw(image).rounded_rectangle([0, 0, width * s - 1, height * s - 1], radius=8 * s, fill=(0, 8, 16, 110))
    return widgets._finish(image)


def panel_shadow():
    """Stretched over the row: its ends fade into the panel, its top and
    bottom edges are shaded a little."""
    width, height = VIEW[2], VIEW[3]

    def shade(x, y):
        side = min(x, width - x)
        edge = min(y, height - y)
        alpha = max(0.0, 1 - side / 16.0) * 0.8 + max(0.0, 1 - edge / 6.0) * 0.35
        return (6, 26, 46, min(1.0, alpha)) if alpha > 0 else None

    return pictures._sample(width, height, shade)


def bar_track():
    """The groove the bar's knot runs in, a little longer than the bar."""
    look = ((40, 70, 96), (16, 34, 52), (10, 44, 80), None, 0)
    return options._rounded((BAR_LENGTH + 4, BAR_TRACK_HEIGHT), BAR_TRACK_HEIGHT // 2, look)


# Sounds.

def over_shop_icon():
    """A soft rising bubble (90 ms) as the pointer comes onto a tank."""
    return sounds._blip(0.09, 520, 1150, 0.03, 0.03, 0.35, 0.0, 31)


def not_allow():
    """A low double knock (200 ms): nothing to choose there."""
    samples = []
    for i in range(int(sounds.RATE * 0.2)):
        t = i / sounds.RATE
        knock = 0.0
        for start in (0.0, 0.1):
            if t >= start:
                u = t - start
                envelope = min(1.0, u / 0.003) * math.exp(-u / 0.025)
                knock += envelope * (math.sin(2 * math.pi * 170 * u) + 0.3 * math.sin(2 * math.pi * 340 * u))
        samples.append(0.45 * knock)
    return sounds._wav(samples)


# The screen.

def _scroll_button(kind, x, y):
    return E("%sScrollButtonControl" % kind.capitalize(), [], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", "%s %s button" % (PANEL_RECEIVER, kind))]),
        E("textures", [("%sId" % state, "scroll_%s_%s" % (kind, state)) for state in widgets.STATES]),
    ])


def _menu_button(message):
    x, y = BUTTONS[message]
    return screens._menu_button(BUTTON_TEXTS[message], message, y, x, SCREEN_RECEIVER)


def panel():
    x, y, _, _ = PANEL
    vx, vy, vw, vh = VIEW
    return E("ScreensaverOptionsControl", [("sliderBarScroll", SCROLL_VARIABLE)], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", PANEL_RECEIVER)]),
        E("texture", [("textureId", "screensaver_options_panel")]),
        E("viewArea", [("x", vx), ("y", vy), ("width", vw), ("height", vh), ("itemWidth", ITEM_WIDTH)]),
    ])


def screen():
    """The first child is on top: the message box, the keys, the scroll
    buttons and the bar over the panel, the texts, the buttons, and the
    background at the bottom."""
    children = [
        E("ModalDialogControl", [("maxBlackAlpha", "120")], [
            E("messageReceiver", [("name", DIALOG)]),
            E("times", [("starting", "0.25"), ("hiding", "0.25")]),
        ]),
        E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", SCREEN_RECEIVER), ("message", "back")]),
        ])]),
        _scroll_button("min", *MIN_BUTTON),
        _scroll_button("max", *MAX_BUTTON),
        E("SlideBarControl", [("normal", "slider_grip_normal"), ("active", "slider_grip_active"),
                              ("length", BAR_LENGTH), ("height", widgets.GRIP_SIZE), ("variable", SCROLL_VARIABLE)], [
            E("position", [("x", BAR[0]), ("y", BAR[1])]),
            E("messageReceiver", [("name", PANEL_RECEIVER + " bar")]),
        ]),
        options._texture_control("screensaver_options_bar_track", BAR[0] - 2, BAR[1] - BAR_TRACK_HEIGHT // 2),
        panel(),
        E("HelpLineControl", [], [
            E("position", [("x", HELP_LINE[0]), ("y", HELP_LINE[1])]),
            E("messageReceiver", [("name", CONTEXT_RECEIVER)]),
            E("font", [("name", HELP_FONT)]),
        ]),
        options._label("ScreensaverTitle", *TITLE, screens.CAPTION_FONT, "center"),
        options._label("ScreensaverChoose", *SUBTITLE, HELP_FONT, "center"),
        *[_menu_button(message) for message in BUTTONS],
        # The buttons' plates: a text button draws only its caption.
        *[options._texture_control("menu_button_normal", x, y) for x, y in BUTTONS.values()],
        E("StatisticControl", [], [E("messageReceiver", [("name", screens.STATISTICS)])]),
        options._texture_control("screensaver_background", 0, 0),
    ]
    return screens._document(E("ControlContainer", [], [E("FixedChildrenListControl", [], [
        E("children", [], children)])]))


def script_functions():
    """The start script's part: the settings screen and its buttons."""
    return """-- The screensaver's settings, opened from the tank screen.
function ShowScreensaverOptions()
    ShowScreen("%(screen)s")
end

-- The player's picture of the tank the screensaver shows (the settings
-- screen has made it).
function ScreensaverTankPicture()
    local tank = math.floor(tonumber(PermanentStorage.GetLocalStringOrDef("Screensaver Tank", "1")) or 1)
    return Application.getDataFolder() .. "textures/choose_tank/tanks/" ..
        string.format("%%d_tank_%%d.jpg", PermanentStorage.GetLocalInt("_Id"), tank)
end

-- What the player is told when the desktop refuses the screensaver or the
-- wallpaper, by the reason DesktopRefusal gives; any other reason is told
-- by the log.
ScreensaverRefusalTexts = {
    ["%(no_xscreensaver)s"] = "ScreensaverNeedsXScreenSaver",
    ["%(no_program)s"] = "ScreensaverNeedsProgram",
    ["%(unknown_desktop)s"] = "WallpaperUnknownDesktop",
    ["%(no_tool)s"] = "WallpaperNeedsTool",
}

-- A message box of up to five lines.
function ScreensaverMessage(text)
    WriteToLog("Screensaver screen: " .. text)
    OkDialog("%(dialog)s", 160, text, "lua:ScreensaverScreenFunc", "dialog closed")
end

-- Messages of the screensaver's settings screen: its buttons, its message
-- box and Escape.
function ScreensaverScreenFunc(message)
    if message == "install" then
        local text = "ScreensaverInstalled"
        if not InstallScreensaver() then
            text = ScreensaverRefusalTexts[DesktopRefusal()] or "ScreensaverNotInstalled"
        end
        ScreensaverMessage(text)
    elseif message == "wallpaper" then
        WriteToLog("Screensaver screen: wallpaper")
        InstallWallpaperAsBmp(ScreensaverTankPicture())
        local refusal = DesktopRefusal()
        if refusal ~= "" then
            ScreensaverMessage(ScreensaverRefusalTexts[refusal] or "WallpaperNotSet")
        end
    elseif message == "dialog closed" then
        SendMessage("%(dialog)s", "hide")
    elseif message == "back" then
        WriteToLog("Screensaver screen: back")
        ShowTank()
    end
end
""" % {"screen": SCREEN_FILE, "dialog": DIALOG, "no_xscreensaver": "no xscreensaver", "no_program": "no game program",
       "unknown_desktop": "unknown desktop", "no_tool": "no desktop tool"}


def write(output):
    """Writes the screensaver's data; returns the texture entries (id, path)
    and the samples (id, file, mix) of its settings screen."""
    for kind in sorted(TANK_MARK_COLOURS):
        output.write_jpeg("data/textures/choose_tank/tanks/default%d.jpg" % kind, default_tank(kind))
    output.write_jpeg("data/textures/loading/background.jpg", loading_background())
    output.write_text("data/" + LAUNCHER, launcher())
    os.chmod(os.path.join(output.root, "data", LAUNCHER), 0o755)

    # The settings screen stands on the wallpaper's water.
    textures = [("screensaver_background", "textures/loading/background.jpg")]

    def png(name, image):
        output.write_png("data/textures/%s.png" % name, image)
        textures.append((name, "textures/%s.png" % name))

    png("screensaver_options_panel", options.panel(PANEL[2:]))
    png("screensaver_options_panel_shadow", panel_shadow())
    png("screensaver_options_bar_track", bar_track())
    png("screensaver_options_item_frame", item_frame())
    png("screensaver_options_item_shadow", item_shadow())
    png("screensaver_options_item_active", item_active())
    png("choose_tank_locked_border", locked_border())
    png("choose_tank_locked_shadow", locked_shadow())
    output.write_bytes("data/sound/over_shop_icon.wav", over_shop_icon())
    output.write_bytes("data/sound/not_allow.wav", not_allow())
    output.write_text("data/" + SCREEN_FILE, screen())
    return textures, [("over_shop_icon", "over_shop_icon.wav", 2), ("not_allow", "not_allow.wav", 2)]
