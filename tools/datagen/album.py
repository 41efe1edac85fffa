"""The photo album and the main screen's album parts.

Writes data/ui/album.xml (the album over a panel, its slide bar and scroll
buttons, its context help and a way back), the album's pictures, its four
samples and, for the main screen, the "Album" button, the stretch panel with
a caption and the money, and a row of three cups lighting in a panel that
slides in.

Known values a test can check:
- ALBUM_POSITION, ALBUM_SIZE: the album's texture at (50, 110), 700 x 460;
  the grid is SHEET (3 x 2) of FRAME_SIZE (200 x 170) cells with MARGINS;
  VIEW_AREA relative to the album; THUMB_RECT inside a cell.
- TRASH: the trash icon's offset in a cell (24 x 24, opaque).
- RECEIVER: the album's receiver name; SCROLL_VARIABLE its scroll value.
"""
import math
import random

from PIL import Image, ImageDraw

from . import options, screens, sheets, sounds, tooltips
from .screens import E

ALBUM_FILE = "ui/album.xml"
RECEIVER = "Photo album"
SCROLL_VARIABLE = "Photo album scroll"
CONTEXT = "PhotoAlbumContext"
ALBUM_POSITION = (50, 110)
ALBUM_SIZE = (700, 460)
SHEET = (3, 2)
MARGINS = {"top": 20, "bottom": 40, "left": 20, "right": 20}
FRAME_SIZE = (200, 170)
THUMB_RECT = (10, 40, 180, 120)
SHADOW_OFFSET = (6, -6)
MAGNIFIER = (150, 126)
NAMES_POS = (88, 22)
TRASH = (168, 4)
VIEW_AREA = (10, 10, 680, 440)
BAR = (150, 84)
BAR_LENGTH = 400
BACK_BUTTON = (20, 20)
# The back button and Escape post their message: the script replaces the
# screen once the press or key is over.
BACK_RECEIVER = "post:lua:AlbumFunc"
# On the main screen: the left column under the title, clear of the menu,
# the picture buttons and the texts.
ALBUM_BUTTON = (20, 150)
TITLE_FONT = "White_16"
LABEL_FONT = "Brown_11"
# The mouse entering a cell plays "over_shop_icon", which the screensaver's
# module writes.
SAMPLES = ["screenshot_in", "screenshot_out", "screenshot_moves", "del_screenshot"]

# The main screen's stretch panel (three columns, the middle one stretching)
# and the cup panel, both in the left column. The panel's picture and the
# cups are pieces of one sheet, so that the device draws them in one call;
# the caption and the money share one font for the same reason. The panel
# widens to the left by what its texts lack of their columns' room, and
# there is no room left of it: the font is small enough that the longer
# caption (Russian) and five digits of money fit their columns.
STRETCH_POSITION = (40, 220)
STRETCH_SIZE = (240, 60)
STRETCH_FONT = "Orange_15"
# The lower edges of the money's and the caption's cells (the caption's
# "y" is its top: the font's cell of 23 above it), both in the panel's
# middle, the caption a little lower as it stands on its baseline.
STRETCH_MONEY_Y = 17
STRETCH_CAPTION_Y = 14 + 23
CUP_PANEL_IN = (20, 412)
CUP_PANEL_OUT = (-220, 412)
CUP_RECEIVER = "Main screen cups"
CUP_SIZE = (40, 48)
PANEL_SHEET = ("main_panels", "textures/album/main_panels.png")

TEXT_ROWS = [
    ("MenuAlbum", "Album", "Альбом"),
    ("PictureCount_0", "No pictures yet", "Пока нет снимков"),
    ("PictureCount_1", "1 picture", "1 снимок"),
    ("PictureCount_Many", "%d pictures", "Снимков: %d"),
    ("TimeFormat", "%H:%M", "%H:%M"),
    ("DateFormat", "%d.%m.%Y", "%d.%m.%Y"),
    ("Magnifier", "Look at the picture", "Посмотреть снимок"),
    ("DeletePhoto", "Throw the picture away", "Выбросить снимок"),
    ("Unmagnifier", "Back to all pictures", "Назад ко всем снимкам"),
    ("DeletePhotoQuestion", "Throw this picture away?", "Выбросить этот снимок?"),
    ("MoneyCaption", "Your coins:", "Твои монеты:"),
]


