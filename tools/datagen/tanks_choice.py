"""The tank-choice screen (data/ui/choosetank.xml): the player's tanks in a
row with their pictures, names, delete icons, cups and indicator panels, then
empty slots that offer a further tank; its templates
(data/ui/choosetank_templates.xml), resources (data/choosetank_resources.xml),
pictures in data/textures/choose_tank/ and samples; the start script's part
that leads from the tank screen to the row and back into a tank.

Known values a test can check:
- The row's view area VIEW (x, y, width, height), slots SLOT_STEP units apart
  from x VIEW[0], the pictures THUMB (200 x 150) from y ROW_BASE, the first at
  x VIEW[0] + (SLOT_STEP - THUMB[0]) // 2.
- A new tank costs TANK_PRICES[type] ("Money" pays it); an empty slot of the
  row shows "Buy a new aquarium" and below it the cheapest of them in
  PRICE_FONT. Too little money is answered as the shop answers it: its
  message panel at NOT_ENOUGH_POSITION with "NotEnoughMoneyForTank" over
  everything, and the refusal's sound.
- The first-tank cards (data/ui/firsttank.xml) FIRST_CARD big, their lower
  left corners at (x, FIRST_CARD_Y) for x in FIRST_CARD_X, card n for tank n.
"""
import math

from PIL import Image, ImageDraw

from . import screens, screensaver, sounds, widgets


# The screens module imports this one: its helpers are looked up when used.
def E(*args):
    return screens.E(*args)


def _document(root):
    return screens._document(root)

SCREEN_FILE = "ui/choosetank.xml"
FIRST_SCREEN_FILE = "ui/firsttank.xml"
FIRST_CARDS = "FirstTank"
FIRST_RECEIVER = "post:lua:FirstTankFunc"
NAME_EDIT = "ChooseTank name edit"
NAME_EDIT_WIDTH = 220
TEMPLATES_FILE = "ui/choosetank_templates.xml"
RESOURCES_FILE = "choosetank_resources.xml"
ROW = "ChooseTank"
CONTEXT = "ChooseTankContext"
SCROLL_VARIABLE = "ChooseTank scroll"
SCREEN_RECEIVER = "post:lua:ChooseTankFunc"
DIALOG = "ChooseTank modal dialog"
HELP_FONT = "White_17"
PRICE_FONT = "Orange_17"
VIEW = (40, 150, 720, 330)
SLOT = (241, 330)
SLOT_STEP = SLOT[0] - 1
THUMB = (200, 150)
TOP = 150
ROW_BASE = 600 - TOP - THUMB[1]
CUP_SIZE = (30, 36)
TRASH_SIZE = 24
FRAME_SIZE = (222, 172)
TANK_PRICES = {1: 500, 2: 800, 3: 1200}
ENTER_TIME = "1.0"
CUP_COLOURS = {"bronze": (205, 127, 50), "silver": (200, 205, 215), "gold": (240, 200, 40)}
BACK_BUTTON = (300, 40)
SCROLL_BUTTON_SIZE = 36  # the widgets' scroll buttons
MIN_BUTTON = (2, VIEW[1] + 180)
MAX_BUTTON = (800 - 2 - SCROLL_BUTTON_SIZE, VIEW[1] + 180)
BAR = (VIEW[0], 120)
# The answer to a purchase the money does not cover: the shop's panel (300 x
# 70) over the row's middle, its text in a font that fits it in both
# languages.
NOT_ENOUGH = "ChooseTank not enough money"
NOT_ENOUGH_TEMPLATE = "NotEnoughMoneyForTankTemplate"
NOT_ENOUGH_POSITION = (250, 265)
NOT_ENOUGH_FONT = "White_14"
# Where the indicator percentages of a tank's panel lie in it (x, y, width,
# height): the mouse resting there shows the tank's indicator tip.
INDICATOR_AREA = (160, -4, 66, 58)

