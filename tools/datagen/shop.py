"""The shop's goods and its item strip: the item files "Shop1.xml" to
"Shop3.xml" (tanks 1 to 3 of each type) and "Shop1_2.xml" to "Shop3_2.xml"
(the tanks bought later), the strip's cell pictures, the minus and plus
buttons of fish cells and the comforts' icons (data/shop_resources.xml,
pictures in data/textures/shop/), the description popup's frame
"ShopItemDescription" and its price line "Price" (data/ui/shop_templates.xml)
and the names and descriptions of the goods (TEXT_ROWS). The fish and the
plants draw their own icons (fish.py, plants.py).

Known values a test can check:
- every item file sells FISH, BEAUTY and COMFORT (ids in that order), each
  tab with the star prices and utility thresholds of TABS; a type's costs,
  prices and thresholds are the base values times TYPE_FACTOR[type] (the
  later tanks' file times LATER_FACTOR), rounded to 5.
- a new player starts with STARTING_MONEY, the price of the first fish
  (the one the tutorial asks for) in a tank of any type; a dozen
  purchases of the first file (five fish, four plants, three comforts)
  bring all three indicators to 1.0, which wins the bronze cup.
- CELL_SIZE is the size of both cell pictures; five cells and their gaps
  fill STRIP_WIDTH.
"""
import math

from PIL import Image, ImageDraw

from . import screens

RESOURCES_FILE = "shop_resources.xml"
TEMPLATES_FILE = "ui/shop_templates.xml"
FOLDER = "textures/shop/"

CELL_SIZE = (80, 92)
CELL_GAP = 3
STRIP_WIDTH = 5 * (CELL_SIZE[0] + CELL_GAP) + CELL_GAP + 1
STRIP_HEIGHT = CELL_SIZE[1] + 4
BUTTON_SIZE = 22
# Inside a fish cell: the minus in the lower-left corner, the plus in the
# lower-right one, the count between them.
MINUS_AT = (3, 3)
PLUS_AT = (CELL_SIZE[0] - BUTTON_SIZE - 3, 3)
ICON_SIZE = 56
DESCRIPTION_SIZE = (90, 120)

# id, base cost, English name, Russian name, English description, Russian description.
FISH = [
    ("guppy", 100, "Guppy", "Гуппи", "Lively and bright, it loves company.", "Живая и яркая, любит компанию."),
    ("tetra", 150, "Tetra", "Тетра", "Swims in schools near the surface.", "Плавает стайкой у поверхности."),
    ("molly", 220, "Molly", "Моллинезия", "A calm, curious fish.", "Спокойная и любопытная рыбка."),
    ("platy", 300, "Platy", "Пецилия", "Jumps for joy when it is well.", "Прыгает от радости, когда ей хорошо."),
    ("danio", 400, "Danio", "Данио", "Quick as a flash and never alone.", "Быстрая как молния и всегда в стае."),
    ("barb", 550, "Barb", "Барбус", "Striped and restless.", "Полосатый непоседа."),
    ("gourami", 750, "Gourami", "Гурами", "A slow and stately beauty.", "Медлительная величавая красавица."),
]
BEAUTY = [
    ("fern", 120, "Fern", "Папоротник", "A soft green plant that sways.", "Мягкое зелёное растение."),
    ("shell", 80, "Shell", "Ракушка", "It opens now and then.", "Иногда приоткрывается."),
    ("reed", 160, "Reed", "Тростник", "A tall plant for the back.", "Высокое растение для заднего плана."),
    ("stone", 200, "Stone", "Камень", "A smooth boulder for the sand.", "Гладкий валун на песок."),
]
# The comforts in the order of their spots in the tank; their names follow.
COMFORT = [
    ("Sunlight", 300, "Lets the sun shine into the tank.", "Впускает в аквариум солнце."),
    ("Feed", 150, "Feeds the fish on time.", "Кормит рыбок вовремя."),
    ("Thermoregulator", 250, "Keeps the water warm.", "Держит воду тёплой."),
    ("Compressor1", 200, "Fills the water with air.", "Насыщает воду воздухом."),
    ("Compressor2", 350, "More air for more fish.", "Больше воздуха для большего числа рыб."),
    ("AquaFilter", 400, "Keeps the water clear.", "Держит воду чистой."),
    ("Medic", 500, "Heals a sick fish.", "Лечит заболевшую рыбку."),
]
COMFORT_NAMES = {"Sunlight": ("Sunlight", "Солнечный свет"), "Feed": ("Feeder", "Кормушка"),
                 "Thermoregulator": ("Heater", "Нагреватель"), "AquaFilter": ("Filter", "Фильтр"),
                 "Medic": ("Medicine box", "Аптечка")}
