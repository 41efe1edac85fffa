"""The particle effects of the game and the layered animation of the main
screen.

- data/particles/particles.xml: particle systems (loaded with "LoadParticles"):
  a soft rising bubble, a burst of sparks, a sparkle played from a 4 x 2 frame
  sheet, bubbles rising from a line and a ring of glints on an ellipse.
- data/particles/effects.xml: effects that name those systems (the reference
  form: the file also holds a system of its own, loaded with "LoadParticles"
  too), with birth times, dead-count times and dead counters.
- data/particles/burst.xml and burst.pbi: one effect with its systems in full;
  the binary form is converted from the XML here, and the game loads it in
  place of the XML.
- data/textures/Particles/*.png: the particle pictures.
- data/mults.xml, data/mult.lua, data/textures/mult/fish.png: the layered
  animation (a picture layer and an effect layer).

Known values a test can check: burst.pbi loads to the systems of burst.xml,
every setting alike (SYSTEM_COUNTS gives the systems per file).
"""
import math
import struct
import xml.etree.ElementTree as ElementTree

from PIL import Image

from .sampling import sample
from .screens import E, _document

PARAMS = ["x", "y", "size", "angle", "v", "spin", "red", "green", "blue", "alpha", "fps", "ySize"]
EMITTER_TYPES = {"line": 1, "rect": 2, "ellipse": 3}

SPARKLE_FRAMES = (4, 2)  # columns, rows of 16 x 16 frames
SPARKLE_FRAME = 16


def _param(name, initial=None, variation=None, d=None, keys=None):
    attributes = [("name", name)] + [(k, v) for k, v in (("initial", initial), ("variation", variation), ("d", d))
                                     if v is not None]
    if not keys:
        return E("Param", attributes)
    curve = E("spline", [], [E("key", [("time", t), ("initial", i), ("variation", v)]) for t, i, v in keys])
    return E("Param", attributes, [curve])


def _system(attributes, params):
    return E("ParticleSystem", attributes, params)


def _once(seconds):
    """Schedule of a system that stops emitting after the given time, so that
    its effect ends by itself."""
    return [("needStartDeadCounter", "true"), ("deadCountTime", seconds)]


def _colour(red, green, blue, alpha_keys):
    return [_param("red", red), _param("green", green), _param("blue", blue), _param("alpha", keys=alpha_keys)]


FADE = [("0", "0", "0"), ("0.2", "255", "0"), ("0.7", "220", "20"), ("1", "0", "0")]


def _systems():
    return [
        _system([("name", "soft_bubble"), ("texture", "soft_bubble.png"), ("lifeInitial", "3"),
                 ("lifeVariation", "0.8"), ("startTime", "2"), ("additive", "false"), ("numOfParticles", "24")],
                [_param("x", keys=[("0", "0", "4"), ("0.5", "6", "4"), ("1", "-4", "6")]),
                 _param("y", keys=[("0", "0", "0"), ("1", "120", "30")]),
                 _param("size", keys=[("0", "2", "1"), ("0.3", "6", "2"), ("1", "8", "2")])]
                + _colour("210", "240", "255", FADE)),
        _system([("name", "spark_burst"), ("texture", "spark.png"), ("lifeInitial", "0.8"),
                 ("lifeVariation", "0.3"), ("startTime", "0.05"), ("isVelocity", "true"), ("isEqual", "true"),
                 ("emitterRange", "360"), ("orientParticles", "true"), ("isScaledNonproportional", "true"),
                 ("numOfParticles", "60")],
                [_param("size", "5", "1"), _param("ySize", "2", "0.5"), _param("v", "140", "40", "-120"),
                 _param("spin", "0", "20")]
                + _colour("255", "220", "120", [("0", "255", "0"), ("1", "0", "0")])),
        _system([("name", "sparkle"), ("texture", "sparkle.png"), ("lifeInitial", "1.2"), ("lifeVariation", "0.4"),
                 ("startTime", "1"), ("isAnimation", "true"), ("frameWidth", str(SPARKLE_FRAME)),
                 ("frameHeight", str(SPARKLE_FRAME)), ("emitterType", "rect"), ("rectWidth", "160"),
                 ("rectHeight", "40"), ("numOfParticles", "16")],
                [_param("size", "7", "2"), _param("fps", "10", "3"), _param("angle", "0", "180")]
                + _colour("255", "250", "200", FADE)),
        _system([("name", "line_rise"), ("texture", "soft_bubble.png"), ("lifeInitial", "2"),
                 ("lifeVariation", "0.5"), ("startTime", "2"), ("additive", "false"), ("isVelocity", "true"),
                 ("emitterType", "line"), ("lineLength", "300"), ("emitterAngle", "90"), ("emitterRange", "20"),
                 ("numOfParticles", "30")],
                [_param("size", "3", "1", "1"), _param("v", "50", "15")]
                + _colour("200", "235", "255", FADE)),
        _system([("name", "glint_ring"), ("texture", "spark.png"), ("lifeInitial", "1"), ("lifeVariation", "0.3"),
                 ("startTime", "1"), ("emitterType", "ellipse"), ("ellipseRHor", "90"), ("ellipseRVert", "30"),
                 ("ellipseThickness", "10"), ("emitterOrientation", "10"), ("numOfParticles", "40")],
                [_param("size", keys=[("0", "1", "0"), ("0.5", "5", "1"), ("1", "1", "0")])]
                + _colour("180", "230", "255", FADE)),
    ]


