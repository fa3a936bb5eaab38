"""The main window's backdrop: a pale street map with the product logo in
its top-left corner.

The program lays its own black text and input boxes over this picture, so
everything here is faint, and the two places that carry long text (the
field labels on the left and the welcome box at the top) are washed out
further."""
import random

import lettering as L
from picturelist import SIZES

f = L.fmt
W, H = SIZES["background"]

GROUND = "#F2F6FA"        # near white with a faint blue cast
HOUSE = "#E3E9EF"
STREET = "#D2D9E1"
AVENUE = "#CBD3DC"
ROAD_EDGE = "#CDD5DE"
ROAD = "#EAEEF3"
NAME = "#9AA4AF"

# where the program writes: left column of field labels, framed welcome box
QUIET = ((10, 165, 245, 360), (248, 16, 640, 112))
LOGO = (0, 0, 240, 150)



def hl(y, x0, x1):
    return ("L", (x0, y), (x1, y))


def vl(x, y0, y1):
    return ("L", (x, y0), (x, y1))


def cu(p0, c1, c2, p1):
    return ("C", p0, c1, c2, p1)


# (name for the designer, pieces, line width)
STREETS = [
    ("Hillcrest Road", [hl(46, 0, W)], 1.2),
    ("Larch Avenue", [hl(140, 0, W)], 2),
    ("Meadow Road", [hl(232, 0, 322), hl(232, 346, W)], 1.2),
    ("Orchard Road", [hl(322, 0, W)], 1.6),
    ("Willow Way", [hl(410, 0, W)], 1.2),
    ("Station Road", [hl(468, 0, W)], 1.2),
    ("Elm Grove", [vl(58, 0, H)], 1.2),
    ("Cedar Street", [vl(150, 0, H)], 1.2),
    ("Juniper Drive", [vl(262, 0, H)], 1.2),
    ("Birchwood Lane", [vl(334, 0, 220)], 1.2),
    ("Poplar Street", [vl(512, 0, H)], 1.2),
    ("Kingfisher Court", [vl(606, 140, 322)], 1.2),
    ("Quarry Lane", [vl(590, 322, H)], 1.2),
    ("Tanner's Row", [vl(440, 46, 140)], 1.2),
    ("Park Crescent", [cu((372, 468), (372, 428), (452, 428), (452, 468))], 1.2),
    ("Hawthorn Close", [hl(368, 262, 302)], 1),
    ("Foxglove Close", [vl(440, 232, 268)], 1),
    ("Linden Court", [hl(440, 58, 96)], 1),
    ("Mill Lane", [cu((326, 241), (304, 260), (284, 282), (262, 296))], 1.2),
    ("Church Lane", [cu((150, 190), (186, 190), (206, 206), (206, 232))], 1.2),
    ("Heather Way", [cu((606, 190), (630, 190), (646, 178), (W, 176))], 1.2),
    ("Nutmeg Walk", [vl(380, 322, 360), cu((380, 360), (380, 372), (390, 380), (404, 380)), hl(380, 404, 430)], 1),
    ("Rowan Close", [vl(390, 140, 196)], 1),
    ("Saffron Close", [hl(440, 512, 546)], 1),
    ("Brook Lane", [hl(366, 590, W)], 1),
    ("Ash Walk", [vl(206, 468, H), vl(480, 468, H)], 1),
    ("Sorrel Bend", [cu((262, 96), (300, 96), (310, 70), (334, 70))], 1),
    ("Thistle Row", [hl(96, 0, 58), hl(96, 150, 262), hl(96, 334, 440), hl(96, 512, W)], 1),
    ("Clover Lane", [cu((512, 276), (540, 276), (560, 296), (566, 322))], 1),
    ("Bramble Close", [hl(276, 0, 36), vl(104, 322, 352)], 1),
    ("Gorse Lane", [cu((606, 410), (620, 390), (640, 384), (W, 384))], 1),
]
CUL_DE_SACS = ((307.5, 368), (440, 273.5), (101.5, 440), (390, 201.5), (551.5, 440),
               (435.5, 380), (41.5, 276), (104, 357.5))

ROUNDABOUT = (334, 232, 12)
# the broad road sweeping from the roundabout to the lower right corner
PARKWAY = cu((343, 240), (430, 300), (560, 398), (700, 500))


def _d(pieces):
    out = []
    for pc in pieces:
        if pc[0] == "L":
            out.append("M%s %sL%s %s" % (f(pc[1][0]), f(pc[1][1]), f(pc[2][0]), f(pc[2][1])))
        else:
            out.append("M%s %sC%s %s %s %s %s %s" % tuple(f(v) for q in pc[1:] for v in q))
    return "".join(out)


