"""The text files of the game: start-up settings, the default storage, the
resources files, the UI files of the start-up screens and the start script.

XML files are UTF-8 with tab indentation, as the program writes its own.
"""
import random

from . import pictures, tank, texts

TITLE = "Brimora Vantic Splash"
# The title in the main screen's background: its middle (logical units,
# origin at the bottom left) and its size in points. It stands left of the
# right panel and the money, between the tip above and the greeting below.
TITLE_CENTRE = (305, 512)
TITLE_SIZE = 44
ACTIVE_PLAYER = "Player"

LOAD_BUBBLES = "Load screen bubbles"
MAIN_BUBBLES = "Main screen bubbles"
MAIN_SCREEN_CREATED = "Main screen created"
MAIN_SCREEN_CLOSED = "Main screen closed"
# The testers' statistics of the screens shown (counted while "betaLog" is
# on), and the holiday calendar's receiver.
STATISTICS = "Statistics"
HOLIDAYS = "Holidays"

# Our own calendar: (from, till, holiday), day.month, both ends included; the
# first date that holds today names the holiday. A holiday across the new
# year takes two dates.
CALENDAR = [
    ("25.12", "31.12", "New Year"),
    ("1.1", "7.1", "New Year"),
    ("20.3", "26.3", "Spring Tide"),
    ("19.6", "25.6", "Midsummer Bubbles"),
    ("28.10", "3.11", "Lantern Reef"),
]
# The main screen's particle effects, started by the start script, and its
# money texts.
MAIN_EFFECTS = [("Main screen welcome", "welcome", 400, 470), ("Main screen ambient", "ambient", 400, 20),
                ("Main screen burst", "coin_burst", 400, 420)]
MAIN_MONEY = "Main screen money"
# The player's money at the main screen's top right, the coin before it:
# centred on its position, counting up from what the player saw there last
# (kept in MAIN_SHOWN_MONEY).
MAIN_SHOWN_MONEY = "Main screen shown money"
MONEY_POSITION = (690, 552)
MONEY_FONT = "Orange_21"
# Half a second after the screen comes, the count runs for a second and a
# half.
MONEY_COUNT = [("flareLife", "1.5"), ("flareOnce", "true"), ("minFlarePause", "0"), ("maxFlarePause", "0"),
               ("beforeFirstFlare", "0.5")]
# What a fish costs in the shop, and the two notes below the money.
FISH_COST = 100
MONEY_NOTE_POSITION = (690, 528)
MONEY_NOTES = [("Main screen money enough", "MoneyEnough"), ("Main screen money short", "MoneyShort")]
# The Options button's help comes from the script.
OPTIONS_HELP = "Main screen options help"
PARTICLE_FILES = ["particles/particles.xml", "particles/effects.xml"]
EFFECT_FILES = ["particles/effects.xml", "particles/burst.xml"]

# The main screen's receiver of delayed messages, and what its buttons and
# keys tell the script's MainScreenFunc.
MAIN_LATER = "Main screen later"
MAIN_SCREEN_RECEIVER = "lua:MainScreenFunc"
# The menu buttons and the shop link post their messages: the script may
# then replace the screen at once instead of from inside the screen's own
# click.
MAIN_MENU_RECEIVER = "post:" + MAIN_SCREEN_RECEIVER
# Caption's text id, message, y, help text's id.
MAIN_BUTTONS = [("MenuTank", "Tank", 372, "HelpTank"), ("MenuPlay", "Play", 296, "HelpPlay"),
                ("MenuExit", "Exit", 220, "HelpExit")]
MAIN_BUTTON_X = 290
# The greeting and the tagline centred below the buttons, the block going
# down from its position, clear of the Album button on its left and of the
# picture buttons' hint on its right; below them the link to the shop.
MAIN_TEXT_POSITION = (380, 180)
GREETING_SCALE = "0.65"
LINK_POSITION = (400, 68)
MAIN_TEXT_FONT = "White_14"
CAPTION_FONT = "Green_34"
LINK_ACTIVE_FONT = "Gold_16"
COIN_TEXTURE = "coin"

