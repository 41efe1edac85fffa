"""The game field's data: the levels, the field's tuning and money tables,
the chip sets, the field's resources, its screen and templates, its texts and
what the start script adds for it.

- data/QvLevels.xml: LEVELS, eight levels in play order (ids "01" .. "08"),
  from a small silver board to the full 17 x 13 board; between them locks,
  double locks, golden cells, gaps and holes, so that every decor piece of
  the frame is called for by some board.
- data/ini.xml: INI, every tuning key of the field; data/GameplayCost.xml:
  PAINT_SCORES (all 21 "paintScores" keys) and CUP_BONUS ("11" .. "33").
- data/ChipSets_reef.xml: CHIP_SETS, the chip kinds of the reef.
- data/field_resources.xml: the field's pictures, animations and sounds;
  data/ui/field.xml: the field's screen; data/ui/field_templates.xml: the
  hurry-up sign, the result screen, the click prompt and the hint balloon
  (the "TimeIsUp" dialog is the script's "OkDialog" of the options' dialogs).

The generator writes only the names each kind of file may hold: NAMES lists
them per file, and a test checks every generated file against it.
"""
import xml.etree.ElementTree as ElementTree

from . import field_particles, field_pictures
from .screens import E, _document

BACKGROUND = "reef"
FIELD_SCREEN = "ui/field.xml"
TEMPLATES_FILE = "ui/field_templates.xml"
RESOURCES_FILE = "field_resources.xml"
FIELD_SCREEN_RECEIVER = "post:lua:FieldScreenFunc"

# The board's centre on the screen (the field element's position): left of
# the middle, clear of the level timer on the right.
FIELD_CENTRE = (376, 290)
SCOPE_OFFSET = (8, 8)

# (id, file time in seconds, rows from the top): "0" no cell, "a" plain,
# "b" lock, "c" double lock, "d" silver, "e"/"f" silver under a lock or a
# double lock, "g" golden, "h"/"i" golden under a lock or a double lock; an
# upper-case letter is a cell in which new pieces are born.
LEVELS = [
    ("01", 90, [
        "AAAAAAA",
        "aaaaaaa",
        "aadddaa",
        "aadddaa",
        "aaaaaaa",
        "aaaaaaa",
    ]),
    ("02", 240, [
        "AAAAAAAA",
        "aaaaaaaa",
        "aaaggaaa",
        "aadaadaa",
        "aaaggaaa",
        "aaaaaaaa",
        "aaaaaaaa",
    ]),
    ("03", 200, [
        "AAAAAAAA",
        "aaaaaaaa",
        "abaeeaba",
        "aaaddaaa",
        "aaaddaaa",
        "abaaaaba",
        "aaaaaaaa",
        "aaaaaaaa",
    ]),
    ("04", 300, [
        "0AAAAAAA0",
        "aaaaaaaaa",
        "aacdgdcaa",
        "aadeaedaa",
        "aacdgdcaa",
        "aaaaaaaaa",
        "aaaaaaaaa",
        "aaaaaaaaa",
    ]),
    ("05", 280, [
        "0AAAAAAA0",
        "0aaaaaaa0",
        "aaaagaaaa",
        "aadaaadaa",
        "aaa0a0aaa",
        "aadaaadaa",
        "aaaaaaaaa",
        "aaaaaaaaa",
    ]),
    ("06", 300, [
        "0000A0000",
        "0000a0000",
        "AAAAaAAAA",
        "adaaaaada",
        "aaa0a0aaa",
        "aadaaadaa",
        "aaaaaaaaa",
        "aaddddaaa",
        "aaaaaaaaa",
    ]),
    ("07", 400, [
        "0AAAAA00000",
        "aaaaaaaAAAA",
        "aaaaaaaaaaa",
        "aaahaaadaaa",
        "aaaaa0aaaaa",
        "aaadaaagaaa",
        "aaaaaaaaaaa",
        "aaaaaaaaaaa",
        "aaaaaaaaaaa",
        "aaaaaaaaaaa",
    ]),
    ("08", 480, [
        "AAAAAAAAAAAAAAAAA",
        "aaaaaaaaaaaaaaaaa",
        "aaaadaaaaaaadaaaa",
        "aaaaaaaagaaaaaaaa",
        "aaaaaaaabaaaaaaaa",
        "aaaadaaaaaaadaaaa",
        "aaaaaaaaaaaaaaaaa",
        "aaaaaaaaaaaaaaaaa",
        "aaaaaaaaaaaaaaaaa",
        "aaaaaaaaaaaaaaaaa",
        "aaaaaaaacaaaaaaaa",
        "aaaaaaaaaaaaaaaaa",
        "aaaaaaaaaaaaaaaaa",
    ]),
]

# Chip kinds of the reef's sets: characters "0" to "7" name "chip_anim0" to
# "chip_anim7".
CHIP_SETS = ["01234", "34567", "02461", "135702"]

