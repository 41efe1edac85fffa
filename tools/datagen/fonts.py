"""The bitmap fonts: a power-of-two sheet of glyphs and its metrics file.

For a font N: data/fonts/N.png (RGBA, the glyphs' colour baked in) and
data/fonts/N.txt, the metrics the game reads:

    ascent = A / descent = D / height = A + D + 2 * PAD / xOffset = PAD /
    yOffset = PAD / numChars = n, then one line per glyph
    "char = code; A = a; B = b; C = c; x = x; y = y; " and an empty line.

A, B, C are the advance before the ink, the ink width and the advance after
it. Every glyph has a cell of B + 2 * PAD by height pixels in the sheet, with
PAD transparent pixels on each side (clean edges under linear filtering); x is
the cell's left edge and y the row of the cell's baseline counted from the top
(cell top + ascent + PAD - PAD // 2 - 1, which the game turns back into the
cell's rows). Glyphs are rendered from DejaVu by FreeType.
"""
import math

from PIL import Image, ImageDraw, ImageFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
PAD = 1


def _cp1252_extras():
    """The letters and signs of code page 1252 above ASCII that Latin-1 lacks."""
    codes = []
    for byte in range(0x80, 0xA0):
        try:
            codes.append(ord(bytes([byte]).decode("cp1252")))
        except UnicodeDecodeError:
            pass
    return codes


# Space (32) never has a glyph; the no-break space (160) is measured as a space.
CODES = sorted(set(
    list(range(33, 127))
    + _cp1252_extras()
    + list(range(0xA1, 0x100))
    + list(range(0x400, 0x460)) + [0x490, 0x491, 0x2116]
))


# The fonts that never draw a text of the table (the result's large total,
# the developer's own captions and the script error bar) hold ASCII only.
ASCII_CODES = list(range(33, 127))

# The game asks the graphics device for textures of at least 1024 pixels a
# side, so a sheet no larger loads on every device it runs on.
MAX_SHEET_SIDE = 1024


class FontStyle:
    def __init__(self, name, face, size, track, outline, top, bottom, edge=None, codes=None):
        self.name = name
        self.codes = codes or CODES
        self.face = face
        self.size = size
        self.track = track
        self.outline = outline
        self.top = top        # fill colour at the top of the ascent
        self.bottom = bottom  # fill colour at the bottom of the descent
        self.edge = edge      # outline colour