def particles_xml():
    return _document(E("Particles", [], _systems()))


def _uses(name, **schedule):
    return E("ParticleSystem", [("name", name)] + [(k, v) for k, v in schedule.items()])


def effects_xml():
    own = _system([("name", "trail_bubble"), ("texture", "dot.png"), ("lifeInitial", "1.5"), ("startTime", "1.5"),
                   ("additive", "false"), ("numOfParticles", "12")],
                  [_param("x", keys=[("0", "0", "3"), ("1", "-20", "6")]),
                   _param("y", keys=[("0", "0", "2"), ("1", "30", "8")]),
                   _param("size", "3", "1")] + _colour("220", "245", "255", FADE))
    return _document(E("Effects", [], [
        own,
        E("Effect", [("name", "welcome")], [
            _uses("sparkle", needStartDeadCounter="true", deadCountTime="3"),
            _uses("spark_burst", bornTime="0.5", needStartDeadCounter="true", deadCountTime="0.3"),
            _uses("glint_ring", bornTime="1", needStartDeadCounter="true", deadCountTime="2"),
        ]),
        E("Effect", [("name", "ambient")], [_uses("soft_bubble"), _uses("line_rise", bornTime="1")]),
        E("Effect", [("name", "bubble_trail")], [_uses("trail_bubble")]),
        *_comfort_effects(),
    ]))


def _comfort_effects():
    """The tank equipment's effects: sparkles of a new sunlight, bubbles in a
    thermometer and from a compressor, food from the feeder, a device's
    arrival and an indicator bar's 100 %."""
    return [
        E("Effect", [("name", "BuySunlight")], [_uses("sparkle", needStartDeadCounter="true", deadCountTime="1.5")]),
        E("Effect", [("name", "ThermSpirtBubbles")], [_uses("soft_bubble")]),
        E("Effect", [("name", "CompressorWork")], [_uses("soft_bubble")]),
        E("Effect", [("name", "FeederFood")], [_uses("trail_bubble")]),
        E("Effect", [("name", "ComfortShow")], [_uses("glint_ring", needStartDeadCounter="true", deadCountTime="1")]),
        E("Effect", [("name", "IndicatorFull")],
          [_uses("spark_burst", needStartDeadCounter="true", deadCountTime="0.3")]),
    ]


def burst_xml():
    """Full form, converted to burst.pbi: whole degrees and key times given,
    as the binary form keeps them."""
    coins = _system([("needStartDeadCounter", "true"), ("deadCountTime", "0.4"), ("texture", "spark.png"),
                     ("lifeInitial", "1"), ("lifeVariation", "0.25"), ("startTime", "0"), ("isVelocity", "true"),
                     ("emitterType", "ellipse"), ("ellipseRHor", "12"), ("ellipseRVert", "6"),
                     ("ellipseThickness", "2"), ("emitterAngle", "90"), ("emitterRange", "120"),
                     ("numOfParticles", "40")],
                    [_param("size", "4", "1.5"), _param("v", "160", "50", "-150"), _param("spin", "0", "10", "-40"),
                     _param("angle", "0", "45")]
                    + _colour("255", "200", "60", [("0", "255", "0"), ("0.6", "230", "25"), ("1", "0", "0")]))
    flash = _system([("needStartDeadCounter", "true"), ("deadCountTime", "0.2"), ("bornTime", "0.1"),
                     ("texture", "dot.png"), ("lifeInitial", "0.4"), ("startTime", "0"), ("linkedParticles", "true"),
                     ("emitterType", "rect"), ("rectWidth", "20"), ("rectHeight", "10"),
                     ("emitterOrientation", "45"), ("isEqualCreateTime", "true"), ("numOfParticles", "6")],
                    [_param("size", keys=[("0", "4", "0"), ("0.25", "14", "2"), ("1", "2", "0")]),
                     _param("x", "0", "2", "10")]
                    + _colour("255", "255", "230", [("0", "255", "0"), ("1", "0", "0")]))
    return _document(E("Effects", [], [E("Effect", [("name", "coin_burst")], [coins, flash])]))