# The tuning: every key the field reads, in its table's order, then the
# tank's seconds between two lines of its action script and between two
# wishes of its fish.
INI = [
    ("HINT_PAUSE", "1.0"), ("GRAVITY", "1200"), ("HIDE_TIME", "0.3"), ("PIECE_SPEED", "250"),
    ("DELTA_SPEED", "50"), ("SOFT", "0.15"), ("EXCHANGE_TIME", "0.2"), ("CHANGE_CELL_D", "8"),
    ("TIME_BEFORE_HELP", "9"), ("ONE_EXPLOID_TIME", "0.1"), ("TO_LIGHNING_ENOUGH", "10"), ("CYCLE_LEVEL", "3"),
    ("TOO_LITTLE_PIECES", "10"), ("NEXT_ACTION_TIME", "5"), ("NEXT_WISH_TIME", "5"),
]

# Points of a clear, and the money of a painted cell ("silver", "golden") and
# of a lap ("krugMoneyAddon").
SILVER_MONEY = 5
GOLDEN_MONEY = 8
LAP_MONEY = 10
PAINT_SCORES = [
    ("doubleLock", "25"), ("lock", "15"), ("clearMatch3", "10"), ("clearMatch4", "20"), ("clearMatch5", "40"),
    ("clearMatch6", "60"), ("clearMatch7", "80"), ("fireCrackerClear", "12"), ("blackBombClear", "14"),
    ("multiplelExploids", "50"), ("dynamitClear", "16"), ("nukeClear", "18"), ("lightningClear", "12"),
    ("krugMoneyAddon", str(LAP_MONEY)), ("silver", "%d.0" % SILVER_MONEY), ("golden", "%d.0" % GOLDEN_MONEY),
    ("pieceExploid", "5"), ("lockExploid", "10"), ("excellentTime", "60"), ("terrificTime", "40"),
    ("spectacularTime", "20"),
]
# Tank (1-3) and cup (1 bronze, 2 silver, 3 gold) -> coins.
CUP_BONUS = [("11", 5), ("12", 10), ("13", 20), ("21", 5), ("22", 10), ("23", 20), ("31", 5), ("32", 10),
             ("33", 20)]

# The script's money rules: a level's time is the file's time; each percent
# of time left pays TIME_BONUS coins; each point of score SCORE_BONUS coins.
TIME_BONUS = "0.5"
SCORE_BONUS = "0.02"

# The level editor's box over its time dialog when a time is refused.
EDITOR_MESSAGES = [
    ("EditorTimeRefused", "A level time is a whole number of seconds above 0.",
     "Время уровня — целое число секунд больше нуля."),
]

# Texts of the field: id, English, Russian.
TEXT_ROWS = [
    ("BoomText", "Boom", "Бабах"),
    ("MoneyPrefix", "$", "$"),
    ("MoneySuffix", "", ""),
    ("LevelPrefix", "Level ", "Уровень "),
    ("TimeIsUp", "Time is up!", "Время вышло!"),
    ("HurryUp", "Hurry up!", "Скорее!"),
    ("ClickToContinue", "Click to continue", "Щёлкни, чтобы продолжить"),
    ("LevelComplete", "Level complete!", "Уровень пройден!"),
    ("StatTiles", "Tiles", "Клетки"),
    ("StatScore", "Score bonus", "Бонус за очки"),
    ("StatTime", "Time bonus", "Бонус за время"),
    ("StatCups", "Cups bonus", "Бонус за кубки"),
    ("StatTotal", "Total", "Всего"),
    ("first", "Drag a piece onto its neighbour: three of a kind in a row vanish.",
     "Перетащи фишку на соседнюю: три одинаковые в ряд исчезнут."),
    ("match", "That swap makes no row of three. Try another pair.",
     "Этот обмен не даёт ряда из трёх. Попробуй другую пару."),
    ("clear", "Clear the pieces on the silver cells: the level is won when no silver is left.",
     "Убирай фишки с серебряных клеток: уровень пройден, когда серебра не останется."),
    ("timer", "Mind the timer: finish before it runs out.", "Следи за таймером: успей до конца времени."),
    ("eye", "Stuck? Wait a moment and arrows show a move.", "Не видно хода? Подожди, и стрелки подскажут."),
    ("double", "A golden cell needs two clears: first it turns silver.",
     "Золотую клетку нужно очистить дважды: сначала она станет серебряной."),
    ("lock", "A locked piece cannot move. Match it to break the lock.",
     "Фишка под замком не двигается. Собери с ней ряд, чтобы сломать замок."),
    ("double_lock", "A double lock breaks in two matches.", "Двойной замок ломается за два ряда."),
    ("fire_cracker", "A firecracker: swap it or match it to blow up its neighbours.",
     "Петарда: сдвинь её или собери с ней ряд, и она взорвёт соседей."),
    ("black_bomb", "A bomb clears a wider circle.", "Бомба расчищает круг пошире."),
    ("dynamit", "Dynamite blasts a big hole in the board.", "Динамит пробивает большую дыру."),
    ("nuke", "The big one: it clears a huge area.", "Самая большая: расчищает огромную область."),
    ("lighting", "Swap the lightning with a piece: every piece of that colour is struck.",
     "Поменяй молнию с фишкой: молния ударит во все фишки этого цвета."),
]

