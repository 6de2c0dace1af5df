#!/usr/bin/python3
"""Draws the client's named pictures from assets/src/icons.tsv.

Each row names one picture (or a numbered run of them, "name{1..18}") and how
it is drawn: a glyph of the Material Icons font (Debian package
fonts-material-design-icons-iconfont, Apache-2.0) or a simple vector shape.
Pictures are written as name@2x.png and name@3x.png; a name with its own
extension is written once at 1x in that format.

    scripts/make_assets.py            write the pictures into assets/
    scripts/make_assets.py --check    fail when a committed picture differs
"""

import argparse
import filecmp
import math
import os
import re
import subprocess
import sys
import tempfile

import cairo

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "assets", "src", "icons.tsv")
CODEPOINTS = "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"
ICON_FONT = "Material Icons"
TEXT_FONT = "Noto Sans CJK SC"
SCALES = (2, 3)


def load_codepoints():
    points = {}
    with open(CODEPOINTS, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*"([a-z0-9_]+)":\s*([0-9a-f]+),', line)
            if m:
                points[m.group(1)] = chr(int(m.group(2), 16))
    return points


def colour(text):
    """'#RRGGBB' or '#RRGGBBAA' to an RGBA tuple; '-' is none."""
    if text in ("", "-"):
        return None
    t = text.lstrip("#")
    a = int(t[6:8], 16) / 255 if len(t) == 8 else 1.0
    return (int(t[0:2], 16) / 255, int(t[2:4], 16) / 255, int(t[4:6], 16) / 255, a)


def rounded(cr, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def centred_text(cr, text, size, x, y, w, h, font=TEXT_FONT, bold=False):
    cr.select_font_face(font, cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    e = cr.text_extents(text)
    cr.move_to(x + (w - e.width) / 2 - e.x_bearing, y + (h - e.height) / 2 - e.y_bearing)
    cr.show_text(text)


def car_outline(cr, cx, cy, width, line):
    """A side view of a car, centred at (cx, cy), as strokes."""
    u = width / 10.0
    cr.set_line_width(line)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.move_to(cx - 5 * u, cy + 1 * u)
    cr.line_to(cx - 5 * u, cy - 0.2 * u)
    cr.curve_to(cx - 4.8 * u, cy - 0.9 * u, cx - 4 * u, cy - 1.0 * u, cx - 3.2 * u, cy - 1.1 * u)
    cr.line_to(cx - 1.8 * u, cy - 2.4 * u)
    cr.curve_to(cx - 1.2 * u, cy - 2.8 * u, cx + 1.2 * u, cy - 2.8 * u, cx + 2 * u, cy - 2.3 * u)
    cr.line_to(cx + 3.4 * u, cy - 1.1 * u)
    cr.curve_to(cx + 4.4 * u, cy - 1.0 * u, cx + 5 * u, cy - 0.6 * u, cx + 5 * u, cy + 0.2 * u)
    cr.line_to(cx + 5 * u, cy + 1 * u)
    cr.line_to(cx + 4.2 * u, cy + 1 * u)
    cr.move_to(cx + 1.9 * u, cy + 1 * u)
    cr.line_to(cx - 1.9 * u, cy + 1 * u)
    cr.move_to(cx - 4.2 * u, cy + 1 * u)
    cr.line_to(cx - 5 * u, cy + 1 * u)
    cr.stroke()
    for wx in (-3.05, 3.05):
        cr.arc(cx + wx * u, cy + 1 * u, 1.05 * u, 0, 2 * math.pi)
        cr.stroke()
    # the windows
    cr.move_to(cx - 2.6 * u, cy - 1.1 * u)
    cr.line_to(cx - 1.5 * u, cy - 2.1 * u)
    cr.line_to(cx + 0.2 * u, cy - 2.2 * u)
    cr.line_to(cx + 0.2 * u, cy - 1.1 * u)
    cr.close_path()
    cr.move_to(cx + 0.8 * u, cy - 1.1 * u)
    cr.line_to(cx + 0.8 * u, cy - 2.2 * u)
    cr.line_to(cx + 1.8 * u, cy - 2.0 * u)
    cr.line_to(cx + 2.7 * u, cy - 1.1 * u)
    cr.close_path()
    cr.stroke()


class Painter:
    def __init__(self, glyphs):
        self.glyphs = glyphs

    def background(self, cr, spec, w, h):
        """'circle:#hex', 'round:#hex' (rounded square) or '-'."""
        if spec in ("", "-"):
            return
        shape, _, hexcolour = spec.partition(":")
        cr.set_source_rgba(*colour(hexcolour))
        if shape == "circle":
            cr.arc(w / 2, h / 2, min(w, h) / 2, 0, 2 * math.pi)
        elif shape == "round":
            rounded(cr, 0, 0, w, h, min(w, h) * 0.22)
        elif shape == "rect":
            cr.rectangle(0, 0, w, h)
        else:
            raise ValueError("unknown background " + spec)
        cr.fill()

    def glyph(self, cr, arg, fg, bg, w, h, index):
        name, _, ratio = arg.partition("*")
        if name not in self.glyphs:
            raise ValueError("no glyph " + name)
        self.background(cr, bg, w, h)
        size = min(w, h) * (float(ratio) if ratio else (0.62 if bg not in ("", "-") else 1.0))
        cr.set_source_rgba(*fg)
        cr.select_font_face(ICON_FONT)
        cr.set_font_size(size)
        e = cr.text_extents(self.glyphs[name])
        # The font's em box is the icon's box: centre it, not the ink.
        cr.move_to((w - size) / 2, (h - size) / 2 + size * 0.875)
        del e
        cr.show_text(self.glyphs[name])

    def fill(self, cr, arg, fg, bg, w, h, index):
        cr.set_source_rgba(*fg)
        cr.rectangle(0, 0, w, h)
        cr.fill()

    def gradient(self, cr, arg, fg, bg, w, h, index):
        """A top-to-bottom blend; 'glyph*ratio' puts a white glyph (ratio of the
        height, default 0.5) in its upper part, over the app's caption below."""
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgba(0, *fg)
        g.add_color_stop_rgba(1, *colour(bg))
        cr.set_source(g)
        cr.rectangle(0, 0, w, h)
        cr.fill()
        if arg in ("", "-"):
            return
        name, _, ratio = arg.partition("*")
        if name not in self.glyphs:
            raise ValueError("no glyph " + name)
        size = h * (float(ratio) if ratio else 0.5)
        cr.set_source_rgba(1, 1, 1, 1)
        cr.select_font_face(ICON_FONT)
        cr.set_font_size(size)
        cr.move_to((w - size) / 2, h * 0.42 - size / 2 + size * 0.875)
        cr.show_text(self.glyphs[name])

    def round(self, cr, arg, fg, bg, w, h, index):
        cr.set_source_rgba(*fg)
        rounded(cr, 0, 0, w, h, float(arg or 4))
        cr.fill()

    def outline(self, cr, arg, fg, bg, w, h, index):
        if bg not in ("", "-"):
            cr.set_source_rgba(*colour(bg))
            rounded(cr, 0.5, 0.5, w - 1, h - 1, float(arg or 4))
            cr.fill()
        cr.set_source_rgba(*fg)
        cr.set_line_width(1)
        rounded(cr, 0.5, 0.5, w - 1, h - 1, float(arg or 4))
        cr.stroke()

    def line(self, cr, arg, fg, bg, w, h, index):
        """A 1 pt line along the bottom edge, or down the middle with 'vertical'."""
        cr.set_source_rgba(*fg)
        if arg == "vertical":
            cr.rectangle((w - min(w, 1)) / 2, 0, min(w, 1), h)
        else:
            cr.rectangle(0, h - min(h, 1), w, min(h, 1))
        cr.fill()

    def scanline(self, cr, arg, fg, bg, w, h, index):
        g = cairo.LinearGradient(0, 0, w, 0)
        r, gg, b, _ = fg
        g.add_color_stop_rgba(0, r, gg, b, 0)
        g.add_color_stop_rgba(0.5, r, gg, b, 1)
        g.add_color_stop_rgba(1, r, gg, b, 0)
        cr.set_source(g)
        cr.rectangle(0, h / 2 - 1, w, 2)
        cr.fill()

    def frame(self, cr, arg, fg, bg, w, h, index):
        """A scan window: corner marks at the edges of a clear square, the size of the
        picture (the reader dims the screen around it with views of its own)."""
        cr.set_source_rgba(*fg)
        width = 3
        cr.set_line_width(width)
        arm = min(w, h) * 0.12
        x, y, right, bottom = width / 2, width / 2, w - width / 2, h - width / 2
        for cx, cy, dx, dy in ((x, y, 1, 1), (right, y, -1, 1), (x, bottom, 1, -1), (right, bottom, -1, -1)):
            cr.move_to(cx + dx * arm, cy)
            cr.line_to(cx, cy)
            cr.line_to(cx, cy + dy * arm)
        cr.stroke()

    def bubble(self, cr, arg, fg, bg, w, h, index):
        """A rounded box with a small pointer at the top ('up') or bottom ('down')."""
        tip = min(6, h / 4)
        top = tip if arg == "up" else 0
        cr.set_source_rgba(*fg)
        rounded(cr, 0, top, w, h - tip, 5)
        cr.fill()
        cx = w / 2
        if arg == "up":
            cr.move_to(cx - tip, tip)
            cr.line_to(cx, 0)
            cr.line_to(cx + tip, tip)
        else:
            cr.move_to(cx - tip, h - tip)
            cr.line_to(cx, h)
            cr.line_to(cx + tip, h - tip)
        cr.close_path()
        cr.fill()

    def badge(self, cr, arg, fg, bg, w, h, index):
        cr.set_source_rgba(*colour(bg))
        cr.arc(w / 2, h / 2, min(w, h) / 2, 0, 2 * math.pi)
        cr.fill()
        cr.set_source_rgba(*fg)
        centred_text(cr, arg, min(w, h) * 0.62, 0, 0, w, h, bold=True)

    def label(self, cr, arg, fg, bg, w, h, index):
        cr.set_source_rgba(*colour(bg))
        rounded(cr, 0, 0, w, h, min(w, h) / 2)
        cr.fill()
        cr.set_source_rgba(*fg)
        centred_text(cr, arg, h * 0.62, 0, 0, w, h, bold=True)

    def counter(self, cr, arg, fg, bg, w, h, index):
        """A disc with a white pill at the top, where the app writes a count
        in the disc's colour, over a caption."""
        cr.set_source_rgba(*colour(bg))
        rounded(cr, 0, 0, w, h, min(w, h) / 2)
        cr.fill()
        cr.set_source_rgba(1, 1, 1, 1)
        rounded(cr, w * 0.28, h * 0.1, w * 0.44, h * 0.34, h * 0.17)
        cr.fill()
        cr.set_source_rgba(*fg)
        centred_text(cr, arg, h * 0.3, 0, h * 0.48, w, h * 0.4, bold=True)

    def photo(self, cr, arg, fg, bg, w, h, index):
        """An empty picture frame: a light field with a landscape glyph."""
        cr.set_source_rgba(*colour(bg))
        cr.rectangle(0, 0, w, h)
        cr.fill()
        size = min(w, h) * 0.45
        cr.set_source_rgba(*fg)
        cr.select_font_face(ICON_FONT)
        cr.set_font_size(size)
        cr.move_to((w - size) / 2, (h - size) / 2 + size * 0.875)
        cr.show_text(self.glyphs[arg or "image"])

    def spinner(self, cr, arg, fg, bg, w, h, index):
        """A ring of dots with one bright dot, turning with the frame index."""
        count = int(arg or 12)
        r = min(w, h) / 2
        for i in range(count):
            a = 2 * math.pi * (i + index) / count
            rr, gg, bb, aa = fg
            cr.set_source_rgba(rr, gg, bb, aa * (0.25 + 0.75 * (i + 1) / count))
            cr.arc(w / 2 + math.cos(a) * r * 0.72, h / 2 + math.sin(a) * r * 0.72, r * 0.13, 0, 2 * math.pi)
            cr.fill()

    def pull(self, cr, arg, fg, bg, w, h, index):
        """The pull-down frames: a car that grows into place ('up', 1..18)
        and then rolls with turning wheels ('down', 1..18)."""
        cr.set_source_rgba(*fg)
        if arg == "up":
            grow = 0.3 + 0.7 * index / 18.0
            car_outline(cr, w / 2, h / 2 + h * 0.08, w * 0.8 * grow, max(1.2, h / 24))
        else:
            car_outline(cr, w / 2, h / 2 + h * 0.08, w * 0.8, max(1.2, h / 24))
            a = 2 * math.pi * index / 18.0
            for dx in (-3.05, 3.05):
                cx = w / 2 + dx * w * 0.08
                cy = h / 2 + h * 0.08 + w * 0.08
                cr.move_to(cx, cy)
                cr.line_to(cx + math.cos(a) * w * 0.08, cy + math.sin(a) * w * 0.08)
            cr.stroke()

    def dots(self, cr, arg, fg, bg, w, h, index):
        """Three dots; the dot of the frame index is full, the others faint."""
        count = int(arg or 3)
        r = min(h / 2, w / (count * 3))
        for i in range(count):
            rr, gg, bb, aa = fg
            cr.set_source_rgba(rr, gg, bb, aa if i == (index - 1) % count else aa * 0.3)
            cr.arc(w / 2 + (i - (count - 1) / 2) * r * 3, h / 2, r, 0, 2 * math.pi)
            cr.fill()

    def level(self, cr, arg, fg, bg, w, h, index):
        """A microphone with a level meter: 'index' of 'arg' bars lit."""
        bars = int(arg)
        size = min(w * 0.55, h)
        cr.set_source_rgba(*fg)
        cr.select_font_face(ICON_FONT)
        cr.set_font_size(size)
        cr.move_to(0, (h - size) / 2 + size * 0.875)
        cr.show_text(self.glyphs["mic"])
        x0, bw = size + w * 0.05, (w - size - w * 0.05) / bars
        for i in range(bars):
            rr, gg, bb, aa = fg
            cr.set_source_rgba(rr, gg, bb, aa if i < index else aa * 0.2)
            bh = h * (0.2 + 0.7 * (i + 1) / bars)
            cr.rectangle(x0 + i * bw, h * 0.95 - bh, bw * 0.6, bh)
            cr.fill()

    def waves(self, cr, arg, fg, bg, w, h, index):
        """A speaker with 'index' sound arcs (0..3)."""
        cr.set_source_rgba(*fg)
        cx, cy = w * 0.2, h / 2
        cr.arc(cx, cy, min(w, h) * 0.1, 0, 2 * math.pi)
        cr.fill()
        cr.set_line_width(max(1.0, min(w, h) * 0.09))
        for i in range(1, index + 1):
            cr.arc(cx, cy, min(w, h) * (0.12 + 0.22 * i), -math.pi / 4, math.pi / 4)
            cr.stroke()

    def launch(self, cr, arg, fg, bg, w, h, index):
        """The launch picture: the display name over a car outline."""
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgba(0, *colour(bg))
        g.add_color_stop_rgba(1, 1, 1, 1, 1)
        cr.set_source(g)
        cr.rectangle(0, 0, w, h)
        cr.fill()
        cr.set_source_rgba(*fg)
        car_outline(cr, w / 2, h * 0.40, w * 0.5, max(2.0, w / 120))
        centred_text(cr, "Zelvora", w * 0.11, 0, h * 0.50, w, h * 0.1, bold=True)
        cr.set_source_rgba(fg[0], fg[1], fg[2], 0.7)
        centred_text(cr, arg, w * 0.045, 0, h * 0.60, w, h * 0.05)

    def ribbon(self, cr, arg, fg, bg, w, h, index):
        """A banner over a card's top edge: 'glyph|words', the glyph over a ribbon
        carrying the words; the lower half stays clear for the card below."""
        glyph, _, words = arg.partition("|")
        top, bottom = h * 0.30, h * 0.50
        cr.set_source_rgba(*colour(bg))
        for side in (0, 1):
            x0 = w * 0.02 if side == 0 else w * 0.98
            x1 = w * 0.14 if side == 0 else w * 0.86
            cr.move_to(x0, top + h * 0.06)
            cr.line_to(x1, top + h * 0.06)
            cr.line_to(x1, bottom + h * 0.06)
            cr.line_to(x0, bottom + h * 0.06)
            cr.line_to(x0 + (w * 0.05 if side == 0 else -w * 0.05), (top + bottom) / 2 + h * 0.06)
            cr.close_path()
            cr.fill()
        cr.set_source_rgba(*fg)
        rounded(cr, w * 0.10, top, w * 0.80, bottom - top, h * 0.02)
        cr.fill()
        size = h * 0.26
        cr.select_font_face(ICON_FONT)
        cr.set_font_size(size)
        cr.move_to((w - size) / 2, top - h * 0.01 - size + size * 0.875)
        cr.show_text(self.glyphs[glyph])
        cr.set_source_rgba(1, 1, 1, 1)
        centred_text(cr, words, (bottom - top) * 0.45, w * 0.10, top, w * 0.80, bottom - top, bold=True)

    def guide(self, cr, arg, fg, bg, w, h, index):
        """A guide page: a coloured field, a large glyph and one line of text."""
        glyph, _, words = arg.partition("|")
        cr.set_source_rgba(*colour(bg))
        cr.rectangle(0, 0, w, h)
        cr.fill()
        cr.set_source_rgba(*fg)
        size = w * 0.4
        cr.select_font_face(ICON_FONT)
        cr.set_font_size(size)
        cr.move_to((w - size) / 2, h * 0.25 + size * 0.875)
        cr.show_text(self.glyphs[glyph])
        centred_text(cr, words, w * 0.065, 0, h * 0.6, w, h * 0.08, bold=True)

    def button(self, cr, arg, fg, bg, w, h, index):
        """A rounded button with a word on it."""
        cr.set_source_rgba(*colour(bg))
        rounded(cr, 0, 0, w, h, h / 2)
        cr.fill()
        cr.set_source_rgba(*fg)
        centred_text(cr, arg, h * 0.4, 0, 0, w, h, bold=True)

    def skip(self, cr, arg, fg, bg, w, h, index):
        """A pill for a countdown: 'room|word', the left 'room' points kept for the
        number the app writes there, the word in the background colour right of
        a thin rule."""
        room, _, word = arg.partition("|")
        room = float(room)
        cr.set_source_rgba(*fg)
        rounded(cr, 0, 0, w, h, h / 2)
        cr.fill()
        ink = colour(bg)
        cr.set_source_rgba(ink[0], ink[1], ink[2], ink[3] * 0.6)
        cr.rectangle(room, h * 0.3, 0.5, h * 0.4)
        cr.fill()
        cr.set_source_rgba(*ink)
        centred_text(cr, word, h * 0.48, room, 0, w - room - h / 4, h)

    def captioned(self, cr, arg, fg, bg, w, h, index):
        """A glyph over a short caption: 'glyph*ratio|caption' (ratio of the glyph's box, default 1),
        on the background when one is given."""
        self.background(cr, bg, w, h)
        icon, _, caption = arg.partition("|")
        name, _, ratio = icon.partition("*")
        if name not in self.glyphs:
            raise ValueError("no glyph " + name)
        box = h * 0.66
        size = box * (float(ratio) if ratio else 1.0)
        cr.set_source_rgba(*fg)
        cr.select_font_face(ICON_FONT)
        cr.set_font_size(size)
        cr.move_to((w - size) / 2, box - size + size * 0.875)
        cr.show_text(self.glyphs[name])
        centred_text(cr, caption, h * 0.22, 0, box, w, h - box)

    def gauge(self, cr, arg, fg, bg, w, h, index):
        """A half-round dial open inside: 'band|lift', a band of that width with
        ticks round a pivot at the bottom middle, lift points above the bottom
        edge; the band goes from the background colour at the left to the
        foreground at the right."""
        band, _, lift = arg.partition("|")
        band = float(band)
        cx, cy = w / 2, h - float(lift or 0)
        r = min(w / 2, cy) - band / 2 - 0.5
        cr.set_line_width(band)
        ramp = cairo.LinearGradient(cx - r, 0, cx + r, 0)
        ramp.add_color_stop_rgba(0, *colour(bg))
        ramp.add_color_stop_rgba(1, *fg)
        cr.set_source(ramp)
        cr.arc(cx, cy, r, math.pi, 2 * math.pi)
        cr.stroke()
        cr.set_source_rgba(*fg)
        cr.set_line_width(1)
        for i in range(11):
            a = math.pi + i * math.pi / 10
            cr.move_to(cx + math.cos(a) * (r - band), cy + math.sin(a) * (r - band))
            cr.line_to(cx + math.cos(a) * (r - band - 4), cy + math.sin(a) * (r - band - 4))
        cr.stroke()
        cr.arc(cx, cy, 4, 0, 2 * math.pi)
        cr.fill()

    def caret(self, cr, arg, fg, bg, w, h, index):
        """A small filled triangle pointing 'down' or 'up'."""
        cr.set_source_rgba(*fg)
        if arg == "up":
            cr.move_to(0, h)
            cr.line_to(w / 2, 0)
            cr.line_to(w, h)
        else:
            cr.move_to(0, 0)
            cr.line_to(w / 2, h)
            cr.line_to(w, 0)
        cr.close_path()
        cr.fill()


def expand(name):
    """'fresh_up_{1..18}' -> [('fresh_up_1', 1), ...]; a plain name -> [(name, 0)]."""
    m = re.match(r"^(.*)\{(\d+)\.\.(\d+)\}(.*)$", name)
    if not m:
        return [(name, 0)]
    first, last = int(m.group(2)), int(m.group(3))
    width = len(m.group(2)) if m.group(2).startswith("0") else 0
    return [(f"{m.group(1)}{i:0{width}d}{m.group(4)}", i) for i in range(first, last + 1)]


def read_table(path=TABLE):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != 7:
                raise ValueError(f"{path}:{number}: want 7 tab-separated cells, got {len(cells)}")
            name, kind, arg, fg, bg, w, h = cells
            for expanded, index in expand(name):
                rows.append((expanded, kind, arg, fg, bg, float(w), float(h), index))
    return rows


def outputs(name):
    """(file name, scale, format) pairs written for a picture name."""
    base, ext = os.path.splitext(name)
    if ext in (".png", ".jpg"):
        return [(name, 2 if base.endswith("@2x") else 1, ext[1:])]
    return [(f"{name}@{s}x.png", s, "png") for s in SCALES]


def draw(painter, row, scale):
    name, kind, arg, fg, bg, w, h, index = row
    pw, ph = max(1, int(round(w * scale))), max(1, int(round(h * scale)))
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, pw, ph)
    cr = cairo.Context(surface)
    cr.scale(pw / w, ph / h)
    options = cairo.FontOptions()
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    cr.set_font_options(options)
    method = getattr(painter, kind, None)
    if method is None or kind.startswith("_"):
        raise ValueError(f"{name}: unknown kind {kind}")
    method(cr, arg, colour(fg), bg, w, h, index)
    return surface


def write(surface, path, fmt):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if fmt == "png":
        surface.write_to_png(path)
        return
    # JPEG through cjpeg (libjpeg-turbo-progs): the picture as a binary PPM on white.
    w, h = surface.get_width(), surface.get_height()
    data = surface.get_data()
    stride = surface.get_stride()
    ppm = bytearray(f"P6\n{w} {h}\n255\n".encode())
    for y in range(h):
        row = data[y * stride:y * stride + w * 4]
        for x in range(w):
            b, g, r, a = row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]
            # premultiplied over white
            ppm += bytes((r + 255 - a, g + 255 - a, b + 255 - a))
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "90", "-optimize"], input=bytes(ppm), stdout=out, check=True)


def generate(folder, rows):
    painter = Painter(load_codepoints())
    written = []
    for row in rows:
        for file_name, scale, fmt in outputs(row[0]):
            write(draw(painter, row, scale), os.path.join(folder, file_name), fmt)
            written.append(file_name)
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed pictures")
    parser.add_argument("--out", default=os.path.join(ROOT, "assets"), help="folder to write into")
    args = parser.parse_args()
    rows = read_table()
    names = [r[0] for r in rows]
    duplicates = sorted({n for n in names if names.count(n) > 1})
    if duplicates:
        print("names drawn twice: " + ", ".join(duplicates), file=sys.stderr)
        return 1
    if not args.check:
        written = generate(args.out, rows)
        print(f"wrote {len(written)} files for {len(rows)} pictures into {args.out}")
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        written = generate(tmp, rows)
        differ = [f for f in written
                  if not os.path.exists(os.path.join(args.out, f))
                  or not filecmp.cmp(os.path.join(tmp, f), os.path.join(args.out, f), shallow=False)]
    if differ:
        print("pictures that differ from the table (run scripts/make_assets.py): " + ", ".join(differ[:20])
              + (" ..." if len(differ) > 20 else ""), file=sys.stderr)
        return 1
    print(f"{len(written)} files match the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