# ---------------------------------------------------------------- conversion


class _Writer:
    def __init__(self):
        self.parts = []

    def int(self, value):
        self.parts.append(struct.pack("<i", value))

    def float(self, value):
        self.parts.append(struct.pack("<f", value))

    def bool(self, value):
        self.parts.append(struct.pack("<B", 1 if value else 0))

    def string(self, text):
        data = text.encode("utf-8")
        assert data, "the binary form has no empty texts"
        self.int(len(data))
        self.parts.append(data)

    def bytes(self):
        return b"".join(self.parts)


def _flag(element, name, default=False):
    text = element.get(name)
    return default if text is None else text in ("true", "1")


def _float(element, name):
    return float(element.get(name, "0"))


def _degrees(element, name):
    value = float(element.get(name, "0"))
    assert value == int(value), "the binary form keeps whole degrees: %s=%s" % (name, value)
    return int(value)


def _write_param(out, name, element):
    out.string(name)
    spline = element.find("spline") if element is not None else None
    if spline is None:
        out.int(0)
        for attribute in ("initial", "variation", "d", "dVariation", "d2", "d2Variation"):
            out.float(_float(element, attribute) if element is not None else 0.0)
        return
    keys = spline.findall("key")
    assert len(keys) >= 2 and all(key.get("time") is not None and key.get("offset") is None for key in keys), \
        "curves of the binary form have two keys or more, each with its time, none an offset"
    out.int(1)
    out.float(0.0)
    out.int(len(keys))
    for key in keys:
        out.float(_float(key, "time"))
        out.float(_float(key, "initial"))
        out.float(_float(key, "variation"))


def _write_system(out, system):
    out.string(system.get("name", "system"))
    out.int(int(system.get("numOfParticles", "0")))
    for attribute in ("lifeInitial", "lifeVariation", "startTime", "deadCountTime", "bornTime"):
        out.float(_float(system, attribute))
    out.bool(_flag(system, "additive", True))
    for attribute in ("linkedParticles", "needStartDeadCounter", "orientParticles", "isVelocity", "isEqual"):
        out.bool(_flag(system, attribute))
    out.string(system.get("texture"))
    emitter = EMITTER_TYPES.get(system.get("emitterType", ""), 0)
    out.int(emitter)
    for attribute in ("emitterAngle", "emitterRange", "emitterOrientation"):
        out.int(_degrees(system, attribute))
    shapes = {1: ("lineLength",), 2: ("rectWidth", "rectHeight"),
              3: ("ellipseRHor", "ellipseRVert", "ellipseThickness")}.get(emitter, ())
    for attribute in ("lineLength", "rectWidth", "rectHeight", "ellipseRHor", "ellipseRVert", "ellipseThickness"):
        out.float(_float(system, attribute) if attribute in shapes else 0.0)
    out.bool(_flag(system, "isAnimation"))
    out.int(int(system.get("frameWidth", "1")))
    out.int(int(system.get("frameHeight", "1")))
    out.bool(_flag(system, "isScaledNonproportional"))
    out.bool(_flag(system, "isEqualCreateTime"))
    params = {param.get("name"): param for param in system.findall("Param")}
    assert len(params) == len(system.findall("Param")), "one Param element per parameter"
    for name in PARAMS:
        _write_param(out, name, params.get(name))


def pbi_from_xml(text):
    """The binary form (version 1) of an effects file in the full form."""
    root = ElementTree.fromstring(text)
    assert root.find("ParticleSystem") is None, "only the full form converts"
    effects = [effect for effect in root.findall("Effect") if effect.get("name")]
    out = _Writer()
    out.int(1)
    out.int(len(effects))
    for effect in effects:
        systems = effect.findall("ParticleSystem")
        out.string(effect.get("name"))
        out.int(len(systems))
        for system in systems:
            _write_system(out, system)
    return out.bytes()


# ---------------------------------------------------------------- pictures


def _picture(width, height, shade):
    image = Image.new("RGBA", (width, height))
    image.putdata([pixel for row in sample(width, height, shade) for pixel in row])
    return image


def _glow(size, core, falloff):
    def shade(x, y):
        d = math.hypot(x - size / 2, y - size / 2) / (size / 2)
        if d >= 1:
            return None
        return (255, 255, 255, max(0.0, min(1.0, core * (1 - d) ** falloff)))
    return _picture(size, size, shade)