# The game panel along the top of the screen.
PANEL_RECEIVER = "Game panel"
LEVEL_CAPTION = "Level caption"
SCORE_TEXT = "Level score"
MONEY_TEXT = "Level money text"

# The timer: its place and the layers' offsets; its marker runs from the top
# of its bar to the bottom, green to red (the result screen's timer bar runs
# from (755, 517) to (755, 68)).
TIMER_POSITION = (739, 60)

# The result screen: the table's rows (their y), 52 units apart.
RESULT_ROWS = field_pictures.RESULT_ROWS_Y


def _int_list(values):
    return ",".join(str(v) for v in values)


# ---------------------------------------------------------------- data files


def levels_xml():
    levels = [E("Level", [("id", level_id), ("time", time), ("chips", CHIP_SETS[0])],
                [E("Line", [], text=row) for row in rows]) for level_id, time, rows in LEVELS]
    return _document(E("Levels", [], levels))


def ini_xml():
    return _document(E("Ini", INI))


def gameplay_cost_xml():
    return _document(E("GameplayCost", [], [
        E("paintScores", PAINT_SCORES),
        E("CupBonus", [], [E("cup", [("n", n), ("s", s)]) for n, s in CUP_BONUS]),
    ]))


def chip_sets_xml():
    return _document(E("ChipSets", [], [E("set", [("chips", chips)]) for chips in CHIP_SETS]))


LOADING = [("upload", "refcount"), ("storage", "disk-preload")]


def _texture_source(source):
    """A file's path, or a piece of a sheet: (sheet id, x, y, width, height)."""
    if isinstance(source, str):
        return [("path", source)]
    base, x, y, width, height = source
    return [("kind", "partial"), ("base", base), ("x", x), ("y", y), ("width", width), ("height", height)]


def resources_xml(textures, animations, samples):
    sounds = []
    for name, path, mix in samples:
        if path:
            sounds.append(E("sample", [("id", name), ("path", path), ("mix", mix)]))
        else:
            sounds.append(E("sample", [("id", name), ("aliasOf", mix)]))
    files = [(i, p) for i, p in textures if isinstance(p, str)]
    pieces = [(i, p) for i, p in textures if not isinstance(p, str)]
    return _document(E("Resources", [], [
        E("Textures", LOADING, [E("texture", [("id", i), ("path", p)]) for i, p in files]),
        # Pieces of the sheets above, which must be known first.
        E("Textures", [], [E("texture", [("id", i)] + _texture_source(p)) for i, p in pieces]),
        E("Animations", [], [
            E("OneTextureAnimation", [("id", i), ("frameWidth", w), ("frameHeight", h), ("count", n)],
              [E("texture", _texture_source(p) + (LOADING if isinstance(p, str) else []))])
            for i, p, w, h, n in animations]),
        E("Sounds", [], sounds),
    ]))


# ---------------------------------------------------------------- the screen


def _position(x, y):
    return E("position", [("x", x), ("y", y)])


def _receiver(name):
    return E("messageReceiver", [("name", name)])


