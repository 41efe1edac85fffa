"""The pictures of the game field, drawn here: the pieces and their
animations, the cell tiles, the frame and lock sheets, the move arrows, the
board's decor, the level timer, the panel and result pictures, the editor's
palette and the field's background. All under data/textures/field/.

The pictures of the board share two sheets (sheets.py), so that the board is
drawn in few calls: "chips.png" (texture "field_pieces") holds the chip
animations, the first two bonus animations and the cell tiles with their
glows, "chips_more.png" ("field_pieces_more") the other bonus animations and
the flares; each animation and tile is a partial texture of its sheet. Both
sheets stay within a power of two (1024 x 1024 and 1024 x 256), so that a
device that pads textures to powers of two wastes little.

Animation sheets (frames of FRAME x FRAME, left to right and row by row from
the top left, the sheet a power of two before it goes on its sheet):
- chip_anim0 .. chip_anim7: CHIP_FRAMES frames each, frame 0 the piece at
  rest, 1-35 the selected loop (a pulse and a sway), 36-71 the idle shine (a
  glint sweeping over it). Every kind its own shape and colour (CHIP_KINDS).
- fire_cracker_ani, black_bomb_ani, dynamit_ani, nuke_ani, lightning_ani:
  BONUS_FRAMES frames each, a loop.
- silver_piece_flare, golden_piece_flare: FLARE_FRAMES frames of CELL x CELL,
  the painted tile with a glint passing over it; the first and the last
  frame are the plain tile.

Known values a test can check:
- blue, silver, golden, cell_glow, silver_glow, golden_glow: CELL x CELL.
- locks: 128 x 256; the single lock fills texels 38-76, the double lock
  76-114 of the top 38 rows; everything else is clear.
- scope_reef: 512 x 256, the frame tiles of CELL x CELL at (38 tx, 38 ty)
  from the top left (FRAME_TILES), the two tall ones two tiles high.
"""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter

from . import sheets
from .sampling import sample

SS = 4  # drawn at this many times the size and scaled down
FOLDER = "textures/field/"

CELL = 38
FRAME = 36
CHIP_FRAMES = 72
BONUS_FRAMES = 32
FLARE_FRAMES = 16
SHEET_COLUMNS = 14  # 36-texel frames in a 512-texel row

# (shape, colour): the eight chip kinds, each a shape and a colour of its own.
CHIP_KINDS = [
    ("circle", (226, 44, 52)),
    ("star", (255, 146, 24)),
    ("diamond", (246, 210, 36)),
    ("triangle", (52, 186, 72)),
    ("square", (40, 112, 232)),
    ("hexagon", (158, 72, 222)),
    ("cross", (36, 204, 214)),
    ("heart", (246, 116, 186)),
]

BONUS_NAMES = ["fire_cracker_ani", "black_bomb_ani", "dynamit_ani", "nuke_ani", "lightning_ani"]

# The frame sheet's tiles: (tx, ty, rows) -> the quadrants around the corner
# that hold cells (A upper left, B lower left, C upper right, D lower right).
FRAME_TILES = {
    (1, 1, 1): "D", (3, 1, 1): "B", (1, 2, 1): "CD", (3, 2, 1): "AB", (2, 1, 1): "BD", (2, 3, 1): "AC",
    (5, 0, 1): "ABC", (5, 1, 1): "ABD", (6, 0, 1): "ACD", (6, 1, 1): "BCD", (1, 3, 2): "C", (3, 3, 2): "A",
}

# The board's decor: name -> size; each also has a variant with "2" appended
# except the side piece of the background.
DECOR_SIZES = {"scope_decor1": (128, 64), "scope_decor2": (48, 48), "scope_decor3": (48, 48),
               "scope_decor4": (32, 48), "scope_decor5": (64, 48), "scope_decor6": (32, 32)}
SIDE_DECOR = ("scope_decor_reef", (32, 128))

# The level timer (its layers, in the field's UI file).
TIMER_BACK = (48, 512)
TIMER_BAR = (32, 452)
TIMER_MARKER = 32
TIMER_SHINE = 64

# The editor palette's tools and commands (button values).
EDITOR_VALUES = list(range(0, 11)) + list(range(16, 24))
EDITOR_BUTTON = 28


def _canvas(width, height, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (width * SS, height * SS), colour)


def _board(size, box, radius, fill, outline, border):
    """A rounded board in a clear picture (drawn at SS times the size): the
    box (left, top, right, bottom), the corner radius and the outline's
    width in the picture's units. Answers the picture and its drawing."""
    image = _canvas(*size)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([v * SS for v in box], radius=radius * SS, fill=fill, outline=outline,
                           width=border * SS)
    return image, draw