# id, params, English, Russian.
TEXT_ROWS = [
    ("ChooseTankTitle", "", "Your aquariums", "Твои аквариумы"),
    # Two lines where one would fill the slot: two offers side by side keep
    # apart.
    ("BuyNewTank", "", "Buy a new aquarium", "Купить новый\nаквариум"),
    ("BuyNewTankFrom", "", "from ", "от "),
    ("MoreTanks", "", "One more aquarium for your fish", "Ещё один аквариум для рыбок"),
    ("DeleteTank", "", "Give this aquarium away", "Отдать этот аквариум"),
    ("RenameTank", "", "Rename the aquarium", "Переименовать аквариум"),
    ("ChooseTankActive", "", "You are looking after this aquarium", "Ты заботишься об этом аквариуме"),
    ("ChooseTankInactive", "", "Go to this aquarium", "Перейти в этот аквариум"),
    ("FullUpIndicatorToBronze", "", "Fill all three bars for the bronze cup",
     "Заполни все три шкалы для бронзового кубка"),
    ("FullUpIndicatorToSilver", "", "Fill all three bars again for the silver cup",
     "Снова заполни все шкалы для серебряного кубка"),
    ("FullUpIndicatorToGold", "", "Fill all three bars again for the gold cup",
     "Снова заполни все шкалы для золотого кубка"),
    ("FirstGetBronze", "", "Win the bronze cup first", "Сначала получи бронзовый кубок"),
    ("FirstGetSilver", "", "Win the silver cup first", "Сначала получи серебряный кубок"),
    ("BronzeCup", "", "The bronze cup is yours", "Бронзовый кубок твой"),
    ("SilverCup", "", "The silver cup is yours", "Серебряный кубок твой"),
    ("GoldCup", "", "The gold cup is yours", "Золотой кубок твой"),
    ("DeleteTankQuestion", "", "Give this aquarium away with all its fish?",
     "Отдать этот аквариум со всеми рыбками?"),
    ("NotEnoughMoneyForTank", "", "Not enough coins for this aquarium", "Не хватает монет на этот аквариум"),
    ("MenuTanks", "", "Tanks", "Аквариумы"),
    ("TankPriceIs", "", "Price: ", "Цена: "),
]


def text_rows():
    """(id, English, Russian) of the texts; the question of the message box
    broken into lines that fit inside its panel."""
    from . import options
    return [(text_id, options.message_text(en), options.message_text(ru)) if text_id == "DeleteTankQuestion"
            else (text_id, en, ru) for text_id, _, en, ru in TEXT_ROWS]


def _png(size, fill, outline=None, width=2):
    image = Image.new("RGBA", size, fill)
    if outline is not None:
        ImageDraw.Draw(image).rectangle([0, 0, size[0] - 1, size[1] - 1], outline=outline, width=width)
    return image


def background():
    image = Image.new("RGBA", (800, 600))
    draw = ImageDraw.Draw(image)
    for y in range(600):
        t = y / 599
        draw.line([(0, y), (799, y)], fill=(int(16 + 30 * t), int(48 + 60 * t), int(80 + 70 * t), 255))
    return image