def _timer():
    x, y = TIMER_POSITION
    top, bottom = 441, -8
    return E("GameTimeCounter", [("hideProcess", "0.1"), ("minScale", "0.4")], [
        _position(x, y),
        E("layer", [("textureId", "timer_back"), ("x", -8), ("y", 0)]),
        E("layer", [("textureId", "timer_bar"), ("x", 0), ("y", 8), ("progress", "true")]),
        E("layer", [("textureId", "timer_marker"), ("canShine", "true")], [
            E("point", [("x", 0), ("y", top), ("color", "#60FF80")]),
            E("point", [("x", 0), ("y", (top + bottom) // 2), ("color", "#FFE040")]),
            E("point", [("x", 0), ("y", bottom), ("color", "#FF4030")]),
        ]),
    ])


def _editor():
    buttons = [E("button", [("textureId", "editor_tool%d" % v), ("value", v)]) for v in field_pictures.EDITOR_VALUES]
    return E("FieldEditor", [("backgroundTextureId", "editor_back"), ("bornTextureId", "editor_born")], [
        E("group", [("stepX", 0), ("stepY", -30)], [_position(8, 560)] + buttons),
    ])


# Where the fragments of a broken lock sit around its centre.
LOCK_PIECES = [(-10, -10), (6, -12), (-12, 4), (8, 6), (-4, -2), (2, 10), (-8, 12), (10, -4)]


def _field():
    x, y = FIELD_CENTRE
    return E("RifGameFieldControl", [], [
        _position(x, y),
        _timer(),
        E("scopeParametr", [(BACKGROUND + "_x", SCOPE_OFFSET[0]), (BACKGROUND + "_y", SCOPE_OFFSET[1])]),
        _editor(),
        E("toExit", [("receiver", FIELD_SCREEN_RECEIVER), ("message", "exit")]),
        E("levelPrefix", [("resourceName", "LevelPrefix")]),
        E("lockPieces", [], [E("point", [("x", px), ("y", py)]) for px, py in LOCK_PIECES]),
        E("scorePosition", [("x", 260), ("y", 576)]),
        E("fieldStart", [("startTime", "0.5")]),
        E("readyGoEffectStart", [("startTime", "1.0")]),
        E("receivers", [("hidePanelId", PANEL_RECEIVER), ("scoreId", SCORE_TEXT), ("moneyId", MONEY_TEXT),
                        ("levelId", LEVEL_CAPTION)]),
    ])


# The panel's items: (x, y, variable, type, font, texture); x and y from the
# panel's lower left corner.
PANEL_ITEMS = [
    (90, 24, LEVEL_CAPTION, "string", "White_21", None),
    (270, 24, SCORE_TEXT, "string", "White_21", None),
    (420, 24, MONEY_TEXT, "string", "Orange_21", None),
    (540, 24, None, None, None, "silver_middle"),
    (584, 24, "silverCount", "string", "White_21", "tiles_done"),
    (650, 24, None, None, None, "golden_middle"),
    (694, 24, "goldenCount", "string", "White_21", "tiles_done"),
]
PANEL_SILVER_ONLY = [0, 1, 2, 3, 4]
PANEL_BOTH = [0, 1, 2, 3, 4, 5, 6]


def _panel():
    items = []
    for x, y, variable, kind, font, texture in PANEL_ITEMS:
        attributes = [("x", x), ("y", y)]
        if variable:
            attributes += [("variable", variable), ("type", kind), ("font", font)]
        if texture:
            attributes.append(("textureId", texture))
        items.append(E("item", attributes))
    return E("GamePanelControl", [], [
        _position(0, 552),
        _receiver(PANEL_RECEIVER),
        E("items", [], items),
        E("modes", [("silverOnly", _int_list(PANEL_SILVER_ONLY)), ("both", _int_list(PANEL_BOTH))]),
    ])


def _dialog(name, black):
    return E("ModalDialogControl", [("maxBlackAlpha", black)], [
        _receiver(name),
        E("times", [("starting", "0.3"), ("hiding", "0.3")]),
    ])


def _list(name):
    return E("MutableChildrenListControl", [], [_receiver(name)])


# The level editor's panel and edit box slide a whole screen up out of
# view. The editor's level list stands in the panel's mover a screen below
# its place, so it rises into view as the panel leaves.
EDITOR_PANEL_OUT_Y = 600
EDITOR_EDIT_BOX_OUT_Y = 600
LEVEL_LIST = "File listbox"
# The list's frame (the players dialog's row and scroll templates) stands
# right of the board, clear of the palette on the left.
LEVEL_LIST_FRAME_X = 556


def _level_list():
    """The editor's level list; a double click opens the level once the
    press is through."""
    from . import players
    return E("ListboxControl", [], [
        _position(LEVEL_LIST_FRAME_X - players.LIST_FRAME[0], -EDITOR_PANEL_OUT_Y),
        _receiver(LEVEL_LIST),
        E("templates", [("activeItemTemplate", "Players row active"), ("normalItemTemplate", "Players row normal"),
                        ("scrollTemplate", "Players scroll")]),
        E("dimensions", [("itemDistance", -players.ROW_HEIGHT), ("minActiveIndex", 0),
                         ("maxActiveIndex", players.VISIBLE_ROWS - 1)]),
        E("doubleClickMessage", [("value", LEVEL_LIST + " double click"), ("receiver", "post:GameField")]),
    ])

def _mover(name, out_y, children):
    """A mover "in" at its place and "out" that far up; the level editor
    slides the game panel and its edit box away with them."""
    from . import options
    return E("InOutMovingControl", [("time", options.PANEL_TIME)], [
        _position(0, 0),
        _receiver(name),
        E("namedPositions", [], [E("position", [("name", "in")]),
                                 E("position", [("name", "out"), ("x", 0), ("y", out_y)])]),
        E("path", [("templateName", options.PANEL_PATH)]),
        E("children", [], children),
    ])


def field_screen():
    """The field's screen; the first child is on top: the two dialogs, the
    hint balloon's and the hurry-up sign's lists, the keys, the reminder,
    the statistics, the panel, the field and the background."""
    return _document(E("ControlContainer", [], [E("FixedChildrenListControl", [], [E("children", [], [
        _dialog("Statistics modal dialog", 0),
        _dialog("Overwrite confirmation modal dialog", 120),
        _mover("EditBoxDialogMover", EDITOR_EDIT_BOX_OUT_Y, [_dialog("Game field modal dialog", 120)]),
        _list("GameFieldScreen"),
        _list("FieldHurryUpScreen"),
        E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", FIELD_SCREEN_RECEIVER), ("message", "back")]),
        ])]),
        E("ReminderControl", [], [_receiver("fieldReminder")]),
        E("StatisticControl", [], [_receiver("Statistics")]),
        _mover("Game field panel mover", EDITOR_PANEL_OUT_Y, [_panel(), _level_list()]),
        _field(),
        E("StaticTextureControl", [], [E("texture", [("textureId", "field_background")])]),
    ])])]))


