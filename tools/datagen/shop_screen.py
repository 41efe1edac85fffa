"""The shop panel of the tank screen: its place in data/ui/tank.xml (the
panel "Shop mover" with the "ShopControl" and the lists, dialogs and money
around it), its pictures in data/textures/shop/, its sounds, its dialog and
tip templates (data/ui/shop_templates.xml), its resources
(data/shop_screen_resources.xml), its texts and the start script's
`ShopFunc` and `MoveShopPanels`.

Known values a test can check (logical units, origin at the bottom left):
- the panel stands "in" at PANEL_IN and "out" at PANEL_OUT; its picture
  shop_background.png is PANEL_SIZE, opaque, PANEL_COLOUR at its corner
  pixel (2, 2) from the bottom left;
- the tank screen's "Shop" button lies at SHOP_BUTTON_POSITION.
"""
import math

from PIL import Image, ImageDraw

from . import cups, options, screens, widgets
from .screens import E

SHOP_RECEIVER = "New Shop"
SHOP_MOVER = "Shop mover"
SELL_MOVER = "Sell mover"
MODAL_DIALOG = "Shop modal dialog"
SCREEN_LIST = "Shop screen"
SCREEN_TEMPLATE = "ShopScreenTemplate"
SHOP_FUNC = "lua:ShopFunc"
FOLDER = "textures/shop_screen/"
TEMPLATES_FILE = "ui/shop_screen_templates.xml"
RESOURCES_FILE = "shop_screen_resources.xml"

PANEL_SIZE = (800, 160)
PANEL_IN = (0, 0)
PANEL_OUT = (0, -170)
PANEL_COLOUR = (24, 70, 96)
PANEL_TIME = "0.5"
SHOP_BUTTON_POSITION = (560, 20)
# Inside the panel.
TABS_POSITION = (12, 16)
TAB_SIZE = (120, 40)
LEFT_ARROW = (148, 64)
RIGHT_ARROW = (616, 64)
# The strip: five cells of 80 and their gaps (the strip's own data).
CONTENT = (190, 34, 419, 96)  # x, y, width, height
SLIDE_BAR = (190, 18, 419, 16)  # x, y (centre), length, height
DONE_POSITION = (700, 50)
DONE_SIZE = 64
SHADOW = (0, 150)
MONEY_POSITION = (745, 140)
# The advice tips and the not-enough-money message, on the screen.
TIP = {"textWidth": 260, "x": 240, "y": 200, "visibleTime": "6"}
NOT_ENOUGH_POSITION = (250, 260)
# The hint while an item is carried: above the Tanks button (its top at
# 120), wide enough for its longest line.
MOUSE_HELP_POSITION = (20, 124)
MOUSE_HELP_SIZE = (540, 44)
NOT_ENOUGH_SIZE = (300, 70)
# The sell dialogs over the options' dialog panel.
SELL_LINES_Y = (390, 360)
SELL_PRICE_Y = 300
SELL_PICTURE = (400, 220)

TAB_COLOURS = [(236, 150, 60), (90, 180, 80), (120, 150, 200)]

