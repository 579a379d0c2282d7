#!/usr/bin/python3
"""Draws the compass rose of the station filter's Domain page.

The picture sits between the four limit edits (north above, south below,
west and east beside it), so it is small and square: an eight-pointed star
with the four cardinal letters on a transparent ground. It is drawn at four
times its size and scaled down for smooth edges.

    /usr/bin/python3 scripts/make_windrose.py data/program/windrose.png
"""

import math
import sys

from PIL import Image, ImageDraw, ImageFont

SIZE = 120
SCALE = 4


def star_point(cx, cy, radius, angle):
    # Angles clockwise from north, as on a compass.
    return (cx + radius * math.sin(angle), cy - radius * math.cos(angle))


def draw(path):
    side = SIZE * SCALE
    image = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    pen = ImageDraw.Draw(image)
    c = side / 2
    dark = (40, 60, 110, 255)
    light = (150, 175, 215, 255)
    ring = (90, 110, 150, 255)

    pen.ellipse([c - 0.30 * side, c - 0.30 * side, c + 0.30 * side, c + 0.30 * side],
                outline=ring, width=2 * SCALE)
    # Intercardinal points first, the cardinal ones over them.
    for long_ray, length, waist in ((False, 0.23, 0.055), (True, 0.35, 0.08)):
        for k in range(4):
            angle = math.radians(90 * k + (0 if long_ray else 45))
            tip = star_point(c, c, length * side, angle)
            left = star_point(c, c, waist * side, angle - math.pi / 2)
            right = star_point(c, c, waist * side, angle + math.pi / 2)
            # Each ray in a light and a dark half, as if lit from the left.
            pen.polygon([(c, c), left, tip], fill=light, outline=dark)
            pen.polygon([(c, c), tip, right], fill=dark, outline=dark)

    font = None
    for name in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                 "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"):
        try:
            font = ImageFont.truetype(name, 13 * SCALE)
            break
        except OSError:
            continue
    if font is None:
        font = ImageFont.load_default()
    for letter, angle in (("N", 0), ("E", 90), ("S", 180), ("W", 270)):
        x, y = star_point(c, c, 0.445 * side, math.radians(angle))
        pen.text((x, y), letter, fill=dark, font=font, anchor="mm")

    image.resize((SIZE, SIZE), Image.LANCZOS).save(path, optimize=True)


if __name__ == "__main__":
    draw(sys.argv[1] if len(sys.argv) > 1 else "windrose.png")