# ---------------------------------------------------------------- templates


def _text(x, y, font, text_id, align="center", scale=None):
    scaled = [("fontScale", scale)] if scale else []
    return E("StaticTextControl", [("valign", "true")], [
        _position(x, y),
        E("div", [("fontName", font)] + scaled + [("align", align), ("resourceName", text_id)]),
    ])


def _hurry_up():
    return E("DynamicTextControl", [("pause", "0"), ("start", "0.6"), ("idle", "1.6"), ("finish", "0.5")], [
        _position(FIELD_CENTRE[0], 420),
        E("showScaleSpline", [], [E("key", [("value", v)]) for v in ("0.2", "1.3", "1")]),
        E("hideScaleSpline", [], [E("key", [("value", v)]) for v in ("1", "1.6")]),
        E("showAngleSpline", [], [E("key", [("value", v)]) for v in ("-20", "0")]),
        E("hideAngleSpline", [], [E("key", [("value", v)]) for v in ("0", "0")]),
        E("div", [("fontName", "Orange_48")], [E("line", [("resourceName", "HurryUp")])]),
    ])


def _line(x, y, font, text, align, start, time="0.4"):
    return E("line", [("x", x), ("y", y), ("font", font), ("text", text), ("align", align), ("time", time),
                      ("startTime", start)])


# The result table's value column starts at the screen's middle, where the
# amounts fly in; the labels stand at the board's left, inside its frame
# (field_pictures.RESULT_LINES_X). The big total is centred on the table's
# own x: that x stands TOTAL_SHIFT right of the column, so that a total of
# four digits starts at the column and a shorter one right of it, inside the
# board.
VALUE_COLUMN_X = 400
TOTAL_SHIFT = 120
# The tiles' counts end a little left of the column: with the silver and
# the golden tile's pictures before them they reach far to the left, and
# the labels are a size smaller than the counts so that the row's label
# ("Клетки" in Russian) keeps clear of the silver tile's picture.
LABEL_COLUMN_X = field_pictures.RESULT_LINES_X[0]
LABEL_FONT = "White_17"
COUNTS_GAP = 8
# The title is drawn a size smaller than its font, so that the Russian one
# ("Уровень пройден!") keeps as far off the board's frame as the English
# one did at the font's size.
TITLE_SCALE = "0.85"


def _result_lines():
    """The table of the result screen, relative to the table's x. The line
    indexes are fixed: 5 and 6 are the time rows, 7 and 8 the cup rows, the
    last line is the total."""
    tiles, score, time, cups, total = RESULT_ROWS
    label, value = LABEL_COLUMN_X - VALUE_COLUMN_X - TOTAL_SHIFT, -TOTAL_SHIFT
    return [
        _line(label, tiles, LABEL_FONT, "res:StatTiles", "Left", "0.2"),
        _line(value - COUNTS_GAP, tiles, "White_21", "%silverTiles%%goldenTiles%", "Right", "0.4"),
        _line(value, tiles, "Orange_21", "%TilesLevelMoney%", "Left", "0.6"),
        _line(label, score, LABEL_FONT, "res:StatScore", "Left", "1.4"),
        _line(value, score, "Orange_21", "%ScoreLevelMoney%", "Left", "1.6"),
        _line(label, time, LABEL_FONT, "res:StatTime", "Left", "2.6"),
        _line(value, time, "Orange_21", "%TimeLevelMoney%", "Left", "2.8"),
        _line(label, cups, LABEL_FONT, "res:StatCups", "Left", "3.1"),
        _line(value, cups, "Orange_21", "%CupLevelMoney%", "Left", "3.4"),
        _line(label, total, LABEL_FONT, "res:StatTotal", "Left", "4.0"),
        _line(value, total, "Orange_21", "%LevelMoney%", "Left", "4.2"),
    ]


RESULT_PARAMS = [
    ("scoreSpeed", "1500"), ("timerSpeed", "0.6"), ("startTilesMoney", "0.6"), ("startScoreMoney", "1.0"),
    ("startScoreMoneyNoMove", "0.4"), ("continueScoreMoney", "0.4"), ("continueScoreMoneyNoMove", "0.2"),
    ("startTimerMoney", "1.0"), ("startTimerMoneyNoMove", "0.4"), ("continueTimerMoney", "0.4"),
    ("continueTimerMoneyNoMove", "0.2"), ("startLevelMoney", "1.0"), ("startLevelMoneyNoMove", "0.4"),
    ("startTotalEffect", "1.2"), ("startTotalEffectShowTime", "0.4"), ("firstClickTime", "0.6"),
]