TEXT_ROWS = [
    ("MenuShop", "Shop", "Магазин"),
    ("sameness_fish", "Another fish of the same kind? A tank comes alive with many kinds: try a new one!",
     "Снова такая же рыбка? Аквариум оживает, когда в нём много разных рыб: попробуй новую!"),
    ("sameness_beauty", "The same ornament again? Mix plants and decorations, the tank will look richer.",
     "Опять то же украшение? Сочетай растения и декорации — аквариум станет богаче."),
    ("too_many_fish", "Plenty of fish already! Give them plants to hide in and equipment to live well.",
     "Рыбок уже много! Дай им растения, чтобы прятаться, и оборудование для хорошей жизни."),
    ("too_many_beauty", "The tank looks lovely. Now it needs fish, and equipment to keep them well.",
     "Аквариум прекрасен. Теперь ему нужны рыбки и оборудование для них."),
    ("too_many_comfort", "The tank is well equipped. Fill it with fish and plants!",
     "Аквариум хорошо оборудован. Наполни его рыбками и растениями!"),
    ("too_small_fish", "The water is quiet: your tank needs more fish.",
     "Вода пустует: аквариуму нужно больше рыбок."),
    ("too_small_beauty", "The sand is bare: your tank needs plants and decorations.",
     "Песок пустой: аквариуму нужны растения и украшения."),
    ("too_small_comfort", "Your fish would live better with equipment: look at the equipment tab.",
     "Рыбкам будет лучше с оборудованием: загляни во вкладку оборудования."),
    ("ShopTipTitle", "Advice", "Совет"),
    ("NotEnoughMoney", "Not enough money!", "Не хватает денег!"),
    ("MouseHelp", "Put it on the sand, or on the basket to sell it or give it back.",
     "Поставь на песок или положи в корзину, чтобы продать или вернуть."),
    ("SellPriceLabel", "You get back:", "Ты получишь:"),
    ("ShopHelpTabs", "Fish, decorations and equipment", "Рыбки, украшения и оборудование"),
    ("ShopHelpArrows", "Scroll the goods", "Листать товары"),
    ("ShopHelpDone", "Close the shop", "Закрыть магазин"),
]
# Two-line texts: the sell dialogs read their lines one by one.
DIALOG_ROWS = [
    ("SellFishDialog", "font=Orange_21", "Sell this fish?\nIt leaves your tank.",
     "Продать эту рыбку?\nОна покинет аквариум."),
    ("SellItemDialog", "font=Orange_21", "Sell this item?\nIt leaves your tank.",
     "Продать этот предмет?\nОн покинет аквариум."),
]


def text_rows():
    """(id, params, en, ru) rows for the text table."""
    return [(i, "", en, ru) for i, en, ru in TEXT_ROWS] + DIALOG_ROWS


# Pictures.

def background():
    """The panel: a deep-blue board with a lighter inset behind the strip."""
    width, height = PANEL_SIZE
    image = Image.new("RGBA", (width, height), PANEL_COLOUR + (255,))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(int(PANEL_COLOUR[k] + 30 * t) for k in range(3))
        draw.line([(0, y), (width, y)], fill=colour + (255,))
    draw.line([(0, 0), (width, 0)], fill=(150, 220, 245, 255), width=3)
    x, y, w, h = CONTENT
    top = height - (y + h) - 4
    draw.rounded_rectangle([x - 4, top, x + w + 4, height - y + 4], radius=10, fill=(12, 40, 60, 255),
                           outline=(90, 160, 200, 255), width=2)
    # The corner pixel a test reads, bottom left.
    image.putpixel((2, height - 3), PANEL_COLOUR + (255,))
    return image


def shadow():
    """A soft dark band the panel throws over the tank above it."""
    width = PANEL_SIZE[0]
    image = Image.new("RGBA", (width, 12))
    for y in range(12):
        alpha = int(110 * (y / 11) ** 2)
        ImageDraw.Draw(image).line([(0, y), (width, y)], fill=(0, 0, 0, alpha))
    return image


def _tab_symbol(draw, row, box, colour):
    left, top, right, bottom = box
    cx, cy = (left + right) // 2, (top + bottom) // 2
    if row == 0:  # a fish
        draw.ellipse([cx - 14, cy - 8, cx + 8, cy + 8], fill=colour)
        draw.polygon([(cx + 6, cy), (cx + 16, cy - 8), (cx + 16, cy + 8)], fill=colour)
    elif row == 1:  # a plant
        for dx in (-8, 0, 8):
            draw.ellipse([cx + dx - 4, cy - 12, cx + dx + 4, cy + 10], fill=colour)
    else:  # a gear
        draw.ellipse([cx - 10, cy - 10, cx + 10, cy + 10], fill=colour)
        for k in range(8):
            a = k * math.pi / 4
            draw.ellipse([cx + 12 * math.cos(a) - 3, cy + 12 * math.sin(a) - 3, cx + 12 * math.cos(a) + 3,
                          cy + 12 * math.sin(a) + 3], fill=colour)
        draw.ellipse([cx - 4, cy - 4, cx + 4, cy + 4], fill=(12, 40, 60, 255))