def _rgba(size, colour):
    return Image.new("RGBA", size, colour)


def background():
    """The album's page: a dark blue board with a lighter rim."""
    width, height = ALBUM_SIZE
    image = _rgba(ALBUM_SIZE, (18, 52, 86, 235))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, width - 1, height - 1), outline=(150, 210, 240, 255), width=3)
    return image


def frame(empty):
    """A cell's frame: a wooden border, the picture's place clear, a paper
    strip for the labels at the bottom (the empty frame has no strip)."""
    width, height = FRAME_SIZE
    x, y, w, h = THUMB_RECT
    wood = (120, 78, 40, 255) if not empty else (70, 90, 110, 255)
    image = _rgba(FRAME_SIZE, wood)
    draw = ImageDraw.Draw(image)
    top = height - (y + h)
    draw.rectangle((x, top, x + w - 1, top + h - 1), fill=(0, 0, 0, 0))
    if empty:
        draw.rectangle((x, height - 30, x + w - 1, height - 6), fill=(0, 0, 0, 0))
    else:
        draw.rectangle((6, height - 32, width - 7, height - 4), fill=(244, 232, 204, 255))
    return image


def shadow():
    return _rgba(FRAME_SIZE, (0, 0, 0, 90))


def magnifier():
    image = _rgba((40, 40), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.line((26, 26, 37, 37), fill=(90, 60, 30, 255), width=6)
    draw.ellipse((2, 2, 28, 28), fill=(200, 230, 250, 160), outline=(230, 230, 230, 255), width=3)
    return image


def trash(active):
    image = _rgba((24, 24), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    colour = (220, 60, 40, 255) if active else (110, 110, 120, 255)
    draw.rectangle((4, 0, 19, 19), fill=colour)
    draw.rectangle((2, 19, 21, 23), fill=colour)
    for x in (8, 12, 16):
        draw.line((x, 3, x, 16), fill=(40, 40, 40, 255))
    return image


def stretch_panel():
    """Three columns: rounded ends and a plain middle that may stretch."""
    width, height = STRETCH_SIZE
    image = _rgba(STRETCH_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, width - 1, height - 1), radius=20, fill=(24, 70, 110, 230),
                           outline=(150, 220, 245, 255), width=2)
    return image


def cup(active):
    width, height = CUP_SIZE
    image = _rgba(CUP_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    colour = (255, 210, 60, 255) if active else (110, 100, 80, 255)
    draw.polygon([(6, height - 4), (width - 7, height - 4), (width - 12, 20), (11, 20)], fill=colour)
    draw.rectangle((width // 2 - 3, 8, width // 2 + 2, 20), fill=colour)
    draw.rectangle((10, 2, width - 11, 8), fill=colour)
    return image


def _tone(seconds, start, end, seed, noise=0.0):
    """A gliding tone from start to end Hz, fading in and out."""
    rng = random.Random(seed)
    count = int(sounds.RATE * seconds)
    samples = []
    phase = 0.0
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * (start + (end - start) * t) / sounds.RATE
        envelope = min(1.0, t * 20) * (1 - t) ** 2
        samples.append(0.4 * envelope * (math.sin(phase) + noise * rng.uniform(-1, 1)))
    return sounds._wav(samples)


SAMPLE_TONES = {
    "screenshot_in": (0.25, 500, 900, 0.0),
    "screenshot_out": (0.25, 900, 500, 0.0),
    "screenshot_moves": (0.3, 300, 360, 0.5),
    "del_screenshot": (0.35, 400, 120, 0.3),
}


def _scroll_button(kind, x, y):
    name = "min" if kind == "MinScrollButtonControl" else "max"
    return E(kind, [], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", "%s %s button" % (RECEIVER, name))]),
        E("textures", [("normalId", "players_scroll_%s_normal" % name),
                       ("activeId", "players_scroll_%s_active" % name),
                       ("pressedId", "players_scroll_%s_pressed" % name),
                       ("disabledId", "players_scroll_%s_disabled" % name)]),
    ])


def _plate(position):
    """A text button draws only its caption: its plate lies below it."""
    return options._texture_control("menu_button_normal", position[0], position[1])


def main_screen_plates():
    return [_plate(ALBUM_BUTTON)]


def _album_control():
    width, height = FRAME_SIZE
    vx, vy, vw, vh = VIEW_AREA
    return E("PhotoAlbumControl", [("speed", "2"), ("acceleration", "4"), ("sliderBarScroll", SCROLL_VARIABLE)], [
        E("position", [("x", ALBUM_POSITION[0]), ("y", ALBUM_POSITION[1])]),
        E("texture", [("textureId", "album_page")]),
        E("messageReceiver", [("name", RECEIVER)]),
        # One scroll step is one column, as one page of the slide bar is.
        E("sheetsize", [("width", SHEET[0]), ("height", SHEET[1])] + list(MARGINS.items()) +
          [("scrollItems", SHEET[1])]),
        E("frameTextures", [("normalId", "album_frame"), ("emptyId", "album_frame_empty"),
                            ("shadowId", "album_shadow"), ("x", SHADOW_OFFSET[0]), ("y", SHADOW_OFFSET[1])]),
        E("magnifier", [("textureId", "album_magnifier"), ("x", MAGNIFIER[0]), ("y", MAGNIFIER[1])]),
        E("thumbRect", [("x", THUMB_RECT[0]), ("y", THUMB_RECT[1]), ("width", THUMB_RECT[2]),
                        ("height", THUMB_RECT[3])]),
        E("viewArea", [("x", vx), ("y", vy), ("width", vw), ("height", vh)], [
            E("namesPos", [("x", NAMES_POS[0]), ("y", NAMES_POS[1])]),
            E("trash", [("x", TRASH[0]), ("y", TRASH[1]), ("normalId", "album_trash"),
                        ("activeId", "album_trash_active")]),
        ]),
    ])


def album_screen(menu_button):
    """The album over the tank's background, the back button bottom left."""
    album = tooltips.variable_client(_album_control(), CONTEXT, (0, 0))
    bar_x, bar_y = BAR
    return E("ContextHelpServerControl", [], [E("children", [], [
        # The trash's question, under the name the script asks on every screen.
        E("ModalDialogControl", [("maxBlackAlpha", "120")], [
            E("messageReceiver", [("name", options.MAIN_DIALOG)]),
            E("times", [("starting", "0.25"), ("hiding", "0.25")]),
        ]),
        menu_button("MenuBack", "back", BACK_BUTTON[1], BACK_BUTTON[0], BACK_RECEIVER),
        _scroll_button("MinScrollButtonControl", bar_x - 40, bar_y - 12),
        _scroll_button("MaxScrollButtonControl", bar_x + BAR_LENGTH + 16, bar_y - 12),
        E("SlideBarControl", [("normal", "slider_grip_normal"), ("active", "slider_grip_active"),
                              ("length", BAR_LENGTH), ("height", 24), ("variable", SCROLL_VARIABLE)], [
            E("position", [("x", bar_x), ("y", bar_y)]),
            E("messageReceiver", [("name", RECEIVER + " bar")]),
        ]),
        album,
        _plate(BACK_BUTTON),
        E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", BACK_RECEIVER), ("message", "back")]),
        ])]),
        # Each screen shown by ShowScreen counts its own play time.
        E("StatisticControl", [], [E("messageReceiver", [("name", screens.STATISTICS)])]),
        E("StaticTextureControl", [], [E("texture", [("textureId", "menu_background")])]),
    ])])


