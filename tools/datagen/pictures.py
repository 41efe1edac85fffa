"""The pictures of the start-up screens: bubbles, the load bar and the splash
pictures.

- data/textures/bubbles.png: the sheet (sheets.py) of the bubbles
  "bubble_1" .. "bubble_3", 64 x 64 RGBA, faintly tinted, with a rim and
  highlights; one sheet, so that a screen's bubbles are one draw call.
- data/textures/loadbar_start.png, loadbar_body.png, loadbar_end.png: the load
  bar, a 400 x 24 capsule cut into its rounded start (16 wide), its body (368
  wide, every column alike, so that it can be stretched) and its rounded end
  (16 wide). The bar's full width is their sum, 400.
- data/textures/tolmaren_signature.png: SIGNATURE_SIZE, RGBA: the maker's
  name written by hand in white with a dark rim and a soft shadow, on a
  transparent ground, stamped into the corner of every screenshot.
- screenbranding/1_maker.jpg, 2_title.jpg: the 800 x 600 splash pictures, shown
  in name order. Each has a flat disc of a known colour around its centre
  (SPLASH_CENTRE_COLOURS, at least 40 pixels around (400, 300)), so that a
  test can recognise the picture on screen.
"""
import math
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from . import sheets
from .fonts import DEJAVU
from .sampling import sample

SPLASH_CENTRE_COLOURS = {
    "1_maker.jpg": (236, 182, 72),
    "2_title.jpg": (52, 150, 190),
}

BAR_HEIGHT = 24
BAR_CAP = 16
BAR_BODY = 368


def _over(below, above):
    """Straight-alpha colour `above` laid over `below`; both (r, g, b, a 0..1)."""
    if below is None:
        return above
    if above is None:
        return below
    a = above[3] + below[3] * (1 - above[3])
    if a <= 0:
        return None
    return tuple((above[k] * above[3] + below[k] * below[3] * (1 - above[3])) / a for k in range(3)) + (a,)


def _sample(width, height, shade):
    """An RGBA image of shade(x, y) -> (r, g, b, alpha 0..1) or None."""
    image = Image.new("RGBA", (width, height))
    image.putdata([pixel for row in sample(width, height, shade) for pixel in row])
    return image


def _soft_spot(u, v, cu, cv, ru, rv):
    """1 at the centre of an ellipse, falling smoothly to 0 at its edge."""
    d = math.hypot((u - cu) / ru, (v - cv) / rv)
    return 0.0 if d >= 1 else (1 - d * d) ** 2


class BubbleLook:
    def __init__(self, tint, rim, body, highlight, glint):
        self.tint = tint            # colour of the film
        self.rim = rim              # alpha of the rim
        self.body = body            # alpha of the film in the middle
        self.highlight = highlight  # (centre u, centre v, radius u, radius v, alpha)
        self.glint = glint          # a second, smaller highlight, or None


BUBBLES = {
    "bubble_1": BubbleLook((150, 215, 245), 0.85, 0.10, (-0.38, -0.42, 0.34, 0.22, 0.95), (0.45, 0.5, 0.12, 0.08, 0.6)),
    "bubble_2": BubbleLook((160, 240, 230), 0.75, 0.06, (-0.30, -0.50, 0.42, 0.16, 0.85), None),
    "bubble_3": BubbleLook((205, 232, 255), 0.65, 0.14, (-0.42, -0.34, 0.20, 0.16, 1.0), (0.30, 0.58, 0.20, 0.07, 0.45)),
}


def bubble(look, size=64):
    radius = size / 2 - 1.5
    white = (255, 255, 255)

    def shade(x, y):
        u = (x - size / 2) / radius
        v = (y - size / 2) / radius  # downwards
        d = math.hypot(u, v)
        if d > 1:
            return None
        # The film shows more towards the rim, as on a real bubble.
        film = look.body + (look.rim - look.body) * d ** 6
        if d > 0.9:
            film = max(film, look.rim * (1 - (d - 0.9) / 0.1 * 0.35))
        colour = look.tint + (film,)
        for spot in filter(None, (look.highlight, look.glint)):
            strength = _soft_spot(u, v, *spot[:4]) * spot[4]
            if strength > 0:
                colour = _over(colour, white + (strength,))
        return colour

    return _sample(size, size, shade)