def cup(kind, active):
    """A small cup: its metal when won, grey when not."""
    colour = CUP_COLOURS[kind] if active else (120, 120, 128)
    image = Image.new("RGBA", CUP_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    w, h = CUP_SIZE
    draw.ellipse([3, 8, w - 4, h - 2], fill=colour + (255,))
    draw.rectangle([w // 2 - 3, 2, w // 2 + 2, 10], fill=colour + (255,))
    draw.rectangle([6, 0, w - 7, 3], fill=colour + (255,))
    return image


def trash(active):
    colour = (240, 90, 70, 255) if active else (200, 210, 220, 255)
    image = Image.new("RGBA", (TRASH_SIZE, TRASH_SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle([5, 2, TRASH_SIZE - 6, TRASH_SIZE - 6], outline=colour, width=2)
    draw.line([(3, TRASH_SIZE - 5), (TRASH_SIZE - 4, TRASH_SIZE - 5)], fill=colour, width=2)
    return image


def chime(base):
    """A short rising chime of three partials."""
    samples = []
    for i in range(int(sounds.RATE * 0.5)):
        t = i / sounds.RATE
        envelope = min(1.0, t / 0.01) * math.exp(-t / 0.15)
        samples.append(0.3 * envelope * sum(math.sin(2 * math.pi * base * k * t) / k for k in (1, 2, 3)))
    return sounds._wav(samples)


SAMPLES = {
    "aquarium_enter": lambda: sounds._blip(0.25, 300, 900, 0.1, 0.1, 0.4, 0.0, 41),
    "buy_aquarium": lambda: chime(520),
    "del_aquarium": lambda: sounds._blip(0.3, 600, 200, 0.1, 0.1, 0.4, 0.1, 43),
    "cup_showing_\u0441hoose": lambda: chime(784),
    "FirstTankChoosePanelMoving": lambda: sounds._blip(0.35, 200, 700, 0.3, 0.1, 0.3, 0.0, 47),
    "FirstTankChooseBottomActive": lambda: sounds._blip(0.06, 1200, 1400, 0.01, 0.02, 0.3, 0.0, 48),
    "FirstTankChooseBottomPressed": lambda: chime(660),
}


def _row():
    vx, vy, vw, vh = VIEW
    return E("ChooseTankControl", [("TankContentName", "Aquarium bottom"), ("sliderBarScroll", SCROLL_VARIABLE),
                                   ("speed", "2.0"), ("acceleration", "4.0")], [
        E("messageReceiver", [("name", ROW)]),
        E("texture", [("textureId", "choose_tank_background")]),
        E("BuyNewTankText", [], [E("StaticTextControl", [], [
            E("div", [("fontName", HELP_FONT), ("align", "center")], [
                # A text of one line or of several: only a block takes both,
                # and a text of several lines has a font only where the
                # block names one.
                E("div", [("fontName", HELP_FONT), ("resourceName", "BuyNewTank")]),
                # The cheapest kind's price: the dialog then offers each kind.
                E("line", [("fontName", PRICE_FONT)], [], "{span}textResource:BuyNewTankFrom{/span}"
                  "{span}textResource:MoneyPrefix{/span}%d" % min(TANK_PRICES.values())),
            ]),
        ])]),
        E("cupEffect", [("x", "0"), ("y", "10"), ("name", ""), ("delay", "1.0")]),
        E("addEffect", [("x", "400"), ("y", "300"), ("name", "")]),
        E("sheetSize", [("width", 3), ("height", 1), ("top", TOP), ("scrollItems", 1)]),
        E("frameTextures", [("normalId", "choose_tank_frame_normal"), ("activeId", "choose_tank_frame_active"),
                            ("emptyId", "choose_tank_frame_normal")]),
        E("trashPos", [("x", 190), ("y", 0)]),
        E("thumbSize", [("width", THUMB[0]), ("height", THUMB[1])]),
        E("viewArea", [("x", vx), ("y", vy), ("width", vw), ("height", vh)]),
        E("viewItemArea", [("x", vx), ("y", vy), ("width", vw), ("height", vh)]),
    ])


def _scroll_button(kind, x, y):
    return E("%sScrollButtonControl" % kind.capitalize(), [], [
        E("position", [("x", x), ("y", y)]),
        E("messageReceiver", [("name", "%s %s button" % (ROW, kind))]),
        E("textures", [("%sId" % state, "scroll_%s_%s" % (kind, state)) for state in widgets.STATES]),
    ])


def screen():
    """The first child is on top: the answer to too little money, the
    dialog, the keys, the timed messages, the scroll buttons, the bar, the
    help line, the back button, the row."""
    children = [
        E("MutableChildrenListControl", [], [E("messageReceiver", [("name", NOT_ENOUGH)])]),
        E("ModalDialogControl", [("maxBlackAlpha", "120")], [
            E("messageReceiver", [("name", DIALOG)]),
            E("times", [("starting", "0.25"), ("hiding", "0.25")]),
        ]),
        E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", SCREEN_RECEIVER), ("message", "back")]),
        ])]),
        E("TimedMessageControl", [], [E("messageReceiver", [("name", "TimedSMS")])]),
        _scroll_button("min", *MIN_BUTTON),
        _scroll_button("max", *MAX_BUTTON),
        E("SlideBarControl", [("normal", "slider_grip_normal"), ("active", "slider_grip_active"),
                              ("length", VIEW[2]), ("height", widgets.GRIP_SIZE), ("variable", SCROLL_VARIABLE)], [
            E("position", [("x", BAR[0]), ("y", BAR[1])]),
            E("messageReceiver", [("name", ROW + " bar")]),
        ]),
        E("HelpLineControl", [], [
            E("position", [("x", 400), ("y", 520)]),
            E("messageReceiver", [("name", CONTEXT)]),
            E("font", [("name", HELP_FONT)]),
        ]),
        screens._menu_button("MenuBack", "back", BACK_BUTTON[1], BACK_BUTTON[0], SCREEN_RECEIVER),
        E("StaticTextureControl", [], [E("position", [("x", BACK_BUTTON[0]), ("y", BACK_BUTTON[1])]),
                                       E("texture", [("textureId", "menu_button_normal")])]),
        E("StatisticControl", [], [E("messageReceiver", [("name", screens.STATISTICS)])]),
        _row(),
    ]
    # The whole screen lies in its context help: the indicator panels tell
    # their tips.
    return _document(E("ControlContainer", [], [E("ContextHelpServerControl", [], [E("children", [], children)])]))


CARD = (180, 240)
CARD_X = (130, 310, 490)
CARD_Y = 200


FIRST_CARD = (200, 280)
FIRST_CARD_X = (50, 300, 550)
FIRST_CARD_Y = 150


def _first_card(tank, x):
    return E("card", [("panelNormal", "first_tank_panel_normal"), ("panelActive", "first_tank_panel_active"),
                      ("iconNormal", "buy_tank_image%d" % tank), ("iconActive", "buy_tank_image%d" % tank),
                      ("x", x), ("y", FIRST_CARD_Y), ("Ix", x + (FIRST_CARD[0] - screensaver.TANK_SIZE[0]) // 2),
                      ("Iy", FIRST_CARD_Y + 100), ("tPosY", FIRST_CARD_Y + 50), ("message", tank),
                      ("tankName", "Tank%dDefaultName" % tank)])


def first_screen():
    """A new player's choice of the first tank: a card per tank kind."""
    return _document(E("ControlContainer", [], [E("FixedChildrenListControl", [], [E("children", [], [
        E("FirstAquascapeChooseControl", [], [
            E("messageReceiver", [("name", FIRST_CARDS)]),
            E("texture", [("textureId", "choose_tank_background")]),
            E("onClose", [("message", "first tank chosen"), ("receiver", FIRST_RECEIVER)]),
            *[_first_card(tank, x) for tank, x in zip((1, 2, 3), FIRST_CARD_X)],
        ]),
        E("StatisticControl", [], [E("messageReceiver", [("name", screens.STATISTICS)])]),
    ])])]))


def _offer(tank_type, x):
    return E("BuyTankItemControl", [("tankType", tank_type), ("price", TANK_PRICES[tank_type])], [
        E("position", [("x", x), ("y", CARD_Y)]),
        E("textures", [("normalId", "buy_tank_card_normal"), ("activeId", "buy_tank_card_active")]),
        E("image", [("id", "buy_tank_image%d" % tank_type)]),
        E("message", [("value", "buy"), ("receiver", SCREEN_RECEIVER)]),
        E("show", [("delay", "%.1f" % (0.2 + 0.15 * (tank_type - 1))), ("speed", "2.0")]),
    ])


def _purchase_dialog():
    """Three offers and a button that closes the dialog; Escape closes it as
    the button does."""
    from . import screens
    return E("FixedChildrenListControl", [], [E("children", [], [
        E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", SCREEN_RECEIVER), ("message", "buy cancel")]),
        ])]),
        *[_offer(tank_type, x) for tank_type, x in zip((1, 2, 3), CARD_X)],
        screens._menu_button("MenuBack", "buy cancel", 120, 300, SCREEN_RECEIVER),
        E("StaticTextureControl", [], [E("position", [("x", 300), ("y", 120)]),
                                       E("texture", [("textureId", "menu_button_normal")])]),
        E("StaticTextureControl", [], [E("position", [("x", 110), ("y", 100)]),
                                       E("texture", [("textureId", "buy_tank_panel")])]),
    ])])