def main_screen_button(menu_button):
    """The "Album" button; it lies among the menu's other text buttons."""
    return menu_button("MenuAlbum", "Album", ALBUM_BUTTON[1], ALBUM_BUTTON[0])


def main_screen_panels(money_flare):
    """The stretch panel with the money and the cups; the money flares as
    the main screen's own money display does."""
    frames = [E("frame", [("x", 10 + 50 * n), ("y", 10), ("normalTextureId", "cup_dark"),
                          ("activeTextureId", "cup_lit"), ("textureChangeTime", "0.25")]) for n in range(3)]
    return [
        # The caption ends at its x and the money is centred on its x, so
        # that a text too wide for its column widens the panel to the left.
        E("StretchPanelControl", [], [
            E("position", [("x", STRETCH_POSITION[0]), ("y", STRETCH_POSITION[1])]),
            E("texture", [("textureId", "stretch_panel"), ("div", 3)]),
            E("text", [("x", 145), ("y", STRETCH_CAPTION_Y), ("col", 1), ("width", 134), ("font", STRETCH_FONT),
                       ("id", "MoneyCaption"), ("align", "right")]),
            E("invisibleText", [("x", 185), ("y", STRETCH_MONEY_Y), ("col", 2), ("width", 64)], [
                E("options", [("variableName", "Money"), ("oldValueStoreTo", "Stretch panel shown money"),
                              ("font", STRETCH_FONT)]),
                E("CountingFlare", money_flare),
            ]),
        ]),
        E("InOutMovingControl", [("time", options.PANEL_TIME)], [
            E("position", [("x", CUP_PANEL_OUT[0]), ("y", CUP_PANEL_OUT[1])]),
            E("messageReceiver", [("name", CUP_RECEIVER)]),
            E("namedPositions", [], [
                E("position", [("name", "in"), ("x", CUP_PANEL_IN[0]), ("y", CUP_PANEL_IN[1])]),
                E("position", [("name", "out"), ("x", CUP_PANEL_OUT[0]), ("y", CUP_PANEL_OUT[1])])]),
            E("path", [("templateName", options.PANEL_PATH)]),
            E("children", [], [
                E("CupAnimationControl", [("stateChangeTime", "0.5")], [
                    E("activeScreenPos", [("x", CUP_PANEL_IN[0]), ("y", CUP_PANEL_IN[1])]),
                    *frames,
                ]),
            ]),
        ]),
    ]


