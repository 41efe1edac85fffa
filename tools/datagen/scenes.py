"""The story clips: the scene files, their pictures, the talking face, the
voice, the subtitles, the scene texts and the screen that plays them.

- data/scenes/intro.xml: a list of two scenes. intro_sea.xml (4 s): the sea,
  a text, a fish crossing from x 60 to 740 and turning from 350 to 10
  degrees through 0, bubbles whose emitter moves, hidden from frame 40 to 70;
  intro_face.xml (3 s, voiced): a face whose mouth (five frames, "syncVoice")
  talks along the voice "voice_intro", asked for at 0.3 s by its script.
- Mouth frame k is a flat patch of red MOUTH_RED[k], so a frame read back
  tells which frame shows; the fish is FISH_COLOUR.
- data/sound/voice_intro.wav: 2 s, a buzz through changing formant bands
  under a syllable envelope, nothing above 11 kHz; speech_hello.wav: a short
  syllable, the subtitles' speech sample.
- data/local/<locale>/clips/textsTiming.xml: the subtitles of the two scenes.
- data/ui/movies.xml: the player ("Movies") with its skip button.
"""
import math
import random

from PIL import Image, ImageDraw

from .screens import E, _document
from .sounds import RATE, _wav

RECEIVER = "Movies"
END_MESSAGE = "Movies done"
STORY_FILE = "scenes/intro.xml"
SCREEN_FILE = "ui/movies.xml"
RESOURCES_FILE = "scenes/scene_resources.xml"
TITLE_ID = "intro"
VOICE = "voice_intro"
SPEECH = "speech_hello"
# The scene rectangle: between the letterbox bars.
SCENE = (0, 110, 800, 445)
FISH_COLOUR = (255, 200, 0)
MOUTH_RED = [40, 90, 140, 190, 240]
MOUTH_SIZE = (64, 32)
SKIP_BUTTON = (560, 40)
TEXT_ROWS = [("intro", "The reef awakens", "Риф просыпается"),
             ("MovieSkip", "Skip", "Пропустить"),
             ("MenuStory", "Story", "История")]
LOADING = [("upload", "refcount"), ("storage", "disk-preload")]


# ---------------------------------------------------------------- pictures

def _sea():
    width, height = SCENE[2], SCENE[3]
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        draw.line([(0, y), (width, y)], fill=(int(20 + 30 * t), int(60 + 70 * (1 - t)), int(120 + 80 * (1 - t)), 255))
    return image


def _room():
    image = Image.new("RGBA", (SCENE[2], SCENE[3]), (36, 70, 58, 255))
    draw = ImageDraw.Draw(image)
    for x in range(0, SCENE[2], 80):
        draw.rectangle([x, 0, x + 39, SCENE[3]], fill=(42, 80, 66, 255))
    return image