def templates():
    """The indicator panel of a tank in the row, whose percentages tell the
    tank's own tool tip when the mouse rests on them; that tip; the purchase
    dialog; the answer to too little money."""
    from . import shop_screen, tooltips
    percent = E("TankIndicatorPercentControl", [("tankId", "[tankId]"), ("vstart", 0), ("vspace", 18)], [
        E("position", [("x", 220), ("y", 0)]),
        E("fonts", [("red", "Orange_21"), ("white", "White_14"), ("green", "Gold_16")]),
    ])
    percent_area = E("InvisibleControl", [], [E("rect", [("x", x), ("y", y), ("width", w), ("height", h)])
                                              for x, y, w, h in [INDICATOR_AREA]])
    help_client = E("ContextHelpClientControl", [], [
        E("controlToMonitor", [], [percent_area]),
        E("toolTipToShow", [("name", "Template:ChooseTankIndicatorsTooltipTemplate[tankId]")]),
        E("times", list(tooltips.HELP_TIMES.items())),
    ])
    tip = tooltips._tool_tip("mouse-moving-down-right", "")
    tip.children[-1] = E("children", [], [
        E("TankIndicatorPercentControl", [("tankId", "[tankId]"), ("vstart", 0), ("vspace", 18)], [
            E("fonts", [("red", "Orange_21"), ("white", "White_14"), ("green", "Gold_16")]),
        ]),
    ])
    return _document(E("Templates", [], [
        E("Template", [("templateName", "IndicatorsChild")], [
            E("FixedChildrenListControl", [], [E("children", [], [help_client, percent])]),
        ]),
        E("Template", [("templateName", "BuyTankDialog")], [_purchase_dialog()]),
        E("Template", [("templateName", "ChooseTankIndicatorsTooltipTemplate")], [tip]),
        E("Template", [("templateName", NOT_ENOUGH_TEMPLATE)], [
            shop_screen.not_enough_answer("NotEnoughMoneyForTank", NOT_ENOUGH_POSITION, NOT_ENOUGH_FONT),
        ]),
    ]))