# The load bar's place on the load screen (logical units, origin at the
# bottom left); its full width is that of its three pictures, 400.
LOAD_BAR_POSITION = (200, 96)


def _escape(value):
    return (str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


class E:
    """An element: name, attributes in order, child elements or a text."""

    def __init__(self, name, attributes=(), children=(), text=None):
        self.name = name
        self.attributes = list(attributes)
        self.children = list(children)
        self.text = text

    def lines(self, depth=0):
        indent = "\t" * depth
        head = indent + "<" + self.name + "".join(' %s="%s"' % (k, _escape(v)) for k, v in self.attributes)
        if self.text is not None:
            return [head + ">" + _escape(self.text) + "</" + self.name + ">"]
        if not self.children:
            return [head + "/>"]
        result = [head + ">"]
        for child in self.children:
            result += child.lines(depth + 1)
        return result + [indent + "</" + self.name + ">"]


def _document(root):
    return '<?xml version="1.0" encoding="utf-8"?>\n' + "\n".join(root.lines()) + "\n"


def _number(value):
    """A decimal without a needless fraction: 12, 12.5."""
    text = "%.1f" % value
    return text[:-2] if text.endswith(".0") else text


def settings():
    return _document(E("Settings", [
        ("title", TITLE), ("path", "."), ("useAppData", "true"), ("recreateLog", "true"), ("dev", "false"),
        ("locale", "en"), ("codepage", "1252"), ("ignoreSpaces", "false"), ("useGfxFileInfo", "false"),
        ("screenshotSignature", "true"),
    ]))


def _variable(name, kind, value):
    return E("Variable", [("name", name), ("type", kind), ("value", value)])


def storage_default():
    # In byte order of the names, as the program saves them. No active player:
    # the first run takes it from GameInfo.xml.
    return _document(E("Storage", [], [E("Globals", [], [
        _variable("StartLuaFilename", "string", "start.lua"),
        _variable("isCursorCustom", "bool", "true"),
        _variable("isFullScreen", "bool", "false"),
        _variable("splashes", "bool", "true"),
    ])]))


def game_info():
    return _document(E("GameInfo", [], [E("ActivePlayer", [("name", ACTIVE_PLAYER)])]))


def _screen(root_control):
    return _document(E("ControlContainer", [], [root_control]))


def splashes():
    return _screen(E("SplashesControl"))


def empty():
    # The screensaver's screen: nothing drawn until its script loads more.
    return _screen(E("FixedChildrenListControl"))


# Pictures of screens that a start does not show: their sections are loaded
# with the group of their screen when it is first shown (LoadPictureGroup in
# the start script), and kept from then on, so that a start decodes only what
# its main screen shows.
TANK_ROW_PICTURES = "Tank row"
TANK_SCREEN_PICTURES = "Tank screen"


def group_textures_attributes(group):
    """The attributes of a "Textures" section loaded with its screen's group."""
    return [("upload", "manual"), ("groups", group), ("storage", "disk-preload")]


def _textures(ids, upload="always"):
    """ids: texture ids, each in textures/<id>.png, or (id, path) pairs."""
    entries = [i if isinstance(i, tuple) else (i, "textures/%s.png" % i) for i in ids]
    return E("Textures", [("upload", upload), ("storage", "disk-preload")],
             [E("texture", [("id", i), ("path", p)]) for i, p in entries])


def _partial_textures(base, pieces):
    """pieces: (id, x, y, width, height) of the texture base, y from its
    bottom."""
    return E("Textures", [], [E("texture", [("id", i), ("kind", "partial"), ("base", base), ("x", x), ("y", y),
                                            ("width", w), ("height", h)]) for i, x, y, w, h in pieces])


def _files_and_pieces(textures):
    """The (id, path) pairs among the entries, and the pieces of each sheet
    by sheet id: entries (id, (sheet id, x, y, width, height))."""
    files = [t for t in textures if not isinstance(t, tuple) or isinstance(t[1], str)]
    pieces = {}
    for t in textures:
        if isinstance(t, tuple) and not isinstance(t[1], str):
            pieces.setdefault(t[1][0], []).append((t[0],) + tuple(t[1][1:]))
    return files, pieces


def loadscreen_resources(texture_ids, bubbles, samples=()):
    """The pictures and sounds the load screen shows, loaded before it
    appears: the bubbles are pieces of one sheet. texture_ids: ids, (id,
    path) pairs, or (id, (sheet id, x, y, width, height)) for a piece of a
    sheet listed among them."""
    sheet_id, sheet_path = pictures.BUBBLE_SHEET
    files, pieces = _files_and_pieces(list(texture_ids))
    pieces[sheet_id] = bubbles
    sounds = [E("Sounds", [], [E("sample", [("id", i), ("path", p), ("mix", m)]) for i, p, m in samples])]
    return _document(E("Resources", [], [_textures(files + [(sheet_id, sheet_path)]),
                                         *[_partial_textures(base, pieces[base]) for base in sorted(pieces)]]
                       + (sounds if samples else [])))


def resources(fonts, samples, tracks, textures):
    """What the game loads behind the load screen; the controls' pictures
    take video memory only while a screen shows them. textures: (id, path)
    pairs, or (id, (sheet id, x, y, width, height)) for a piece of a sheet
    listed among them."""
    files, pieces = _files_and_pieces(textures)
    return _document(E("Resources", [], [
        E("Fonts", [], [E("font", [("name", n), ("track", t), ("spaceSize", s)]) for n, t, s in fonts]),
        _textures(files, upload="refcount"),
        # Pieces of the sheets above, which must be known first.
        *[_partial_textures(base, pieces[base]) for base in sorted(pieces)],
        E("Sounds", [], [E("sample", [("id", i), ("path", p), ("mix", m)]) for i, p, m in samples]),
        E("Music", [], [E("track", [("id", i), ("path", p)]) for i, p in tracks]),
    ]))


def _bubbles(receiver, bubble_ids, count, seed, left, right, lift, life):
    """A BubblesLoadScreen of count bubbles spread over left..right, starting
    below the screen's bottom and rising for about life seconds."""
    rng = random.Random(seed)
    column = (right - left) / count
    bubbles = []
    for n in range(count):
        bubbles.append(E("bubble", [
            ("x", _number(left + column * (n + rng.uniform(0.1, 0.5)))), ("varX", _number(column * 0.4)),
            ("y", _number(-50 + rng.uniform(0, 20))), ("varY", _number(lift)),
            ("amplitude", _number(rng.uniform(4, 9))), ("varAmplitude", "6"),
            ("time", _number(life + rng.uniform(0, 1.5))), ("varTime", "3"),
            ("speed", _number(rng.uniform(45, 60))), ("varSpeed", "30"),
            ("size", _number(rng.uniform(12, 20))), ("varSize", "18"),
        ]))
    return E("BubblesLoadScreen", [], [
        E("messageReceiver", [("name", receiver)]),
        E("textures", [], [E("texture", [("id", i)]) for i in bubble_ids]),
        E("bubbles", [], bubbles),
    ])


def loadscreen(bar_ids, bubble_ids):
    from . import anim_screens
    start, body, end = bar_ids
    x, y = LOAD_BAR_POSITION
    return _screen(E("FixedChildrenListControl", [], [E("children", [], [
        E("StartupProgressControl", [], [
            E("position", [("x", x), ("y", y)]),
            E("texture", [("start", start), ("body", body), ("end", end)]),
        ]),
        *anim_screens.loadscreen_controls(),
        _bubbles(LOAD_BUBBLES, bubble_ids, 16, 1601, 80, 720, 120, 7),
        _load_rays(bubble_ids[0]),
    ])]))


def _load_rays(texture_id):
    from . import comforts
    return comforts.load_screen_rays(texture_id)


def _holidays():
    return E("HolidaysDefinition", [], [E("messageReceiver", [("name", HOLIDAYS)])] + [
        E("date", [("from", f), ("till", t), ("holiday", h)]) for f, t, h in CALENDAR])


def _caption(state, text_id, scale):
    return E("div", [("textForState", state), ("fontName", CAPTION_FONT), ("fontScale", scale),
                     ("align", "center"), ("valign", "middle")], [E("line", [("resourceName", text_id)])])


def _menu_button(text_id, message, y, x=MAIN_BUTTON_X, receiver=MAIN_MENU_RECEIVER):
    # The caption grows under the mouse; pressed, it is the normal one.
    return E("MessageButtonTextControl", [], [
        E("position", [("x", x), ("y", y)]),
        E("textures", [("normalId", "menu_button_normal"), ("activeId", "menu_button_active"),
                       ("pressedId", "menu_button_pressed"), ("disabledId", "menu_button_disabled")]),
        _caption("normal", text_id, "0.7"),
        _caption("active", text_id, "0.8"),
        E("message", [("value", message), ("receiver", receiver)]),
    ])


def _main_text():
    return E("StaticTextControl", [], [
        E("position", [("x", MAIN_TEXT_POSITION[0]), ("y", MAIN_TEXT_POSITION[1])]),
        # Two lines in the font and line height the text table gives them.
        E("div", [("fontName", CAPTION_FONT), ("fontScale", GREETING_SCALE), ("resourceName", "Greeting")]),
        E("div", [("fontName", MAIN_TEXT_FONT), ("heightScale", "1.2")], [E("line", [("resourceName", "Tagline")])]),
    ])


def _shop_link():
    link = ("{link normalFontName='%s' activeFontName='%s' receiver='%s' message='Shop' "
            "activeSound='button_active' pressedSound='button_pressed'}textResource:LinkShop{/link}"
            % (MAIN_TEXT_FONT, LINK_ACTIVE_FONT, MAIN_MENU_RECEIVER))
    return E("StaticTextControl", [], [
        E("position", [("x", LINK_POSITION[0]), ("y", LINK_POSITION[1])]),
        E("div", [("fontName", MAIN_TEXT_FONT), ("heightScale", "1.2")], [E("line", [], text=link)]),
    ])


def _money():
    """The player's money with the coin before it, and below it whether a
    fish is affordable."""
    x, y = MONEY_POSITION
    note_x, note_y = MONEY_NOTE_POSITION
    enough, short = MONEY_NOTES
    return [
        E("MoneyControl", [], [
            E("position", [("x", x), ("y", y)]),
            E("options", [("variableName", "Money"), ("oldValueStoreTo", MAIN_SHOWN_MONEY), ("font", MONEY_FONT)]),
            E("CountingFlare", MONEY_COUNT),
        ]),
        E("StaticTextureControl", [], [E("position", [("x", x - 75), ("y", y - 4)]),
                                       E("texture", [("textureId", COIN_TEXTURE)])]),
        *[E("Template", [("templateName", name)], [E("StaticTextControl", [], [
            E("div", [("fontName", MAIN_TEXT_FONT), ("resourceName", text_id)])])]) for name, text_id in MONEY_NOTES],
        E("IfMoneyControl", [("cost", FISH_COST)], [
            E("position", [("x", note_x), ("y", note_y)]),
            E("enough", [("templateName", enough[0])]),
            E("notEnough", [("templateName", short[0])]),
        ]),
    ]


def _keys(name, values):
    return E(name, [], [E("key", [("value", v)]) for v in values])


# The greeting's place: it is drawn a line and a half of its font lower,
# between the title and the Tank button.
WELCOME_POSITION = (400, 524)


def _welcome_text():
    """The greeting: zooms, turns and slides in from the side, stays, shrinks
    away; never larger than at rest, so that it keeps off the title and the
    Tank button."""
    return E("DynamicTextControl", [("pause", "0.5"), ("start", "1"), ("idle", "3"), ("finish", "1")], [
        E("position", [("x", WELCOME_POSITION[0]), ("y", WELCOME_POSITION[1])]),
        _keys("showScaleSpline", ["0.2", "0.7", "1"]),
        _keys("hideScaleSpline", ["1", "0.4"]),
        _keys("showAngleSpline", ["-30", "0"]),
        _keys("hideAngleSpline", ["0", "10"]),
        E("moveIn", [], [E("point", [("x", -60), ("y", 0)]), E("point", [("x", 0), ("y", 0)])]),
        E("div", [("fontName", "Green_34")], [E("line", [("resourceName", "MenuWelcome")])]),
    ])


def _effect_control(receiver, effect, x, y):
    return E("EffectShowingControl", [], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", receiver)]),
        E("effect", [("name", effect)]),
    ])


