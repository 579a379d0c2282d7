#!/usr/bin/python3
"""Draws the main window's tool-button icons into src/app/icons.

Each icon is drawn at four times its size and scaled down, which smooths
its edges. Run it again after changing a drawing; the PNG files are kept
in the repository, so building needs no Python.

    /usr/bin/python3 scripts/make_button_icons.py
"""

import math
import os

from PIL import Image, ImageDraw

SIZE = 32
SCALE = 4
BIG = SIZE * SCALE

BLACK = (0, 0, 0, 255)
GRAY = (150, 150, 150, 255)
DARK = (40, 60, 110, 255)
RED = (200, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def canvas():
    image = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def px(v):
    return int(round(v * SCALE))


def plus(colour):
    image, d = canvas()
    w = px(5)
    d.rectangle([px(16) - w // 2, px(4), px(16) + w // 2, px(28)], fill=colour)
    d.rectangle([px(4), px(16) - w // 2, px(28), px(16) + w // 2], fill=colour)
    return image


def undo(colour):
    """A hook arrow turning back to the left."""
    image, d = canvas()
    width = px(4)
    # The arc of the hook: a half circle opening to the left.
    box = [px(9), px(8), px(27), px(26)]
    d.arc(box, start=-90, end=90, fill=colour, width=width)
    # The lower stroke running back to the left.
    d.rectangle([px(8), px(26) - width, px(18), px(26)], fill=colour)
    # The head at the upper end of the arc, pointing left.
    tip = (px(3), px(10))
    d.polygon([tip, (px(12), px(3)), (px(12), px(17))], fill=colour)
    d.rectangle([px(11), px(8), px(18), px(8) + width], fill=colour)
    return image


def redo(colour):
    return undo(colour).transpose(Image.FLIP_LEFT_RIGHT)


def grid(colour, filled):
    """Four window rectangles in a two by two layout."""
    image, d = canvas()
    width = px(2.5)
    cells = [(4, 4, 15, 15), (17, 4, 28, 15), (4, 17, 15, 28), (17, 17, 28, 28)]
    for k, (x0, y0, x1, y1) in enumerate(cells):
        box = [px(x0), px(y0), px(x1), px(y1)]
        if filled and k in (0, 3):
            d.rectangle(box, fill=colour)
        else:
            d.rectangle(box, outline=colour, width=width)
    return image


def save(colour):
    """A diskette: body with a cut corner, shutter and label."""
    image, d = canvas()
    body = [(px(4), px(4)), (px(24), px(4)), (px(28), px(8)), (px(28), px(28)), (px(4), px(28))]
    d.polygon(body, fill=colour)
    # The metal shutter at the top, with its slot.
    d.rectangle([px(9), px(4), px(22), px(12)], fill=WHITE)
    d.rectangle([px(17), px(5.5), px(20), px(10.5)], fill=colour)
    # The label below.
    d.rectangle([px(8), px(17), px(24), px(26)], fill=WHITE)
    for y in (20, 23):
        d.line([px(10), px(y), px(22), px(y)], fill=colour, width=px(1))
    return image


ICONS = {
    "black_plus.png": lambda: plus(BLACK),
    "black_undo.png": lambda: undo(BLACK),
    "gray_undo.png": lambda: undo(GRAY),
    "black_redo.png": lambda: redo(BLACK),
    "gray_redo.png": lambda: redo(GRAY),
    "black_grid.png": lambda: grid(BLACK, False),
    "dark_grid.png": lambda: grid(DARK, True),
    "black_save.png": lambda: save(BLACK),
    "red_save.png": lambda: save(RED),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, os.pardir, "src", "app", "icons")
    os.makedirs(out, exist_ok=True)
    for name, draw in sorted(ICONS.items()):
        image = draw().resize((SIZE, SIZE), Image.LANCZOS)
        # No time stamps or other chunks: the same drawing gives the same bytes.
        image.save(os.path.join(out, name), optimize=True)
        print(name)


if __name__ == "__main__":
    main()
