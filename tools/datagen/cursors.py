"""The mouse-pointer pictures and the window icon (32 x 32 RGBA).

data/textures/cursor_normal.png, cursor_active.png, cursor_pressed.png,
cursor_forbidden.png and icon.png. The hotspots the program uses, from the
top-left corner: normal (4, 1), active and pressed (7, 1), forbidden (15, 15).
The pictures are sampled in plain Python and written by a small PNG writer of
their own, so their bytes do not depend on the Pillow version.
"""
import math
import struct
import zlib

from .sampling import sample

SIZE = 32
SAMPLES = 4  # per axis, for smooth edges


def png_bytes(pixels):
    """pixels: rows from the top of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def inside_polygon(x, y, points):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def render(shade):
    """shade(x, y) -> (r, g, b, a 0..255) or None at a sample point."""
    def unit(x, y):
        c = shade(x, y)
        return c and c[:3] + (c[3] / 255.0,)
    return sample(SIZE, SIZE, unit, SAMPLES)


def outlined(points, fill, outline, width=1.2):
    def distance_to_edges(x, y):
        best = 1e9
        for i in range(len(points)):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % len(points)]
            dx, dy = x2 - x1, y2 - y1
            t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
        return best

    def shade(x, y):
        inside = inside_polygon(x, y, points)
        edge = distance_to_edges(x, y) <= width
        if edge:
            return outline
        if inside:
            return fill
        return None
    return shade


WHITE = (255, 255, 255, 255)
BLACK = (16, 24, 32, 255)

# The arrow's tip lies on the hotspot (4, 1).
ARROW = [(4, 1), (4, 24), (9.5, 19), (13, 27), (16.5, 25.5), (13, 17.5), (20, 17.5)]

# A pointing hand: the index finger's tip on the hotspot (7, 1).
HAND = [(4, 3.5), (7, 0.5), (10, 3.5), (10, 11.5), (12.5, 10.5), (15, 11.5), (17.5, 11), (20, 12.5), (22, 13),
        (23.5, 15), (23.5, 22), (20.5, 28.5), (9, 28.5), (4, 22), (1.5, 16.5), (2.5, 14), (4, 15)]


def forbidden(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    # A ring with a bar from top left to bottom right.
    bar = abs((x - 15.5) - (y - 15.5)) / math.sqrt(2) <= 2.2 and d <= 12
    if 10 <= d <= 13.5 or bar:
        return (200, 30, 30, 255)
    if 9 <= d <= 14.5 or (abs((x - 15.5) - (y - 15.5)) / math.sqrt(2) <= 3.2 and d <= 12):
        return WHITE
    return None


def icon(x, y):
    # A fish swimming to the left on a round blue tile.
    d = math.hypot(x - 16, y - 16)
    if d > 15.5:
        return None
    body = ((x - 15) / 10.5) ** 2 + ((y - 16) / 6.5) ** 2 <= 1
    tail = inside_polygon(x, y, [(23, 16), (30, 9), (30, 23)])
    eye = math.hypot(x - 9.5, y - 14) <= 1.4
    if eye:
        return BLACK
    if body or tail:
        return (255, 150, 40, 255)
    return (30, 110, 170, 255)


def write(output):
    pictures = {
        "cursor_normal.png": outlined(ARROW, WHITE, BLACK),
        "cursor_active.png": outlined(HAND, WHITE, BLACK),
        "cursor_pressed.png": outlined(HAND, (190, 205, 220, 255), BLACK),
        "cursor_forbidden.png": forbidden,
        "icon.png": icon,
    }
    for name, shade in pictures.items():
        output.write_bytes("data/textures/" + name, png_bytes(render(shade)))