def _bubble_columns(bubble_id):
    """Columns of small bubbles rising along both sides of the screen."""
    description = [("textureId", bubble_id), ("width", "760"), ("height", "600"), ("minPause", "0.6"),
                   ("maxPause", "1.6"), ("minSpeed", "30"), ("maxSpeed", "55"), ("amplitude", "6"),
                   ("period", "18"), ("emitters", "9"), ("blendMode", "alpha")]
    return E("BubblesBackGround", [], [
        E("position", [("x", 20), ("y", 0)]),
        E("description", description),
        E("scale", [], [E("range", [("min", "0.1"), ("max", "0.15")]), E("range", [("min", "0.2"), ("max", "0.3")]),
                        E("range", [("min", "0.3"), ("max", "0.4")])]),
    ])


def mainscreen(bubble_ids):
    # The options, menu, animated screens', story and scenery modules build on
    # this one: imported where used.
    from . import album, anim_screens, menu_blocks, options, scenery, scenes
    # The first child is on top: the buttons, then the invisible controls,
    # the effects, the bubbles and, at the bottom, the background. The
    # effects, the bubbles, the delayed messages and the statistics come
    # before the definitions: they take messages by the time the screen
    # reports itself.
    from . import helpwindow, tips, tooltips
    # The whole screen lies in its context help: the menu buttons tell their
    # help, the Options button the help the script gives it.
    options_x, options_y = options.OPTIONS_BUTTON
    return _screen(E("ContextHelpServerControl", [], [E("children", [], [
        *options.main_screen_controls(),
        *_players_controls(),
        *helpwindow.main_screen_controls(),
        *tips.main_screen_controls(),
        *[tooltips.client(_menu_button(text_id, message, y), help_id) for text_id, message, y, help_id in MAIN_BUTTONS],
        tooltips.variable_client(_menu_button("MenuOptions", "Options", 0, 0), OPTIONS_HELP, options.OPTIONS_BUTTON),
        scenes.main_screen_button(_menu_button),
        album.main_screen_button(_menu_button),
        _main_text(),
        *menu_blocks.main_screen_controls(),
        _shop_link(),
        *album.main_screen_panels(MONEY_COUNT),
        *_money(),
        E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", MAIN_SCREEN_RECEIVER), ("message", "back")]),
        ])]),
        E("TimerControl"),
        E("TimedMessageControl", [], [E("messageReceiver", [("name", MAIN_LATER)])]),
        E("MoneyEffectControl", [], [E("messageReceiver", [("name", MAIN_MONEY)])]),
        _welcome_text(),
        *anim_screens.main_screen_controls(),
        *[_effect_control(*entry) for entry in MAIN_EFFECTS],
        E("LayeredAnimation"),
        _bubbles(MAIN_BUBBLES, bubble_ids, 36, 1602, 0, 800, 300, 9),
        _bubble_columns(bubble_ids[1]),
        E("SimpleTimeCounter", [], [
            E("variable", [("name", "Total time"), ("defaultValue", "0")]),
            E("logMessages", [("onCreate", "Main screen shown"), ("onDestroy", "Main screen left")]),
        ]),
        E("StatisticControl", [], [E("messageReceiver", [("name", STATISTICS)])]),
        E("DefinitionContainerControl", [], [E("children", [], [
            _holidays(),
            E("PlayerTimeLogger"),
            E("CreationMessageDefinition", [], [
                E("construction", [("receiver", MAIN_SCREEN_RECEIVER), ("message", MAIN_SCREEN_CREATED)]),
                E("destruction", [("receiver", MAIN_SCREEN_RECEIVER), ("message", MAIN_SCREEN_CLOSED)]),
            ]),
            E("PlaySampleDefinition", [("name", "click")]),
        ])]),
        # The buttons' plates: a text button draws only its caption.
        *[E("StaticTextureControl", [], [E("position", [("x", x), ("y", y)]),
                                         E("texture", [("textureId", "menu_button_normal")])])
          for x, y in [(MAIN_BUTTON_X, y) for _, _, y, _ in MAIN_BUTTONS] + [options.OPTIONS_BUTTON, (20, 16)]],
        *album.main_screen_plates(),
        *scenery.main_screen_controls(),
        _main_rays(),
        _main_still_layers(),
    ])]))


