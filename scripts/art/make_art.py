#!/usr/bin/python3
"""Draws the program's pictures into assets/.

Run from anywhere:  python3 scripts/art/make_art.py
Needs python3-fonttools, fonts-dejavu-core, fonts-kaushanscript, fonts-texgyre.

Every picture is plain SVG that Qt's SVG renderer draws faithfully (no
filters, masks or <text>); all lettering is turned into outlines here.
Button pictures: drawing on top, label of bold capitals along the bottom,
everything else transparent.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import lettering as L  # noqa: E402
import pixelfont  # noqa: E402
from picturelist import SIZES  # noqa: E402
import streetmap  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

BOLD = L.Font(L.DEJAVU_BOLD)
# DejaVu Sans Bold stems in font units: vertical stroke, horizontal bar
BOLD_STEMS = (385, 291)

INK = "#000000"
f = L.fmt


def svg(w, h, title, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            'width="%d" height="%d" viewBox="0 0 %d %d">\n<title>%s</title>\n%s\n</svg>\n'
            % (w, h, w, h, title, body))


def write(name, text):
    path = os.path.join(ASSETS, name)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)
    print("%-18s %6d bytes" % (name, len(text.encode())))


def label(text, w, h, cap):
    """Bold capitals centred along the bottom row of a button picture.

    Short words get a little extra letter spacing and long ones a little
    less, so every label spans roughly the width of its picture."""
    size = L.cap_size(BOLD, cap)
    lo, hi = L.ink_bounds(BOLD, text, size)
    gaps = max(1, len(text) - 1)
    want = 0.86 * w
    tracking = max(-1.0, min(2.0, (want - (hi - lo)) / gaps))
    lo, hi = L.ink_bounds(BOLD, text, size, tracking)
    if hi - lo > w - 2:
        tracking -= ((hi - lo) - (w - 2)) / gaps
    d = L.text_path(BOLD, text, size, w / 2, h - 1, anchor="middle",
                    tracking=tracking, hint=True, stem=BOLD_STEMS)
    return '<path fill="%s" d="%s"/>' % (INK, d)


def small_label(text, w, h):
    x = (w - pixelfont.width(text)) // 2
    return '<path fill="%s" d="%s"/>' % (INK, pixelfont.path(text, x, h - pixelfont.HEIGHT))


def board_text(text, cx, baseline, cap):
    size = L.cap_size(BOLD, cap)
    d = L.text_path(BOLD, text, size, cx, baseline, anchor="middle",
                    hint=True, stem=BOLD_STEMS)
    return '<path fill="%s" d="%s"/>' % (INK, d)


# ---------------------------------------------------------------- Generate

def generate():
    w, h = SIZES["generate"]
    body = []
    # speed streaks trail behind the car
    body.append('<g fill="none" stroke-linecap="round">')
    for x1, x2, y, c, sw in ((17, 29, 29.5, "#99CCFF", 3), (21, 31, 35.5, "#99CCFF", 3),
                             (13, 30, 41.5, "#99CCFF", 3), (22, 33, 47.5, "#99CCFF", 3),
                             (15, 26, 53, "#99CCFF", 2)):
        body.append('<path stroke="%s" stroke-width="%s" d="M%s %sH%s"/>' % (c, sw, x1, y, x2))
    body.append('</g>')
    body.append('<g stroke="#000000" stroke-width="1.2" stroke-linejoin="round" stroke-linecap="round">')
    # rear wing on its strut
    body.append('<path fill="#0066CC" d="M30.5 27.5 H44.5 L43.5 30.5 H32.5 Z"/>')
    body.append('<path fill="none" d="M40 30.5 V33.5"/>')
    # body: low wedge, long bonnet, fastback roof
    body.append('<path fill="#3399FF" d="M36 46 C34.6 46 34 45.2 34 43.8 L34 36.6 C34 35.4 34.8 34.6 36.4 34.4 '
                'L48 33 C55 27.5 61 25 69 25 L74 25 C79 25 83 27 88.5 30.5 L106 33.4 '
                'C110.5 34.2 112.5 36.5 112.5 39.5 L112.5 43.6 C112.5 45.2 111.6 46 110 46 L107.5 46 '
                'A10 10 0 0 0 87.5 46 L61.5 46 A10 10 0 0 0 41.5 46 Z"/>')
    body.append('</g>')
    # racing stripe and dark sill, no outline of their own
    body.append('<path fill="#99CCFF" d="M35 37.5 L110.6 36.4 C111.2 37 111.5 37.6 111.7 38.4 L35 40 Z"/>')
    body.append('<path fill="#0066CC" d="M34.7 42.6 L111.9 42.2 L111.9 43.6 C111.9 44.8 111.2 45.4 110 45.4 '
                'L108 45.4 A10.6 10.6 0 0 0 87 45.4 L62 45.4 A10.6 10.6 0 0 0 41 45.4 L36 45.4 '
                'C35.1 45.4 34.7 44.8 34.7 43.9 Z"/>')
    body.append('<g stroke="#000000" stroke-width="1" stroke-linejoin="round" stroke-linecap="round">')
    # side window with a slim pillar
    body.append('<path fill="#CCFFFF" d="M54.5 32.2 C58.5 29 62.5 27.6 68.5 27.6 L74 27.6 '
                'C77.5 27.6 80.5 28.7 84.5 31.2 Z"/>')
    body.append('<path fill="none" d="M70.5 27.8 V31.6 M72 32.5 L71 45 M74.5 35 H78.5 M60 38 L61 41"/>')
    body.append('</g>')
    # window glint
    body.append('<path fill="#FFFFFF" d="M61 30.8 L64.4 28.6 L66.4 28.4 L63.2 31 Z M75.5 28.4 L78.5 28.8 L76 31.1 L73.6 31.2 Z"/>')
    # headlamp glow, then the lamp itself
    body.append('<defs><radialGradient id="glow" cx="111.5" cy="35.8" r="8" gradientUnits="userSpaceOnUse">'
                '<stop offset="0" stop-color="#FFFF66" stop-opacity="1"/>'
                '<stop offset="0.45" stop-color="#FFFF33" stop-opacity="0.75"/>'
                '<stop offset="1" stop-color="#FFCC00" stop-opacity="0"/></radialGradient></defs>')
    body.append('<ellipse fill="url(#glow)" cx="111.5" cy="35.8" rx="5.5" ry="6.5"/>')
    body.append('<path fill="#FFFF99" stroke="#000000" stroke-width="1" stroke-linejoin="round" '
                'd="M104.5 33.3 L108.6 34 C110 34.6 110.9 35.5 111.3 36.8 L105.2 36.2 Z"/>')
    body.append('<path fill="#FF3333" stroke="#000000" stroke-width="1" d="M34.2 36.3 H37.2 V39.5 H34.2 Z"/>')
    # wheels
    for cx in (51.5, 97.5):
        body.append('<circle cx="%s" cy="46" r="8.5" fill="#333333" stroke="#000000" stroke-width="1.2"/>' % cx)
        body.append('<circle cx="%s" cy="46" r="4.3" fill="#CCCCCC" stroke="#000000" stroke-width="1"/>' % cx)
        body.append('<circle cx="%s" cy="46" r="1.4" fill="#666666"/>' % cx)
    # bigger, and nose up as it speeds off
    body = ['<g transform="translate(-12 -6) scale(1.12) rotate(-4 73 40)">'] + body + ['</g>']
    body.append(label("GENERATE", w, h, 13))
    write("generate.svg", svg(w, h, "Generate", "\n".join(body)))


# ---------------------------------------------------------------- About us

def about():
    w, h = SIZES["about"]
    b = []
    b.append('<g stroke="#000000" stroke-width="1.2" stroke-linejoin="round" stroke-linecap="round">')
    # bumpers behind the body
    b.append('<path fill="#999999" d="M2 51.5 H8 V56.5 H2 Z M110 51.5 H116 V56.5 H110 Z"/>')
    # roof lamp
    b.append('<path fill="#FFFFCC" d="M51.5 21 V15.5 C51.5 14.3 52.3 13.5 53.5 13.5 H64.5 '
             'C65.7 13.5 66.5 14.3 66.5 15.5 V21 Z"/>')
    # body
    b.append('<path fill="#FFCC00" d="M8 58 C6 58 5 57 5 55 L5 44 C5 41 7 39.3 10 39 L28 37 '
             'L38 24 C40 21.8 42 21 45 21 L73 21 C76 21 78 22 80 24.5 L90 37 L107 39 '
             'C111 39.5 113 42 113 45 L113 55 C113 57 112 58 110 58 L101.5 58 '
             'A11.5 11.5 0 0 0 78.5 58 L41.5 58 A11.5 11.5 0 0 0 18.5 58 Z"/>')
    # windows
    b.append('<path fill="#3399FF" d="M31.5 36.5 L40.5 25.6 C41.5 24.5 42.5 24 44.5 24 L57 24 L57 36.5 Z"/>')
    b.append('<path fill="#3399FF" d="M61 24 L73 24 C75 24 76 24.5 77 25.6 L86.5 36.5 L61 36.5 Z"/>')
    b.append('</g>')
    b.append('<path fill="#99CCFF" d="M41 27.5 L43.5 25.5 L49 25.5 L40 34.5 L35 34.5 Z '
             'M65 25.5 L70 25.5 L62 34.5 L62 30 Z"/>')
    # lower body shade
    b.append('<path fill="#CC9900" d="M6.2 52 H111.8 V55 C111.8 56.2 111.2 56.8 110 56.8 H102.4 '
             'A12.5 12.5 0 0 0 77.6 56.8 H42.4 A12.5 12.5 0 0 0 17.6 56.8 H8 C6.8 56.8 6.2 56.2 6.2 55 Z"/>')
    # checkered band: two rows of 3 px squares, pixel aligned
    sq = []
    x0, y0, n = 8, 40, 33
    for i in range(n):
        for r in range(2):
            if (i + r) % 2 == 0:
                sq.append("M%d %dh3v3h-3z" % (x0 + 3 * i, y0 + 3 * r))
    b.append('<rect x="%d" y="%d" width="%d" height="6" fill="#FFFFFF"/>' % (x0, y0, 3 * n))
    b.append('<path fill="#000000" d="%s"/>' % "".join(sq))
    b.append('<path fill="none" stroke="#000000" stroke-width="1" d="M%s %sH%s M%s %sH%s"/>'
             % (x0, y0 - 0.5, x0 + 3 * n, x0, y0 + 6.5, x0 + 3 * n))
    # door seams and handles
    b.append('<path fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" '
             'd="M59 24.5 V56.5 M36.5 37 V51.5 M49.5 49.5 H53.5 M64 49.5 H68"/>')
    # tail light and head lamp
    b.append('<path fill="#FF0000" stroke="#000000" stroke-width="1" d="M5.5 41.5 H9.5 V46.5 H5.5 Z"/>')
    b.append('<path fill="#FFFFCC" stroke="#000000" stroke-width="1" d="M108 41.5 H112.3 V46 H108.6 Z"/>')
    # roof lamp base and glint
    b.append('<path fill="#FFFFFF" d="M54 15.5 H60 V17 H54 Z"/>')
    for cx in (30, 90):
        b.append('<circle cx="%d" cy="58" r="10" fill="#333333" stroke="#000000" stroke-width="1.2"/>' % cx)
        b.append('<circle cx="%d" cy="58" r="5" fill="#CCCCCC" stroke="#000000" stroke-width="1"/>' % cx)
        b.append('<circle cx="%d" cy="58" r="1.6" fill="#666666"/>' % cx)
    b = ['<g transform="translate(0 4)">'] + b + ['</g>']
    b.append(label("ABOUT US", w, h, 15))
    write("about.svg", svg(w, h, "About us", "\n".join(b)))


# ---------------------------------------------------------------- Go back

def goback():
    w, h = SIZES["goback"]
    b = []
    pole_l, pole_r = 44, 51
    # grass tuft at the foot of the post
    b.append('<path fill="#339933" stroke="#000000" stroke-width="1" stroke-linejoin="round" '
             'd="M31 75.5 C33 72 36 71 38 72.5 C39 69.5 42 68.5 44 70 C46 67.5 50 67.5 52 70 '
             'C55 68.5 58 70 58.5 72.5 C61 71.5 63.5 73 64 75.5 Z"/>')
    # the post, its top cut to a point
    b.append('<path fill="#333333" stroke="#000000" stroke-width="1" stroke-linejoin="round" '
             'd="M%s 74 V4 L47.5 1 L%s 4 V74 Z"/>' % (pole_l + .5, pole_r - .5))
    b.append('<path fill="#666666" d="M46 5 H47 V73 H46 Z"/>')
    boards = (("BACK", "left", 5), ("WRONG", "right", 27), ("BACK", "left", 49))
    for word, way, top in boards:
        y1, y2 = top + .5, top + 17.5
        ym = (y1 + y2) / 2
        if way == "left":
            l, r, tip = 16.5, 83.5, 5.5
            d = "M%s %s L%s %s H%s V%s H%s Z" % (tip, ym, l, y1, r, y2, l)
            cx = (l + r) / 2 - 1
        else:
            l, r, tip = 11.5, 78.5, 89.5
            d = "M%s %s H%s L%s %s L%s %s H%s Z" % (l, y1, r, tip, ym, r, y2, l)
            cx = (l + r) / 2 + 1
        b.append('<path fill="#FFCC99" stroke="#000000" stroke-width="1" stroke-linejoin="round" d="%s"/>' % d)
        # wood grain along the top and bottom of the board
        b.append('<path fill="none" stroke="#FF9966" stroke-width="1" stroke-linecap="round" '
                 'd="M%s %s H%s M%s %s H%s M%s %s H%s"/>'
                 % (l + 3, y1 + 1.5, l + 22, l + 30, y1 + 1.5, r - 6, l + 8, y2 - 1.5, r - 14))
        b.append(board_text(word, cx, top + 14, 9))
    b.append(label("GO BACK", w, h, 13))
    write("goback.svg", svg(w, h, "Go back", "\n".join(b)))


# ---------------------------------------------------------------- Copy

def key_shape(colour, dark, angle, ox, oy, length):
    """One key, drawn pointing along +x with its ring hole at the origin, then
    turned to hang from the ring."""
    bl = length
    teeth = "L%s 2.4 L%s 4.6 L%s 4.6 L%s 2.4 L%s 4 L%s 4 L%s 2.4 L%s 3.6 L%s 2.4" % (
        bl - 14, bl - 13, bl - 11, bl - 10, bl - 8.5, bl - 6.5, bl - 5.5, bl - 3, bl - 1.5)
    blade = "M8 -2.4 L%s -2.4 L%s 0 L%s 2.4 %s L8 2.4 Z" % (bl - 2.5, bl, bl - 1, teeth)
    g = ['<g transform="translate(%s %s) rotate(%s)">' % (ox, oy, angle)]
    g.append('<path fill="%s" stroke="#000000" stroke-width="1" stroke-linejoin="round" d="%s"/>'
             % (colour, blade))
    g.append('<path fill="none" stroke="%s" stroke-width="0.9" d="M11.5 -0.5 H%s"/>' % (dark, bl - 5))
    # shoulder, then the bow with its hole
    g.append('<path fill="%s" stroke="#000000" stroke-width="1" d="M8 -3.4 H11.2 V3.4 H8 Z"/>' % colour)
    g.append('<path fill="%s" stroke="#000000" stroke-width="1" fill-rule="evenodd" '
             'd="M-1.6 0 A5.6 5.6 0 1 0 9.6 0 A5.6 5.6 0 1 0 -1.6 0 Z M-1.9 0 A1.9 1.9 0 1 1 1.9 0 '
             'A1.9 1.9 0 1 1 -1.9 0 Z"/>' % colour)
    g.append('<path fill="none" stroke="#FFFFCC" stroke-width="1.1" stroke-linecap="round" '
             'd="M5.2 -3.6 A3.8 3.8 0 0 1 7.7 -1.2"/>')
    g.append('</g>')
    return "".join(g)


def copy():
    w, h = SIZES["copy"]
    b = []
    rcx, rcy, rr = 16, 14, 11
    keys = ((12, "#FFCC33", "#CC9900", 36), (56, "#FF9933", "#CC6600", 36), (100, "#FFCC00", "#CC9900", 36))

    def on_ring(deg):
        a = math.radians(deg)
        return rcx + rr * math.cos(a), rcy + rr * math.sin(a)

    def ring(d):
        return ('<path fill="none" stroke="#000000" stroke-width="3" d="%s"/>'
                '<path fill="none" stroke="#CCCCCC" stroke-width="1.3" d="%s"/>' % (d, d))

    # the whole ring first; keys hang over it
    b.append(ring("M%s %s A%s %s 0 1 1 %s %s A%s %s 0 1 1 %s %s" % (
        rcx - rr, rcy, rr, rr, rcx + rr, rcy, rr, rr, rcx - rr, rcy)))
    for ang, col, dark, ln in keys[::-1]:
        ox, oy = on_ring(ang)
        b.append(key_shape(col, dark, ang, f(ox), f(oy), ln))
    # then the ring comes back over each bow on one side and dives into its hole
    for ang, col, dark, ln in keys:
        p0, p1 = on_ring(ang - 26), on_ring(ang)
        b.append(ring("M%s %s A%s %s 0 0 1 %s %s" % (f(p0[0]), f(p0[1]), rr, rr, f(p1[0]), f(p1[1]))))
    b.append('<path fill="none" stroke="#FFFFFF" stroke-width="1" stroke-linecap="round" '
             'd="M8.4 6.2 A10.5 10.5 0 0 1 14 3.6"/>')
    b.append(label("COPY", w, h, 13))
    write("copy.svg", svg(w, h, "Copy", "\n".join(b)))


# ---------------------------------------------------------------- Save as

def save():
    w, h = SIZES["save"]
    # the disk's face, leaning back: narrower and shorter towards the top
    top, bot = 9.0, 50.0
    tl, tr, bl, br = 32.0, 67.0, 25.0, 74.0

    def P(u, v):
        v2 = v ** 1.12
        y = top + (bot - top) * v2
        xl = tl + (bl - tl) * v2
        xr = tr + (br - tr) * v2
        return (xl + (xr - xl) * u, y)

    def poly(pts):
        return "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in (P(u, v) for u, v in pts)) + " Z"

    b = []
    # slab thickness showing under the front edge
    b.append('<path fill="#000000" d="M%s %s L%s %s L%s %s L%s %s Z"/>' % (bl - .5, bot, br + .5, bot, br, bot + 3, bl, bot + 3))
    face = [(0, 0), (0.9, 0), (1, 0.1), (1, 1), (0, 1)]
    b.append('<path fill="#333333" stroke="#000000" stroke-width="1.2" stroke-linejoin="round" d="%s"/>' % poly(face))
    # label
    b.append('<path fill="#FFFFFF" stroke="#000000" stroke-width="0.8" d="%s"/>'
             % poly([(0.12, 0.5), (0.88, 0.5), (0.88, 1.0), (0.12, 1.0)]))
    lines = []
    for v in (0.64, 0.76, 0.88):
        a, c = P(0.2, v), P(0.8, v)
        lines.append("M%s %s L%s %s" % (f(a[0]), f(a[1]), f(c[0]), f(c[1])))
    b.append('<path fill="none" stroke="#99CCFF" stroke-width="1" d="%s"/>' % " ".join(lines))
    # sliding metal shutter, shining
    b.append('<path fill="#99CCFF" stroke="#000000" stroke-width="1" stroke-linejoin="round" d="%s"/>'
             % poly([(0.27, 0), (0.74, 0), (0.74, 0.38), (0.27, 0.38)]))
    b.append('<path fill="#333333" d="%s"/>' % poly([(0.55, 0.06), (0.66, 0.06), (0.66, 0.31), (0.55, 0.31)]))
    b.append('<path fill="#FFFFFF" d="%s"/>' % poly([(0.31, 0.3), (0.42, 0.03), (0.48, 0.03), (0.37, 0.3)]))
    b.append('<path fill="#CCFFFF" d="%s"/>' % poly([(0.42, 0.3), (0.51, 0.03), (0.53, 0.03), (0.44, 0.3)]))
    # write-protect window
    b.append('<path fill="#000000" d="%s"/>' % poly([(0.04, 0.86), (0.09, 0.86), (0.09, 0.94), (0.04, 0.94)]))
    # shaking: short strokes around the disk
    marks = ("M21 20 L16 17 M19 27 L14 26 M20 34 L15 35 "
             "M78 20 L83 17 M80 27 L85 26 M80 34 L85 35 "
             "M38 5 L36 1 M49.5 4.5 V0.5 M61 5 L63 1 "
             "M21 45 L16 47 M78 45 L83 47")
    b.append('<path fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" d="%s"/>' % marks)
    b = ['<g transform="translate(0 3)">'] + b + ['</g>']
    b.append(label("SAVE AS", w, h, 13))
    write("save.svg", svg(w, h, "Save as", "\n".join(b)))


# ---------------------------------------------------------------- New

def new():
    w, h = SIZES["new"]
    cx, cy = 15.5, 16.8   # centre of the turn
    r_in, r_out = 5.5, 11.5
    end = math.radians(118)  # the turn ends heading left and a little down

    def pt(r, a):
        return (cx + r * math.cos(a), cy - r * math.sin(a))

    xi, xo = cx + r_in, cx + r_out
    bottom = 30.0
    oe, ie = pt(r_out, end), pt(r_in, end)
    # arrow head: wider than the shaft, tip ahead of the shaft's end
    dirx, diry = -math.sin(end), -math.cos(end)      # travel direction on screen
    nx, ny = math.cos(end), -math.sin(end)           # outward normal
    mid = pt((r_in + r_out) / 2, end)
    hw, hl = 8, 9
    h_out = (mid[0] + nx * hw, mid[1] + ny * hw)
    h_in = (mid[0] - nx * hw, mid[1] - ny * hw)
    tip = (mid[0] + dirx * hl, mid[1] + diry * hl)
    d = ("M%s %s V%s A%s %s 0 0 0 %s %s L%s %s L%s %s L%s %s L%s %s A%s %s 0 0 1 %s %s V%s Z" % (
        f(xo), bottom, f(cy), r_out, r_out, f(oe[0]), f(oe[1]), f(h_out[0]), f(h_out[1]),
        f(tip[0]), f(tip[1]), f(h_in[0]), f(h_in[1]), f(ie[0]), f(ie[1]),
        r_in, r_in, f(xi), f(cy), bottom))
    b = ['<path fill="#FF99CC" stroke="#000000" stroke-width="1.3" stroke-linejoin="round" d="%s"/>' % d]
    # shine along the outer side of the band
    rs = r_out - 2.2
    s0, s1 = pt(rs, math.radians(10)), pt(rs, math.radians(85))
    b.append('<path fill="none" stroke="#FFCCFF" stroke-width="1.4" stroke-linecap="round" '
             'd="M%s 27 V%s A%s %s 0 0 0 %s %s"/>' % (f(xo - 2.2), f(s0[1]), f(rs), f(rs), f(s1[0]), f(s1[1])))
    b.append(small_label("NEW", w, h))
    write("new.svg", svg(w, h, "New", "\n".join(b)))


# ---------------------------------------------------------------- Exit

def exit_():
    w, h = SIZES["exit"]
    b = []
    # frame with the daylight beyond the doorway
    b.append('<path fill="#993300" stroke="#000000" stroke-width="1" d="M9.5 32.5 V1.5 H30.5 V32.5 H27.5 V4.5 H12.5 V32.5 Z"/>')
    b.append('<path fill="#FFFFCC" d="M13 5 H27 V32 H13 Z"/>')
    b.append('<path fill="#CCFF99" d="M13 26 H27 V32 H13 Z"/>')
    b.append('<path fill="none" stroke="#CC6633" stroke-width="1" d="M11 3 H29 V32"/>')
    # the door, hinged on the left of the opening and swung towards us
    door = "M12.5 4.5 L3.5 1.5 L3.5 33.5 L12.5 32.5 Z"
    b.append('<path fill="#CC9966" stroke="#000000" stroke-width="1" stroke-linejoin="round" d="%s"/>' % door)
    b.append('<path fill="#996633" d="M5.5 5 L10.5 6.5 V16.5 L5.5 16 Z M5.5 19.5 L10.5 19.7 V29.5 L5.5 30.3 Z"/>')
    b.append('<path fill="#CC9966" d="M6.5 6.5 L9.5 7.4 V15.5 L6.5 15.2 Z M6.5 20.5 L9.5 20.6 V28.6 L6.5 29.2 Z"/>')
    b.append('<circle cx="5" cy="18" r="1.1" fill="#FFCC00" stroke="#000000" stroke-width="0.6"/>')
    b.append(small_label("EXIT", w, h))
    write("exit.svg", svg(w, h, "Exit", "\n".join(b)))


# ---------------------------------------------------------------- window icon

def icon():
    w, h = SIZES["icon"]
    b = []
    b.append('<path fill="#000000" d="M16 0.3 C16.5 0.3 16.8 0.5 17.2 0.9 L31.1 14.8 C31.5 15.2 31.7 15.5 31.7 16 '
             'C31.7 16.5 31.5 16.8 31.1 17.2 L17.2 31.1 C16.8 31.5 16.5 31.7 16 31.7 C15.5 31.7 15.2 31.5 14.8 31.1 '
             'L0.9 17.2 C0.5 16.8 0.3 16.5 0.3 16 C0.3 15.5 0.5 15.2 0.9 14.8 L14.8 0.9 C15.2 0.5 15.5 0.3 16 0.3 Z"/>')
    b.append('<path fill="#FFCC00" d="M16 3 L29 16 L16 29 L3 16 Z"/>')
    # car seen from behind, slewing sideways; bold enough to survive 16 px
    b.append('<g transform="rotate(-12 16 12)">')
    b.append('<path fill="#000000" fill-rule="evenodd" d="M11.8 5.6 H20.2 L22 10 H23.4 C24.2 10 24.6 10.5 24.6 11.2 '
             'V16 H22.6 V18.4 H19.6 V16 H12.4 V18.4 H9.4 V16 H7.4 V11.2 C7.4 10.5 7.8 10 8.6 10 H10 Z '
             'M12.9 7.2 L11.6 10 H20.4 L19.1 7.2 Z M9 11.6 H11.6 V13.4 H9 Z M20.4 11.6 H23 V13.4 H20.4 Z"/>')
    b.append('</g>')
    # wavy tracks left behind
    b.append('<path fill="none" stroke="#000000" stroke-width="2" stroke-linecap="round" '
             'd="M12 20.2 C9.6 22.2 14 23.2 12.2 26.2 M19.6 18.8 C17.2 21 21.6 22.4 19.4 26"/>')
    write("icon.svg", svg(w, h, "META Tag Larkspire", "\n".join(b)))


# ---------------------------------------------------------------- pointer

def trafficlight():
    w, h = SIZES["trafficlight"]
    b = []
    lamps = (6.5, 16, 25.5)
    # a visor beside each lamp: a flap that shades it from the side
    for cy in lamps:
        b.append('<path fill="#000000" stroke="#000000" stroke-width="0.6" stroke-linejoin="round" '
                 'd="M11 %s H6.6 C6 %s 5.8 %s 6.2 %s L11 %s Z"/>'
                 % (f(cy - 4.4), f(cy - 4.4), f(cy - 3.8), f(cy - 3.3), f(cy + 3.2)))
    b.append('<rect x="10" y="0.5" width="12.5" height="31" rx="2.5" fill="#000000"/>')
    # silver speckles on the housing
    rnd = random.Random(7)
    dots = []
    while len(dots) < 55:
        x, y = rnd.uniform(10.8, 21.2), rnd.uniform(1.2, 30.4)
        if not any((x + .4 - 16.25) ** 2 + (y + .4 - c) ** 2 < 5.3 ** 2 for c in lamps):
            dots.append((x, y, rnd.choice(("#999999", "#CCCCCC", "#666666"))))
    for col in ("#666666", "#999999", "#CCCCCC"):
        d = "".join("M%s %sh0.8v0.8h-0.8z" % (f(x), f(y)) for x, y, c in dots if c == col)
        b.append('<path fill="%s" d="%s"/>' % (col, d))
    # lamps: red off, amber (olive) off, green lit
    b.append('<circle cx="16.25" cy="6.5" r="4.2" fill="#660000" stroke="#330000" stroke-width="0.8"/>')
    b.append('<path fill="#993333" d="M13.6 5.6 A3 3 0 0 1 16.6 3.4 L16.4 4.5 A2 2 0 0 0 14.6 5.9 Z"/>')
    b.append('<circle cx="16.25" cy="16" r="4.2" fill="#666600" stroke="#333300" stroke-width="0.8"/>')
    b.append('<path fill="#999933" d="M13.6 15.1 A3 3 0 0 1 16.6 12.9 L16.4 14 A2 2 0 0 0 14.6 15.4 Z"/>')
    b.append('<circle cx="16.25" cy="25.5" r="4.4" fill="#33FF33" stroke="#009900" stroke-width="0.8"/>')
    yd = []
    for dx, dy in ((-2, -2), (0.2, -2.6), (2.2, -1.6), (-2.8, 0), (-0.7, -0.3), (1.5, 0.5),
                   (2.8, 1.4), (-1.8, 2), (0.4, 2.6), (-0.2, 1.1)):
        yd.append("M%s %sh1v1h-1z" % (f(16.25 + dx - .5), f(25.5 + dy - .5)))
    b.append('<path fill="#FFFF66" d="%s"/>' % "".join(yd))
    b.append('<path fill="#CCFFCC" d="M13.4 24.3 A3.2 3.2 0 0 1 15.6 22.2 L15.8 23.2 A2.2 2.2 0 0 0 14.4 24.6 Z"/>')
    write("trafficlight.svg", svg(w, h, "Traffic light pointer", "\n".join(b)))


# ---------------------------------------------------------------- maker's web site

def website():
    w, h = SIZES["website"]
    sw, sh = 196, 146          # the reduced screen, before it is tilted
    grey, dark, light = "#CCCCCC", "#808080", "#FFFFFF"
    scr = []

    def rect(x, y, rw, rh, fill, extra=""):
        scr.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"%s/>' % (
            f(x), f(y), f(rw), f(rh), fill, extra))

    def bars(items, fill):
        # greeked text: short rounded bars standing in for words
        scr.append('<path fill="%s" d="%s"/>' % (fill, "".join(
            "M%s %sh%sv%sh-%sz" % (f(x), f(y), f(bw), f(bh), f(bw)) for x, y, bw, bh in items)))

    def raised(x, y, rw, rh, fill=grey):
        rect(x, y, rw, rh, fill)
        scr.append('<path fill="none" stroke="%s" stroke-width="0.6" d="M%s %sV%sH%s"/>' % (
            light, f(x + .3), f(y + rh), f(y + .3), f(x + rw)))
        scr.append('<path fill="none" stroke="#333333" stroke-width="0.6" d="M%s %sH%sV%s"/>' % (
            f(x), f(y + rh - .3), f(x + rw - .3), f(y)))

    def sunken(x, y, rw, rh, fill=light):
        rect(x, y, rw, rh, fill)
        scr.append('<path fill="none" stroke="%s" stroke-width="0.6" d="M%s %sV%sH%s"/>' % (
            dark, f(x + .3), f(y + rh), f(y + .3), f(x + rw)))
        scr.append('<path fill="none" stroke="%s" stroke-width="0.6" d="M%s %sH%sV%s"/>' % (
            light, f(x), f(y + rh - .3), f(x + rw - .3), f(y)))

    rect(0, 0, sw, sh, grey)
    # title bar
    scr.append('<defs><linearGradient id="title" x1="0" y1="0" x2="1" y2="0">'
               '<stop offset="0" stop-color="#000099"/><stop offset="1" stop-color="#3399CC"/>'
               '</linearGradient></defs>')
    rect(1, 1, sw - 2, 8, "url(#title)")
    scr.append('<circle cx="5" cy="5" r="2.3" fill="#3399FF" stroke="#FFFFFF" stroke-width="0.5"/>')
    bars([(9, 4, 44, 2)], light)
    for i, x in enumerate((173.5, 180, 187.5)):
        raised(x, 2.5, 6, 5)
    scr.append('<path fill="none" stroke="#000000" stroke-width="0.8" '
               'd="M175 6.3H178M181.5 3.8H184.5V6.3H181.5ZM189 3.8L192 6.3M192 3.8L189 6.3"/>')
    # menu bar
    bars([(4, 11.2, 6, 1.6), (13, 11.2, 6, 1.6), (22, 11.2, 6.5, 1.6), (31.5, 11.2, 11, 1.6),
          (45.5, 11.2, 7, 1.6), (55.5, 11.2, 5, 1.6)], "#000000")
    scr.append('<path fill="none" stroke="%s" stroke-width="0.5" d="M1 15.2H195"/>' % dark)
    # tool bar: back, forward, stop, refresh, home | search, favourites, history | mail, print
    tb = 17
    raised(2, tb, 11, 9)
    scr.append('<path fill="#339933" stroke="#003300" stroke-width="0.4" d="M4 %s L8 %s V%s H11 V%s H8 V%s Z"/>'
               % (f(tb + 4.5), f(tb + 1.5), f(tb + 3.5), f(tb + 5.5), f(tb + 7.5)))
    scr.append('<path fill="#999999" d="M22 %s L18 %s V%s H15 V%s H18 V%s Z"/>'
               % (f(tb + 4.5), f(tb + 1.5), f(tb + 3.5), f(tb + 5.5), f(tb + 7.5)))
    scr.append('<circle cx="29" cy="%s" r="3.2" fill="#CC0000" stroke="#660000" stroke-width="0.4"/>' % f(tb + 4.5))
    scr.append('<path fill="none" stroke="#FFFFFF" stroke-width="0.8" d="M27.6 %sL30.4 %sM30.4 %sL27.6 %s"/>'
               % (f(tb + 3.1), f(tb + 5.9), f(tb + 3.1), f(tb + 5.9)))
    scr.append('<path fill="none" stroke="#339933" stroke-width="1.2" d="M40 %sA3 3 0 1 1 37.5 %s"/>'
               % (f(tb + 3), f(tb + 1.6)))
    scr.append('<path fill="#339933" d="M36.5 %sL39.3 %sL36.8 %sZ"/>' % (f(tb + .4), f(tb + 1.8), f(tb + 3.4)))
    scr.append('<path fill="#FFFFCC" stroke="#663300" stroke-width="0.5" d="M45 %sL49 %sL53 %sV%sH45Z"/>'
               % (f(tb + 4.2), f(tb + 1), f(tb + 4.2), f(tb + 8)))
    scr.append('<path fill="#CC3300" d="M48 %sh2v2.6h-2z"/>' % f(tb + 5.4))
    scr.append('<path fill="none" stroke="%s" stroke-width="0.6" d="M57 %sV%s"/>' % (dark, tb, f(tb + 9)))
    scr.append('<circle cx="63" cy="%s" r="2.4" fill="#CCFFFF" stroke="#333333" stroke-width="0.7"/>' % f(tb + 3.8))
    scr.append('<path fill="none" stroke="#333333" stroke-width="1.1" d="M64.8 %sL67 %s"/>' % (f(tb + 5.6), f(tb + 7.8)))
    scr.append('<path fill="#FFCC00" stroke="#996600" stroke-width="0.4" d="M74 %sL75.1 %sL78 %sL75.8 %sL76.6 %s'
               'L74 %sL71.4 %sL72.2 %sL70 %sL72.9 %sZ"/>' % tuple(f(tb + v) for v in (
                   1, 3.4, 3.6, 5.3, 8, 6.6, 8, 5.3, 3.6, 3.4)))
    scr.append('<circle cx="85" cy="%s" r="3" fill="#FFFFFF" stroke="#336699" stroke-width="0.6"/>' % f(tb + 4.5))
    scr.append('<path fill="none" stroke="#336699" stroke-width="0.6" d="M85 %sV%sH87"/>' % (f(tb + 2.6), f(tb + 4.5)))
    scr.append('<path fill="none" stroke="%s" stroke-width="0.6" d="M92 %sV%s"/>' % (dark, tb, f(tb + 9)))
    scr.append('<path fill="#FFFFFF" stroke="#336699" stroke-width="0.5" d="M96 %sh8v5h-8zM96 %sl4 2.6l4-2.6"/>'
               % (f(tb + 2), f(tb + 2)))
    scr.append('<path fill="#CCCCCC" stroke="#333333" stroke-width="0.5" d="M108 %sh9v3.6h-9zM110 %sh5v2h-5z"/>'
               % (f(tb + 3.6), f(tb + 1.6)))
    scr.append('<path fill="none" stroke="%s" stroke-width="0.5" d="M1 27.2H195"/>' % dark)
    # address bar
    bars([(3, 30, 12, 1.6)], "#000000")
    sunken(17, 28.4, 156, 5.2)
    scr.append('<circle cx="19.6" cy="31" r="1.5" fill="#3399FF"/>')
    bars([(22.5, 30.2, 58, 1.6)], "#000000")
    raised(176, 28.4, 17, 5.2)
    scr.append('<path fill="#339933" d="M178 29.8L181 31L178 32.2Z"/>')
    bars([(183, 30.2, 6, 1.6)], "#000000")
    # page
    px0, py0, pw, ph = 1, 35, 188, 95.5
    rect(px0, py0, pw, ph, light)
    # scroll bar
    rect(189, 35, 6, 95.5, "#E6E6E6")
    raised(189, 35, 6, 6)
    raised(189, 124.5, 6, 6)
    raised(189, 42, 6, 30)
    scr.append('<path fill="#000000" d="M190.8 39.2L192 37.4L193.2 39.2ZM190.8 126.3L192 128.1L193.2 126.3Z"/>')
    # banner with the maker's logo
    rect(px0, py0, pw, 16, "#000000")
    scr.append('<circle cx="12" cy="43" r="6" fill="#FFCC00"/>')
    # the maker's mark: two V chevrons, one above the other
    scr.append('<path fill="#000000" d="M8.2 38.6H10.2L12 41.4L13.8 38.6H15.8L12 44.2Z'
               'M8.2 41.8H10.2L12 44.6L13.8 41.8H15.8L12 47.4Z"/>')
    wm = L.Font(L.DEJAVU_BOLD)
    scr.append('<path fill="#FFFFFF" d="%s"/>' % L.text_path(wm, "Velmoor & Voriziriru", 7.2, 22, 45.2))
    bars([(22, 47.6, 60, 0.9)], "#999999")
    bars([(140, 41.5, 22, 1.2), (140, 44.5, 34, 1.2)], "#666666")
    # navigation strip
    rect(px0, 51, pw, 6.5, "#990000")
    nav = []
    x = 6
    for wd in (10, 14, 12, 9, 15, 11):
        nav.append((x, 53.5, wd, 1.5))
        scr.append('<path stroke="#CC6666" stroke-width="0.5" d="M%s 52V56.5"/>' % f(x + wd + 4))
        x += wd + 8
    bars(nav, "#FFCC99")
    # left column: a small globe and a list of links
    scr.append('<circle cx="20" cy="70" r="9" fill="#3399FF" stroke="#003366" stroke-width="0.6"/>')
    scr.append('<path fill="#33CC66" d="M14 65.5C16 63 19.5 62.6 21 64.6C22 66.2 19.6 67.2 20.4 69.4'
               'C21.2 71.6 18.6 73.6 17.2 72C16 70.6 16.6 68.8 14.8 68.4C13.2 68 12.8 67 14 65.5Z'
               'M23 70.5C24.6 69.4 27 70 27.8 71.6C27.4 74.6 25 76.6 23.2 77C22.4 75.2 24 73.8 22.8 72.6'
               'C22.2 72 22.2 71.1 23 70.5Z"/>')
    scr.append('<path fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="0.4" '
               'd="M11 70H29M12.2 65.5H27.8M12.2 74.5H27.8M20 61A4.5 9 0 0 0 20 79A4.5 9 0 0 0 20 61"/>')
    links = []
    for i, wd in enumerate((26, 20, 30, 22, 27, 18, 24)):
        y = 84 + 4.2 * i
        links.append((8, y, wd, 1.5))
        scr.append('<rect x="4" y="%s" width="2" height="2" fill="#990000"/>' % f(y - .2))
    bars(links, "#3366CC")
    scr.append('<path stroke="#CCCCCC" stroke-width="0.6" d="M41.5 60V128M147.5 60V128"/>')
    # middle column: the maker's name as heading, paragraphs below
    hd = L.Font(L.DEJAVU_BOLD)
    hsize = 6.4
    lo, hi = L.ink_bounds(hd, "Velmoor & Voriziriru, Inc.", hsize)
    if hi - lo > 100:
        hsize *= 100 / (hi - lo)
    scr.append('<path fill="#003366" d="%s"/>' % L.text_path(hd, "Velmoor & Voriziriru, Inc.", hsize, 45, 66))
    scr.append('<path stroke="#CC9933" stroke-width="0.7" d="M45 68.6H145"/>')
    text = []
    y = 72.5
    for lines, last in ((5, 62), (4, 40), (3, 80), (4, 55)):
        for i in range(lines):
            wd = 100 if i < lines - 1 else last
            text.append((45, y, wd, 1.3))
            y += 3.1
        y += 2.6
    bars(text, "#999999")
    bars([(45, 85.8, 14, 1.3), (93, 101.1, 20, 1.3)], "#3366CC")
    # right column: boxes of links
    for i in range(5):
        y = 61 + 13.2 * i
        scr.append('<rect x="150.5" y="%s" width="36" height="11" fill="%s" stroke="#CC9933" stroke-width="0.6"/>'
                   % (f(y), "#FFFFCC" if i % 2 == 0 else "#FFEEDD" if False else "#FFFFCC"))
        rect(150.5, y, 36, 3.2, "#CC9933")
        bars([(152.5, y + 1, 18, 1.2)], light)
        bars([(152.5, y + 5.4, 26, 1.2), (152.5, y + 8, 19, 1.2)], "#3366CC")
    # status bar
    sunken(2, 131.5, 140, 4.5, grey)
    bars([(4, 133, 14, 1.5)], "#000000")
    sunken(144, 131.5, 50, 4.5, grey)
    scr.append('<circle cx="147.5" cy="133.75" r="1.6" fill="#3399FF"/>')
    bars([(151, 133, 20, 1.5)], "#000000")
    # desktop task bar
    rect(0, 137, sw, 9, grey)
    scr.append('<path stroke="#FFFFFF" stroke-width="0.6" d="M0 137.6H196"/>')
    raised(2, 138.6, 21, 6.4)
    for (dx, dy), col in zip(((0, 0), (2, 0), (0, 2), (2, 2)), ("#FF3300", "#33CC33", "#3366FF", "#FFCC00")):
        rect(4.2 + dx, 139.8 + dy, 1.8, 1.8, col)
    bars([(9.5, 141, 11, 1.6)], "#000000")
    scr.append('<path stroke="%s" stroke-width="0.6" d="M25 138.8V145"/>' % dark)
    sunken(27, 138.6, 56, 6.4, "#E6E6E6")
    scr.append('<circle cx="30.5" cy="141.8" r="1.8" fill="#3399FF"/>')
    bars([(34, 141, 40, 1.6)], "#000000")
    raised(85, 138.6, 40, 6.4)
    scr.append('<rect x="87" y="140.4" width="3.2" height="2.8" fill="#FFFFCC" stroke="#666666" stroke-width="0.3"/>')
    bars([(92, 141, 26, 1.6)], "#000000")
    sunken(166, 138.6, 28, 6.4, grey)
    scr.append('<path fill="#FFCC00" d="M168.5 140.5h2v2.6h-2z"/>')
    bars([(180, 141, 11, 1.6)], "#000000")
    scr.append('<rect x="0.25" y="0.25" width="%s" height="%s" fill="none" stroke="#333333" stroke-width="0.5"/>'
               % (sw - .5, sh - .5))

    b = ['<rect width="%d" height="%d" fill="#FFFFFF"/>' % (w, h)]
    place = "translate(107.5 82.5) rotate(-2.5) translate(%s %s)" % (-sw / 2, -sh / 2)
    # soft shadow to the right and below: offset copies, each barely there
    sh_parts = []
    for k in range(1, 7):
        sh_parts.append('<rect x="%s" y="%s" width="%d" height="%d" rx="%s" fill="#000000" fill-opacity="0.055"/>'
                        % (k * 0.9, k * 0.9, sw, sh, 1 + k * 0.6))
    b.append('<g transform="%s">%s</g>' % (place, "".join(sh_parts)))
    b.append('<g transform="%s">\n%s\n</g>' % (place, "\n".join(scr)))
    write("website.svg", svg(w, h, "Velmoor &amp; Voriziriru, Inc. home page", "\n".join(b)))


def background():
    write("background.svg", svg(streetmap.W, streetmap.H, "META Tag Larkspire", streetmap.background()))


PICTURES = {
    "background": background,
    "website": website,
    "generate": generate, "about": about, "goback": goback, "copy": copy,
    "save": save, "new": new, "exit": exit_, "icon": icon,
    "trafficlight": trafficlight,
}

if __name__ == "__main__":
    os.makedirs(ASSETS, exist_ok=True)
    names = sys.argv[1:] or list(PICTURES)
    for n in names:
        PICTURES[n]()