def _keys(name, keys):
    return E(name, [], [E("key", [("time", t), ("value", v)]) for t, v in keys])


def _result():
    return E("FixedChildrenListControl", [], [E("children", [], [
        _list("OverStatistic"),
        _text(400, 470, "Orange_48", "LevelComplete", scale=TITLE_SCALE),
        E("RifGameFieldStatistic", [], [
            _receiver("RifFieldStatistic"),
            E("delayText", [("x", VALUE_COLUMN_X + TOTAL_SHIFT), ("y", 0), ("startTime", "0")], _result_lines()),
            E("main", [("texture", "result_back"), ("x", 400), ("y", 300), ("pause", "0.3"), ("break", "0.4"),
                       ("time", "0.8")], [
                _keys("alpha", [("0", "0"), ("0.5", "1"), ("1", "1")]),
                _keys("yCoord", [("0", "-80"), ("1", "0")]),
                _keys("size", [("0", "0.6"), ("0.7", "1.05"), ("1", "1")]),
            ]),
            E("params", RESULT_PARAMS),
        ]),
        # Tells the script, which writes the tiles' money for the table.
        E("DefinitionContainerControl", [], [E("children", [], [
            E("CreationMessageDefinition", [], [
                E("construction", [("receiver", "lua:FieldResultShown"), ("message", "shown")]),
                E("destruction", [("receiver", "null"), ("message", "null")]),
            ]),
        ])]),
    ])])


def _click_to_continue():
    return _text(400, 96, "White_21", "ClickToContinue")


BALLOON_VISIBLE_TIME = "10"


def _hint_balloon():
    """The balloon of the field's hints: the field fills in its place, its
    height, its text lines and its arrow. A click anywhere closes it, and it
    closes itself after a while: it pauses the field while it is up."""
    return E("ExpandingControl", [("hideByClick", "true"), ("visibleTime", BALLOON_VISIBLE_TIME)], [
        _position("[x]", "[y]"),
        _receiver("GameFieldHint"),
        E("resizeable", [("height", "[height]"), ("textureId", "hint_balloon")]),
        E("TextureContainer", [], [E("texture", [("textureId", "hint_[arrow]"), ("x", 8), ("y", "[textY]")])]),
        E("actionsTime", [("showTime", "0.3"), ("hideTime", "0.3"), ("waitTime", "0.8")]),
        E("AlphaChanger", [], [E("key", [("value", "0")]), E("key", [("value", "1")])]),
        E("ScaleChanger", [], [E("key", [("value", "0.6")]), E("key", [("value", "1")])]),
        E("directArrow", [("x", "[arrowX]"), ("y", "[arrowY]"), ("textureId", "right_arrow"), ("angle", "[angle]")]),
        E("pause", [("name", "GameField")]),
        E("children", [], [
            E("StaticTextControl", [], [
                _position("[textX]", "[textY]"),
                E("div", [("fontName", "White_14"), ("align", "center")]),
            ]),
        ]),
    ])


# The chip kinds dialog: a check box for each of the nine kinds a level may
# hold, in a row over the message boxes' panel, each under its digit. OK is
# its only button: Escape takes the boxes as OK does.
CHIP_KINDS = 9
CHIP_BOX_STEP = 44
CHIP_BOXES_Y = 260
CHIPS_OK = (325, 170)


def _literal(text, x, y, font):
    """A text shown as it is written, centred on (x, y)."""
    return E("StaticTextControl", [], [
        _position(x, y),
        E("div", [("fontName", font), ("align", "center"), ("valign", "middle"), ("resourceName", "hack:" + text)]),
    ])


def _chips_dialog():
    from . import options
    panel_x, panel_y, panel_width, panel_height = options.DIALOG_PANEL
    first_x = panel_x + (panel_width - (CHIP_KINDS - 1) * CHIP_BOX_STEP - options.CHECK_SIZE) // 2
    children = [E("KeyListeningControl", [], [E("keys", [], [
        E("key", [("value", "VK_ESCAPE"), ("receiver", "post:GameField"), ("message", "Select level chips ok")]),
    ])])]
    children += options._dialog_button("ButtonOk", CHIPS_OK[0], CHIPS_OK[1], "post:GameField",
                                       "Select level chips ok")
    for kind in range(CHIP_KINDS):
        x = first_x + kind * CHIP_BOX_STEP
        children.append(options._check_box("editor_chip%d" % kind, "local", "false", x, CHIP_BOXES_Y))
        children.append(_literal("%d" % kind, x + options.CHECK_SIZE // 2, CHIP_BOXES_Y + options.CHECK_SIZE + 16,
                                 options.LABEL_FONT))
    children.append(_literal("CHIP KINDS", 400, panel_y + panel_height - 40, options.LABEL_FONT))
    children.append(options._texture_control("dialog_panel", panel_x, panel_y))
    return E("FixedChildrenListControl", [], [E("children", [], children)])