def load_bar():
    """The whole capsule; its start, body and end are cut from it."""
    width = 2 * BAR_CAP + BAR_BODY
    half = BAR_HEIGHT / 2
    outline = (12, 48, 84)
    top, bottom = (150, 236, 244), (24, 132, 178)

    def shade(x, y):
        # Distance to the capsule's middle line.
        nearest = min(max(x, half), width - half)
        d = math.hypot(x - nearest, y - half)
        if d > half - 0.5:
            return None
        if d > half - 2.5:
            return outline + (1.0,)
        t = y / BAR_HEIGHT
        colour = tuple(top[k] + (bottom[k] - top[k]) * t for k in range(3)) + (1.0,)
        if 3 <= y <= 9 and d < half - 4:
            colour = _over(colour, (255, 255, 255, 0.35))
        return colour

    bar = _sample(width, BAR_HEIGHT, shade)
    return {
        "loadbar_start.png": bar.crop((0, 0, BAR_CAP, BAR_HEIGHT)),
        "loadbar_body.png": bar.crop((BAR_CAP, 0, BAR_CAP + BAR_BODY, BAR_HEIGHT)),
        "loadbar_end.png": bar.crop((BAR_CAP + BAR_BODY, 0, width, BAR_HEIGHT)),
    }


SIGNATURE_SIZE = (148, 46)


def _layer(colour, alpha):
    """A flat colour with the given alpha mask."""
    return Image.merge("RGBA", [Image.new("L", alpha.size, v) for v in colour] + [alpha])


