"""The tips of the main screen: the tip panel's template "ShopTipsTemplate",
the run-time list "ShopTipsScreen" it is built in, the "ShowTipsControl"
that chooses and shows a tip, the tip texts and the start script's line that
asks for a tip when the player comes back from the field.

A tip is asked for by the player's flag SHOW_NEXT (set on the way back from
the field) and allowed by the options' "Show shop tips"; it comes only after
the second level. Numbered tips "Order_msg1" to "Order_msg5" follow one
another, one an occasion, while no special tip is due.

Known values a test can check (logical units, origin at the bottom left):
- the panel shows PAUSE seconds after the main screen is built, its lower
  left corner at PANEL_POSITION, PANEL_WIDTH wide and 138 high for a
  one-line text (each further line of White_14 adds its height); its edge
  is the balloon's border, 3 pixels of PANEL_BORDER.
"""
from .screens import E

SHOW_TIPS = "Show shop tips"
SHOW_NEXT = "Show next tip"
TEMPLATE = "ShopTipsTemplate"
TIP_LIST = "ShopTipsScreen"
TIP_RECEIVER = "ShopTips"
CONTROL_RECEIVER = "Main screen tips"
PAUSE = "1.5"
VISIBLE_TIME = "8"
# Over the greeting below the menu buttons, clear of every button for a text
# of two lines.
PANEL_POSITION = (240, 66)
# The balloon picture of the field's hints (tools/datagen/field_pictures.py).
PANEL_WIDTH = 320
PANEL_BORDER = (250, 226, 150)
TEXT_WIDTH = 260
TEXT_FONT = "White_14"
TITLE_FONT = "Orange_21"

# id, English, Russian.
TEXT_ROWS = [
    ("TipsTitle", "Did you know?", "А знаешь ли ты?"),
    ("Special_fish", "Your tank has few fish for all its plants and equipment: the shop's fish tab has more.",
     "Рыбок мало для таких растений и оборудования: загляни во вкладку рыбок в магазине."),
    ("Special_beauty", "The sand of your tank is bare: plants and decorations make it beautiful.",
     "Песок в аквариуме пустой: растения и украшения сделают его красивым."),
    ("Special_comfort", "Your fish would live better with equipment: feeders, filters, heaters and lights.",
     "Рыбкам будет лучше с оборудованием: кормушки, фильтры, обогреватели и свет."),
    ("Special_firstCup", "Your first cup! Fill all three bars of the tank again to win the next one.",
     "Твой первый кубок! Снова заполни все три шкалы аквариума, чтобы выиграть следующий."),
    ("Special_firstLigthning", "Lightning! Long runs of pieces make bonuses that clear many cells at once.",
     "Молния! Длинные ряды фишек дают бонусы, которые убирают сразу много клеток."),
    ("Special_firstLosing", "The time ran out. Clear the locked cells first: they are what the level asks for.",
     "Время вышло. Сначала убирай запертые клетки: именно их требует уровень."),
    ("Special_twoCup", "A silver cup in your first tank! Your second tank is waiting for its first cup.",
     "Серебряный кубок в первом аквариуме! Второй аквариум ждёт своего первого кубка."),
    ("Order_msg1", "The faster you clear a level, the more coins the time left brings.",
     "Чем быстрее пройден уровень, тем больше монет приносит оставшееся время."),
    ("Order_msg2", "Silver and golden cells pay extra when you clear them.",
     "Серебряные и золотые клетки приносят больше монет."),
    ("Order_msg3", "Fill the fish, beauty and comfort bars of a tank to win its cup.",
     "Заполни шкалы рыбок, красоты и уюта, чтобы аквариум получил кубок."),
    ("Order_msg4", "Click a fish: its wish cloud tells what the tank is missing.",
     "Щёлкни по рыбке: облачко с её желанием подскажет, чего не хватает аквариуму."),
    ("Order_msg5", "You can turn these tips off in the options.",
     "Эти советы можно отключить в настройках."),
]


def _position(x, y):
    return E("position", [("x", x), ("y", y)])


def panel():
    """The tip: a balloon that grows in on "show", stays VISIBLE_TIME seconds
    or until a click beside it, and then asks its list to drop it. The
    control fills in the text's lines and the heights that follow from
    them."""
    return E("ExpandingControl", [("hideByClick", "true"), ("visibleTime", "[visibleTime]")], [
        _position("[x]", "[y]"),
        E("messageReceiver", [("name", TIP_RECEIVER)]),
        E("resizeable", [("height", "[height]"), ("textureId", "hint_balloon")]),
        E("actionsTime", [("showTime", "0.3"), ("hideTime", "0.3"), ("waitTime", "0.8")]),
        E("AlphaChanger", [], [E("key", [("value", "0")]), E("key", [("value", "1")])]),
        E("ScaleChanger", [], [E("key", [("value", "0.6")]), E("key", [("value", "1")])]),
        E("onClose", [("receiver", "post:[parent]"), ("message", "clear children list")]),
        E("children", [], [
            E("StaticTextControl", [], [
                _position(PANEL_WIDTH // 2, "[textY]"),
                E("div", [("fontName", TEXT_FONT), ("align", "center")]),
            ]),
            E("StaticTextControl", [], [
                _position(PANEL_WIDTH // 2, "[titleY]"),
                E("div", [("fontName", TITLE_FONT), ("align", "center"), ("valign", "middle")],
                  [E("line", [("resourceName", "TipsTitle")])]),
            ]),
        ]),
    ])


def main_screen_controls():
    """On top of the main screen: the list the tip is built in, the control
    that chooses it and the panel's template, kept while the screen lives."""
    x, y = PANEL_POSITION
    return [
        E("MutableChildrenListControl", [], [E("messageReceiver", [("name", TIP_LIST)])]),
        E("ShowTipsControl", [], [
            E("messageReceiver", [("name", CONTROL_RECEIVER)]),
            E("options", [("varShowTips", SHOW_TIPS), ("varShowNext", SHOW_NEXT), ("pauseBeforeShow", PAUSE),
                          ("visibleTime", VISIBLE_TIME), ("x", x), ("y", y), ("textWidth", TEXT_WIDTH)]),
        ]),
        E("DefinitionContainerControl", [], [E("children", [], [
            E("Template", [("templateName", TEMPLATE)], [panel()]),
        ])]),
    ]


def field_return_lines():
    """For the start script's way back from the field: the main screen
    built next offers a tip."""
    return '        PermanentStorage.SetLocalBool("%s", true)\n' % SHOW_NEXT