def _shrink(image):
    return image.resize((image.width // SS, image.height // SS), Image.BOX)


def _mix(a, b, t):
    return tuple(int(round(a[k] + (b[k] - a[k]) * t)) for k in range(len(a)))


def _scaled(colour, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour[:3])


def _flat(size, colour, mask):
    """The colour over the mask's shape."""
    layer = Image.new("RGBA", size, tuple(colour[:3]) + (0,))
    layer.putalpha(mask)
    return layer


def _times_alpha(image, factor):
    result = image.copy()
    result.putalpha(image.getchannel("A").point(lambda a: int(a * factor)))
    return result


# ---------------------------------------------------------------- shapes


def _regular(cx, cy, radius, count, turn, inner=None):
    points = []
    steps = count * (2 if inner else 1)
    for i in range(steps):
        r = radius if not inner or i % 2 == 0 else inner
        a = turn + 2 * math.pi * i / steps
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def _shape_mask(shape, side):
    """An 'L' mask of side x side with the shape filling most of it."""
    mask = Image.new("L", (side, side), 0)
    draw = ImageDraw.Draw(mask)
    c = side / 2
    r = side * 0.42
    up = -math.pi / 2
    if shape == "circle":
        draw.ellipse([c - r, c - r, c + r, c + r], fill=255)
    elif shape == "star":
        draw.polygon(_regular(c, c + r * 0.06, r * 1.08, 5, up, inner=r * 0.5), fill=255)
    elif shape == "diamond":
        draw.polygon([(c, c - r * 1.05), (c + r * 0.85, c), (c, c + r * 1.05), (c - r * 0.85, c)], fill=255)
    elif shape == "triangle":
        draw.polygon(_regular(c, c + r * 0.22, r * 1.12, 3, up), fill=255)
    elif shape == "square":
        draw.rounded_rectangle([c - r * 0.86, c - r * 0.86, c + r * 0.86, c + r * 0.86], radius=r * 0.3, fill=255)
    elif shape == "hexagon":
        draw.polygon(_regular(c, c, r, 6, 0), fill=255)
    elif shape == "cross":
        w = r * 0.38
        draw.rounded_rectangle([c - w, c - r, c + w, c + r], radius=w * 0.5, fill=255)
        draw.rounded_rectangle([c - r, c - w, c + r, c + w], radius=w * 0.5, fill=255)
    elif shape == "heart":
        lobe = r * 0.52
        draw.ellipse([c - 2 * lobe + r * 0.04, c - r * 0.78, c + r * 0.04, c - r * 0.78 + 2 * lobe], fill=255)
        draw.ellipse([c - r * 0.04, c - r * 0.78, c + 2 * lobe - r * 0.04, c - r * 0.78 + 2 * lobe], fill=255)
        draw.polygon([(c - r * 0.98, c - r * 0.12), (c + r * 0.98, c - r * 0.12), (c, c + r * 0.95)], fill=255)
    else:
        raise ValueError(shape)
    return mask


def _jewel(mask, colour):
    """A glossy body over the mask: lit from the upper left, a dark rim and a
    soft highlight."""
    side = mask.width
    light = Image.new("L", (side, side))
    light.putdata([int(255 * max(0.0, min(1.0, 1.0 - math.hypot(x / side - 0.32, y / side - 0.3) * 1.15)))
                   for y in range(side) for x in range(side)])
    dark = Image.new("RGBA", (side, side), _scaled(colour, 0.55) + (255,))
    bright = Image.new("RGBA", (side, side), _mix(colour, (255, 255, 255), 0.35) + (255,))
    body = Image.composite(bright, dark, light)
    rim = mask.filter(ImageFilter.MaxFilter(2 * SS + 1))
    result = _flat((side, side), _scaled(colour, 0.3), rim)
    inner = mask.filter(ImageFilter.MinFilter(SS + 1))
    result.alpha_composite(Image.composite(body, Image.new("RGBA", (side, side)), inner))
    gloss = Image.new("L", (side, side), 0)
    ImageDraw.Draw(gloss).ellipse([side * 0.26, side * 0.2, side * 0.52, side * 0.38], fill=150)
    gloss = ImageChops.multiply(gloss.filter(ImageFilter.GaussianBlur(side / 40)), inner)
    result.alpha_composite(_flat((side, side), (255, 255, 255), gloss))
    return result


def _transformed(body, scale, angle, brightness):
    side = body.width
    frame = body.rotate(angle, resample=Image.BICUBIC) if angle else body
    if scale != 1:
        size = max(1, int(round(side * scale)))
        frame = frame.resize((size, size), Image.BICUBIC)
        placed = Image.new("RGBA", (side, side))
        offset = (side - size) // 2
        if offset >= 0:
            placed.paste(frame, (offset, offset))
        else:
            placed = frame.crop((-offset, -offset, -offset + side, -offset + side))
        frame = placed
    if brightness != 1:
        alpha = frame.getchannel("A")
        frame = ImageEnhance.Brightness(frame.convert("RGB")).enhance(brightness).convert("RGBA")
        frame.putalpha(alpha)
    return frame


def _glint(frame, position, strength=0.85):
    """A white band across the frame's shape, along the diagonal; position
    runs from -1 (before the upper left) to 1 (past the lower right)."""
    side = frame.width
    band = Image.new("L", (side, side), 0)
    d = position * side
    w = side * 0.16
    ImageDraw.Draw(band).polygon([(d - w, 0), (d + w, 0), (d + w - side, side), (d - w - side, side)],
                                 fill=int(255 * strength))
    band = band.transform((side, side), Image.AFFINE, (1, 0, -side / 2, 0, 1, 0))
    band = ImageChops.multiply(band.filter(ImageFilter.GaussianBlur(side / 30)), frame.getchannel("A"))
    result = frame.copy()
    result.alpha_composite(_flat((side, side), (255, 255, 250), band))
    return result


def _sheet(frames, frame_size, width, height):
    sheet = Image.new("RGBA", (width, height))
    per_row = width // frame_size
    assert (len(frames) + per_row - 1) // per_row * frame_size <= height, "the frames fit the sheet"
    for n, frame in enumerate(frames):
        sheet.paste(frame, ((n % per_row) * frame_size, (n // per_row) * frame_size))
    return sheet


def chip_sheet(kind):
    shape, colour = CHIP_KINDS[kind]
    side = FRAME * SS
    body = _jewel(_shape_mask(shape, side), colour)
    frames = [body]
    for i in range(1, 36):
        t = (i - 1) / 35
        wave = math.sin(2 * math.pi * t)
        frames.append(_transformed(body, 1 + 0.08 * wave, 9 * wave, 1 + 0.2 * (0.5 - 0.5 * math.cos(2 * math.pi * t))))
    for i in range(36, CHIP_FRAMES):
        t = (i - 36) / 35
        frames.append(_glint(_transformed(body, 1 + 0.04 * math.sin(math.pi * t), 0, 1), -1.1 + 2.4 * t))
    return _sheet([_shrink(f) for f in frames], FRAME, 512, 256)


# ---------------------------------------------------------------- bonus pieces


def _spark(draw, x, y, size, rng):
    for _ in range(7):
        a = rng.uniform(0, 2 * math.pi)
        r = size * rng.uniform(0.5, 1.0)
        draw.line([(x, y), (x + r * math.cos(a), y + r * math.sin(a))], fill=(255, rng.randint(190, 250), 80, 255),
                  width=max(1, SS))
    draw.ellipse([x - size * 0.35, y - size * 0.35, x + size * 0.35, y + size * 0.35], fill=(255, 250, 210, 255))


def _fuse(draw, start, end, s):
    draw.line([start, ((start[0] + end[0]) / 2 + 2 * s, (start[1] + end[1]) / 2), end], fill=(120, 90, 50, 255),
              width=2 * s, joint="curve")


def _bonus_frame(name, n, rng):
    side = FRAME * SS
    s = SS
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    c = side / 2
    t = n / BONUS_FRAMES
    pulse = 0.5 + 0.5 * math.sin(2 * math.pi * t)
    if name == "fire_cracker_ani":
        body = [c - 7 * s, c - 8 * s, c + 7 * s, c + 14 * s]
        draw.rounded_rectangle(body, radius=3 * s, fill=(206, 30, 36, 255), outline=(90, 10, 10, 255), width=s)
        for k in range(3):
            y = c - 4 * s + k * 6 * s
            draw.rectangle([c - 7 * s, y, c + 7 * s, y + 2 * s], fill=(255, 214, 60, 255))
        _fuse(draw, (c, c - 8 * s), (c + 5 * s, c - 14 * s), s)
        _spark(draw, c + 5 * s, c - 14 * s, (3 + 2 * pulse) * s, rng)
    elif name == "black_bomb_ani":
        r = 12 * s
        draw.ellipse([c - r, c - r + 3 * s, c + r, c + r + 3 * s], fill=(36, 36, 44, 255), outline=(8, 8, 12, 255),
                     width=s)
        draw.ellipse([c - 7 * s, c - 6 * s, c - 2 * s, c - 2 * s], fill=(150, 150, 170, 255))
        draw.rectangle([c + 3 * s, c - 11 * s, c + 9 * s, c - 6 * s], fill=(90, 90, 100, 255))
        _fuse(draw, (c + 6 * s, c - 11 * s), (c + 10 * s, c - 15 * s), s)
        _spark(draw, c + 10 * s, c - 15 * s, (3 + 2 * pulse) * s, rng)
    elif name == "dynamit_ani":
        for k in (-1, 0, 1):
            x = c + k * 7 * s
            draw.rounded_rectangle([x - 3.5 * s, c - 9 * s, x + 3.5 * s, c + 14 * s], radius=2 * s,
                                   fill=(196, 40, 30, 255), outline=(80, 12, 8, 255), width=s)
        draw.rectangle([c - 12 * s, c + 2 * s, c + 12 * s, c + 5 * s], fill=(60, 40, 20, 255))
        _fuse(draw, (c, c - 9 * s), (c - 4 * s, c - 15 * s), s)
        _spark(draw, c - 4 * s, c - 15 * s, (3 + 2 * pulse) * s, rng)
    elif name == "nuke_ani":
        r = 15 * s
        draw.ellipse([c - r, c - r, c + r, c + r], fill=(250, 214, 30, 255), outline=(80, 60, 0, 255), width=s)
        turn = 2 * math.pi * t / 3
        for k in range(3):
            a = turn + k * 2 * math.pi / 3
            draw.pieslice([c - 12 * s, c - 12 * s, c + 12 * s, c + 12 * s], math.degrees(a) - 30,
                          math.degrees(a) + 30, fill=(20, 20, 20, 255))
        draw.ellipse([c - 5 * s, c - 5 * s, c + 5 * s, c + 5 * s], fill=(250, 214, 30, 255))
        draw.ellipse([c - 3 * s, c - 3 * s, c + 3 * s, c + 3 * s], fill=(20, 20, 20, 255))
    elif name == "lightning_ani":
        glow = Image.new("L", (side, side), 0)
        r = (12 + 3 * pulse) * s
        ImageDraw.Draw(glow).ellipse([c - r, c - r, c + r, c + r], fill=200)
        image.alpha_composite(_flat((side, side), (120, 170, 255), glow.filter(ImageFilter.GaussianBlur(3 * s))))
        r = 11 * s
        draw.ellipse([c - r, c - r, c + r, c + r], fill=(60, 70, 190, 255), outline=(190, 220, 255, 255), width=s)
        jitter = [rng.uniform(-1.2, 1.2) * s for _ in range(6)]
        bolt = [(c + 3 * s + jitter[0], c - 13 * s), (c - 4 * s + jitter[1], c + jitter[2]),
                (c + 2 * s, c + jitter[3]), (c - 3 * s + jitter[4], c + 13 * s + jitter[5])]
        draw.line(bolt, fill=(255, 255, 190, 255), width=3 * s, joint="curve")
        draw.line(bolt, fill=(255, 255, 255, 255), width=s)
    return _shrink(image)


def bonus_sheet(name):
    rng = random.Random(BONUS_NAMES.index(name) + 240)
    return _sheet([_bonus_frame(name, n, rng) for n in range(BONUS_FRAMES)], FRAME, 512, 128)


# ---------------------------------------------------------------- cell tiles

PAINTS = {
    "silver": ((236, 240, 246), (150, 158, 172)),
    "golden": ((255, 236, 140), (206, 146, 30)),
}


def _tile(top, bottom, alpha=255, bevel=True):
    side = CELL * SS
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    for y in range(side):
        draw.line([(0, y), (side, y)], fill=_mix(top, bottom, y / (side - 1)) + (alpha,))
    if bevel:
        edge = 2 * SS
        draw.rectangle([0, 0, side - 1, edge], fill=_mix(top, (255, 255, 255), 0.5) + (alpha,))
        draw.rectangle([0, 0, edge, side - 1], fill=_mix(top, (255, 255, 255), 0.4) + (alpha,))
        draw.rectangle([0, side - 1 - edge, side - 1, side - 1], fill=_scaled(bottom, 0.7) + (alpha,))
        draw.rectangle([side - 1 - edge, 0, side - 1, side - 1], fill=_scaled(bottom, 0.75) + (alpha,))
    return image


def paint_tile(paint):
    top, bottom = PAINTS[paint]
    return _shrink(_tile(top, bottom))


def blue_tile():
    image = _tile((30, 84, 150), (14, 46, 104), alpha=150, bevel=False)
    ImageDraw.Draw(image).rectangle([0, 0, image.width - 1, image.height - 1], outline=(90, 150, 210, 170),
                                    width=SS)
    return _shrink(image)


def glow_tile(colour, core):
    def shade(x, y):
        d = math.hypot(x - CELL / 2, y - CELL / 2) / (CELL / 2)
        if d >= 1:
            return None
        return colour + (max(0.0, min(1.0, core * (1 - d) ** 1.4)),)
    image = Image.new("RGBA", (CELL, CELL))
    image.putdata([p for row in sample(CELL, CELL, shade, samples=2) for p in row])
    return image


def flare_sheet(paint):
    side = CELL * SS
    top, bottom = PAINTS[paint]
    tile = _tile(top, bottom)
    frames = []
    for n in range(FLARE_FRAMES):
        t = n / (FLARE_FRAMES - 1)
        frame = tile if n in (0, FLARE_FRAMES - 1) else _glint(tile, -1.1 + 2.4 * t, 0.7)
        frames.append(_shrink(frame))
    assert side // SS == CELL
    return _sheet(frames, CELL, 256, 128)


# ---------------------------------------------------------------- locks


def _chain(draw, start, end, s, colour, dark):
    length = math.hypot(end[0] - start[0], end[1] - start[1])
    steps = int(length / (5 * s))
    for i in range(steps + 1):
        t = i / max(1, steps)
        x, y = start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t
        r = 2.6 * s
        if i % 2 == 0:
            draw.ellipse([x - r * 1.3, y - r, x + r * 1.3, y + r], outline=dark, width=2 * s)
            draw.ellipse([x - r * 1.3, y - r, x + r * 1.3, y + r], outline=colour, width=s)
        else:
            draw.ellipse([x - r, y - r * 1.3, x + r, y + r * 1.3], outline=dark, width=2 * s)
            draw.ellipse([x - r, y - r * 1.3, x + r, y + r * 1.3], outline=colour, width=s)


def lock_look(double):
    side = CELL * SS
    s = SS
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    steel, dark = ((196, 200, 210, 255), (50, 54, 64, 255)) if not double else ((160, 120, 100, 255),
                                                                                (60, 30, 20, 255))
    _chain(draw, (2 * s, 2 * s), (side - 2 * s, side - 2 * s), s, steel, dark)
    _chain(draw, (side - 2 * s, 2 * s), (2 * s, side - 2 * s), s, steel, dark)
    if double:
        _chain(draw, (side / 2, 1 * s), (side / 2, side - 1 * s), s, steel, dark)
    c = side / 2
    body = (214, 168, 48, 255) if not double else (196, 60, 44, 255)
    draw.arc([c - 5 * s, c - 11 * s, c + 5 * s, c - 1 * s], 180, 360, fill=dark, width=3 * s)
    draw.arc([c - 5 * s, c - 11 * s, c + 5 * s, c - 1 * s], 180, 360, fill=steel, width=s + s // 2)
    draw.rounded_rectangle([c - 8 * s, c - 5 * s, c + 8 * s, c + 9 * s], radius=2 * s, fill=body, outline=dark,
                           width=s)
    draw.ellipse([c - 2 * s, c - 1 * s, c + 2 * s, c + 3 * s], fill=dark)
    draw.rectangle([c - s // 2, c + 2 * s, c + s // 2, c + 6 * s], fill=dark)
    return _shrink(image)


def locks_sheet():
    sheet = Image.new("RGBA", (128, 256))
    sheet.paste(lock_look(False), (38, 0))
    sheet.paste(lock_look(True), (76, 0))
    return sheet


def lock_fragments():
    """Eight 32 x 32 shards of a broken lock, row by row from the top left."""
    sheet = Image.new("RGBA", (128, 64))
    rng = random.Random(3301)
    for k in range(8):
        s = SS
        side = 32 * s
        image = Image.new("RGBA", (side, side))
        draw = ImageDraw.Draw(image)
        c = side / 2
        points = [(c + rng.uniform(5, 12) * s * math.cos(a), c + rng.uniform(5, 12) * s * math.sin(a))
                  for a in sorted(rng.uniform(0, 2 * math.pi) for _ in range(5))]
        colour = (214, 168, 48, 255) if k % 2 == 0 else (186, 190, 200, 255)
        draw.polygon(points, fill=colour, outline=(50, 40, 20, 255))
        draw.line(points[:2], fill=(255, 240, 190, 255), width=s)
        sheet.paste(_shrink(image), ((k % 4) * 32, (k // 4) * 32))
    return sheet


# ---------------------------------------------------------------- frame sheet

FRAME_BAND = 7.0
FRAME_INNER = (244, 206, 160)
FRAME_OUTER = (150, 86, 66)
FRAME_EDGE = (70, 34, 30)


def _distance_to_cells(u, v, quadrants):
    """Distance from (u, v) (origin at the corner, v down) to the union of
    the quadrants that hold cells."""
    best = None
    for q in quadrants:
        dx = max(u, 0.0) if q in "AB" else max(-u, 0.0)
        dy = max(v, 0.0) if q in "AC" else max(-v, 0.0)
        d = math.hypot(dx, dy)
        best = d if best is None else min(best, d)
    return best


def frame_tile(quadrants, rows):
    """A corner's tile: a coral rim around the cells, CELL wide and rows
    cells high, the corner at (19, 19) from its top left."""
    height = CELL * rows

    def shade(x, y):
        u, v = x - CELL / 2, y - CELL / 2
        d = _distance_to_cells(u, v, quadrants)
        if d <= 0:
            return None
        if d <= FRAME_BAND:
            t = d / FRAME_BAND
            colour = FRAME_EDGE if d > FRAME_BAND - 1.3 else _mix(FRAME_INNER, FRAME_OUTER, t)
            return colour + (1.0,)
        if d <= FRAME_BAND + 4:
            return (10, 20, 40, 0.35 * (1 - (d - FRAME_BAND) / 4))
        return None

    image = Image.new("RGBA", (CELL, height))
    image.putdata([p for row in sample(CELL, height, shade, samples=3) for p in row])
    if rows == 2:
        # A pebble foot under the board's lower corner.
        big = image.resize((CELL * SS, height * SS), Image.NEAREST)
        draw = ImageDraw.Draw(big)
        side = 1 if quadrants == "A" else -1
        for dx, dy, r in ((-4, 27, 5), (4, 30, 4), (0, 36, 3)):
            x, y = (CELL / 2 + side * dx) * SS, (CELL / 2 + dy) * SS
            draw.ellipse([x - r * SS, y - r * SS, x + r * SS, y + r * SS], fill=FRAME_OUTER + (255,),
                         outline=FRAME_EDGE + (255,), width=SS)
        image = _shrink(big)
    return image


def scope_sheet():
    sheet = Image.new("RGBA", (512, 256))
    for (tx, ty, rows), quadrants in FRAME_TILES.items():
        sheet.paste(frame_tile(quadrants, rows), (tx * CELL, ty * CELL))
    return sheet


# ---------------------------------------------------------------- arrows and effects


# A picture drawn pointing right, turned to point the other ways.
TURNS = {"right": 0, "up": 90, "left": 180, "down": 270}


def arrow(direction):
    side = 64 * SS
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    c = side / 2
    s = SS
    points = [(c + 26 * s, c), (c + 2 * s, c - 22 * s), (c + 2 * s, c - 9 * s), (c - 24 * s, c - 9 * s),
              (c - 24 * s, c + 9 * s), (c + 2 * s, c + 9 * s), (c + 2 * s, c + 22 * s)]
    draw.polygon(points, fill=(255, 220, 60, 255), outline=(110, 60, 0, 255))
    draw.line(points + [points[0]], fill=(110, 60, 0, 255), width=3 * s)
    return _shrink(image.rotate(TURNS[direction], resample=Image.BICUBIC))


def splash_remover():
    def shade(x, y):
        d = abs(y - 8) / 8
        if d >= 1:
            return None
        return (190, 220, 255, max(0.0, (1 - d) ** 1.6))
    image = Image.new("RGBA", (64, 16))
    image.putdata([p for row in sample(64, 16, shade, samples=2) for p in row])
    return image


def splash_dot():
    return glow_tile((230, 240, 255), 1.6).resize((32, 32), Image.BICUBIC)


# ---------------------------------------------------------------- decor


def _seaweed(draw, x, bottom, height, lean, colour, s, width):
    points = [(x + lean * math.sin(k / 6 * math.pi) * (k / 6), bottom - height * k / 6) for k in range(7)]
    draw.line(points, fill=colour, width=width * s, joint="curve")


def decor(name, variant):
    width, height = DECOR_SIZES.get(name, SIDE_DECOR[1])
    s = SS
    w, h = width * s, height * s
    image = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(image)
    rng = random.Random(sum(map(ord, name)) * 10 + (7 if variant else 0))
    pink = (242, 120, 150, 255) if not variant else (255, 150, 60, 255)
    green = (60, 170, 90, 255) if not variant else (110, 190, 60, 255)
    dark = (60, 30, 40, 255)
    if name == "scope_decor1":
        for k in range(9):
            x0 = w / 2 + (k - 4) * 6 * s
            top = h * rng.uniform(0.15, 0.45)
            draw.line([(w / 2 + (k - 4) * 2 * s, h), (x0, h * 0.6), (x0 + rng.uniform(-8, 8) * s, top)],
                      fill=pink, width=4 * s, joint="curve")
            draw.ellipse([x0 - 3 * s, top - 3 * s, x0 + 3 * s, top + 3 * s], fill=pink)
        draw.pieslice([w / 2 - 12 * s, h - 22 * s, w / 2 + 12 * s, h + 2 * s], 180, 360, fill=(250, 226, 190, 255),
                      outline=dark, width=s)
    elif name == "scope_decor2":
        for k in range(4):
            _seaweed(draw, w * (0.25 + 0.17 * k), h, h * rng.uniform(0.6, 0.95), rng.uniform(-8, 8) * s, green,
                     s, 3)
    elif name == "scope_decor3":
        colour = (128, 120, 112, 255) if not variant else (104, 112, 128, 255)
        draw.ellipse([w * 0.05, h * 0.45, w * 0.95, h * 1.2], fill=colour, outline=dark, width=s)
        draw.ellipse([w * 0.2, h * 0.5, w * 0.5, h * 0.7], fill=green)
    elif name == "scope_decor4":
        shell = (250, 230, 200, 255) if not variant else (250, 200, 180, 255)
        draw.pieslice([w * 0.05, h * 0.3, w * 0.95, h * 1.3], 180, 360, fill=shell, outline=dark, width=s)
        for k in range(5):
            draw.line([(w / 2, h), (w * (0.15 + 0.175 * k), h * 0.4)], fill=dark, width=s)
    elif name == "scope_decor5":
        for k in range(5):
            x = w * (0.2 + 0.15 * k)
            top = h * rng.uniform(0.2, 0.5)
            draw.line([(w / 2, h), (x, top)], fill=pink, width=3 * s)
            draw.ellipse([x - 3 * s, top - 3 * s, x + 3 * s, top + 3 * s], fill=pink)
    elif name == "scope_decor6":
        colour = (255, 150, 70, 255) if not variant else (200, 90, 200, 255)
        draw.polygon(_regular(w / 2, h * 0.55, w * 0.45, 5, -math.pi / 2, inner=w * 0.2), fill=colour, outline=dark)
    else:
        for k in range(3):
            _seaweed(draw, w * (0.3 + 0.2 * k), h, h * rng.uniform(0.7, 1.0), rng.uniform(-6, 6) * s,
                     (50, 150, 100, 255), s, 4)
    return _shrink(image)


# ---------------------------------------------------------------- timer and panel


def timer_back():
    width, height = TIMER_BACK
    image, _ = _board((width, height), (2, 2, width - 2, height - 40), 20, (10, 30, 60, 200), (180, 220, 240, 255), 3)
    return _shrink(image)


def timer_bar():
    width, height = TIMER_BAR
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for x in range(width):
        t = abs(x - width / 2) / (width / 2)
        colour = _mix((150, 255, 210), (20, 150, 130), t)
        draw.line([(x, 0), (x, height)], fill=colour + (235,))
    return image


def timer_marker():
    side = TIMER_MARKER * SS
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    c = side / 2
    r = 13 * SS
    # White: the layer's point colours tint it.
    draw.ellipse([c - r, c - r, c + r, c + r], fill=(255, 255, 255, 230), outline=(60, 60, 60, 255), width=SS)
    draw.ellipse([c - 7 * SS, c - 8 * SS, c - 1 * SS, c - 3 * SS], fill=(255, 255, 255, 255))
    return _shrink(image)


def timer_shine():
    def shade(x, y):
        d = abs(x - TIMER_SHINE / 2) / (TIMER_SHINE / 2)
        if d >= 1:
            return None
        return (255, 250, 200, (1 - d) ** 2 * 0.8)
    image = Image.new("RGBA", (TIMER_SHINE, TIMER_SHINE))
    image.putdata([p for row in sample(TIMER_SHINE, TIMER_SHINE, shade, samples=1) for p in row])
    return image


def tile_icon(paint):
    side = 32 * SS
    top, bottom = PAINTS[paint]
    image = Image.new("RGBA", (side, side))
    tile = _tile(top, bottom).resize((26 * SS, 26 * SS), Image.BICUBIC)
    image.paste(tile, (3 * SS, 3 * SS))
    return _shrink(image)


def done_mark():
    side = 32 * SS
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    s = SS
    points = [(5 * s, 17 * s), (13 * s, 25 * s), (27 * s, 7 * s)]
    draw.line(points, fill=(20, 60, 20, 255), width=7 * s, joint="curve")
    draw.line(points, fill=(110, 230, 90, 255), width=4 * s, joint="curve")
    return _shrink(image)


# The result table's rows on the screen (their middles) and the table's top;
# the lines between the rows (screen x) start at the labels' column and end
# as far short of the board's right edge as they start from its left.
RESULT_ROWS_Y = (367, 315, 263, 211, 159)
RESULT_TOP_Y = 556
RESULT_LINES_X = (168, 632)
RESULT_LEFT_X = 400 - 512 // 2


def result_back():
    """The result table: a rounded board of dark water with a lighter frame,
    512 x 512, drawn centred on the screen; lines between its rows."""
    image, draw = _board((512, 512), (8, 40, 504, 472), 40, (12, 42, 80, 235), (120, 200, 230, 255), 5)
    left, right = (x - RESULT_LEFT_X for x in RESULT_LINES_X)
    for upper, lower in zip(RESULT_ROWS_Y, RESULT_ROWS_Y[1:]):
        y = RESULT_TOP_Y - (upper + lower) // 2
        draw.line([(left * SS, y * SS), (right * SS, y * SS)], fill=(60, 120, 170, 255), width=SS)
    return _shrink(image)


def balloon():
    """The hint balloon's stretchable background, 320 wide: its middle
    third stretches."""
    image, _ = _board((320, 128), (2, 2, 318, 126), 24, (14, 50, 90, 235), (250, 226, 150, 255), 3)
    return _shrink(image)


def hint_badge(direction):
    """A small sign of the way the balloon's arrow points."""
    side = 24 * SS
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    c = side / 2
    draw.ellipse([SS, SS, side - SS, side - SS], fill=(250, 226, 150, 255))
    points = [(c + 7 * SS, c), (c - 4 * SS, c - 7 * SS), (c - 4 * SS, c + 7 * SS)]
    draw.polygon(points, fill=(14, 50, 90, 255))
    return _shrink(image.rotate(TURNS[direction], resample=Image.BICUBIC))


def hurry_up():
    image, draw = _board((256, 64), (4, 8, 252, 56), 20, (200, 40, 30, 220), (255, 220, 120, 255), 3)
    s = SS
    for k in range(3):
        x = (176 + 24 * k) * s
        draw.polygon([(x, 20 * s), (x + 14 * s, 32 * s), (x, 44 * s)], fill=(255, 230, 150, 255))
    return _shrink(image)


# ---------------------------------------------------------------- editor


def editor_back():
    """The palette's strip: the editor draws it turned to stand along the
    left edge of the screen."""
    image, _ = _board((1024, 64), (0, 0, 1023, 63), 8, (30, 30, 40, 230), None, 0)
    return _shrink(image)


def editor_button(value):
    """The palette button of a tool or a command: a small picture of what it
    sets, or the command's initial."""
    side = EDITOR_BUTTON * SS
    s = SS
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([s, s, side - s, side - s], radius=4 * s, fill=(60, 70, 90, 255),
                           outline=(200, 210, 230, 255), width=s)
    inner = [6 * s, 6 * s, side - 6 * s, side - 6 * s]
    if value == 0:
        draw.rectangle(inner, fill=(30, 84, 150, 255))
    elif value == 1:
        draw.rectangle(inner, fill=(30, 84, 150, 255))
        draw.polygon([(side / 2, 8 * s), (side - 9 * s, side - 9 * s), (9 * s, side - 9 * s)],
                     fill=(255, 255, 255, 255))
    elif value in (2, 3):
        top, bottom = PAINTS["silver" if value == 2 else "golden"]
        draw.rectangle(inner, fill=bottom + (255,), outline=top + (255,), width=2 * s)
    elif value in (4, 5):
        image.alpha_composite(lock_look(value == 5).resize((side, side), Image.BICUBIC))
    elif value <= 10:
        shape, colour = CHIP_KINDS[value - 6]
        image.alpha_composite(_jewel(_shape_mask(shape, side), colour))
    else:
        marks = {16: "N", 17: "O", 18: "S", 19: "D", 20: "T", 21: "C", 22: "B", 23: "X"}
        draw.text((side / 2, side / 2), marks[value], fill=(255, 255, 255, 255), anchor="mm",
                  font=_mark_font(16 * s))
    return _shrink(image)


def _mark_font(size):
    from PIL import ImageFont
    from .fonts import DEJAVU
    return ImageFont.truetype(DEJAVU + "DejaVuSans-Bold.ttf", size)


def editor_born():
    side = 32 * SS
    image = Image.new("RGBA", (side, side))
    ImageDraw.Draw(image).polygon([(side / 2, 4 * SS), (side - 4 * SS, side / 2), (side / 2, side - 4 * SS),
                                   (4 * SS, side / 2)], outline=(255, 255, 255, 255), width=2 * SS)
    return _shrink(image)


# ---------------------------------------------------------------- background


def background():
    """The field's 800 x 600 water over a sandy floor, the panel's strip
    along the top."""
    from . import pictures
    image = pictures._water(24, 0, [(0, 600)])
    draw = ImageDraw.Draw(image)
    scale = pictures.SCALE
    draw.rectangle([0, 0, 800 * scale, 48 * scale], fill=(8, 30, 58))
    draw.line([(0, 48 * scale), (800 * scale, 48 * scale)], fill=(120, 200, 230), width=2 * scale)
    return pictures._finish(image)


# ---------------------------------------------------------------- writing


def _png(output, textures, name, image, file_name=None):
    path = FOLDER + (file_name or name) + ".png"
    output.write_png("data/" + path, image)
    textures.append((name, path))


def _frames_box(size, count, sheet):
    """The part of an animation sheet that its frames cover."""
    per_row = sheet.size[0] // size
    return (0, 0, per_row * size, (count + per_row - 1) // per_row * size)


PIECES_SHEET = ("field_pieces", FOLDER + "chips.png")
MORE_SHEET = ("field_pieces_more", FOLDER + "chips_more.png")
SHEET_WIDTH = 2 * (SHEET_COLUMNS * FRAME + 2)


def write(output):
    """Writes the pictures; returns (textures, animations): textures as (id,
    path), or as (id, (sheet id, x, y, width, height)) for a piece of a sheet
    (y from the sheet's bottom); animations as (id, path or piece, frame
    width, frame height, count). The sheets come first among the textures."""
    textures = [PIECES_SHEET, MORE_SHEET]
    animations = []
    pieces = sheets.Sheet(SHEET_WIDTH)
    more = sheets.Sheet(SHEET_WIDTH)
    placed = []  # (sheet, id, (frame size, count) of an animation or None, rect)

    def animation(sheet, name, image, size, count):
        rect = sheet.add(image, _frames_box(size, count, image))
        placed.append((sheet, name, (size, count), rect))

    def tile(name, image):
        placed.append((pieces, name, None, pieces.add(image)))

    for kind in range(len(CHIP_KINDS)):
        animation(pieces, "chip_anim%d" % kind, chip_sheet(kind), FRAME, CHIP_FRAMES)
    for n, name in enumerate(BONUS_NAMES):
        animation(pieces if n < 2 else more, name, bonus_sheet(name), FRAME, BONUS_FRAMES)
    tile("blue", blue_tile())
    tile("silver", paint_tile("silver"))
    tile("golden", paint_tile("golden"))
    tile("cell_glow", glow_tile((255, 250, 200), 1.3))
    tile("silver_glow", glow_tile((235, 245, 255), 1.8))
    tile("golden_glow", glow_tile((255, 226, 120), 1.8))
    for paint in ("silver", "golden"):
        animation(more, paint + "_piece_flare", flare_sheet(paint), CELL, FLARE_FRAMES)
    for sheet, (name, path), limit in ((pieces, PIECES_SHEET, (1024, 1024)), (more, MORE_SHEET, (1024, 256))):
        picture = sheet.picture()
        assert picture.size[0] <= limit[0] and picture.size[1] <= limit[1], name
        output.write_png("data/" + path, picture)
    for sheet, name, frames, rect in placed:
        piece = ((PIECES_SHEET if sheet is pieces else MORE_SHEET)[0],) + sheet.bottom_up(rect)
        if frames:
            animations.append((name, piece, frames[0], frames[0], frames[1]))
        else:
            textures.append((name, piece))
    _png(output, textures, "locks", locks_sheet())

    _png(output, textures, "scope_reef", scope_sheet())
    for direction in ("left", "right", "up", "down"):
        _png(output, textures, direction + "_arrow", arrow(direction))
    _png(output, textures, "lock_pieces", lock_fragments(), "lock_fragments")
    _png(output, textures, "splash_remover", splash_remover())
    _png(output, textures, "splash_dot", splash_dot())
    for name in DECOR_SIZES:
        _png(output, textures, name, decor(name, False))
        _png(output, textures, name + "2", decor(name, True))
    _png(output, textures, SIDE_DECOR[0], decor(SIDE_DECOR[0], False))
    _png(output, textures, "timer_back", timer_back())
    _png(output, textures, "timer_bar", timer_bar())
    _png(output, textures, "timer_marker", timer_marker())
    _png(output, textures, "timer_shine", timer_shine())
    _png(output, textures, "golden_middle", tile_icon("golden"))
    _png(output, textures, "silver_middle", tile_icon("silver"))
    _png(output, textures, "tiles_done", done_mark())
    _png(output, textures, "result_back", result_back())
    _png(output, textures, "hint_balloon", balloon())
    for direction in ("left", "right", "up", "down"):
        _png(output, textures, "hint_" + direction, hint_badge(direction))
    _png(output, textures, "hurry_up", hurry_up())
    _png(output, textures, "editor_back", editor_back())
    _png(output, textures, "editor_born", editor_born())
    for value in EDITOR_VALUES:
        _png(output, textures, "editor_tool%d" % value, editor_button(value))
    path = FOLDER + "field_background.jpg"
    output.write_jpeg("data/" + path, background(), quality=88)
    textures.append(("field_background", path))
    return textures, animations