FONTS = [
    FontStyle("Green_34", "DejaVuSans-Bold.ttf", 34, track=1, outline=2,
              top=(186, 255, 160), bottom=(56, 196, 92), edge=(8, 56, 34)),
    FontStyle("White_14", "DejaVuSans.ttf", 14, track=0, outline=0,
              top=(255, 255, 255), bottom=(255, 255, 255)),
    # Links under the mouse.
    FontStyle("Gold_16", "DejaVuSans-Bold.ttf", 16, track=0, outline=1,
              top=(255, 240, 150), bottom=(236, 170, 40), edge=(70, 40, 6)),
    # The money texts that rise where money is won.
    FontStyle("Orange_21", "DejaVuSans-Bold.ttf", 21, track=1, outline=1,
              top=(255, 226, 130), bottom=(240, 132, 22), edge=(92, 40, 0)),
    # The game field: the panel, the rising points and the result screen.
    FontStyle("White_21", "DejaVuSans-Bold.ttf", 21, track=0, outline=1,
              top=(255, 255, 255), bottom=(214, 232, 246), edge=(16, 40, 70)),
    # The tanks' names and the help line of the screensaver's settings.
    FontStyle("White_17", "DejaVuSans-Bold.ttf", 17, track=0, outline=1,
              top=(255, 255, 255), bottom=(214, 232, 246), edge=(16, 40, 70)),
    # The prices of the tanks on offer.
    FontStyle("Orange_15", "DejaVuSans-Bold.ttf", 15, track=0, outline=1,
              top=(255, 226, 130), bottom=(240, 132, 22), edge=(92, 40, 0)),
    # The level result's title, its flying amounts and the field's hurry-up.
    FontStyle("Orange_48", "DejaVuSans-Bold.ttf", 48, track=1, outline=2,
              top=(255, 226, 130), bottom=(240, 132, 22), edge=(92, 40, 0)),
    FontStyle("Orange_65", "DejaVuSans-Bold.ttf", 65, track=1, outline=3,
              top=(255, 236, 150), bottom=(244, 120, 16), edge=(92, 40, 0), codes=ASCII_CODES),
    # The scenes: the clip's title and the script error bar.
    FontStyle("loading", "DejaVuSans-Bold.ttf", 20, track=0, outline=1,
              top=(255, 236, 190), bottom=(245, 164, 7), edge=(40, 20, 0)),
    # The photo album: its titles and the labels under the pictures.
    FontStyle("White_16", "DejaVuSans-Bold.ttf", 16, track=0, outline=1,
              top=(255, 255, 255), bottom=(214, 232, 246), edge=(16, 40, 70)),
    FontStyle("Brown_11", "DejaVuSans.ttf", 11, track=0, outline=0,
              top=(92, 58, 28), bottom=(92, 58, 28)),
    # The shop: counts in the fish cells, the item names, prices and the
    # price of what the player cannot afford.
    FontStyle("Blue_11", "DejaVuSans-Bold.ttf", 11, track=0, outline=0, top=(40, 90, 170), bottom=(20, 60, 130)),
    FontStyle("Yellow_17", "DejaVuSans-Bold.ttf", 17, track=0, outline=1,
              top=(255, 250, 170), bottom=(240, 200, 60), edge=(70, 50, 6)),
    FontStyle("Orange_17", "DejaVuSans-Bold.ttf", 17, track=0, outline=1,
              top=(255, 226, 130), bottom=(240, 132, 22), edge=(92, 40, 0)),
    FontStyle("Red_17", "DejaVuSans-Bold.ttf", 17, track=0, outline=1,
              top=(255, 150, 140), bottom=(220, 40, 30), edge=(70, 0, 0)),
    FontStyle("arial", "DejaVuSans.ttf", 16, track=0, outline=0,
              top=(255, 255, 255), bottom=(255, 255, 255), codes=ASCII_CODES),
]


class Glyph:
    def __init__(self, code, outer, inner, left, top, right, bottom, advance):
        self.code = code
        self.outer = outer  # coverage of the ink with its outline
        self.inner = inner  # coverage of the fill alone
        self.left, self.top, self.right, self.bottom = left, top, right, bottom
        self.advance = advance


def _render(font, style, code):
    """The glyph on a canvas whose baseline origin is (origin, origin)."""
    origin = style.size * 2
    side = style.size * 4
    text = chr(code)
    outer = Image.new("L", (side, side), 0)
    ImageDraw.Draw(outer).text((origin, origin), text, font=font, anchor="ls", fill=255,
                               stroke_width=style.outline, stroke_fill=255)
    inner = outer
    if style.outline:
        inner = Image.new("L", (side, side), 0)
        ImageDraw.Draw(inner).text((origin, origin), text, font=font, anchor="ls", fill=255)
    box = outer.getbbox()
    if box is None:
        return None
    left, top, right, bottom = box
    return Glyph(code, outer, inner, left - origin, top - origin, right - origin, bottom - origin,
                 int(round(font.getlength(text))))


def _pack(glyphs, cell_height, width):
    """Rows of cells in code order; the cells' top-left corners and the height used."""
    x = y = 0
    places = []
    for glyph in glyphs:
        cell_width = glyph.right - glyph.left + 2 * PAD
        if x + cell_width > width:
            x = 0
            y += cell_height
        places.append((x, y))
        x += cell_width
    return places, y + cell_height


def _power_of_two(value):
    return 1 << max(0, math.ceil(math.log2(value)))