def _fish():
    image = Image.new("RGBA", (96, 48), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([16, 6, 92, 42], fill=FISH_COLOUR + (255,))
    draw.polygon([(0, 4), (24, 24), (0, 44)], fill=FISH_COLOUR + (255,))
    draw.ellipse([72, 16, 80, 24], fill=(20, 20, 20, 255))
    return image


def _face():
    image = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([0, 0, 159, 159], fill=(240, 196, 150, 255))
    draw.ellipse([44, 40, 60, 56], fill=(30, 30, 60, 255))
    draw.ellipse([100, 40, 116, 56], fill=(30, 30, 60, 255))
    return image


def _mouth():
    width, height = MOUTH_SIZE
    image = Image.new("RGBA", (width * len(MOUTH_RED), height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for k, red in enumerate(MOUTH_RED):
        draw.rectangle([k * width, 0, (k + 1) * width - 1, height - 1], fill=(red, 20, 20, 255))
    return image


# ---------------------------------------------------------------- sounds

def voice():
    """A 2 s voice: a 130 Hz buzz through two formant bands that glide from
    syllable to syllable, each syllable swelling and fading."""
    noise = random.Random(4611)
    length = int(RATE * 2.0)
    syllables = [(0.0, 0.38, 700, 1200), (0.42, 0.78, 400, 2000), (0.84, 1.3, 600, 1000),
                 (1.36, 1.95, 300, 2300)]
    samples = []
    phase = 0.0
    for i in range(length):
        t = i / RATE
        phase = (phase + 130.0 / RATE) % 1.0
        envelope, f1, f2 = 0.0, 500, 1500
        for start, end, a, b in syllables:
            if start <= t < end:
                s = (t - start) / (end - start)
                envelope = math.sin(math.pi * s) ** 2
                f1, f2 = a, b
        value = 0.0
        for harmonic in range(1, 60):
            frequency = 130.0 * harmonic
            if frequency > 10000:
                break
            weight = math.exp(-((frequency - f1) / 160) ** 2) + 0.6 * math.exp(-((frequency - f2) / 220) ** 2)
            value += weight * math.sin(2 * math.pi * harmonic * phase)
        samples.append(0.45 * envelope * value + 0.01 * envelope * noise.uniform(-1, 1))
    peak = max(abs(s) for s in samples)
    return _wav([0.9 * s / peak for s in samples])


def speech():
    samples = []
    for i in range(int(RATE * 0.3)):
        t = i / RATE
        samples.append(0.5 * math.sin(math.pi * t / 0.3) ** 2 * math.sin(2 * math.pi * 180 * t))
    return _wav(samples)


# ---------------------------------------------------------------- scenes

def _key(t, value, linear=False, const=False):
    return E("key", [("t", t), ("value", value), ("linear", "true" if linear else "false"),
                     ("const", "true" if const else "false")])


def _track(name, *keys):
    return E(name, [], [_key(*k) if isinstance(k, tuple) else _key(0, k) for k in keys])


def _object(kind, object_id, attributes, tracks, triggers=(), extra=()):
    """tracks: name -> keys; the ones not given hold still (zoom, colour and
    alpha 1, the rest 0)."""
    values = {"x": [0], "y": [0], "centerX": [0], "centerY": [0], "xZoom": [1], "yZoom": [1], "alpha": [1],
              "red": [1], "green": [1], "blue": [1], "angle": [0]}
    values.update(tracks)
    children = [_track(name, *values[name]) for name in ["x", "y", "centerX", "centerY", "xZoom", "yZoom", "alpha",
                                                         "red", "green", "blue", "angle"]]
    children += [_track(name, *keys) for name, keys in extra]
    children.append(E("triggers", [], [E("trigger", [("t", t), ("command", c)]) for t, c in triggers]))
    return E(kind, [("id", object_id)] + list(attributes), children)


def _movie(duration, frames, objects, extra_attributes=()):
    x, y, width, height = SCENE
    return _document(E("movie", [("duration", duration), ("x", x), ("y", y), ("width", width), ("height", height),
                                 ("frameCount", frames)] + list(extra_attributes), [E("objects", [], objects)]))


def sea_scene():
    last = 100
    return _movie("4", last + 1, [
        _object("picture", "sea", [("resId", "scene_sea")], {"x": [0], "y": [SCENE[1]]}),
        _object("text", "caption", [("resId", "intro_caption"), ("width", 400), ("align", "center")],
                {"x": [200], "y": [470]}),
        _object("picture", "fish", [("resId", "scene_fish")],
                {"x": [(0, 60, True), (last, 740, True)], "y": [(0, 300), (50, 340), (last, 300)],
                 "centerX": [48], "centerY": [24], "angle": [(0, 350), (last, 10)]}),
        _object("effect", "bubbles", [("resId", "bubble_trail")], {"x": [400], "y": [200]},
                triggers=[(40, "hide"), (70, "show")],
                extra=[("emitterPosX", [(0, 300, True), (last, 500, True)]),
                       ("emitterPosY", [(0, 150, True), (last, 250, True)])]),
    ])


SCRIPT = """function Init()
end
function Talk(object, time)
    object:AddVoiceSync(0.3, "%s")
end
""" % VOICE


def face_scene():
    last = 75
    return _movie("3", last + 1, [
        _object("picture", "room", [("resId", "scene_room")], {"x": [0], "y": [SCENE[1]]}),
        _object("picture", "face", [("resId", "scene_face")], {"x": [400], "y": [330], "centerX": [80],
                                                                "centerY": [80]}),
        _object("animation", "mouth", [("resId", "scene_mouth"), ("pingpong", "false"), ("syncVoice", "true"),
                                       ("luaFunction", "Talk")],
                {"x": [400], "y": [290], "centerX": [32], "centerY": [16]}, extra=[("fps", [10])]),
    ], [("isSound", "true"), ("bindedLua", SCRIPT)])


def scene_list():
    return _document(E("scenes", [], [E("scene", [("path", "scenes/intro_sea.xml")]),
                                      E("scene", [("path", "scenes/intro_face.xml")])]))


# The first scene's caption, a line of each font.
CAPTION = {
    "en": ["Deep in the reef", "a new day begins"],
    "ru": ["В глубине рифа", "начинается новый день"],
}


def scene_texts(locale):
    title, subtitle = CAPTION[locale]
    return _document(E("sceneTexts", [], [
        E("textResource", [("id", "intro_caption"), ("height", "1.1")], [
            E("string", [("font", "Green_34"), ("scale", "1")], text=title),
            E("string", [("font", "White_14"), ("scale", "1")], text=subtitle),
        ]),
    ]))


SUBTITLES = {
    "en": [["The sea is calm this morning.", "A little fish sets out {span fontName='Gold_16'}across the reef{/span}."],
           ["Hello! {span fontName='Gold_16'}Welcome{/span} to the reef."]],
    "ru": [["Утром море спокойно.", "Маленькая рыбка плывёт {span fontName='Gold_16'}через риф{/span}."],
           ["Привет! {span fontName='Gold_16'}Добро пожаловать{/span} на риф."]],
}
# Seconds since each scene was loaded: (start, hide) of each block.
SUBTITLE_TIMES = [[(0.6, 1.8), (2.6, 3.9)], [(0.5, 2.9)]]


def subtitles(locale):
    entries = []
    for number, blocks in enumerate(SUBTITLES[locale]):
        divs = []
        for block, (text, (start, hide)) in enumerate(zip(blocks, SUBTITLE_TIMES[number])):
            attributes = [("startTime", start), ("hideTime", hide), ("fontName", "White_14")]
            if number == 0 and block == 0:
                attributes.append(("speech", SPEECH))
            divs.append(E("div", attributes, [E("line", [], text=text)]))
        entries.append(E("MovieTextControl", [("movieName", TITLE_ID), ("sceneNum", number)],
                         [E("position", [("x", 0), ("y", SCENE[1])])] + divs))
    return _document(E("sceneTextPack", [], entries))


def resources():
    return _document(E("Resources", [], [
        E("Textures", LOADING, [E("texture", [("id", i), ("path", "textures/scenes/%s.png" % i)])
                                for i in ["scene_sea", "scene_room", "scene_fish", "scene_face"]]),
        E("Animations", [], [
            E("OneTextureAnimation", [("id", "scene_mouth"), ("frameWidth", MOUTH_SIZE[0]),
                                      ("frameHeight", MOUTH_SIZE[1]), ("count", len(MOUTH_RED))],
              [E("texture", [("path", "textures/scenes/scene_mouth.png")] + LOADING)])]),
        E("Sounds", [], [E("sample", [("id", SPEECH), ("path", SPEECH + ".wav"), ("mix", 1)])]),
        E("Music", [], [E("track", [("id", VOICE), ("path", VOICE + ".wav")])]),
    ]))


def screen():
    captions = [E("div", [("textForState", state), ("fontName", "Green_34"), ("fontScale", scale), ("align", "center"),
                          ("valign", "middle")], [E("line", [("resourceName", "MovieSkip")])])
                for state, scale in [("normal", "0.6"), ("active", "0.7")]]
    return _document(E("ControlContainer", [], [E("MoviesControl", [], [
        E("messageReceiver", [("name", RECEIVER)]),
        E("bindedControl", [("name", "lua:MainScreenFunc"), ("message", END_MESSAGE)]),
        E("skipThisChild", [], [E("MessageButtonTextControl", [], [
            E("position", [("x", SKIP_BUTTON[0]), ("y", SKIP_BUTTON[1])]),
            E("textures", [("normalId", "menu_button_normal"), ("activeId", "menu_button_active"),
                           ("pressedId", "menu_button_pressed"), ("disabledId", "menu_button_disabled")]),
            *captions,
            E("message", [("value", "skip"), ("receiver", RECEIVER)]),
        ])]),
    ])]))


def script_functions():
    """The start script's part: the story over the main screen's place."""
    return """-- The story clips; their end message returns to the main screen.
function ShowStory()
    LoadControlTree("%(screen)s")
    SendMessage("%(receiver)s", "title %(title)s")
    SendMessage("%(receiver)s", "play %(story)s")
end

-- A new player sees the story once, on the first visit of the main screen.
function ShowStoryOnce()
    if not PermanentStorage.GetLocalBoolOrDef("Story seen", false) then
        PermanentStorage.SetLocalBool("Story seen", true)
        SendMessage("post:lua:MainScreenFunc", "Story")
    end
end
""" % {"screen": SCREEN_FILE, "receiver": RECEIVER, "title": TITLE_ID, "story": STORY_FILE}


def main_screen_button(menu_button):
    """The main screen's "Story" button, bottom left."""
    return menu_button("MenuStory", "Story", 16, 20)


def main_screen_messages():
    """MainScreenFunc's branches for the story."""
    return """    elseif message == "Story" then
        ShowStory()
    elseif message == "%s" then
        WriteToLog("Main screen: " .. message)
        ShowScreen("ui/mainscreen.xml")
""" % END_MESSAGE


def script_loading():
    return 'LoadResource("%s")\n' % RESOURCES_FILE


def write(output):
    output.write_png("data/textures/scenes/scene_sea.png", _sea())
    output.write_png("data/textures/scenes/scene_room.png", _room())
    output.write_png("data/textures/scenes/scene_fish.png", _fish())
    output.write_png("data/textures/scenes/scene_face.png", _face())
    output.write_png("data/textures/scenes/scene_mouth.png", _mouth())
    output.write_bytes("data/sound/%s.wav" % VOICE, voice())
    output.write_bytes("data/sound/%s.wav" % SPEECH, speech())
    output.write_text("data/" + RESOURCES_FILE, resources())
    output.write_text("data/" + STORY_FILE, scene_list())
    output.write_text("data/scenes/intro_sea.xml", sea_scene())
    output.write_text("data/scenes/intro_face.xml", face_scene())
    for locale in SUBTITLES:
        output.write_text("data/local/%s/scenes/texts.xml" % locale, scene_texts(locale))
        output.write_text("data/local/%s/clips/textsTiming.xml" % locale, subtitles(locale))
    output.write_text("data/" + SCREEN_FILE, screen())