# Each tank type names its two compressors itself: type -> (first, second),
# each (English, Russian).
COMPRESSOR_NAMES = {
    "1": (("Air stone", "Распылитель"), ("Air pump", "Воздушный насос")),
    "2": (("Bubble wall", "Стена пузырьков"), ("Double pump", "Двойной насос")),
    "3": (("Bubble chest", "Сундук с пузырьками"), ("Deep pump", "Глубинный насос")),
}

# Tab element, item element, star prices _1 to _5, utility first, second, third.
TABS = [
    ("Fish", "fish", (100, 150, 300, 500, 700), (1000, 2000, 4000)),
    ("Beauty", "item", (80, 120, 160, 200, 300), (500, 1200, 2400)),
    ("Comfort", "comfort", (150, 200, 300, 400, 500), (600, 800, 750)),
]
TYPES = ["1", "2", "3"]
TYPE_FACTOR = {"1": 1.0, "2": 1.25, "3": 1.5}
LATER_FACTOR = 1.5

TEXT_ROWS = (
    [(fid + "Name", en, ru) for fid, _, en, ru, _, _ in FISH + BEAUTY]
    + [(fid + "Desc", en, ru) for fid, _, _, _, en, ru in FISH + BEAUTY]
    + [(cid + "Name",) + COMFORT_NAMES[cid] for cid, _, _, _ in COMFORT if cid in COMFORT_NAMES]
    + [(cid + "Desc", en, ru) for cid, _, en, ru in COMFORT]
    + [("%s Compressor%d%s" % (kind, n + 1, "Name"),) + names[n] for kind, names in sorted(COMPRESSOR_NAMES.items())
       for n in range(2)]
    + [("Bought", "Bought", "Куплено")]
)


def cost(base, tank_type, later=False):
    factor = TYPE_FACTOR[tank_type] * (LATER_FACTOR if later else 1.0)
    return int(5 * round(base * factor / 5))


# A new player's money: the tutorial's fish, the first of the fish tab, in a
# first tank of any type (the first-tank choice offers one of each), before
# anything is earned on the field.
STARTING_MONEY = max(cost(FISH[0][1], tank_type) for tank_type in TYPES)


def icon_id(comfort_id):
    return comfort_id.lower() + "_icon"


# ---------------------------------------------------------------- item files


def item_file(tank_type, later=False):
    E = screens.E
    goods = [[(fid, base) for fid, base, *_ in FISH], [(fid, base) for fid, base, *_ in BEAUTY],
             [(cid, base) for cid, base, *_ in COMFORT]]
    tabs = []
    for (element, item, stars, utility), items in zip(TABS, goods):
        children = [E("starsPrice", [("_%d" % (n + 1), cost(v, tank_type, later)) for n, v in enumerate(stars)]),
                    E("utility", [(name, cost(v, tank_type, later))
                                  for name, v in zip(("first", "second", "third"), utility)])]
        for item_id, base in items:
            attributes = [("id", item_id), ("cost", cost(base, tank_type, later))]
            if element == "Comfort":
                attributes.append(("icon", icon_id(item_id)))
            children.append(E(item, attributes))
        tabs.append(E(element, [], children))
    return screens._document(E("Shop", [], tabs))