def script_functions():
    return """-- The photo album: shown from the main screen, back to it.
function ShowAlbum()
    ShowScreen("%(file)s")
end

function AlbumFunc(message)
    WriteToLog("Album: " .. message)
    ShowScreen("ui/mainscreen.xml")
end

-- The main screen's stretch panel in developer mode.
function MainScreenAndShopFunc(message)
    WriteToLog("Main screen and shop: " .. message)
end
""" % {"file": ALBUM_FILE}


def main_screen_messages():
    """MainScreenFunc's branches for the album: the trash's question, closed
    by either answer; on yes the shown picture is deleted."""
    return """    elseif message == "Album" then
        WriteToLog("Main screen: " .. message)
        ShowAlbum()
    elseif message == "Main screen photoalbum delete button pressed" then
        YesNoDialog("%(dialog)s", "DeletePhotoQuestion", "lua:MainScreenFunc",
                    "Album delete yes", "Album delete no")
    elseif message == "Album delete yes" then
        WriteToLog("Main screen: " .. message)
        SendMessage("%(dialog)s", "hide")
        SendMessage("%(receiver)s", "Delete " .. PermanentStorage.GetLocalStringOrDef("Photo album preview", ""))
    elseif message == "Album delete no" then
        WriteToLog("Main screen: " .. message)
        SendMessage("%(dialog)s", "hide")
""" % {"dialog": options.MAIN_DIALOG, "receiver": RECEIVER}


def main_screen_created():
    return '        SendMessage("%s", "move to in")\n' % CUP_RECEIVER


def write(output):
    """Writes the pictures and the samples; returns the texture entries (id
    and path, or id and the piece (sheet id, x, y, width, height) of a
    sheet, y from its bottom) and the samples (id, file, mix)."""
    textures = []

    def png(name, image):
        output.write_png("data/textures/album/%s.png" % name, image)
        textures.append((name, "textures/album/%s.png" % name))

    png("album_page", background())
    png("album_frame", frame(False))
    png("album_frame_empty", frame(True))
    png("album_shadow", shadow())
    png("album_magnifier", magnifier())
    png("album_trash", trash(False))
    png("album_trash_active", trash(True))
    sheet = sheets.Sheet(STRETCH_SIZE[0] + 2 * CUP_SIZE[0] + 6)
    pieces = [(name, sheet.add(picture)) for name, picture in
              [("stretch_panel", stretch_panel()), ("cup_dark", cup(False)), ("cup_lit", cup(True))]]
    output.write_png("data/" + PANEL_SHEET[1], sheet.picture())
    textures.append(PANEL_SHEET)
    textures += [(name, (PANEL_SHEET[0],) + sheet.bottom_up(rect)) for name, rect in pieces]
    samples = []
    for n, name in enumerate(SAMPLES):
        seconds, start, end, noise = SAMPLE_TONES[name]
        output.write_bytes("data/sound/%s.wav" % name, _tone(seconds, start, end, 4400 + n, noise))
        samples.append((name, "%s.wav" % name, 2))
    return textures, samples
