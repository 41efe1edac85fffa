"""The pictures of the menus' controls and of the main screen.

- data/textures/menu_button_<state>.png: the main screen's buttons, 220 x 56
  capsules, one picture per state (normal, active, pressed, disabled); their
  captions are text of the locale, drawn over them. The corners outside the
  capsule are clear: a button is hit only on its capsule.
- data/textures/scroll_min_<state>.png, scroll_max_<state>.png: the end
  buttons of scrolling lists, 36 x 36 discs with an arrow to the left (min)
  or to the right (max), in the same four states.
- data/textures/slider_grip_normal.png, slider_grip_active.png: the 24 x 24
  grip of slide bars, dark and lit.
- data/textures/tr_line_center.png (4 x 12) and tr_line_side.png (1 x 12):
  the stretched body of a slide bar's knot and the end drawn at each of its
  ends. The bar draws nothing but its knot, so the ends close its outline.
- data/textures/coin.png: a 20 x 20 gold coin, shown beside the player's
  coins.
- data/textures/menu_background.jpg: the main screen's 800 x 600 water with
  the game's title.
"""
from PIL import Image, ImageDraw

from . import pictures
from .screens import TITLE, TITLE_CENTRE, TITLE_SIZE

# Drawn at this many times the size and scaled down, for smooth edges.
SCALE = 4

STATES = ("normal", "active", "pressed", "disabled")
MENU_BUTTON_SIZE = (220, 56)
COIN_SIZE = 20
SCROLL_BUTTON_SIZE = 36
GRIP_SIZE = 24

# Per state: the top and bottom of the fill, the outline, the label and how
# far the face sinks (pressed).
LOOKS = {
    "normal": ((70, 170, 210), (20, 90, 150), (10, 44, 80), (240, 250, 255), 0),
    "active": ((120, 215, 245), (40, 130, 190), (14, 60, 100), (255, 255, 255), 0),
    "pressed": ((30, 110, 165), (16, 70, 120), (8, 34, 64), (215, 235, 248), 2),
    "disabled": ((150, 160, 168), (108, 116, 124), (70, 76, 82), (196, 200, 204), 0),
}
GOLD = ((255, 226, 110), (206, 150, 30), (120, 78, 8), (255, 244, 200), 0)


def _canvas(width, height):
    return Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))