def _samples(pc, step=2.0):
    if pc[0] == "L":
        (x0, y0), (x1, y1) = pc[1], pc[2]
        n = max(1, int(((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5 / step))
        return [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(n + 1)]
    p0, c1, c2, p1 = pc[1:]
    pts = []
    for i in range(161):
        t = i / 160
        a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
        pts.append((a * p0[0] + b * c1[0] + c * c2[0] + d * p1[0],
                    a * p0[1] + b * c1[1] + c * c2[1] + d * p1[1]))
    return pts


NAMES = [
    # (text, x, y, 'h' or 'v')  centred on the street line
    ("Larch Avenue", 444, 140, "h"),
    ("Meadow Road", 559, 232, "h"),
    ("Orchard Road", 352, 322, "h"),
    ("Willow Way", 104, 410, "h"),
    ("Station Road", 206, 468, "h"),
    ("Elm Grove", 58, 380, "v"),
    ("Cedar Street", 150, 439, "v"),
    ("Juniper Drive", 262, 439, "v"),
    ("Birchwood Lane", 334, 180, "v"),
    ("Poplar Street", 512, 186, "v"),
    ("Kingfisher Court", 606, 277, "v"),
    ("Park Crescent", 412, 452, "h"),
    ("Quarry Lane", 590, 460, "v"),
]
NAME_SIZE = 7.5

SLOGAN = "\u201cDriving your web site to the top!\u201d"


def _street_name(font, text, x, y, way):
    """A grey name centred on its street, on a ground-coloured halo that
    breaks the street line the way printed maps do."""
    size = NAME_SIZE
    lo, hi = L.ink_bounds(font, text, size)
    width = hi - lo
    xh = 1120 * size / font.upem
    # local coordinates: text runs along +x, street line at local y = 0
    base = round(xh / 2)
    start = round(-width / 2 - lo)
    d = L.text_path(font, text, size, start, base, hint=True, stem=(190, 156),
                    zones=(0, 1120, 1493))
    halo = '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (
        f(start + lo - 2), f(base - 7), f(width + 4), 9, GROUND)
    glyphs = '<path fill="%s" d="%s"/>' % (NAME, d)
    if way == "h":
        tr = "translate(%d %d)" % (round(x), round(y))
    else:
        # vertical streets read from bottom to top
        tr = "translate(%d %d) rotate(-90)" % (round(x), round(y))
    return '<g transform="%s">%s%s</g>' % (tr, halo, glyphs)


def _parkway_name(font, text):
    """The parkway's name, turned to run along the road."""
    size = 8
    lo, hi = L.ink_bounds(font, text, size)
    d = L.text_path(font, text, size, -(lo + hi) / 2, 2.8)
    # direction of the road around its middle section
    return ('<g transform="translate(568 407) rotate(36.2)"><path fill="%s" d="%s"/></g>'
            % (NAME, d))


def _name_box(text, x, y, way, font):
    lo, hi = L.ink_bounds(font, text, NAME_SIZE)
    half = (hi - lo) / 2 + 3
    if way == "h":
        return (x - half, y - 6, x + half, y + 6)
    return (x - 6, y - half, x + 6, y + half)


def _houses(avoid):
    """Little house footprints along the straight streets: enough to read as
    a residential area, too pale to compete with anything on top."""
    rnd = random.Random(1977)
    grid = {}
    for _, pieces, _ in STREETS:
        for pc in pieces:
            for x, y in _samples(pc):
                grid.setdefault((int(x // 8), int(y // 8)), []).append((x, y))
    road = _samples(PARKWAY)
    rx, ry, rr = ROUNDABOUT

    def clear(x, y):
        for gx in range(int((x - 3) // 8), int((x + 3) // 8) + 1):
            for gy in range(int((y - 3) // 8), int((y + 3) // 8) + 1):
                for px, py in grid.get((gx, gy), ()):
                    if (px - x) ** 2 + (py - y) ** 2 < 2.6 ** 2:
                        return False
        if any((px - x) ** 2 + (py - y) ** 2 < 13 ** 2 for px, py in road):
            return False
        if (x - rx) ** 2 + (y - ry) ** 2 < (rr + 8) ** 2:
            return False
        return 3 <= x <= W - 3 and 3 <= y <= H - 3

    def free(r):
        x1, y1, x2, y2 = r
        for a in avoid:
            if x1 < a[2] and x2 > a[0] and y1 < a[3] and y2 > a[1]:
                return False
        for hx1, hy1, hx2, hy2 in placed:
            if x1 < hx2 + 1 and x2 > hx1 - 1 and y1 < hy2 + 1 and y2 > hy1 - 1:
                return False
        pts = [(x1, y1), (x2, y1), (x1, y2), (x2, y2), ((x1 + x2) / 2, (y1 + y2) / 2),
               ((x1 + x2) / 2, y1), ((x1 + x2) / 2, y2), (x1, (y1 + y2) / 2), (x2, (y1 + y2) / 2)]
        return all(clear(px, py) for px, py in pts)

    placed = []
    for _, pieces, _ in STREETS:
        for pc in pieces:
            if pc[0] != "L":
                continue
            (x0, y0), (x1, y1) = pc[1], pc[2]
            horizontal = y0 == y1
            a0, a1 = (min(x0, x1), max(x0, x1)) if horizontal else (min(y0, y1), max(y0, y1))
            for side in (-1, 1):
                t = a0 + rnd.randint(3, 6)
                while t < a1 - 4:
                    along, across = rnd.choice((5, 6, 6, 7)), rnd.choice((4, 5, 5, 6))
                    back = rnd.choice((3, 4, 4))
                    if horizontal:
                        top = y0 + back if side > 0 else y0 - back - across
                        r = (t, round(top), t + along, round(top) + across)
                    else:
                        left = x0 + back if side > 0 else x0 - back - across
                        r = (round(left), t, round(left) + across, t + along)
                    if free(r):
                        placed.append(r)
                    t += along + rnd.choice((3, 3, 4, 5))
    return "".join("M%d %dh%dv%dh-%dz" % (x1, y1, x2 - x1, y2 - y1, x2 - x1)
                   for x1, y1, x2, y2 in placed)


def _wash(box, strength):
    """Fade the map inside `box` towards the ground colour, with a soft rim."""
    x1, y1, x2, y2 = box
    out = []
    for grow, op in ((10, 0.3), (5, 0.35), (0, strength)):
        out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" fill-opacity="%s"/>' % (
            x1 - grow, y1 - grow, x2 - x1 + 2 * grow, y2 - y1 + 2 * grow, 4 + grow, GROUND, op))
    return "".join(out)


def _vintage_car():
    """Front of a vintage car, drawn faded like a watermark behind the logo."""
    body, line, chrome, dark, lamp, glass = ("#E2E8EF", "#C5CED9", "#F3F6F9", "#D3DAE3",
                                             "#F5F2E6", "#EDF2F7")
    c = []
    g = '<g stroke="%s" stroke-width="1.5" stroke-linejoin="round" stroke-linecap="round">' % line
    c.append(g)
    # tyres peeping out under the mudguards
    c.append('<rect x="31" y="84" width="20" height="36" rx="8" fill="%s"/>' % dark)
    c.append('<rect x="189" y="84" width="20" height="36" rx="8" fill="%s"/>' % dark)
    # roof and split windscreen
    c.append('<path fill="%s" d="M70 48 L74 22 C76 14 86 10 100 10 H140 C154 10 164 14 166 22 L170 48 Z"/>' % body)
    c.append('<path fill="%s" d="M80 44 L83 21 C84 18 87 17 90 17 H116 V44 Z M124 17 H150 C153 17 156 18 157 21 L160 44 H124 Z"/>' % glass)
    # scuttle and bonnet
    c.append('<path fill="%s" d="M56 66 C58 52 72 46 120 46 C168 46 182 52 184 66 Z"/>' % body)
    # mudguards
    c.append('<path fill="%s" d="M20 104 C20 78 34 62 58 62 C74 62 86 70 88 84 L88 104 Z"/>' % body)
    c.append('<path fill="%s" d="M220 104 C220 78 206 62 182 62 C166 62 154 70 152 84 L152 104 Z"/>' % body)
    # radiator shell with its slats, cap and mascot
    c.append('<path fill="%s" d="M102 46 H138 C141 68 141 90 137 106 H103 C99 90 99 68 102 46 Z"/>' % chrome)
    c.append('<path fill="none" stroke="%s" d="%s"/>' % (
        dark, "".join("M%d 53V100" % x for x in range(107, 135, 4))))
    c.append('<path fill="%s" d="M115 46 V40 H125 V46 M118 40 L120 33 L122 40"/>' % chrome)
    # lamp bar and the two big headlamps
    c.append('<path fill="none" d="M74 74 H166"/>')
    for x in (72, 168):
        c.append('<circle cx="%d" cy="74" r="15" fill="%s"/>' % (x, chrome))
        c.append('<circle cx="%d" cy="74" r="10.5" fill="%s" stroke="%s"/>' % (x, lamp, dark))
    # bumper and plate
    c.append('<rect x="24" y="106" width="192" height="8" rx="4" fill="%s"/>' % chrome)
    c.append('<rect x="106" y="114" width="28" height="8" rx="1.5" fill="%s"/>' % body)
    c.append('</g>')
    return "\n".join(c)


def _logo():
    bold = L.Font(L.DEJAVU_BOLD)
    script = L.Font(L.KAUSHAN)
    chorus = L.Font(L.CHORUS)
    cx = 120
    out = [_vintage_car()]
    d = L.text_path(bold, "META TAG", L.cap_size(bold, 14), cx, 31, anchor="middle",
                    tracking=2, hint=True, stem=(385, 291))
    out.append('<path fill="#000000" d="%s"/>' % d)
    d = L.text_path(script, "Larkspire", 56, cx, 92, anchor="middle")
    out.append('<path fill="#000000" d="%s"/>' % d)
    d = L.text_path(chorus, SLOGAN, 17.5, cx, 139, anchor="middle")
    out.append('<path fill="#000000" d="%s"/>' % d)
    return "\n".join(out)


def background():
    book = L.Font(L.DEJAVU_BOOK)
    b = ['<rect width="%d" height="%d" fill="%s"/>' % (W, H, GROUND)]
    # no houses where the program writes, nor in the slivers between those
    # places and the picture's edge, where a lone house would look stray
    (ax1, ay1, ax2, ay2), (bx1, by1, bx2, by2) = QUIET
    avoid = [(0, LOGO[3] - 4, ax2 + 6, ay2 + 6), (bx1 - 6, 0, bx2 + 6, by2 + 6),
             (0, 0, LOGO[2] + 4, LOGO[3] + 12)]
    avoid += [_name_box(t, x, y, w, book) for t, x, y, w in NAMES]
    avoid.append((380, 440, 446, 462))   # Park Crescent's name inside its bend
    # a green inside Park Crescent and a pond by Kingfisher Court
    b.append('<path fill="#E6F0E8" d="M375 467C375 433 449 433 449 467Z"/>')
    b.append('<ellipse cx="640" cy="282" rx="15" ry="9" fill="#DFEAF5" stroke="#D2DEEA" stroke-width="1"/>')
    avoid.append((622, 270, 658, 294))
    b.append('<path fill="%s" d="%s"/>' % (HOUSE, _houses(avoid)))
    b.append('<g fill="none" stroke="%s" stroke-linecap="butt">' % STREET)
    for _, pieces, wd in STREETS:
        col = AVENUE if wd > 1.5 else STREET
        b.append('<path stroke="%s" stroke-width="%s" d="%s"/>' % (col, wd, _d(pieces)))
    for x, y in CUL_DE_SACS:
        b.append('<circle cx="%s" cy="%s" r="5.5" stroke-width="1.2"/>' % (x, y))
    b.append('</g>')
    # the parkway: kerbs, surface, centre line; the roundabout it leaves from
    rx, ry, rr = ROUNDABOUT
    b.append('<path fill="none" stroke="%s" stroke-width="20" d="%s"/>' % (ROAD_EDGE, _d([PARKWAY])))
    b.append('<path fill="none" stroke="%s" stroke-width="17.5" d="%s"/>' % (ROAD, _d([PARKWAY])))
    b.append('<path fill="none" stroke="%s" stroke-width="1" stroke-dasharray="7 6" d="%s"/>'
             % (ROAD_EDGE, _d([PARKWAY])))
    b.append('<circle cx="%d" cy="%d" r="%d" fill="%s" stroke="%s" stroke-width="5"/>'
             % (rx, ry, rr, GROUND, ROAD_EDGE))
    b.append('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="%s" stroke-width="3"/>'
             % (rx, ry, rr, ROAD))
    for text, x, y, way in NAMES:
        b.append(_street_name(book, text, x, y, way))
    b.append(_parkway_name(book, "Lakeside Parkway"))
    for box in QUIET:
        b.append(_wash(box, 0.78))
    b.append(_wash(LOGO[:2] + (LOGO[2] - 4, LOGO[3] - 4), 0.6))
    b.append(_logo())
    # one-pixel black rim on every edge, pixel exact
    b.append('<path fill="#000000" d="M0 0H%dV%dH0Z M1 1V%dH%dV1Z" fill-rule="evenodd"/>'
             % (W, H, H - 1, W - 1))
    return "\n".join(b)
