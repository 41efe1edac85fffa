"""Sheets: several pictures on one, so that the render device draws the
neighbouring pictures of a screen in one call (a call draws from one
texture). The pieces are reached as partial textures of the sheet.

Every piece sits in a one-pixel frame of what a clamped texture of its own
picture shows around it (its edge held on beyond it): the filter reading
past a piece's edge on the sheet reads what it read on the picture of its
own, so the pieces look the same to the pixel. Pieces are laid in rows from
the top left; rows are no wider than the width asked.
"""
from PIL import Image


def edge_framed(picture, box=None):
    """The part box (left, top, right, bottom; the whole picture by default)
    of the picture, inside a one-pixel frame of the pixels around it, the
    picture's edge held on beyond it."""
    width, height = picture.size
    held = Image.new("RGBA", (width + 2, height + 2))
    held.paste(picture, (1, 1))
    held.paste(picture.crop((0, 0, width, 1)), (1, 0))
    held.paste(picture.crop((0, height - 1, width, height)), (1, height + 1))
    held.paste(held.crop((1, 0, 2, height + 2)), (0, 0))
    held.paste(held.crop((width, 0, width + 1, height + 2)), (width + 1, 0))
    left, top, right, bottom = box or (0, 0, width, height)
    return held.crop((left, top, right + 2, bottom + 2))


class Sheet:
    """Pieces added one by one, each (picture, box) framed as above; the
    rectangle of each piece's box on the sheet (x, y from the top left,
    width, height) is known once added."""

    def __init__(self, width):
        self.width = width
        self._placed = []  # (framed picture, x, y)
        self._x = 0
        self._y = 0
        self._row_height = 0

    def add(self, picture, box=None):
        framed = edge_framed(picture, box)
        w, h = framed.size
        assert w <= self.width, "a piece wider than its sheet"
        if self._x + w > self.width:
            self._x, self._y = 0, self._y + self._row_height
            self._row_height = 0
        self._placed.append((framed, self._x, self._y))
        rect = (self._x + 1, self._y + 1, w - 2, h - 2)
        self._x += w
        self._row_height = max(self._row_height, h)
        return rect

    def picture(self):
        height = self._y + self._row_height
        sheet = Image.new("RGBA", (self.width, height), (0, 0, 0, 0))
        for framed, x, y in self._placed:
            sheet.paste(framed, (x, y))
        return sheet

    def bottom_up(self, rect):
        """The rectangle with y counted from the sheet's bottom edge, as
        textures count it."""
        x, y, w, h = rect
        return (x, self._y + self._row_height - y - h, w, h)
