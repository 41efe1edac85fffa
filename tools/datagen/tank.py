"""The aquarium's tank screen and its data: data/ui/tank.xml, the
screensaver's screen data/ui/tank_screensaver.xml (the tank alone), the tank
templates (data/ui/tank_templates.xml), the tank's resources
(data/tank_resources.xml), its pictures in data/textures/tank/, the comfort
sounds, the sound of a purchase given back and the tank's action script
data/all_fishes.s.

Known values a test can check (logical units, origin at the bottom left):
- tank_wall.png, 800 x 600: the wall WALL_COLOUR above the sand and the
  sand SAND_COLOUR below the sand line (at least SAND_LINE's value of
  each column, plus SAND_MARGIN); both flat, so that a read-back point
  shows them exactly.
- tank_light_lit.png and tank_light_dark.png, 800 x 300, drawn at y 300:
  flat LIT_COLOUR and DARK_COLOUR, the light-dependent upper water.
- caustic0..3.png: 128 x 128 tileable frames of a flowing grey light
  pattern on black (drawn additively), a loop of four.
"""
import io
import math
import struct
import wave

from PIL import Image

from . import comforts, cups, scenery, screens

TANK_RECEIVER = "Aquarium bottom"
TANK_SCREEN = "ui/tank.xml"
SCREENSAVER_SCREEN = "ui/tank_screensaver.xml"
# Posted, so that going back replaces the screen after its own click or key.
TANK_SCREEN_RECEIVER = "post:lua:TankScreenFunc"
# The tank screen's button back to the main screen (a menu button with the
# caption "MenuBack"), top left, and the one that opens the screensaver's
# settings, top right; their tops 24 units below the bars, whose names
# stand between.
BACK_BUTTON_POSITION = (20, 500)
SCREENSAVER_BUTTON_POSITION = (560, 500)
# The button to the tank-choice screen in the bottom left corner, on the
# sand, and the tank's name above the Shop button (its top at 76).
TANKS_BUTTON_POSITION = (20, 64)
TANK_NAME_POSITION = (670, 82)
TEMPLATES_FILE = "ui/tank_templates.xml"
RESOURCES_FILE = "tank_resources.xml"

WALL_COLOUR = (46, 92, 104)
SAND_COLOUR = (196, 170, 118)
LIT_COLOUR = (118, 196, 190)
DARK_COLOUR = (18, 36, 70)
# How far back a plant may stand in a tank of type 1, per column of
# SAND_COLUMN units from the left (the game's placement rule for that type);
# the picture's sand reaches past it by SAND_MARGIN, so that every place a
# plant may stand shows sand under its foot.
SAND_LINE = [238, 241, 244, 237, 221, 208, 202, 203, 213, 225, 220, 232, 232, 231, 245, 251, 273, 264, 236, 228,
             225, 224, 226, 227, 237]
SAND_COLUMN = 32
SAND_MARGIN = 4
SAND_SLOPE = 8
LIGHT_BAND_Y = 300
CAUSTIC_SIZE = 128
CAUSTIC_FRAMES = 4
RATE = 22050