def file_names():
    """(file name, type, later) of every item file."""
    return [("Shop%s%s.xml" % (t, "_2" if later else ""), t, later) for later in (False, True) for t in TYPES]


# ---------------------------------------------------------------- pictures


def _rounded(size, radius, fill, rim):
    """A panel with rounded corners (transparent outside) and a rim."""
    width, height = size
    picture = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    draw.rounded_rectangle((0, 0, width - 1, height - 1), radius=radius, fill=rim)
    draw.rounded_rectangle((2, 2, width - 3, height - 3), radius=radius - 2, fill=fill)
    return picture


def cell(fish):
    """A cell of the strip: sand for plants and comforts, water for fish."""
    return _rounded(CELL_SIZE, 10, (120, 170, 220, 255) if fish else (226, 206, 160, 255), (70, 60, 50, 255))


def sign_button(plus, state):
    """The round minus or plus of a fish cell: normal, lit under the mouse,
    darker while held."""
    size = BUTTON_SIZE
    colour = {"normal": (60, 140, 60), "active": (90, 190, 90), "pressed": (40, 100, 40)}[state]
    if not plus:
        colour = {"normal": (170, 60, 50), "active": (220, 90, 70), "pressed": (120, 40, 30)}[state]
    picture = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    draw.ellipse((0, 0, size - 1, size - 1), fill=(30, 30, 30, 255))
    draw.ellipse((2, 2, size - 3, size - 3), fill=colour + (255,))
    draw.rectangle((5, size // 2 - 2, size - 6, size // 2 + 1), fill=(255, 255, 255, 255))
    if plus:
        draw.rectangle((size // 2 - 2, 5, size // 2 + 1, size - 6), fill=(255, 255, 255, 255))
    return picture


def comfort_icon(comfort_id):
    """A simple picture of each device on a transparent square."""
    size = ICON_SIZE
    picture = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    c = size // 2
    if comfort_id == "Sunlight":
        for n in range(8):
            a = n * math.pi / 4
            draw.line((c, c, c + 25 * math.cos(a), c + 25 * math.sin(a)), fill=(250, 210, 60, 255), width=4)
        draw.ellipse((c - 14, c - 14, c + 14, c + 14), fill=(255, 230, 90, 255), outline=(200, 140, 20, 255))
    elif comfort_id == "Feed":
        draw.rectangle((12, 14, 44, 40), fill=(180, 120, 60, 255), outline=(90, 60, 30, 255), width=2)
        for x in (18, 26, 34):
            draw.ellipse((x, 44, x + 5, 49), fill=(200, 170, 90, 255))
    elif comfort_id == "Thermoregulator":
        draw.rounded_rectangle((22, 4, 34, 42), radius=6, fill=(230, 230, 240, 255), outline=(80, 80, 90, 255))
        draw.ellipse((17, 36, 39, 54), fill=(220, 50, 40, 255))
        draw.rectangle((26, 18, 30, 40), fill=(220, 50, 40, 255))
    elif comfort_id in ("Compressor1", "Compressor2"):
        draw.rectangle((14, 34, 42, 52), fill=(60, 80, 110, 255), outline=(30, 40, 50, 255), width=2)
        bubbles = [(22, 24, 5), (32, 14, 4), (24, 6, 3)] if comfort_id == "Compressor1" else \
            [(18, 24, 5), (36, 22, 5), (28, 10, 4), (40, 6, 3)]
        for x, y, r in bubbles:
            draw.ellipse((x - r, y - r, x + r, y + r), outline=(150, 210, 250, 255), width=2)
    elif comfort_id == "AquaFilter":
        draw.rectangle((16, 6, 40, 50), fill=(120, 190, 170, 255), outline=(40, 70, 60, 255), width=2)
        for y in range(12, 46, 8):
            draw.line((20, y, 36, y), fill=(40, 70, 60, 255), width=2)
    else:
        draw.rounded_rectangle((8, 12, 48, 46), radius=6, fill=(240, 240, 240, 255), outline=(120, 120, 120, 255))
        draw.rectangle((24, 17, 32, 41), fill=(220, 50, 50, 255))
        draw.rectangle((16, 25, 40, 33), fill=(220, 50, 50, 255))
    return picture


def description_back():
    """The popup's frame: a dark glass panel with a light rim, stretched by
    its middle third and fifth row."""
    return _rounded(DESCRIPTION_SIZE, 12, (20, 40, 70, 220), (200, 220, 240, 255))


def pictures():
    """{texture id: picture} of everything in the folder."""
    result = {"icon_background": cell(False), "fish_icon_background": cell(True),
              "shop_description_back": description_back()}
    for plus in (False, True):
        for state in ("normal", "active", "pressed"):
            result["shop_%s_%s" % ("plus" if plus else "minus", state)] = sign_button(plus, state)
    for comfort_id, *_ in COMFORT:
        result[icon_id(comfort_id)] = comfort_icon(comfort_id)
    return result


# ---------------------------------------------------------------- templates and resources


def content_element(x, y, file_mask="Shop*.xml"):
    """The shop's "Content" element: the strip at (x, y) with the buttons of
    the fish cells, which sell ("minus") and buy ("plus") the hovered fish."""
    E = screens.E

    def button(name, kind, at, message):
        return E(name, [("x", at[0]), ("y", at[1]), ("normal", "shop_%s_normal" % kind),
                        ("active", "shop_%s_active" % kind), ("pressed", "shop_%s_pressed" % kind),
                        ("receiver", "New Shop"), ("onPressedMsg", message)])
    return E("Content", [("x", x), ("y", y), ("width", STRIP_WIDTH), ("height", STRIP_HEIGHT), ("file", file_mask)], [
        button("MinusButton", "minus", MINUS_AT, "minus"),
        button("PlusButton", "plus", PLUS_AT, "plus"),
    ])


def templates():
    """The popup frame takes its size and stars from the strip; the price
    line shows the cost in the font the strip picks (red when too dear), the
    line of an owned comfort says it is bought."""
    E = screens.E
    frame = E("DescriptionControl", [], [
        E("position", [("x", 300), ("y", 150)]),
        E("messageReceiver", [("name", "Description")]),
        E("AlphaChanger", [], [E("key", [("value", "0")]), E("key", [("value", "1")])]),
        E("resizeable", [("texture", "shop_description_back"), ("lineY", 70), ("height", "[height]"),
                         ("width", "[width]")]),
        E("stars", [("amount", "[stars]"), ("y", 46), ("interval", 22)]),
    ])
    price = E("div", [("fontName", "[priceFont]"), ("align", "center")], [
        E("line", [], text="{span}textResource:MoneyPrefix{/span}[cost]"),
    ])
    # An owned comfort shows this line instead of its price.
    bought = E("div", [("fontName", "Orange_17"), ("align", "center")], [
        E("line", [], text="{span}textResource:Bought{/span}"),
    ])
    return screens._document(E("Templates", [], [
        E("Template", [("templateName", "ShopItemDescription")], [frame]),
        E("Template", [("templateName", "Price")], [price]),
        E("Template", [("templateName", "Bought")], [bought]),
    ]))


def resources():
    E = screens.E
    textures = [E("texture", [("id", name), ("path", FOLDER + name + ".png")]) for name in sorted(pictures())]
    return screens._document(E("Resources", [], [
        E("Textures", [("upload", "refcount"), ("storage", "disk-preload")], textures),
    ]))


def script_loading():
    """What the start script loads for the shop."""
    return 'LoadResource("%s")\nLoadTemplate("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE)


def write(output):
    for name, picture in sorted(pictures().items()):
        output.write_png("data/" + FOLDER + name + ".png", picture)
    for name, tank_type, later in file_names():
        output.write_text("data/" + name, item_file(tank_type, later))
    output.write_text("data/" + RESOURCES_FILE, resources())
    output.write_text("data/" + TEMPLATES_FILE, templates())