def templates_xml():
    return _document(E("Templates", [], [
        E("Template", [("templateName", "ChipsDialogSelectTemplate")], [_chips_dialog()]),
        E("Template", [("templateName", "HurryUpTemplate")], [_hurry_up()]),
        E("Template", [("templateName", "RifFieldStatisticTemplate")], [_result()]),
        E("Template", [("templateName", "ClickToContinueTemplate")], [_click_to_continue()]),
        E("Template", [("templateName", "GameFieldHintTemplate")], [_hint_balloon()]),
    ]))


# ---------------------------------------------------------------- the script


def new_player_lines():
    """What a new player starts with on the field, for "CreateNewPlayer";
    kept when the player has it already."""
    from . import shop  # imported late: it reaches back into the screens module
    return """    PermanentStorage.GetLocalStringOrDef("currentgamebackground", "%(background)s")
    PermanentStorage.GetLocalIntOrDef("Lap Number", 0)
    PermanentStorage.GetLocalIntOrDef("LevelNumber", 1)
    PermanentStorage.GetLocalIntOrDef("goldenCountInt", 0)
    PermanentStorage.GetLocalIntOrDef("Money", %(money)d)
    PermanentStorage.GetLocalBoolOrDef("Relaxed game mode", false)
    PermanentStorage.GetLocalBoolOrDef("Show game field hints", true)
    PermanentStorage.GetLocalStringOrDef("TilesLevelMoney", "")
    for tank = 1, 3 do
        PermanentStorage.GetLocalStringOrDef(tank .. " Cup", "None")
    end
""" % {"background": BACKGROUND, "money": shop.STARTING_MONEY}


def script_functions():
    """The start script's part for the game field."""
    from . import tips  # imported late: it reaches back into the screens module
    return """-- The game field's rules of money and time.
-- A level's time: the seconds its file gives.
function LevelTime(time)
    return time
end

-- Coins per percent of the time left when a level is won.
function TimeBonusK(levelTime)
    return %(time_bonus)s
end

-- Coins per point of a level's score.
function ScoreBonusK(unused)
    return %(score_bonus)s
end

-- The result screen of a won level shows what its tiles paid: its silver
-- and golden cells and the lap's bonus.
function FieldResultShown(message)
    local silver = PermanentStorage.GetLocalIntOrDef("silverCountInt", 0)
    local golden = PermanentStorage.GetLocalIntOrDef("goldenCountInt", 0)
    local lap = PermanentStorage.GetLocalIntOrDef("Lap Number", 0)
    local money = math.ceil(silver * %(silver)d) + math.ceil(golden * %(golden)d) + lap * %(lap)d
    PermanentStorage.SetLocalString("TilesLevelMoney",
        ResourceManager.GetString("MoneyPrefix") .. money .. ResourceManager.GetString("MoneySuffix"))
end

-- Shows the game field; each showing plays the player's next level.
function ShowField()
    CreateNewPlayer()
    ShowScreen("%(screen)s")
end

-- Messages of the field's screen: the field is done, or Escape.
function FieldScreenFunc(message)
    if message == "exit" or message == "back" then
        WriteToLog("Field screen: " .. message)
%(tips_next)s        ShowScreen("ui/mainscreen.xml")
    end
end
""" % {"time_bonus": TIME_BONUS, "score_bonus": SCORE_BONUS, "silver": SILVER_MONEY, "golden": GOLDEN_MONEY,
       "lap": LAP_MONEY, "screen": FIELD_SCREEN,
       "tips_next": tips.field_return_lines()}


def script_loading():
    """What the start script loads for the field."""
    return 'LoadResource("%s")\nLoadTemplate("%s")\nLoadEffects("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE,
                                                                             field_particles.FILE)


# ---------------------------------------------------------------- names