def soft_bubble():
    size = 32

    def shade(x, y):
        u, v = (x - size / 2) / 15, (y - size / 2) / 15
        d = math.hypot(u, v)
        if d >= 1:
            return None
        alpha = 0.15 + 0.7 * d ** 8
        if math.hypot(u + 0.35, v + 0.4) < 0.25:
            alpha = 0.9
        return (255, 255, 255, alpha)
    return _picture(size, size, shade)


def sparkle_sheet():
    """Eight frames of a four-pointed star turning and pulsing, from the top
    left, row by row."""
    columns, rows = SPARKLE_FRAMES
    frame = SPARKLE_FRAME
    sheet = Image.new("RGBA", (columns * frame, rows * frame), (255, 255, 255, 0))
    for n in range(columns * rows):
        turn = n * math.pi / 16
        reach = 0.55 + 0.4 * math.sin(n * math.pi / 4) ** 2

        def shade(x, y):
            u, v = (x - frame / 2) / (frame / 2), (y - frame / 2) / (frame / 2)
            r = math.hypot(u, v)
            if r >= 1:
                return None
            a = math.atan2(v, u) - turn
            arms = abs(math.cos(2 * a)) ** 8
            alpha = max((1 - r / reach) * arms, (1 - r / 0.3) if r < 0.3 else 0)
            return (255, 255, 255, max(0.0, min(1.0, alpha)))
        sheet.paste(_picture(frame, frame, shade), ((n % columns) * frame, (n // columns) * frame))
    return sheet


def fish():
    width, height = 48, 24

    def shade(x, y):
        u, v = (x - 20) / 18, (y - 12) / 9
        if u * u + v * v < 1:
            stripe = 0.5 + 0.5 * math.sin(x * 0.7)
            colour = (255, int(140 + 60 * stripe), 40)
            if math.hypot(x - 31, y - 10) < 2.2:
                colour = (20, 20, 30)
            return colour + (1.0,)
        # The tail: a triangle to the left.
        if 1 <= x <= 6 and abs(y - 12) < (6 - x) * 1.4 + 2:
            return (240, 110, 30, 1.0)
        return None
    return _picture(width, height, shade)


# ---------------------------------------------------------------- animation

MULT_SET = "Mult"


def mults_xml():
    return _document(E("Mults", [], [E("LayerSet", [("name", MULT_SET)], [
        E("Layer", [("name", "sea")], [E("Texture", [("name", "fish"), ("texture", "textures/mult/fish.png")])]),
        E("Layer", [("name", "foam")], [E("Effect", [("name", "trail"), ("effect", "bubble_trail")])]),
    ])]))


def mult_lua():
    return """-- The layered animation of the main screen: a fish swims across the
-- window at the top left, bobbing, with a trail of bubbles behind it.
-- The window is 300 x 250 units; the screen shows its lowest 80.

local time = 0

function AnimationReset()
    time = 0
end

function AnimationInit()
    %(set)s.sea.fish.x = -30
    %(set)s.sea.fish.y = 40
    %(set)s.foam.trail.x = -50
    %(set)s.foam.trail.y = 40
    %(set)s.foam.trail:Do("Reset")
end

function AnimationDo(dt)
    time = time + dt
    local fish = %(set)s.sea.fish
    fish.x = fish.x + 40 * dt
    if fish.x > 340 then
        fish.x = -30
    end
    fish.y = 40 + 8 * math.sin(time * 1.5)
    fish.angle = 10 * math.cos(time * 1.5)
    local trail = %(set)s.foam.trail
    trail.x = fish.x - 22
    trail.y = fish.y
end
""" % {"set": MULT_SET}


SYSTEM_COUNTS = {"particles.xml": 5, "effects.xml": 1, "burst.xml": 2}
PICTURES = ["soft_bubble.png", "spark.png", "sparkle.png", "dot.png"]


def write(output):
    output.write_text("data/particles/particles.xml", particles_xml())
    output.write_text("data/particles/effects.xml", effects_xml())
    burst = burst_xml()
    output.write_text("data/particles/burst.xml", burst)
    output.write_bytes("data/particles/burst.pbi", pbi_from_xml(burst))
    output.write_png("data/textures/Particles/soft_bubble.png", soft_bubble())
    output.write_png("data/textures/Particles/spark.png", _glow(16, 1.6, 1.5))
    output.write_png("data/textures/Particles/sparkle.png", sparkle_sheet())
    output.write_png("data/textures/Particles/dot.png", _glow(8, 1.4, 1.0))
    output.write_png("data/textures/mult/fish.png", fish())
    output.write_text("data/mults.xml", mults_xml())
    output.write_text("data/mult.lua", mult_lua())