def _players_controls():
    from . import players
    return players.main_screen_controls()


def _players_script():
    """The players dialog's parts of the start script."""
    from . import players
    return {"players_functions": players.script_functions(), "players_messages": players.script_game_messages(),
            "players_first": players.script_first_player(),
            "players_loading": players.script_loading(), "players_closed": players.CLOSED_MESSAGE}
def _main_rays():
    from . import comforts
    return comforts.main_screen_rays()


def _main_still_layers():
    """The water, the first thing the main screen draws: kept as a picture
    (StillLayersControl) that is copied to each frame."""
    return E("StillLayersControl", [], [E("children", [], [
        E("StaticTextureControl", [], [E("texture", [("textureId", "menu_background")])]),
    ])])


# The global bool the storage sets when it had to load its backup, and the
# main screen's notice of it (id, English, Russian).
RESTORED_VARIABLE = "temp:storageRestored"
RESTORED_NOTICE = ("StorageRestored",
                   "The game's saved data could not be read, so its backup copy was loaded. "
                   "The changes of your last session are lost.",
                   "Сохранённые данные игры не удалось прочитать, поэтому загружена их резервная копия. "
                   "Изменения последнего сеанса потеряны.")


# The height the notice needs above its OK button: six lines of the message
# box's font, as many as its longer text has.
RESTORED_NOTICE_SIZE = 180