def _finish(image):
    return image.resize((image.width // SCALE, image.height // SCALE), Image.BOX)


def _gradient(size, top, bottom):
    """An opaque vertical gradient the size of the canvas."""
    width, height = size
    gradient = Image.new("RGBA", size)
    draw = ImageDraw.Draw(gradient)
    for y in range(height):
        t = y / max(1, height - 1)
        draw.line([(0, y), (width, y)], fill=tuple(int(round(top[k] + (bottom[k] - top[k]) * t)) for k in range(3)))
    return gradient


def _mask(size, draw_shape, box):
    """An 'L' mask of the canvas size with the shape drawn into the box."""
    mask = Image.new("L", size, 0)
    draw_shape(ImageDraw.Draw(mask), box)
    return mask


def _face(size, draw_shape, look):
    """The shape at canvas size: its outline, the look's gradient inside it
    (sunk when pressed) and a gloss over the face's upper half."""
    top, bottom, outline, _, sink = look
    width, height = size
    border = 3 * SCALE
    drop = sink * SCALE
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    image.paste(outline + (255,), (0, 0), _mask(size, draw_shape, [0, 0, width - 1, height - 1]))
    face = [border, border + drop, width - 1 - border, height - 1 - border + drop]
    image.paste(_gradient(size, top, bottom), (0, 0), _mask(size, draw_shape, face))
    gloss = _mask(size, draw_shape, [face[0] + 2 * SCALE, face[1] + SCALE, face[2] - 2 * SCALE,
                                     (face[1] + face[3]) // 2])
    image.paste((255, 255, 255, 255), (0, 0), gloss.point(lambda a: a * 60 // 255))
    return image


def _capsule(draw, box):
    draw.rounded_rectangle(box, radius=(box[3] - box[1]) // 2, fill=255)


def _disc(draw, box):
    draw.ellipse(box, fill=255)


def menu_button(state):
    width, height = MENU_BUTTON_SIZE
    return _finish(_face((width * SCALE, height * SCALE), _capsule, LOOKS[state]))


def coin():
    size = COIN_SIZE * SCALE
    image = _face((size, size), _disc, GOLD)
    inner = 6 * SCALE
    ImageDraw.Draw(image).ellipse([inner, inner, size - 1 - inner, size - 1 - inner], outline=GOLD[2] + (255,),
                                  width=SCALE)
    return _finish(image)


def scroll_button(direction, state):
    """direction: -1 left (min), 1 right (max)."""
    size = SCROLL_BUTTON_SIZE * SCALE
    look = LOOKS[state]
    image = _face((size, size), _disc, look)
    cx, cy = size // 2, size // 2 + look[4] * SCALE
    tip, back, half = 9 * SCALE * direction, -6 * SCALE * direction, 9 * SCALE
    ImageDraw.Draw(image).polygon([(cx + tip, cy), (cx + back, cy - half), (cx + back, cy + half)], fill=look[3],
                                  outline=look[2])
    return _finish(image)


def grip(state):
    size = GRIP_SIZE * SCALE
    return _finish(_face((size, size), _disc, LOOKS[state]))


KNOT_HEIGHT = 12
KNOT_OUTLINE = (10, 44, 80)


def knot_body():
    """A column of the knot: light on top, dark below, opaque, with the
    outline on its top and bottom rows."""
    image = Image.new("RGBA", (4, KNOT_HEIGHT))
    draw = ImageDraw.Draw(image)
    top, bottom = (150, 225, 245), (30, 110, 160)
    for y in range(KNOT_HEIGHT):
        t = y / (KNOT_HEIGHT - 1)
        colour = tuple(int(round(top[k] + (bottom[k] - top[k]) * t)) for k in range(3))
        if y in (0, KNOT_HEIGHT - 1):
            colour = KNOT_OUTLINE
        draw.line([(0, y), (3, y)], fill=colour + (255,))
    return image


def knot_end():
    """The knot's end, the same at both: one column of the outline, its
    corners left clear so that the knot's corners look rounded. One column
    wide, since both kinds of bar put an end just before the knot's body and
    another just after it; a wider end would stick out further on one side."""
    image = Image.new("RGBA", (1, KNOT_HEIGHT), (0, 0, 0, 0))
    ImageDraw.Draw(image).line([(0, 1), (0, KNOT_HEIGHT - 2)], fill=KNOT_OUTLINE + (255,))
    return image


def background():
    """The splash pictures' water with the title at the top, clear of the
    buttons in the middle."""
    image = pictures._water(3, 140 * pictures.SCALE, [(60, 150)])
    x, y = TITLE_CENTRE
    pictures._text(image, (x, 600 - y), TITLE, "DejaVuSans-Bold.ttf", TITLE_SIZE, (214, 250, 255), 3, (8, 40, 70))
    return pictures._finish(image)


def write(output):
    """Writes the pictures; returns the texture ids (file names without
    their extension) and their files, in order."""
    textures = []

    def png(name, image):
        output.write_png("data/textures/%s.png" % name, image)
        textures.append((name, "textures/%s.png" % name))

    for state in STATES:
        png("menu_button_%s" % state, menu_button(state))
    png("coin", coin())
    for key, direction in (("min", -1), ("max", 1)):
        for state in STATES:
            png("scroll_%s_%s" % (key, state), scroll_button(direction, state))
    png("slider_grip_normal", grip("normal"))
    png("slider_grip_active", grip("active"))
    png("tr_line_side", knot_end())
    png("tr_line_center", knot_body())
    output.write_jpeg("data/textures/menu_background.jpg", background(), quality=88)
    textures.append(("menu_background", "textures/menu_background.jpg"))
    return textures
