"""The particle effects of the game field and of its result screen:
data/particles/field.xml, every effect in the full form (its systems written
out in it), loaded with "LoadEffects".

EFFECTS names every effect the field, its timer and its result screen start.
The one-shot effects stop emitting after a moment and end when their last
particle dies; "TimerBubbles" and "EffectWay" emit until told to stop.
"""
from .particles import FADE, _colour, _param, _system
from .screens import E, _document

FILE = "particles/field.xml"


def _burst(texture, count, life, speed, colour, size, dead=0.1, spread=360, gravity=None, extra=()):
    """Particles thrown out at once from a point in every direction, slowing
    down and fading."""
    attributes = [("needStartDeadCounter", "true"), ("deadCountTime", str(dead)), ("texture", texture),
                  ("lifeInitial", str(life)), ("lifeVariation", str(round(life * 0.3, 3))), ("startTime", "0.02"),
                  ("isVelocity", "true"), ("emitterRange", str(spread)), ("numOfParticles", str(count))] + list(extra)
    params = [_param("size", str(size), str(round(size * 0.3, 2))), _param("v", str(speed), str(speed // 3),
                                                                           str(-speed))]
    if gravity:
        params.append(_param("angle", "0", "180"))
    return _system(attributes, params + _colour(*colour, [("0", "255", "0"), ("0.7", "200", "30"), ("1", "0", "0")]))


def _rise(texture, count, life, start, width, height, colour, size, dead=None, line=True, origin=(0, 0)):
    """Particles rising from a line (or a point) in waves, from origin (x, y)
    against the effect's place."""
    attributes = []
    if dead is not None:
        attributes += [("needStartDeadCounter", "true"), ("deadCountTime", str(dead))]
    attributes += [("texture", texture), ("additive", "false"), ("lifeInitial", str(life)),
                   ("lifeVariation", str(round(life * 0.3, 3))), ("startTime", str(start))]
    if line:
        attributes += [("emitterType", "line"), ("lineLength", str(width))]
    attributes.append(("numOfParticles", str(count)))
    x, y = origin
    params = [_param("x", keys=[("0", str(x), "3"), ("0.5", str(x + 4), "3"), ("1", str(x - 3), "5")]),
              _param("y", keys=[("0", str(y), "0"), ("1", str(y + height), str(height // 4))]),
              _param("size", keys=[("0", str(size * 0.5), "0.5"), ("0.3", str(size), "1"), ("1", str(size), "1")])]
    return _system(attributes, params + _colour(*colour, FADE))


def _rain(texture, count, life, width, colour, size, dead):
    """Sparkles falling over a wide band."""
    attributes = [("needStartDeadCounter", "true"), ("deadCountTime", str(dead)), ("texture", texture),
                  ("lifeInitial", str(life)), ("lifeVariation", "0.4"), ("startTime", "0.6"), ("isAnimation", "true"),
                  ("frameWidth", "16"), ("frameHeight", "16"), ("emitterType", "rect"), ("rectWidth", str(width)),
                  ("rectHeight", "40"), ("numOfParticles", str(count))]
    params = [_param("y", keys=[("0", "0", "0"), ("1", "-220", "60")]), _param("size", str(size), "2"),
              _param("fps", "12", "3"), _param("angle", "0", "180")]
    return _system(attributes, params + _colour(*colour, FADE))


def _ring(texture, count, life, radius, colour, size, dead):
    attributes = [("needStartDeadCounter", "true"), ("deadCountTime", str(dead)), ("texture", texture),
                  ("lifeInitial", str(life)), ("lifeVariation", "0.2"), ("startTime", "0.3"), ("emitterType", "ellipse"),
                  ("ellipseRHor", str(radius)), ("ellipseRVert", str(radius)), ("ellipseThickness", "8"),
                  ("numOfParticles", str(count))]
    params = [_param("size", keys=[("0", "1", "0"), ("0.4", str(size), "1"), ("1", "1", "0")])]
    return _system(attributes, params + _colour(*colour, FADE))


GOLD = ("255", "220", "120")
WHITE = ("240", "250", "255")
BLUE = ("180", "225", "255")
FIRE = ("255", "160", "60")

EFFECTS = {
    # The level starts: a ring of glints and a burst of bubbles in the middle.
    "BrimoraStartLevel": [_ring("spark.png", 60, 1.0, 120, GOLD, 8, 0.5),
                          _burst("soft_bubble.png", 40, 1.4, 220, BLUE, 10, extra=[("additive", "false")])],
    # A piece blown away.
    "ChipRemoverBomb": [_burst("spark.png", 10, 0.45, 90, FIRE, 6)],
    # A bonus piece is made.
    "CreateBonusEffect": [_burst("sparkle.png", 18, 0.7, 70, GOLD, 9,
                                extra=[("isAnimation", "true"), ("frameWidth", "16"), ("frameHeight", "16")])],
    "FireCrackerEffect": [_burst("spark.png", 30, 0.5, 160, FIRE, 7)],
    "BlackBombEffect": [_burst("spark.png", 50, 0.7, 230, FIRE, 9),
                        _burst("soft_bubble.png", 20, 1.0, 90, ("120", "120", "130"), 14,
                               extra=[("additive", "false")])],
    "DynamitEffect": [_burst("spark.png", 70, 0.8, 300, FIRE, 10),
                      _burst("dot.png", 30, 0.6, 180, ("255", "240", "200"), 8)],
    "TerrificFallEffect": [_rain("sparkle.png", 40, 1.6, 500, GOLD, 10, 0.8)],
    "NukeEffect": [_burst("spark.png", 120, 1.0, 420, FIRE, 12),
                   _ring("dot.png", 80, 0.9, 150, ("255", "250", "220"), 10, 0.3)],
    "SpectacularFallEffect": [_rain("sparkle.png", 80, 2.0, 700, WHITE, 12, 1.2)],
    # No move is left: a swirl of bubbles where the board stands.
    "NoMovesReshuffle": [_ring("soft_bubble.png", 50, 1.5, 180, BLUE, 12, 1.2)],
    # Bubbles inside the level timer's bar, for as long as the timer lives:
    # the timer runs them at its own origin, and its bar stands 8 units above
    # that, 32 units wide and 452 high.
    "TimerBubbles": [_rise("soft_bubble.png", 14, 3.0, 3.0, 22, 452, BLUE, 6, origin=(16, 8))],
    # The trail of a flying money text, until its emission is stopped.
    "EffectWay": [_rise("spark.png", 30, 0.5, 0.5, 0, 20, GOLD, 7, line=False)],
    # A column of bubbles rising from the total money.
    "BubblesColumn": [_rise("soft_bubble.png", 40, 2.0, 1.0, 120, 300, BLUE, 12, dead=2.5)],
    # Where a money text starts from.
    "FromHere": [_burst("sparkle.png", 14, 0.5, 60, WHITE, 8,
                        extra=[("isAnimation", "true"), ("frameWidth", "16"), ("frameHeight", "16")])],
}


def effects_xml():
    return _document(E("Effects", [], [E("Effect", [("name", name)], systems) for name, systems in EFFECTS.items()]))