def signature():
    """The maker's name as a signature: slanted serif letters over a swash,
    drawn at four times the size and scaled down."""
    scale = 4
    size = (SIGNATURE_SIZE[0] * scale, SIGNATURE_SIZE[1] * scale)
    ink = Image.new("L", size, 0)
    draw = ImageDraw.Draw(ink)
    font = ImageFont.truetype(DEJAVU + "DejaVuSerif-BoldItalic.ttf", 23 * scale)
    draw.text((size[0] // 2, 17 * scale), "Tolmaren", font=font, anchor="mm", fill=255)
    # The swash: a flat wave under the name, thickest in the middle.
    left, right = 12, SIGNATURE_SIZE[0] - 12
    points = [(x, 34 + 3 * math.sin((x - left) / 19.0)) for x in range(left, right + 1)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        thickness = 1.2 + 2.2 * math.sin(math.pi * (x0 - left) / (right - left))
        draw.line([(x0 * scale, y0 * scale), (x1 * scale, y1 * scale)], fill=255,
                  width=max(scale, int(round(thickness * scale))))
    rim = ink.filter(ImageFilter.MaxFilter(2 * scale + 1))
    shadow = Image.new("L", size, 0)
    shadow.paste(rim.filter(ImageFilter.GaussianBlur(2 * scale)), (scale, scale))
    dark = (8, 40, 70)
    picture = _layer(dark, shadow.point(lambda a: int(a * 0.45)))
    picture.alpha_composite(_layer(dark, rim))
    picture.alpha_composite(_layer((250, 252, 255), ink))
    return picture.resize(SIGNATURE_SIZE, Image.BOX)


# The splash pictures are drawn at twice their size and scaled down, for
# smooth edges.
SCALE = 2
WIDTH, HEIGHT = 800 * SCALE, 600 * SCALE
CENTRE = (WIDTH // 2, HEIGHT // 2)


def _water(seed, keep_clear, text_bands):
    """Deep water: a vertical gradient, soft light rays from above, dunes and
    rising bubbles (none within keep_clear of the centre nor in the bands of
    rows, in picture pixels, that hold text)."""
    image = Image.new("RGBA", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    top, bottom = (36, 120, 160), (6, 26, 54)
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        draw.line([(0, y), (WIDTH, y)], fill=tuple(int(round(top[k] + (bottom[k] - top[k]) * t)) for k in range(3)))

    rng = random.Random(seed)
    # Transparent pixels of the colour of the rays: blurring keeps them clean.
    rays = Image.new("RGBA", (WIDTH, HEIGHT), (200, 240, 255, 0))
    ray_draw = ImageDraw.Draw(rays)
    for _ in range(6):
        x = rng.uniform(0.1, 0.9) * WIDTH
        spread = rng.uniform(40, 110) * SCALE
        lean = rng.uniform(-160, 160) * SCALE
        ray_draw.polygon([(x - 12 * SCALE, 0), (x + 12 * SCALE, 0), (x + lean + spread, HEIGHT),
                          (x + lean - spread, HEIGHT)], fill=(200, 240, 255, rng.randint(14, 26)))
    rays = rays.filter(ImageFilter.GaussianBlur(12 * SCALE))
    image.alpha_composite(rays)

    dunes = [(0, HEIGHT)]
    for i in range(41):
        x = WIDTH * i / 40
        dunes.append((x, HEIGHT - (34 + 14 * math.sin(i * 0.45) + 8 * math.sin(i * 1.3 + 1)) * SCALE))
    dunes.append((WIDTH, HEIGHT))
    draw.polygon(dunes, fill=(10, 44, 60))

    for _ in range(40):
        r = rng.uniform(3, 14) * SCALE
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT - 60 * SCALE)
        if math.hypot(x - CENTRE[0], y - CENTRE[1]) < keep_clear + r + 10 * SCALE:
            continue
        if any(top * SCALE - r <= y <= bottom * SCALE + r for top, bottom in text_bands):
            continue
        draw.ellipse([x - r, y - r, x + r, y + r], outline=(190, 235, 255), width=max(2, int(r / 5)))
        h = r * 0.35
        draw.ellipse([x - r * 0.5 - h / 2, y - r * 0.5 - h / 2, x - r * 0.5 + h / 2, y - r * 0.5 + h / 2],
                     fill=(235, 250, 255))
    return image


def _text(image, position, text, face, size, fill, stroke=0, stroke_fill=None):
    font = ImageFont.truetype(DEJAVU + face, size * SCALE)
    ImageDraw.Draw(image).text((position[0] * SCALE, position[1] * SCALE), text, font=font, anchor="mm",
                               fill=fill, stroke_width=stroke * SCALE, stroke_fill=stroke_fill)


def _disc(image, radius, colour, ring):
    """The flat disc at the centre with a lighter ring round it."""
    cx, cy = CENTRE
    r = radius * SCALE
    draw = ImageDraw.Draw(image)
    draw.ellipse([cx - r - 4 * SCALE, cy - r - 4 * SCALE, cx + r + 4 * SCALE, cy + r + 4 * SCALE], fill=ring)
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=colour)


def _finish(image):
    return image.convert("RGB").resize((WIDTH // SCALE, HEIGHT // SCALE), Image.BOX)


def maker_picture():
    """The maker's card: a golden emblem with a wave and three bubbles, the
    maker's name below it."""
    image = _water(1, 110 * SCALE, [(420, 520)])
    colour = SPLASH_CENTRE_COLOURS["1_maker.jpg"]
    _disc(image, 96, colour, (255, 234, 176))
    draw = ImageDraw.Draw(image)
    cx, cy = CENTRE
    # A wave across the lower part of the emblem, clear of the flat centre.
    wave = [(cx + x * SCALE, cy + (58 + 7 * math.sin(x / 13.0)) * SCALE) for x in range(-70, 71, 2)]
    draw.line(wave, fill=(255, 246, 214), width=5 * SCALE, joint="curve")
    for dx, dy, r in ((40, -62, 9), (58, -40, 6), (22, -78, 5)):
        x, y, r = cx + dx * SCALE, cy + dy * SCALE, r * SCALE
        draw.ellipse([x - r, y - r, x + r, y + r], outline=(255, 246, 214), width=2 * SCALE)
    _text(image, (400, 450), "Tolmaren Entertainment", "DejaVuSans-Bold.ttf", 42, (240, 250, 255), 3, (8, 40, 70))
    _text(image, (400, 500), "presents", "DejaVuSans.ttf", 24, (190, 225, 240))
    return _finish(image)


def title_picture():
    """The title card: the game's name over a large bubble."""
    image = _water(2, 140 * SCALE, [(60, 140), (540, 580)])
    colour = SPLASH_CENTRE_COLOURS["2_title.jpg"]
    _disc(image, 130, colour, (170, 230, 250))
    # A highlight on the bubble's upper left, clear of the flat centre.
    glow = Image.new("RGBA", (WIDTH, HEIGHT), (255, 255, 255, 0))
    cx, cy = CENTRE
    ImageDraw.Draw(glow).arc([cx - 110 * SCALE, cy - 110 * SCALE, cx + 110 * SCALE, cy + 110 * SCALE],
                             start=195, end=255, fill=(255, 255, 255, 200), width=14 * SCALE)
    image.alpha_composite(glow.filter(ImageFilter.GaussianBlur(2 * SCALE)))
    _text(image, (400, 100), "Brimora Vantic Splash", "DejaVuSans-Bold.ttf", 54, (214, 250, 255), 3, (8, 40, 70))
    _text(image, (400, 560), "Tolmaren Entertainment", "DejaVuSans.ttf", 20, (190, 225, 240))
    return _finish(image)


BUBBLE_SHEET = ("bubbles", "textures/bubbles.png")


def write(output):
    """Writes the pictures; returns the texture ids (the file names without
    ".png") of the bar's start, body and end, and the bubbles as (id, x, y,
    width, height) on the sheet BUBBLE_SHEET (y from its bottom)."""
    sheet = sheets.Sheet(3 * 66)
    rects = [(name, sheet.add(bubble(look))) for name, look in BUBBLES.items()]
    output.write_png("data/" + BUBBLE_SHEET[1], sheet.picture())
    bubbles = [(name,) + sheet.bottom_up(rect) for name, rect in rects]
    bar = load_bar()
    for name, part in bar.items():
        output.write_png("data/textures/" + name, part)
    output.write_png("data/textures/tolmaren_signature.png", signature())
    output.write_jpeg("screenbranding/1_maker.jpg", maker_picture())
    output.write_jpeg("screenbranding/2_title.jpg", title_picture())
    return [n[:-len(".png")] for n in bar], bubbles