def tabs(selected, shown):
    """The three tab rows in one picture: the selected row raised and lit,
    the row under the mouse outlined."""
    width, row_height = TAB_SIZE
    image = Image.new("RGBA", (width, row_height * 3), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for row in range(3):
        top = row * row_height
        look = widgets.LOOKS["active" if row == selected else "normal"]
        box = [2, top + 2, width - 3, top + row_height - 3]
        draw.rounded_rectangle(box, radius=12, fill=look[1] + (255,),
                               outline=(255, 240, 160, 255) if row == shown else look[2] + (255,), width=2)
        _tab_symbol(draw, row, box, TAB_COLOURS[row] + (255,))
    return image


def done_button(state):
    """A round button with a tick."""
    size = DONE_SIZE * widgets.SCALE
    look = widgets.LOOKS[state]
    image = widgets._face((size, size), widgets._disc, look)
    s = widgets.SCALE
    ImageDraw.Draw(image).line([(18 * s, 33 * s), (28 * s, 44 * s), (47 * s, 20 * s)], fill=look[3], width=6 * s)
    return widgets._finish(image)


def message_panel():
    return options._rounded(NOT_ENOUGH_SIZE, 14, ((170, 60, 50), (110, 30, 24), (255, 200, 160), None, 0))


def _star(colour, outline):
    size = 16 * widgets.SCALE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    points = []
    for k in range(10):
        radius = (size / 2 - widgets.SCALE) * (1.0 if k % 2 == 0 else 0.45)
        angle = -math.pi / 2 + k * math.pi / 5
        points.append((size / 2 + radius * math.cos(angle), size / 2 + radius * math.sin(angle)))
    ImageDraw.Draw(image).polygon(points, fill=colour + (255,), outline=outline + (255,))
    return widgets._finish(image)


def description_pictures():
    """The description panel's divider line and its full and empty stars."""
    line = Image.new("RGBA", (170, 2), (150, 220, 245, 200))
    return {"info_line": line, "shop_star": _star((250, 206, 70), (150, 100, 10)),
            "star_empty": _star((90, 100, 110), (50, 56, 62))}


def pictures():
    result = {"shop_background": background(), "shop_shadow": shadow(), "shop_message": message_panel(),
              "shop_mouse_help": options._rounded(MOUSE_HELP_SIZE, 12, ((40, 110, 150), (16, 60, 96),
                                                                           (150, 220, 245), None, 0))}
    result.update(description_pictures())
    for selected in range(3):
        for shown in range(3):
            result["shop_tabs_%d%d" % (selected, shown)] = tabs(selected, shown)
    for state in ("normal", "active", "pressed"):
        result["shop_done_" + state] = done_button(state)
    return result


# Sounds.

def _tones(first, second, change, length, decay, level):
    from . import tank
    return tank._two_tones(first, second, change, length, decay, level)


SAMPLES = {
    "tab_change": lambda: _tones(880, 880, 1.0, 0.12, 0.03, 0.25),
    "fish_buy": lambda: _tones(523, 784, 0.1, 0.5, 0.1, 0.35),
    "fish_sell": lambda: _tones(784, 392, 0.12, 0.45, 0.1, 0.3),
    "beauty_buy": lambda: _tones(587, 880, 0.1, 0.5, 0.1, 0.35),
    "beauty_sell": lambda: _tones(880, 440, 0.12, 0.45, 0.1, 0.3),
    "tip_show": lambda: _tones(659, 988, 0.08, 0.35, 0.07, 0.25),
}


# The tank screen's controls.

def _position(x, y):
    return E("position", [("x", x), ("y", y)])


def _button(name, x, y, pictures_of, message=None, receiver=SHOP_RECEIVER, help_name=None, disabled=None):
    attributes = [("x", x), ("y", y), ("normal", pictures_of("normal")), ("active", pictures_of("active")),
                  ("pressed", pictures_of("pressed"))]
    if disabled:
        attributes.append(("disabled", disabled))
    if message:
        attributes += [("receiver", receiver), ("onPressedMsg", message)]
    children = [E("contextHelp", [("templateName", help_name)])] if help_name else []
    children.append(E("sounds", [("onDown", "button_pressed"), ("onOver", "button_active")]))
    return E(name, attributes, children)


def _arrow(name, x, direction):
    key = "min" if direction == "left" else "max"
    arrow = _button(name, x, LEFT_ARROW[1], lambda state: "scroll_%s_%s" % (key, state),
                    help_name="ShopHelpArrows", disabled="scroll_%s_disabled" % key)
    # Held down it steps on: "left"/"right" on the press, "stop" on the release.
    arrow.attributes += [("receiver", SHOP_RECEIVER), ("onDownMsg", direction), ("onPressedMsg", "stop")]
    return arrow


def shop_control(content):
    """The shop itself; content is the strip's "Content" element."""
    x, y, length, height = SLIDE_BAR
    tabs_x, tabs_y = TABS_POSITION
    tab_pictures = [("pressed%d%d" % (v, s), "shop_tabs_%d%d" % (v, s)) for v in range(3) for s in range(3)]
    return E("ShopControl", [("background", "shop_background")], [
        E("messageReceiver", [("name", SHOP_RECEIVER)]),
        _position(0, 0),
        E("shadow", [("id", "shop_shadow"), ("x", SHADOW[0]), ("y", SHADOW[1])]),
        E("ButtonSet", [("x", tabs_x), ("y", tabs_y)] + tab_pictures +
          [("width", TAB_SIZE[0]), ("height", TAB_SIZE[1])]),
        _arrow("LeftArrow", LEFT_ARROW[0], "left"),
        _arrow("RightArrow", RIGHT_ARROW[0], "right"),
        _button("Done", DONE_POSITION[0], DONE_POSITION[1], lambda state: "shop_done_" + state,
                message="Done", receiver="post:" + SHOP_FUNC, help_name="ShopHelpDone"),
        E("SlideBar", [("x", x), ("y", y), ("normal", "slider_grip_normal"), ("active", "slider_grip_active"),
                       ("length", length), ("height", height)]),
        content,
        E("SpecialMessage", [(k, v) for k, v in TIP.items()]),
    ])


def default_content():
    """The strip's element, at its place in the panel."""
    from . import shop
    return shop.content_element(CONTENT[0], CONTENT[1])


def _mover(name, out, children):
    return E("InOutMovingControl", [("time", PANEL_TIME)], [
        _position(*out),
        E("messageReceiver", [("name", name)]),
        E("namedPositions", [], [E("position", [("name", "in"), ("x", PANEL_IN[0]), ("y", PANEL_IN[1])]),
                                 E("position", [("name", "out"), ("x", out[0]), ("y", out[1])])]),
        E("path", [("templateName", options.PANEL_PATH)]),
        E("children", [], children),
    ])


def _list(name):
    return E("MutableChildrenListControl", [], [E("messageReceiver", [("name", name)])])


def _top_controls():
    """Above the rest of the shop: the dialog, the run-time lists
    (description, tips) and the rising money."""
    return [
        E("ModalDialogControl", [("maxBlackAlpha", "120")], [
            E("messageReceiver", [("name", MODAL_DIALOG)]),
            E("times", [("starting", "0.25"), ("hiding", "0.25")]),
        ]),
        _list("Over shop screen"),
        _list("ShopTipsScreen2"),
        E("MoneyEffectControl", [], [E("messageReceiver", [("name", "Money effect")])]),
    ]


def _panel_controls(content, sell_children):
    """The shop panel (out below the screen until asked in) with the shop,
    its context-help client and the money; the panel of the sell basket
    when there is one (the tank offers its plants for sale only then)."""
    shop = shop_control(content)
    money_x, money_y = MONEY_POSITION
    return [
        _mover(SHOP_MOVER, PANEL_OUT, [
            E("MoneyControl", [], [
                _position(money_x, money_y),
                E("options", [("variableName", "Money"), ("oldValueStoreTo", "Shop shown money"),
                              ("font", "Orange_21")]),
                E("CountingFlare", [("flareLife", "1.0"), ("flareOnce", "true"), ("minFlarePause", "0"),
                                    ("maxFlarePause", "0"), ("beforeFirstFlare", "0.2")]),
            ]),
            E("VariableContextHelpControl", [], [
                E("messageReceiver", [("name", "ShopContext")]),
                E("controlToMonitor", [], [shop]),
                E("times", [("initial", "0.6"), ("reshow", "0.2")]),
            ]),
        ]),
    ] + ([_mover(SELL_MOVER, (0, -200), list(sell_children)), _mouse_help()] if sell_children else [])


def _mouse_help():
    """The hint the tank slides in the first time a plant is carried: where
    it can go."""
    x, y = MOUSE_HELP_POSITION
    width, height = MOUSE_HELP_SIZE
    return _mover("Mouse help mover", (-x - width - 10, 0), [
        options._label("MouseHelp", x + width // 2, y + height // 2, "White_14", "center"),
        options._texture_control("shop_mouse_help", x, y),
    ])


def screen_template(content=None, sell_children=()):
    """The shop as the tank screen builds it into its list "Shop screen":
    its own context-help server around the dialogs, the lists and the two
    panels."""
    content = content if content is not None else default_content()
    return E("ContextHelpServerControl", [], [E("children", [], _top_controls() +
                                                                  _panel_controls(content, sell_children))])


def answer_controls():
    """The list of the shop's answer to a purchase the money does not cover,
    on the tank screen over everything: the tutorial's panel, which asks for
    the purchases, would hide it."""
    return [_list("NotEnouthMoney")]


def tank_screen_controls():
    """The tank screen's list that holds the shop once the script built it,
    and the button that brings the shop in, over its plate."""
    x, y = SHOP_BUTTON_POSITION
    return [E("MutableChildrenListControl", [], [E("messageReceiver", [("name", SCREEN_LIST)])]),
            screens._menu_button("MenuShop", "Shop", y, x, "post:" + SHOP_FUNC),
            options._texture_control("menu_button_normal", x, y)]


# Templates.

def _text_line(text, x, y, font="Orange_21"):
    return E("StaticTextControl", [], [
        _position(x, y),
        E("div", [("fontName", font), ("align", "center"), ("valign", "middle")], [E("line", [], text=text)]),
    ])


def _dialog(picture, yes_message):
    """A sale's question; Escape answers it with No, as the button does."""
    px, py, pw, ph = options.DIALOG_PANEL
    centre = px + pw // 2
    no_receiver, no_message = picture[1]
    children = [E("KeyListeningControl", [], [E("keys", [], [
        E("key", [("value", "VK_ESCAPE"), ("receiver", no_receiver), ("message", no_message)]),
    ])])]
    children += options._dialog_button("ButtonYes", options.OK_BUTTON[0], py + 20, "post:" + SHOP_RECEIVER,
                                       yes_message)
    children += options._dialog_button("ButtonNo", options.CANCEL_BUTTON[0], py + 20, *picture[1])
    children += [
        _text_line(picture[2][0], centre, SELL_LINES_Y[0]),
        _text_line(picture[2][1], centre, SELL_LINES_Y[1]),
        options._label("SellPriceLabel", centre - 20, SELL_PRICE_Y, align="right"),
        _text_line("[playerSellCost]", centre + 40, SELL_PRICE_Y, "Orange_21"),
        options._texture_control("coin", centre + 70, SELL_PRICE_Y - 10),
        picture[0],
        options._texture_control("dialog_panel", px, py),
    ]
    return E("FixedChildrenListControl", [], [E("children", [], children)])


def not_enough_answer(text_id, position, font="Orange_21"):
    """The answer to a purchase the money does not cover: the text, a line
    in the font, on the message panel for a while, then fading out."""
    width, height = NOT_ENOUGH_SIZE
    return E("FrameChangerControl", [("replaceTime", "0.4")], [
        E("frame", [("pause", "1.8")], [
            _position(*position),
            E("children", [], [
                options._label(text_id, width // 2, height // 2, font, "center"),
                options._texture_control("shop_message", 0, 0),
            ]),
        ]),
    ])


def templates():
    px, py, _, _ = options.DIALOG_PANEL
    fish_picture = E("CrabControl", [("time", "1.0"), ("minPause", "0.5"), ("maxPause", "2.0")], [
        _position(px, py),
        E("animation", [("animationId", "[animationId]")]),
        E("animationPos", [("x", SELL_PICTURE[0] - px), ("y", SELL_PICTURE[1] - py)]),
    ])
    item_picture = E("StaticTextureControl", [], [
        _position(SELL_PICTURE[0] - 40, SELL_PICTURE[1] - 40),
        E("texture", [("textureId", "[iconTextureId]")]),
    ])
    fish_dialog = _dialog((fish_picture, (MODAL_DIALOG, "hide"), ("[SellFishDialogLine1]", "[SellFishDialogLine2]")),
                          "minus confirmed [fish]")
    item_dialog = _dialog((item_picture, ("post:" + SHOP_RECEIVER, "cancel item sell"),
                           ("[sellItemDialogLine1]", "[sellItemDialogLine2]")), "confirmed item sell [itemId]")
    not_enough = not_enough_answer("NotEnoughMoney", NOT_ENOUGH_POSITION)
    tip = E("ExpandingControl", [("hideByClick", "true"), ("visibleTime", "[visibleTime]")], [
        _position("[x]", "[y]"),
        E("messageReceiver", [("name", "SpecialMessage")]),
        E("resizeable", [("height", "[height]"), ("textureId", "hint_balloon")]),
        E("actionsTime", [("showTime", "0.3"), ("hideTime", "0.3"), ("waitTime", "0.8")]),
        E("AlphaChanger", [], [E("key", [("value", "0")]), E("key", [("value", "1")])]),
        E("ScaleChanger", [], [E("key", [("value", "0.6")]), E("key", [("value", "1")])]),
        # The shop names its tip list: the closed tip asks it to drop it.
        E("onClose", [("receiver", "post:[parent]"), ("message", "clear children list")]),
        E("children", [], [
            E("StaticTextControl", [], [
                _position("[textX]", "[textY]"),
                E("div", [("fontName", "White_14"), ("align", "center")]),
            ]),
            options._label("ShopTipTitle", 155, "[titleY]", "Orange_21", "center"),
        ]),
    ])
    return screens._document(E("Templates", [], [
        E("Template", [("templateName", SCREEN_TEMPLATE)], [screen_template(sell_children=[cups.basket_control()])]),
        E("Template", [("templateName", "FishSellDialogTemplate")], [fish_dialog]),
        E("Template", [("templateName", "ItemSellDialogTemplate")], [item_dialog]),
        E("Template", [("templateName", "NotEnouthMoneyTemplate")], [not_enough]),
        E("Template", [("templateName", "SpecialMessageTemplate")], [tip]),
    ]))


def resources():
    textures = [E("texture", [("id", name), ("path", FOLDER + name + ".png")]) for name in sorted(pictures())]
    samples = [E("sample", [("id", name), ("path", name + ".wav"), ("mix", 1)]) for name in sorted(SAMPLES)]
    return screens._document(E("Resources", [], [
        E("Textures", screens.group_textures_attributes(screens.TANK_SCREEN_PICTURES), textures),
        E("Sounds", [], samples),
    ]))


# The start script.

def script_functions():
    return """-- The shop's answer to a purchase the money does not cover, in the list of
-- that name: the template's message and the refusal's sound.
function ShowNotEnoughMoney(list, template)
    SendMessage(list, "clear children list")
    SendMessage(list, "template " .. template)
    SendMessage(list, "create top instance")
    Sound:PlaySample("not_allow")
end

-- The shop panel of the tank screen: the "Shop" button and the shop's
-- "Done" bring it in and out, the tank moves it away while an item is
-- carried or sold, and the cups are told here.
function ShopFunc(message)
    WriteToLog("Shop: " .. message)
    if message == "Shop" or message == "Shop mover to in" then
        SendMessage("%(mover)s", "move to in")
        if message == "Shop" then
            HideTutorial("open shop")
        end
    elseif message == "Done" then
        SendMessage("%(mover)s", "move to out")
        SendMessage("Aquarium bottom", "exit from shop")
    elseif message == "Shop mover to out" then
        SendMessage("%(mover)s", "move to out")
    end
end

-- Around a comfort purchase the panel makes way for the tank's show.
function MoveShopPanels(message)
    if message == "out" or message == "in" then
        SendMessage("%(mover)s", "move to " .. message)
    end
end

-- The shop of the tank screen, built into its list (out of sight until
-- "Shop" brings it in).
function BuildShop()
    SendMessage("%(list)s", "template %(template)s")
    SendMessage("%(list)s", "create top instance")
end

-- The tank screen with the shop in (the main screen's "Shop" link). A
-- player who is to see the tutorial opens the shop at its step, which asks
-- for the tank screen's Shop button: an open shop would hide the button.
function ShowShop()
    ShowTank()
    if not PermanentStorage.GetLocalBoolOrDef("Want tutorial", false) then
        SendMessage("%(mover)s", "move to in")
    end
end
""" % {"mover": SHOP_MOVER, "list": SCREEN_LIST, "template": SCREEN_TEMPLATE}


def script_loading():
    return 'LoadResource("%s")\nLoadTemplate("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE)


def write(output):
    for name, image in sorted(pictures().items()):
        output.write_png("data/" + FOLDER + name + ".png", image)
    for name, make in sorted(SAMPLES.items()):
        output.write_bytes("data/sound/%s.wav" % name, make())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    output.write_text("data/" + RESOURCES_FILE, resources())