def _sheet_size(glyphs, cell_height):
    best = None
    for width in (64, 128, 256, 512, 1024):
        if any(g.right - g.left + 2 * PAD > width for g in glyphs):
            continue
        places, used = _pack(glyphs, cell_height, width)
        height = _power_of_two(used)
        if height > MAX_SHEET_SIDE:
            continue
        key = (width * height, abs(math.log2(width) - math.log2(height)), -width)
        if best is None or key < best[0]:
            best = (key, width, height, places)
    if best is None:
        raise ValueError("the glyphs do not fit a sheet of %d x %d" % (MAX_SHEET_SIDE, MAX_SHEET_SIDE))
    return best[1:]


def _mix(a, b, t):
    return tuple(int(round(a[k] + (b[k] - a[k]) * t)) for k in range(3))


def build(style):
    """The sheet (an RGBA image), the metrics text and the space advance."""
    font = ImageFont.truetype(DEJAVU + style.face, style.size)
    glyphs = [g for g in (_render(font, style, code) for code in style.codes) if g is not None]
    ascent = max(-g.top for g in glyphs)
    descent = max(0, max(g.bottom for g in glyphs))
    ink_height = ascent + descent
    cell_height = ink_height + 2 * PAD
    width, height, places = _sheet_size(glyphs, cell_height)

    # Transparent pixels carry the colour of the nearest ink, so that linear
    # filtering does not darken the edges.
    base = style.edge if style.outline else style.bottom
    sheet = Image.new("RGBA", (width, height), base + (0,))
    pixels = sheet.load()
    rows = [_mix(style.top, style.bottom, r / max(1, ink_height - 1)) for r in range(ink_height)]
    lines = []
    for glyph, (cell_x, cell_y) in zip(glyphs, places):
        ink_width = glyph.right - glyph.left
        origin = style.size * 2
        outer = glyph.outer.load()
        inner = glyph.inner.load()
        for r in range(ink_height):
            source_y = origin - ascent + r
            for c in range(ink_width):
                source_x = origin + glyph.left + c
                alpha = outer[source_x, source_y]
                if alpha == 0:
                    continue
                colour = rows[r]
                if style.outline:
                    colour = _mix(style.edge, colour, inner[source_x, source_y] / 255.0)
                pixels[cell_x + PAD + c, cell_y + PAD + r] = colour + (alpha,)
        a = glyph.left
        b = ink_width
        c = glyph.advance - a - b
        y = cell_y + ascent + PAD - PAD // 2 - 1
        lines.append("char = %d; A = %d; B = %d; C = %d; x = %d; y = %d; " % (glyph.code, a, b, c, cell_x, y))

    metrics = [
        "ascent = %d" % ascent,
        "descent = %d" % descent,
        "height = %d" % cell_height,
        "xOffset = %d" % PAD,
        "yOffset = %d" % PAD,
        "numChars = %d" % len(glyphs),
    ] + lines + [""]
    return sheet, "\n".join(metrics) + "\n", int(round(font.getlength(" ")))


def _style(name):
    return next(style for style in FONTS if style.name == name)


def text_width(font_name, text):
    """About the width the game measures for one line of text in the font:
    each glyph's advance and the font's track, a blank the space's advance."""
    style = _style(font_name)
    font = ImageFont.truetype(DEJAVU + style.face, style.size)
    return sum(int(round(font.getlength(c))) + style.track for c in text)


def wrap(text, font_name, width):
    """The text with its lines broken between words (at the last blank that
    keeps a line within the width); a single word wider than that stays
    whole. Line breaks already in the text are kept."""
    lines = []
    for paragraph in text.split("\n"):
        line = ""
        for word in paragraph.split(" "):
            candidate = word if not line else line + " " + word
            if line and text_width(font_name, candidate) > width:
                lines.append(line)
                line = word
            else:
                line = candidate
        lines.append(line)
    return "\n".join(lines)


def write(output):
    """Writes every font; returns their resource entries (name, track, space size)."""
    entries = []
    for style in FONTS:
        sheet, metrics, space = build(style)
        output.write_png("data/fonts/%s.png" % style.name, sheet)
        output.write_text("data/fonts/%s.txt" % style.name, metrics)
        entries.append((style.name, style.track, space))
    return entries