def enter_effect(scene):
    """The way into a tank around its scene: the tank's picture grows from a
    third of the screen to all of it in ENTER_TIME seconds as it fades,
    framed by the intro's "border"."""
    return E("EnterEffectControl", [("effectTime", ENTER_TIME)], [
        E("path", [], [E("point", [("x", 400), ("y", 300)]), E("point", [("x", 400), ("y", 300)])]),
        E("scale", [], [E("key", [("value", "0.3")]), E("key", [("value", "1.0")])]),
        E("child", [], [scene]),
        E("emptyTank", [], [E("StaticTextureControl", [], [
            E("position", [("x", -THUMB[0] // 2), ("y", -THUMB[1] // 2)]),
            E("texture", [("textureId", "choose_tank_item_inactive")]),
        ])]),
    ])


def resources(textures):
    return _document(E("Resources", [], [
        E("Textures", screens.group_textures_attributes(screens.TANK_ROW_PICTURES),
          [E("texture", [("id", i), ("path", p)]) for i, p in textures]),
        E("Sounds", [], [E("sample", [("id", i), ("path", "%s.wav" % _file_name(i)), ("mix", 2)]) for i in SAMPLES]),
    ]))


def _file_name(sample):
    return sample.replace("\u0441", "c")


# The per-tank variables every tank has from its start, with their first
# values (Lua literals), by the storage's reading function.
MANAGED = [
    ("Float", ["Choose tank comfort indicator", "Choose tank beauty indicator", "Choose tank fish indicator",
               "BeautyIndicator", "FishIndicator", "ComfortIndicator"], "0.0"),
    ("Int", ["Compressor1", "Compressor2", "Feed", "Medic", "Sunlight", "AquaFilter", "Thermoregulator",
             "SameItemsBougthCounter"], "0"),
    ("String", ["Cup", "Last choose tank cup", "Last main menu cup", "cup showen effect"], '"None"'),
    ("String", ["LastItemBougth"], '""'),
]


def new_player_lines():
    """The built-in tanks' variables (kept where the player has them) and the
    first-tank choice still to come."""
    lines = ["    for tank = 1, 3 do\n"]
    for kind, suffixes, value in MANAGED:
        for suffix in suffixes:
            lines.append('        PermanentStorage.GetLocal%sOrDef(tank .. " %s", %s)\n' % (kind, suffix, value))
    lines.append("    end\n")
    lines.append('    PermanentStorage.GetLocalIntOrDef("Tank Count", 3)\n')
    lines.append('    PermanentStorage.GetLocalBoolOrDef("First tank chosen", false)\n')
    return "".join(lines)


def script_functions():
    return """-- The main screen's way into the tanks: a new player chooses the first
-- tank, everyone else sees the current one.
function ShowTanksFromMenu()
    CreateNewPlayer()
    if PermanentStorage.GetLocalBoolOrDef("First tank chosen", false) then
        ShowTank()
    else
        LoadPictureGroup("%(row_pictures)s")
        ShowScreen("%(first)s")
        SendMessage("%(cards)s", "run animation")
    end
end

-- The card chosen wrote "Current Tank"; the choice is made once.
function FirstTankFunc(message)
    WriteToLog("First tank: " .. message)
    if message == "first tank chosen" then
        PermanentStorage.SetLocalBool("First tank chosen", true)
        EnterTank(PermanentStorage.GetLocalStringOrDef("Current Tank", "1"))
    end
end

-- The tank-choice screen, from the tank screen's "Tanks" button.
function ShowChooseTank()
    LoadPictureGroup("%(row_pictures)s")
    ShowScreen("%(screen)s")
end

-- Enters the tank the player chose (posted: the screen goes once its click
-- is over).
function EnterTank(tank)
    PermanentStorage.SetLocalString("Current Tank", tank)
    PermanentStorage.SetGlobalString("temp:Current Tank", tank)
    CreateNewPlayer()
    LoadPictureGroup("%(row_pictures)s")
    LoadPictureGroup("%(tank_pictures)s")
    ShowScreen("%(enter)s")
end

-- What the tank-choice screen reports.
function ChooseTankFunc(message)
    WriteToLog("Choose tank: " .. message)
    local tank = string.match(message, "^Choose tank tank pressed (%%d+)")
    if tank then
        SendMessage("post:lua:EnterTank", tank)
    elseif message == "End enter effect" then
        -- The shop comes once the tank stands whole: the way in clips the
        -- shrunken screen, and the shop's strip clips its own cells.
        BuildShop()
        StartTutorial()
    elseif message == "ChooseTank buy button pressed" then
        SendMessage("%(dialog)s", "template BuyTankDialog")
        SendMessage("%(dialog)s", "create instance")
    elseif message == "buy" then
        SendMessage("%(dialog)s", "hide")
        BuyTank(PermanentStorage.GetLocalIntOrDef("temp:BuyTank current tank", 1))
    elseif message == "buy cancel" then
        SendMessage("%(dialog)s", "hide")
    elseif message == "ChooseTank delete tank button pressed" then
        if PermanentStorage.GetLocalIntOrDef("ChooseTank preview", -1) > 3 then
            YesNoDialog("%(dialog)s", "DeleteTankQuestion", "lua:ChooseTankFunc", "delete yes", "delete no")
        end
    elseif message == "delete yes" then
        SendMessage("%(dialog)s", "hide")
        SendMessage("%(row)s", "Delete tank " .. PermanentStorage.GetLocalIntOrDef("ChooseTank preview", -1))
    elseif message == "delete no" then
        SendMessage("%(dialog)s", "hide")
    elseif message == "ChooseTank rename tank button pressed" then
        RenameTankDialog(PermanentStorage.GetLocalIntOrDef("ChooseTank preview", -1))
    elseif message == "rename ok" then
        RenameTank(PermanentStorage.GetLocalIntOrDef("ChooseTank preview", -1))
    elseif message == "rename cancel" then
        SendMessage("%(dialog)s", "hide")
    elseif message == "back" then
        ShowTank()
    end
end

-- The text entry for a tank's name, holding the name it has.
function RenameTankDialog(tank)
    local variable = "Tank " .. tank .. " name"
    if not PermanentStorage.IsLocalNameDefined(variable) then
        WriteToLog("Choose tank: no tank " .. tank .. " to rename")
        return
    end
    SendMessage("%(dialog)s", "template TwoButtonsEditDialogTemplate")
    SendMessage("%(dialog)s", "defineText [editName] %(edit)s")
    SendMessage("%(dialog)s", "defineText [editWidth] %(edit_width)d")
    SendMessage("%(dialog)s", "defineText [resourceName] RenameTank")
    SendMessage("%(dialog)s", "defineText [dialogMessageReceiver] lua:ChooseTankFunc")
    SendMessage("%(dialog)s", "defineText [okMessage] rename ok")
    SendMessage("%(dialog)s", "defineText [cancelMessage] rename cancel")
    SendMessage("%(dialog)s", "create instance")
    SendMessage("%(edit)s", "set value " .. PermanentStorage.GetLocalString(variable))
    SendMessage("%(edit)s", "capture focus")
end

-- Takes the entered name (blanks around it dropped); an empty one leaves the
-- dialog open and the old name in place.
function RenameTank(tank)
    local name = string.match(SendMessageReply("%(edit)s", "get value"), "^ *(.-) *$")
    if name == "" then
        WriteToLog("Choose tank: an empty name is not taken")
        return
    end
    PermanentStorage.SetLocalString("Tank " .. tank .. " name", name)
    SendMessage("%(dialog)s", "hide")
    SendMessage("%(row)s", "Reset titles")
end

-- Pays for a tank of the type and lets the row add it; too little money is
-- answered as the shop answers it.
function BuyTank(type)
    local price = PermanentStorage.GetLocalIntOrDef(type .. " Tank Price", %(prices)s)
    local money = PermanentStorage.GetLocalIntOrDef("Money", 0)
    if money < price then
        WriteToLog("Choose tank: not enough money for a tank of type " .. type)
        ShowNotEnoughMoney("%(not_enough)s", "%(not_enough_template)s")
        return
    end
    PermanentStorage.SetLocalInt("Money", money - price)
    SendMessage("%(row)s", "Add tank " .. type)
end
""" % {"screen": SCREEN_FILE, "row": ROW, "prices": TANK_PRICES[1], "dialog": DIALOG, "enter": "ui/tank_enter.xml",
       "first": FIRST_SCREEN_FILE, "cards": FIRST_CARDS, "edit": NAME_EDIT, "edit_width": NAME_EDIT_WIDTH,
       "row_pictures": screens.TANK_ROW_PICTURES, "tank_pictures": screens.TANK_SCREEN_PICTURES,
       "not_enough": NOT_ENOUGH, "not_enough_template": NOT_ENOUGH_TEMPLATE}


def script_loading():
    return 'LoadResource("%s")\nLoadTemplate("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE)


def write(output):
    textures = []

    def png(name, image):
        output.write_png("data/textures/choose_tank/%s.png" % name, image)
        textures.append((name, "textures/choose_tank/%s.png" % name))

    png("choose_tank_background", background())
    png("choose_tank_item_back_normal", _png(SLOT, (20, 60, 90, 200), (90, 150, 190, 255)))
    png("choose_tank_item_back_active", _png(SLOT, (30, 90, 120, 220), (240, 220, 120, 255), 3))
    png("choose_tank_item_back_empty", _png(SLOT, (20, 40, 60, 160), (70, 100, 130, 255)))
    png("choose_tank_item_inactive", _png(THUMB, (40, 60, 80, 255), (90, 120, 150, 255)))
    png("choose_tank_frame_normal", _png(FRAME_SIZE, (0, 0, 0, 0), (150, 180, 200, 255), 3))
    png("choose_tank_frame_active", _png(FRAME_SIZE, (0, 0, 0, 0), (250, 220, 110, 255), 3))
    png("buy_tank_card_normal", _png(CARD, (24, 70, 100, 255), (120, 170, 200, 255), 3))
    png("buy_tank_card_active", _png(CARD, (34, 96, 130, 255), (250, 220, 110, 255), 3))
    png("first_tank_panel_normal", _png(FIRST_CARD, (24, 70, 100, 255), (120, 170, 200, 255), 3))
    png("first_tank_panel_active", _png(FIRST_CARD, (40, 110, 150, 255), (250, 220, 110, 255), 4))
    png("ChoseFirstTankPanelShadow", _png(FIRST_CARD, (0, 0, 0, 110)))
    png("buy_tank_panel", _png((580, 360), (12, 36, 66, 235), (90, 150, 190, 255), 3))
    for tank_type in (1, 2, 3):
        textures.append(("buy_tank_image%d" % tank_type, "textures/choose_tank/tanks/default%d.jpg" % tank_type))
    png("pa_trash_normal", trash(False))
    png("pa_trash_active", trash(True))
    for tank_type in (1, 2, 3):
        for kind in CUP_COLOURS:
            png("tank%d_cup_%s_active_small" % (tank_type, kind), cup(kind, True))
            png("tank%d_cup_%s_inactive_small" % (tank_type, kind), cup(kind, False))
    for sample, make in SAMPLES.items():
        output.write_bytes("data/sound/%s.wav" % _file_name(sample), make())
    output.write_text("data/" + SCREEN_FILE, screen())
    output.write_text("data/" + FIRST_SCREEN_FILE, first_screen())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    output.write_text("data/" + RESOURCES_FILE, resources(textures))