def text_rows():
    """The main screen's own message, broken to fit its box."""
    from . import options
    text_id, en, ru = RESTORED_NOTICE
    return [(text_id, options.message_text(en), options.message_text(ru))]


def start_script():
    # The fish's and the field's modules draw on this one's elements:
    # imported here, once all are loaded.
    from . import (album, anim_screens, field, fish, menu_blocks, options, plants, scenes, screensaver, shop,
                   shop_screen, tooltips)
    from . import helpwindow
    return """-- The start script: runs once at start-up, while the load screen shows.
-- Every font and picture loaded here moves the load screen's bar one step on.

-- Messages for the game as a whole.
function GameFunc(message)
    if message == "Screen saver done" then
        WriteToLog("Screensaver: done")
        Application.Close()
    elseif message == "%(intro_done)s" then
        IntroDone()
%(players_messages)s    end
end

-- Shows the screen of a UI file that holds the play-time statistics and
-- tells them which screen it is.
function ShowScreen(fileName)
    LoadControlTree(fileName)
    SendMessage("%(statistics)s", fileName)
end

-- The pictures of a group, loaded when a screen that shows them is first
-- shown and kept from then on (a group is loaded once).
LoadedPictureGroups = {}
function LoadPictureGroup(group)
    if not LoadedPictureGroups[group] then
        LoadedPictureGroups[group] = true
        UploadResourceGroup(group)
    end
end

-- Messages of the main screen: its own life, its buttons and Escape.
function MainScreenFunc(message)
    if message == "%(created)s" then
        -- The bubbles rise once the screen has settled.
        SendMessage("%(later)s", "%(main_bubbles)s, run, 0.5")
%(start_effects)s%(menu_created)s%(album_created)s%(help_created)s        SendMessage("%(options_help)s", "Template:%(options_tip)s")
        ShowRestoredNotice()
        ShowStoryOnce()
    elseif message == "Play" then
        WriteToLog("Main screen: " .. message)
        ShowField()
    elseif message == "Shop" then
        WriteToLog("Main screen: " .. message)
        ShowShop()
    elseif message == "Help" then
        WriteToLog("Main screen: " .. message)
        MenuPictureButton(message)
    elseif message == "Tank" then
        ShowTanksFromMenu()
    elseif message == "Credits" then
        ShowCredits()
    elseif message == "Intro" then
        ShowIntro()
    elseif message == "Options" then
        ShowOptions("lua:MainScreenFunc", "%(options_closed)s")
    elseif message == "%(options_closed)s" then
        WriteToLog("Main screen: " .. message)
    elseif message == "Players" then
        WriteToLog("Main screen: " .. message)
        ShowPlayers("lua:MainScreenFunc", "%(players_closed)s")
    elseif message == "%(players_closed)s" then
        WriteToLog("Main screen: " .. message)
%(story_messages)s%(album_messages)s%(help_messages)s    elseif message == "%(notice_closed)s" then
        SendMessage("%(main_dialog)s", "hide")
    elseif message == "Exit" or message == "back" then
        WriteToLog("Main screen: " .. message)
        Application.Close()
    end
end

-- Once, when the storage file could not be read and its backup was loaded
-- in its place: the player learns that the changes saved last are lost. A
-- new player's story comes first; the notice waits for the screen's return.
function ShowRestoredNotice()
    if PermanentStorage.GetGlobalBoolOrDef("%(restored)s", false)
            and PermanentStorage.GetLocalBoolOrDef("Story seen", false) then
        PermanentStorage.SetGlobalBool("%(restored)s", false)
        WriteToLog("Main screen: %(notice)s")
        OkDialog("%(main_dialog)s", %(notice_size)d, "%(notice)s", "lua:MainScreenFunc", "%(notice_closed)s")
    end
end

-- A new player's start: what the tanks and the field read as existing.
-- Kept when the player has it already.
function CreateNewPlayer()
%(new_player)send

%(tank_functions)s
%(field_functions)s
%(story_functions)s
%(options_functions)s
%(players_functions)s
%(menu_functions)s
%(screensaver_functions)s
%(anim_functions)s
%(album_functions)s
%(help_functions)s
-- The start itself. The screensaver loads behind its black screen only what
-- the tank needs.
%(anim_early_loading)slocal screensaver = PermanentStorage.GetGlobalBoolOrDef("temp:ScreensaverMode", false)
if not screensaver then
    LoadResource("loadscreen_resources.xml")
    LoadControlTree("ui/loadscreen.xml")
    SendMessage("%(load_bubbles)s", "run")
end

LoadResource("resources.xml")
-- The texts of the locale in the settings, in the fonts loaded just now.
LoadText("%(text_table)s")
%(players_first)s%(particles)s%(tank_loading)s
if screensaver then
    ShowScreensaverTank()
    return
end
%(field_loading)s%(options_loading)s%(players_loading)s%(menu_loading)s%(tips_loading)s%(anim_loading)s%(story_loading)s
-- The main screen shows the player's money: a new player's pays for a fish.
PermanentStorage.GetLocalIntOrDef("Money", %(starting_money)d)
ShowScreen("ui/mainscreen.xml")
-- The menu music of the active player's tank type.
Sound:FadeInTrack(MenuTrack(), 2.0)
Application.StartGame()
""" % {"text_table": texts.TEXT_TABLE, "created": MAIN_SCREEN_CREATED, "restored": RESTORED_VARIABLE,
       "notice": RESTORED_NOTICE[0], "notice_size": RESTORED_NOTICE_SIZE, "notice_closed": "Restored notice closed", "main_dialog": options.MAIN_DIALOG, "main_bubbles": MAIN_BUBBLES,
       "load_bubbles": LOAD_BUBBLES, "statistics": STATISTICS, "later": MAIN_LATER,
       "options_help": OPTIONS_HELP, "options_tip": tooltips.OPTIONS_TIP, "tips_loading": tooltips.script_loading(),
       "start_effects": "".join('        SendMessage("%s", "start")\n' % receiver for receiver, _, _, _ in MAIN_EFFECTS),
       "tank_functions": tank.script_functions() + "\n" + shop_screen.script_functions(),
       "tank_loading": tank.script_loading() + fish.script_loading() + plants.script_loading() +
                       shop.script_loading() + shop_screen.script_loading(),
       "new_player": tank.new_player_lines() + field.new_player_lines(), "starting_money": shop.STARTING_MONEY,
       "field_functions": field.script_functions(), "field_loading": field.script_loading(),
       "options_functions": options.script_functions(), "options_loading": options.script_loading(),
       "options_closed": options.CLOSED_MESSAGE, "screensaver_functions": screensaver.script_functions(),
       "menu_functions": menu_blocks.script_functions(), "menu_created": menu_blocks.script_created(),
       "menu_loading": menu_blocks.script_loading(),
       "intro_done": anim_screens.INTRO_DONE, "anim_functions": anim_screens.script_functions(),
       "anim_loading": anim_screens.script_loading(),
       "anim_early_loading": anim_screens.script_early_loading(),
       "story_messages": scenes.main_screen_messages(),
       "album_messages": album.main_screen_messages(), "album_created": album.main_screen_created(),
       "album_functions": album.script_functions(),
       "help_created": helpwindow.main_screen_created(), "help_messages": helpwindow.main_screen_messages(),
       "help_functions": helpwindow.script_functions(),
       "story_functions": scenes.script_functions(), "story_loading": scenes.script_loading(),
       "particles": "".join('LoadParticles("%s")\n' % f for f in PARTICLE_FILES) +
                    "".join('LoadEffects("%s")\n' % f for f in EFFECT_FILES), **_players_script()}


def write(output, fonts, samples, tracks, bar_ids, bubbles, control_textures, logo=((), ())):
    """logo: the logo's texture entries and samples, loaded with the load
    screen."""
    bubble_ids = [piece[0] for piece in bubbles]
    output.write_text("data/settings.xml", settings())
    output.write_text("data/StorageDefault.xml", storage_default())
    output.write_text("data/GameInfo.xml", game_info())
    output.write_text("data/Splashes.xml", splashes())
    output.write_text("data/Empty.xml", empty())
    output.write_text("data/loadscreen_resources.xml",
                      loadscreen_resources(list(bar_ids) + list(logo[0]), bubbles, logo[1]))
    output.write_text("data/resources.xml", resources(fonts, samples, tracks, control_textures))
    output.write_text("data/ui/loadscreen.xml", loadscreen(bar_ids, bubble_ids))
    output.write_text("data/ui/mainscreen.xml", mainscreen(bubble_ids))
    output.write_text("data/start.lua", start_script())
    from . import album
    output.write_text("data/" + album.ALBUM_FILE, _screen(album.album_screen(_menu_button)))