def _sand_top(x):
    """The sand line's height at column x: each column's own line, sloping
    over the last SAND_SLOPE units towards a higher neighbour."""
    column = min(int(x // SAND_COLUMN), len(SAND_LINE) - 1)
    height = SAND_LINE[column]
    left = x - column * SAND_COLUMN
    for neighbour, distance in ((column - 1, left), (column + 1, SAND_COLUMN - 1 - left)):
        if 0 <= neighbour < len(SAND_LINE) and distance < SAND_SLOPE:
            rise = SAND_LINE[neighbour] - SAND_LINE[column]
            height = max(height, SAND_LINE[column] + rise * (1 - distance / SAND_SLOPE))
    return height + SAND_MARGIN


def wall(colour=WALL_COLOUR):
    image = Image.new("RGB", (800, 600), colour)
    pixels = image.load()
    for x in range(800):
        top = int(_sand_top(x))
        for y in range(top):
            pixels[x, 599 - y] = SAND_COLOUR
    return image


def caustic(frame):
    """Bright threads where three waves of whole periods over the tile cross
    in phase; the phases turn once round over the four frames."""
    image = Image.new("RGB", (CAUSTIC_SIZE, CAUSTIC_SIZE))
    pixels = image.load()
    turn = 2 * math.pi * frame / CAUSTIC_FRAMES
    waves = [(1, 2, 0.0), (3, -1, 2.1), (-2, 3, 4.2)]
    for y in range(CAUSTIC_SIZE):
        for x in range(CAUSTIC_SIZE):
            u = x / CAUSTIC_SIZE * 2 * math.pi
            v = y / CAUSTIC_SIZE * 2 * math.pi
            total = sum(math.cos(a * u + b * v + p + turn * (1 if n % 2 else -1))
                        for n, (a, b, p) in enumerate(waves))
            brightness = max(0.0, (total + 1.0) / 4.0) ** 3
            level = int(round(min(1.0, brightness) * 235))
            pixels[x, y] = (level, level, level)
    return image


def _wav(samples):
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)
    return buffer.getvalue()


def _two_tones(first, second, change, length, decay, level):
    """A bell tone of first Hz, then from change seconds on one of second
    Hz, each struck afresh and fading with the decay."""
    samples = []
    for i in range(int(RATE * length)):
        t = i / RATE
        tone = first if t < change else second
        start = 0 if t < change else change
        envelope = math.exp(-(t - start) / decay) * min(1.0, (t - start) / 0.004)
        samples.append(level * envelope * math.sin(2 * math.pi * tone * t))
    return _wav(samples)


def buy_sound():
    """Two rising bell tones: something new arrived in the tank."""
    return _two_tones(660, 990, 0.18, 0.5, 0.09, 0.35)


def cancel_sound():
    """A bought item given back: two soft tones falling away."""
    return _two_tones(784, 523, 0.14, 0.4, 0.08, 0.3)


def work_sound():
    """A soft hum of whole cycles over 2 s, so that it loops without a seam."""
    samples = []
    for i in range(RATE * 2):
        t = i / RATE
        hum = math.sin(2 * math.pi * 110 * t) * 0.5 + math.sin(2 * math.pi * 165 * t) * 0.2
        swell = 0.8 + 0.2 * math.sin(2 * math.pi * 0.5 * t)
        samples.append(0.12 * hum * swell)
    return _wav(samples)


def _caustica():
    E = screens.E
    return E("caustica", [], [
        E("animation", [("animationId", "caustic")]),
        E("causticBottom", [("widthBottom", 1100), ("height", 170), ("light", 150)]),
        E("causticTop", [("offset", 60), ("widthTop", 680), ("widthBottom", 520), ("height", 330), ("light", 70)]),
    ])


def _menu_button(text_id, message, position):
    x, y = position
    return screens._menu_button(text_id, message, y, x, TANK_SCREEN_RECEIVER)


def _tank_manager():
    E = screens.E
    return E("ZOrderControl", [("minZ", "0.15"), ("minY", 40), ("maxY", 420), ("minX", 30), ("maxX", 770),
                               ("invisibleMinX", 60), ("invisibleMaxX", 740)], [
        E("messageReceiver", [("name", TANK_RECEIVER)]),
        E("safe", [("minX", 150), ("maxX", 650)]),
        _caustica(),
    ])


def _screen(children):
    E = screens.E
    return screens._document(E("ControlContainer", [], [E("FixedChildrenListControl", [], [E("children", [], children)])]))


def _cup_and_basket():
    """The tank's cup, above the tank; the sell basket rides in the shop's
    "Sell mover", which the tank brings in while a plant is carried."""
    return cups.tank_screen_controls()[:1]


def tank_screen():
    """The tank screen: the button back to the main screen, the one to the
    screensaver's settings and Escape on top, then the tank manager."""
    return _screen(_tank_children())


def _tank_children():
    E = screens.E
    from . import anim_screens
    buttons = [BACK_BUTTON_POSITION, SCREENSAVER_BUTTON_POSITION, anim_screens.PHOTO_BUTTON_POSITION,
               TANKS_BUTTON_POSITION]
    from . import shop_screen, tutorial
    return [
        # The shop's answer to a purchase the money does not cover over
        # everything, then the plant the mouse carries, then the tutorial,
        # then the shop, built by the script.
        *shop_screen.answer_controls(),
        E("CarriedPlantControl", [("tank", TANK_RECEIVER)]),
        *tutorial.tank_controls(),
        *shop_screen.tank_screen_controls(),
        _menu_button("MenuBack", "back", BACK_BUTTON_POSITION),
        _menu_button("MenuTanks", "tanks", TANKS_BUTTON_POSITION),
        E("TankNameControl", [], [E("position", [("x", TANK_NAME_POSITION[0]), ("y", TANK_NAME_POSITION[1])]),
                                  E("font", [("name", "White_17")])]),
        _menu_button("MenuScreensaver", "screensaver", SCREENSAVER_BUTTON_POSITION),
        *anim_screens.photo_controls(_menu_button),
        E("KeyListeningControl", [], [E("keys", [], [
            E("key", [("value", "VK_ESCAPE"), ("receiver", TANK_SCREEN_RECEIVER), ("message", "back")]),
        ])]),
        E("StatisticControl", [], [E("messageReceiver", [("name", "Statistics")])]),
        # The buttons' plates: a text button draws only its caption.
        *[E("StaticTextureControl", [], [E("position", [("x", x), ("y", y)]),
                                         E("texture", [("textureId", "menu_button_normal")])]) for x, y in buttons],
        *_cup_and_basket(),
        *comforts.indicator_controls(),
        _tank_manager(),
    ]


ENTER_SCREEN = "ui/tank_enter.xml"


def enter_screen():
    """The tank screen behind the way in from the tank-choice screen: the
    tank's picture, a third of the screen at first, grows to the whole
    screen in a second while it fades into the live tank."""
    from . import tanks_choice  # imported late: it reaches back into the screens module
    E = screens.E
    tree = E("FixedChildrenListControl", [], [E("children", [], _tank_children())])
    return screens._document(E("ControlContainer", [], [tanks_choice.enter_effect(tree)]))


def screensaver_screen():
    """The screensaver's screen: the same tank manager, under the same
    receiver name (so it reads the same stored tanks), without the buttons."""
    return _screen([_tank_manager()])


def _comfort(name, level, work=None, receiver=None, fish_point=None, light=False):
    E = screens.E
    sounds = [("buy", "comfort_buy")] + ([("work", work)] if work else [])
    children = [E("sounds", sounds)]
    if receiver:
        children.append(E("messageReceiver", [("name", receiver)]))
    if fish_point:
        children.append(E("fishPos", [("x", fish_point[0]), ("y", fish_point[1])]))
    if light:
        children.append(E("lightVariable", [("name", ".tankId. Sunlight")]))
    children += comforts.comfort_children()[name]
    return E(name, [("variable", ".tankId. " + level)], children)


# The walls of tank types 2 and 3 (type 1 has WALL_COLOUR) and their fog.
TYPE_WALLS = {2: ((92, 60, 120), "#4a2e6e"), 3: ((120, 84, 40), "#6e4a1e")}


def _background(wall_id, fog):
    E = screens.E
    return E("background", [("fogColor", fog)], [
        E("layer", [], [E("sprite", [("textureId", "#local-string:.tankId. Wall/%s#" % wall_id)])]),
        E("layerIfLight", [], [
            E("sprite", [("textureId", "tank_light_lit"), ("y", LIGHT_BAND_Y)]),
            E("else", [], [E("sprite", [("textureId", "tank_light_dark"), ("y", LIGHT_BAND_Y)])]),
        ]),
        E("layer", [], [E("EffectPlayer", [("timeScale", "1"), ("effect", "bubble_trail"), ("x", 700),
                                           ("y", 120)])]),
        *scenery.background_layers(),
    ])


def templates():
    E = screens.E
    background = _background("tank_wall", "#2a5a6e")
    comforts = E("comforts", [], [
        _comfort("sunlightComfort", "Sunlight", work="sunlight_work"),
        _comfort("feederComfort", "Feed", receiver="FeederComfort", fish_point=(160, 380)),
        _comfort("thermoregulatorComfort", "Thermoregulator"),
        _comfort("compressor1Comfort", "Compressor1", light=True),
        _comfort("compressor2Comfort", "Compressor2", light=True),
        _comfort("aquaFilterComfort", "AquaFilter", light=True),
        _comfort("medicComfort", "Medic", receiver="MedicComfort", fish_point=(640, 120)),
    ])
    from . import anim_screens
    return screens._document(E("Templates", [], [
        E("Template", [("templateName", "1 Background")], [background]),
        E("Template", [("templateName", "1 Comforts")], [comforts]),
        *[E("Template", [("templateName", "%d %s" % (kind, name))], [element])
          for kind, (_, fog) in sorted(TYPE_WALLS.items())
          for name, element in (("Background", _background("tank_wall%d" % kind, fog)), ("Comforts", comforts))],
        *anim_screens.tank_templates(TANK_SCREEN_RECEIVER),
    ]))


def resources():
    E = screens.E
    textures = [("tank_wall", "textures/tank/tank_wall.png"),
                ("tank_light_lit", "textures/tank/tank_light_lit.png"),
                ("tank_light_dark", "textures/tank/tank_light_dark.png")] + \
        [("tank_wall%d" % kind, "textures/tank/tank_wall%d.png" % kind) for kind in sorted(TYPE_WALLS)] + scenery.texture_entries() + \
        comforts.texture_entries()
    return screens._document(E("Resources", [], [
        E("Textures", [("upload", "always"), ("storage", "disk-preload")],
          [E("texture", [("id", i), ("path", p)]) for i, p in textures]),
        E("Animations", [], [
            E("TextureSetAnimation", [("id", "caustic"), ("start", 0), ("step", 1), ("count", CAUSTIC_FRAMES)], [
                E("texture", [("path", "textures/tank/caustic[frameId].png"), ("address", "wrap"),
                              ("upload", "always"), ("storage", "disk-preload")]),
            ]),
        ]),
        E("Sounds", [], [
            E("sample", [("id", "comfort_buy"), ("path", "comfort_buy.wav"), ("mix", 1)]),
            E("sample", [("id", "sunlight_work"), ("path", "sunlight_work.wav"), ("mix", 1)]),
            E("sample", [("id", "beauty_cancel"), ("path", "beauty_cancel.wav"), ("mix", 1)]),
            *[E("sample", [("id", i), ("path", p), ("mix", m)]) for i, p, m in scenery.sample_entries() + comforts.sample_entries()],
        ]),
    ]))


def new_player_lines():
    """A new player's tanks, for "CreateNewPlayer": one of each type, each
    with its type's name; the first is shown, by the game and by the
    screensaver."""
    from . import tanks_choice, tutorial  # imported late: they reach back into the screens module
    return """    PermanentStorage.GetLocalStringOrDef("Current Tank", "1")
    for tank = 1, 3 do
        PermanentStorage.GetLocalStringOrDef(tank .. " Tank Type", tostring(tank))
        if not PermanentStorage.IsLocalNameDefined("Tank " .. tank .. " name") then
            PermanentStorage.SetLocalString("Tank " .. tank .. " name",
                ResourceManager.GetString("Tank" .. tank .. "DefaultName"))
        end
    end
    PermanentStorage.GetLocalStringOrDef("Screensaver Tank", "1")
""" + comforts.new_player_lines() + tanks_choice.new_player_lines() + tutorial.new_player_lines()


def script_functions():
    """The start script's part for the tanks."""
    from . import tanks_choice, tutorial  # imported late: they reach back into the screens module
    return tanks_choice.script_functions() + """-- Shows the tank screen of the current tank; a tutorial the player has not
-- finished or left (the game was closed during it) starts again.
function ShowTank()
    CreateNewPlayer()
    LoadPictureGroup("%(pictures)s")
    ShowScreen("%(screen)s")
    BuildShop()
    StartTutorial()
end

-- The screensaver: the tank the player chose for it, alone on the screen.
-- A key, a click or a mouse move ends it ("Screen saver done").
function ShowScreensaverTank()
    CreateNewPlayer()
    LoadControlTree("%(saver_screen)s")
    SendMessage("%(receiver)s", "Load Screensaver Content")
end

-- Messages of the tank screen: its buttons and Escape.
function TankScreenFunc(message)
    WriteToLog("Tank screen: " .. message)
    if message == "back" then
        ShowScreen("ui/mainscreen.xml")
    elseif message == "screensaver" then
        ShowScreensaverOptions()
    elseif message == "tanks" then
        ShowChooseTank()
    elseif message == "photo" then
        TakePhoto()
    elseif message == "photo done" then
        PhotoDone()
    end
end

-- The tank's requests for a commit: written to the log.
function BetaFunc(message)
    WriteToLog("Beta: " .. message)
end
""" % {"screen": TANK_SCREEN, "saver_screen": SCREENSAVER_SCREEN, "receiver": TANK_RECEIVER,
       "pictures": screens.TANK_SCREEN_PICTURES} + \
        "\n" + tutorial.script_functions()


def script_loading():
    """What the start script loads for the tanks."""
    from . import tanks_choice, tutorial  # imported late: they reach back into the screens module
    return 'LoadResource("%s")\nLoadTemplate("%s")\n' % (RESOURCES_FILE, TEMPLATES_FILE) + \
        cups.script_loading() + tanks_choice.script_loading() + tutorial.script_loading()


def action_script():
    return ("-- What the fish of a tank do now and then, one word a line, read in a cycle.\n"
            "eat\nhidingGame\neffect\nmedic\ngoGame\neat\n")


def write(output):
    from . import tanks_choice  # imported late: it reaches back into the screens module
    output.write_png("data/textures/tank/tank_wall.png", wall())
    for kind, (colour, _) in sorted(TYPE_WALLS.items()):
        output.write_png("data/textures/tank/tank_wall%d.png" % kind, wall(colour))
    tanks_choice.write(output)
    output.write_png("data/textures/tank/tank_light_lit.png", Image.new("RGB", (800, 300), LIT_COLOUR))
    output.write_png("data/textures/tank/tank_light_dark.png", Image.new("RGB", (800, 300), DARK_COLOUR))
    for frame in range(CAUSTIC_FRAMES):
        output.write_png("data/textures/tank/caustic%d.png" % frame, caustic(frame))
    output.write_bytes("data/sound/comfort_buy.wav", buy_sound())
    output.write_bytes("data/sound/sunlight_work.wav", work_sound())
    output.write_bytes("data/sound/beauty_cancel.wav", cancel_sound())
    # The indicator bar's chime at 100 %: three rising tones.
    comforts.write(output, _two_tones(784, 1175, 0.12, 0.6, 0.12, 0.3))
    output.write_text("data/" + TANK_SCREEN, tank_screen())
    output.write_text("data/" + ENTER_SCREEN, enter_screen())
    output.write_text("data/" + SCREENSAVER_SCREEN, screensaver_screen())
    output.write_text("data/" + TEMPLATES_FILE, templates())
    output.write_text("data/" + RESOURCES_FILE, resources())
    output.write_text("data/all_fishes.s", action_script())