# Every element and attribute name each generated file of the field may hold.
NAMES = {
    "QvLevels.xml": {"Levels", "Level", "id", "time", "chips", "Line"},
    "ini.xml": {"Ini"} | {k for k, _ in INI},
    "GameplayCost.xml": {"GameplayCost", "paintScores", "CupBonus", "cup", "n", "s"} | {k for k, _ in PAINT_SCORES},
    "ChipSets_reef.xml": {"ChipSets", "set", "chips"},
    RESOURCES_FILE: {"Resources", "Textures", "texture", "id", "path", "upload", "storage", "kind", "base", "x", "y",
                     "width", "height", "Animations",
                     "OneTextureAnimation", "frameWidth", "frameHeight", "count", "Sounds", "sample", "mix",
                     "aliasOf"},
    field_particles.FILE: {"Effects", "Effect", "name", "ParticleSystem", "Param", "spline", "key", "time",
                           "initial", "variation", "d", "texture", "lifeInitial", "lifeVariation", "startTime",
                           "additive", "numOfParticles", "isVelocity", "emitterRange", "emitterType", "lineLength",
                           "rectWidth", "rectHeight", "ellipseRHor", "ellipseRVert", "ellipseThickness",
                           "needStartDeadCounter", "deadCountTime", "isAnimation", "frameWidth", "frameHeight"},
    FIELD_SCREEN: {"ControlContainer", "FixedChildrenListControl", "children", "ModalDialogControl",
                   "maxBlackAlpha", "messageReceiver", "name", "times", "starting", "hiding",
                   "MutableChildrenListControl", "KeyListeningControl", "keys", "key", "value", "receiver",
                   "message", "ReminderControl", "StatisticControl", "GamePanelControl", "position", "x", "y",
                   "items", "item", "variable", "type", "font", "textureId", "modes", "silverOnly", "both",
                   "RifGameFieldControl", "GameTimeCounter", "InOutMovingControl", "time",
                   "namedPositions", "path", "templateName", "hideProcess", "minScale", "layer", "progress",
                   "canShine", "point", "color", "scopeParametr", BACKGROUND + "_x", BACKGROUND + "_y",
                   "FieldEditor", "backgroundTextureId", "bornTextureId", "group", "stepX", "stepY", "button",
                   "toExit", "levelPrefix", "resourceName", "lockPieces", "scorePosition", "fieldStart",
                   "startTime", "readyGoEffectStart", "receivers", "hidePanelId", "scoreId", "moneyId", "levelId",
                   "StaticTextureControl", "texture", "ListboxControl", "templates", "activeItemTemplate",
                   "normalItemTemplate", "scrollTemplate", "dimensions", "itemDistance", "minActiveIndex",
                   "maxActiveIndex", "doubleClickMessage"},
    TEMPLATES_FILE: {"Templates", "Template", "templateName", "DynamicTextControl", "pause", "start", "idle",
                     "finish", "position", "x", "y", "showScaleSpline", "hideScaleSpline", "showAngleSpline",
                     "hideAngleSpline", "key", "value", "div", "fontName", "line", "resourceName",
                     "FixedChildrenListControl", "children", "MutableChildrenListControl", "messageReceiver",
                     "name", "StaticTextControl", "valign", "align", "RifGameFieldStatistic", "delayText",
                     "startTime", "font", "text", "time", "main", "texture", "break", "alpha", "yCoord", "size",
                     "params", "DefinitionContainerControl", "CreationMessageDefinition", "construction",
                     "destruction", "receiver", "message", "ExpandingControl", "hideByClick", "visibleTime", "resizeable",
                     "height", "textureId", "TextureContainer", "actionsTime", "showTime", "hideTime", "waitTime",
                     "AlphaChanger", "ScaleChanger", "directArrow", "angle", "MessageButtonTextControl",
                     "textures", "normalId", "activeId", "pressedId", "disabledId", "textForState", "fontScale",
                     "StaticTextureControl", "CheckBoxControl", "uncheckedNormalId", "uncheckedActiveId",
                     "checkedNormalId", "checkedActiveId", "variable", "mode", "defaultValue",
                     "KeyListeningControl", "keys"}
                    | {k for k, _ in RESULT_PARAMS},
}


def check_names(relative, text):
    """Fails unless every element and attribute name of the file is on its
    list in NAMES."""
    allowed = NAMES[relative]
    unknown = set()
    for element in ElementTree.fromstring(text.encode("utf-8")).iter():
        unknown |= ({element.tag} | set(element.attrib)) - allowed
    assert not unknown, "%s: names not on its list: %s" % (relative, ", ".join(sorted(unknown)))


def _write_checked(output, relative, text):
    check_names(relative, text)
    output.write_text("data/" + relative, text)


def write(output, samples):
    """Writes the field's data; returns the text rows for the text table."""
    _write_checked(output, "QvLevels.xml", levels_xml())
    _write_checked(output, "ini.xml", ini_xml())
    _write_checked(output, "GameplayCost.xml", gameplay_cost_xml())
    _write_checked(output, "ChipSets_%s.xml" % BACKGROUND, chip_sets_xml())
    textures, animations = field_pictures.write(output)
    _write_checked(output, RESOURCES_FILE, resources_xml(textures, animations, samples))
    _write_checked(output, field_particles.FILE, field_particles.effects_xml())
    _write_checked(output, FIELD_SCREEN, field_screen())
    _write_checked(output, TEMPLATES_FILE, templates_xml())
    from . import options
    return TEXT_ROWS + [(text_id, options.message_text(en), options.message_text(ru))
                        for text_id, en, ru in EDITOR_MESSAGES]
