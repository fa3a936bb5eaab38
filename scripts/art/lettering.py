"""Turns words into SVG outline paths, so the artwork never depends on the
fonts installed on the user's machine.

Capitals for button labels are grid-fitted: horizontal and vertical stems,
the baseline and the cap line are moved onto whole pixels (a small
auto-hinter), because the labels are shown at 1:1 and must look crisp.
Larger lettering (the logo, street names) is left as drawn by the font.
"""
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen

DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
DEJAVU_BOOK = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DEJAVU_CONDENSED = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"
DEJAVU_CONDENSED_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
KAUSHAN = "/usr/share/fonts/opentype/kaushanscript/KaushanScript-Regular.otf"
CHORUS = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyrechorus-mediumitalic.otf"


def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class _Recorder(BasePen):
    """Collects contours as lists of segments: ('L', p) / ('Q', c, p) / ('C', c1, c2, p)."""

    def __init__(self, glyphset):
        super().__init__(glyphset)
        self.contours = []
        self.cur = None

    def _moveTo(self, p):
        self.cur = {"start": p, "segs": []}
        self.contours.append(self.cur)

    def _lineTo(self, p):
        self.cur["segs"].append(("L", p))

    def _qCurveToOne(self, c, p):
        self.cur["segs"].append(("Q", c, p))

    def _curveToOne(self, c1, c2, p):
        self.cur["segs"].append(("C", c1, c2, p))

    def _closePath(self):
        self.cur = None

    _endPath = _closePath


class Font:
    def __init__(self, path):
        self.tt = TTFont(path)
        self.upem = self.tt["head"].unitsPerEm
        self.gs = self.tt.getGlyphSet()
        self.cmap = self.tt.getBestCmap()
        os2 = self.tt["OS/2"]
        self.cap = getattr(os2, "sCapHeight", 0) or self._measure_cap()
        self._kern = self._read_pair_kerning()

    def _measure_cap(self):
        c = self.contours(self.cmap[ord("H")])
        return max(pt[1] for ct in c for pt in _points(ct))

    def contours(self, gname):
        pen = _Recorder(self.gs)
        self.gs[gname].draw(pen)
        return pen.contours

    def glyph(self, ch):
        return self.cmap.get(ord(ch)) or self.cmap[ord("?")]

    def advance(self, gname):
        return self.gs[gname].width

    def kern(self, left, right):
        return self._kern.get((left, right), 0)

    def _read_pair_kerning(self):
        """Pair adjustments from GPOS (formats 1 and 2) so spacing matches the font."""
        kern = {}
        if "GPOS" not in self.tt:
            return kern
        gpos = self.tt["GPOS"].table
        if not gpos.LookupList:
            return kern
        for lookup in gpos.LookupList.Lookup:
            for st in lookup.SubTable:
                if lookup.LookupType == 9:
                    st = st.ExtSubTable
                if getattr(st, "LookupType", lookup.LookupType) != 2:
                    continue
                firsts = st.Coverage.glyphs
                if st.Format == 1:
                    for g1, ps in zip(firsts, st.PairSet):
                        for pvr in ps.PairValueRecord:
                            v = getattr(pvr.Value1, "XAdvance", 0) or 0
                            if v:
                                kern.setdefault((g1, pvr.SecondGlyph), v)
                elif st.Format == 2:
                    c1 = st.ClassDef1.classDefs
                    c2 = st.ClassDef2.classDefs
                    seconds = {}
                    for g, c in c2.items():
                        seconds.setdefault(c, []).append(g)
                    for g1 in firsts:
                        rec = st.Class1Record[c1.get(g1, 0)]
                        for ci, r2 in enumerate(rec.Class2Record):
                            v = getattr(r2.Value1, "XAdvance", 0) or 0
                            if v and ci in seconds:
                                for g2 in seconds[ci]:
                                    kern.setdefault((g1, g2), v)
        return kern


def _points(ct):
    yield ct["start"]
    for s in ct["segs"]:
        yield s[-1]


# ---------------------------------------------------------------- grid fitting

def _flatten(ct, steps=6):
    pts = [ct["start"]]
    p0 = ct["start"]
    for s in ct["segs"]:
        if s[0] == "L":
            pts.append(s[1])
        elif s[0] == "Q":
            c, p = s[1], s[2]
            for i in range(1, steps + 1):
                t = i / steps
                pts.append(((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p[0],
                            (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p[1]))
        else:
            c1, c2, p = s[1], s[2], s[3]
            for i in range(1, steps + 1):
                t = i / steps
                a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
                pts.append((a * p0[0] + b * c1[0] + c * c2[0] + d * p[0],
                            a * p0[1] + b * c1[1] + c * c2[1] + d * p[1]))
        p0 = s[-1]
    return pts


def _inside(polys, x, y):
    wind = 0
    for poly in polys:
        n = len(poly)
        for i in range(n):
            (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
            if y1 <= y < y2 or y2 <= y < y1:
                xi = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
                if xi > x:
                    wind += 1 if y2 > y1 else -1
    return wind != 0


def _edges(contours, axis):
    """Straight segments and curve extremes perpendicular to `axis` (0 = x edges
    i.e. vertical lines, 1 = y edges i.e. horizontal lines).  Returns a list of
    (coordinate, start, end) where start..end is the extent along the other axis."""
    o = 1 - axis
    found = []
    for ct in contours:
        segs = ct["segs"]
        prev = ct["start"]
        n = len(segs)
        for i, s in enumerate(segs):
            p = s[-1]
            if s[0] == "L" and abs(p[axis] - prev[axis]) < 1 and abs(p[o] - prev[o]) > 20:
                found.append((p[axis], min(p[o], prev[o]), max(p[o], prev[o])))
            # an on-curve point with the tangent along the other axis on both sides
            nxt = segs[(i + 1) % n]
            cin = s[-2] if s[0] != "L" else prev
            cout = nxt[1]
            if s[0] != "L" or nxt[0] != "L":
                if abs(cin[axis] - p[axis]) < 2 and abs(cout[axis] - p[axis]) < 2 and \
                        abs(cin[o] - cout[o]) > 4:
                    reach = max(abs(cin[o] - p[o]), abs(cout[o] - p[o]), 60)
                    found.append((p[axis], p[o] - reach, p[o] + reach))
            prev = p
    return found


def _fit_axis(contours, axis, scale, offset, std, zones=()):
    """Map of font-unit coordinate -> pixel coordinate for one axis.

    std: the font's standard stem thickness along this axis (font units).
    zones: (font-unit value, tolerance) pairs that must land on whole pixels
    (baseline, cap line); edges within tolerance of a zone snap onto it, which
    also flattens the overshoot of round letters at small sizes."""
    polys = [_flatten(ct) for ct in contours]
    spans = {}
    for c, lo, hi in _edges(contours, axis):
        spans.setdefault(round(c, 1), []).append((lo, hi))
    coords = sorted(spans)
    zone_of = {}
    for c in coords:
        for z, tol in zones:
            if abs(c - z) <= tol:
                zone_of[c] = z
    std_px = max(1, round(std * scale))

    def px(v):
        return v * scale + offset

    # candidate stems: two edges facing each other across ink, overlapping
    # along the other axis; the ones closest to the standard width win
    cands = []
    for i, c in enumerate(coords):
        for c2 in coords[i + 1:]:
            w = c2 - c
            if w > 1.6 * std:
                break
            if w < 0.5 * std:
                continue
            for lo1, hi1 in spans[c]:
                for lo2, hi2 in spans[c2]:
                    lo, hi = max(lo1, lo2), min(hi1, hi2)
                    if hi - lo < 10:
                        continue
                    m = (lo + hi) / 2
                    probe = (m, (c + c2) / 2) if axis == 1 else ((c + c2) / 2, m)
                    if _inside(polys, probe[0], probe[1]):
                        cands.append((abs(w - std), c, c2))
                        break
                else:
                    continue
                break
    target = {}
    for _, c, c2 in sorted(cands):
        if c in target or c2 in target:
            continue
        w = c2 - c
        wpx = std_px if abs(w - std) < 0.3 * std else max(1, round(w * scale))
        if c in zone_of:
            lo = round(px(zone_of[c]))
            hi = lo + wpx
        elif c2 in zone_of:
            hi = round(px(zone_of[c2]))
            lo = hi - wpx
        else:
            centre = (px(c) + px(c2)) / 2
            lo = round(centre - wpx / 2)
            hi = lo + wpx
        target[c], target[c2] = lo, hi
    for c in coords:
        if c not in target:
            target[c] = round(px(zone_of.get(c, c)))
    for z, _ in zones:
        target.setdefault(z, round(px(z)))
    anchors = sorted(target.items())
    # keep order; a collapsed pair of edges would wipe out a stroke
    fixed = []
    for c, t in anchors:
        if fixed and t < fixed[-1][1]:
            t = fixed[-1][1]
        fixed.append((c, t))
    return fixed


def _interp(anchors, scale, offset):
    def f(v):
        if not anchors:
            return v * scale + offset
        if v <= anchors[0][0]:
            return anchors[0][1] + (v - anchors[0][0]) * scale
        if v >= anchors[-1][0]:
            return anchors[-1][1] + (v - anchors[-1][0]) * scale
        lo, hi = 0, len(anchors) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if anchors[mid][0] <= v:
                lo = mid
            else:
                hi = mid
        (a0, t0), (a1, t1) = anchors[lo], anchors[hi]
        if a1 == a0:
            return t0
        return t0 + (v - a0) * (t1 - t0) / (a1 - a0)
    return f


# ---------------------------------------------------------------- layout

def _contours_to_d(contours, fx, fy):
    out = []
    for ct in contours:
        sx, sy = ct["start"]
        out.append("M%s %s" % (fmt(fx(sx)), fmt(fy(sy))))
        for s in ct["segs"]:
            if s[0] == "L":
                out.append("L%s %s" % (fmt(fx(s[1][0])), fmt(fy(s[1][1]))))
            elif s[0] == "Q":
                out.append("Q%s %s %s %s" % (fmt(fx(s[1][0])), fmt(fy(s[1][1])),
                                              fmt(fx(s[2][0])), fmt(fy(s[2][1]))))
            else:
                out.append("C%s %s %s %s %s %s" % (
                    fmt(fx(s[1][0])), fmt(fy(s[1][1])), fmt(fx(s[2][0])), fmt(fy(s[2][1])),
                    fmt(fx(s[3][0])), fmt(fy(s[3][1]))))
        out.append("Z")
    return "".join(out)


def measure(font, text, size, tracking=0.0):
    """Advance width in px of `text` at font size `size` (px per em)."""
    s = size / font.upem
    names = [font.glyph(ch) for ch in text]
    w = 0.0
    for i, g in enumerate(names):
        w += font.advance(g) * s
        if i + 1 < len(names):
            w += font.kern(g, names[i + 1]) * s + tracking
    return w


def ink_bounds(font, text, size, tracking=0.0):
    """(left, right) of the ink relative to the pen start, in px."""
    s = size / font.upem
    names = [font.glyph(ch) for ch in text]
    x = 0.0
    lo, hi = None, None
    for i, g in enumerate(names):
        for ct in font.contours(g):
            for p in _flatten(ct, 3):
                v = x + p[0] * s
                lo = v if lo is None else min(lo, v)
                hi = v if hi is None else max(hi, v)
        x += font.advance(g) * s
        if i + 1 < len(names):
            x += font.kern(g, names[i + 1]) * s + tracking
    return lo or 0.0, hi or 0.0


def text_path(font, text, size, x, baseline, anchor="start", tracking=0.0,
              hint=False, stem=None, zones=None):
    """SVG path data for `text` with font size `size` px (per em).

    anchor: 'start', 'middle' (ink centred on x) or 'end'.
    hint: grid-fit to whole pixels; `stem` = (vertical stem, horizontal stem)
    in font units; `zones` = heights in font units that must sit on whole
    pixels (default: baseline and cap line)."""
    s = size / font.upem
    names = [font.glyph(ch) for ch in text]
    if anchor != "start":
        lo, hi = ink_bounds(font, text, size, tracking)
        if anchor == "middle":
            x = x - (lo + hi) / 2
        else:
            x = x - hi
    if hint:
        x = round(x * 2) / 2
    pen = x
    parts = []
    for i, g in enumerate(names):
        cts = font.contours(g)
        if cts:
            if hint:
                vstem, hstem = stem
                ax = _fit_axis(cts, 0, s, pen, vstem)
                # y grows downwards in SVG: fit in font space, then flip
                fit_zones = tuple((z, 45) for z in (zones or (0, font.cap)))
                ay = _fit_axis_flip(cts, s, baseline, hstem, fit_zones)
                fx = _interp(ax, s, pen)
                fy = ay
            else:
                fx = (lambda p0: (lambda v: p0 + v * s))(pen)
                fy = lambda v: baseline - v * s
            parts.append(_contours_to_d(cts, fx, fy))
        pen += font.advance(g) * s
        if i + 1 < len(names):
            pen += font.kern(g, names[i + 1]) * s + tracking
    return "".join(parts)


def _fit_axis_flip(cts, s, baseline, hstem, zones):
    """Vertical fitting done upwards (font space) then mirrored onto the
    downward SVG axis; the baseline must be a whole pixel."""
    anchors = _fit_axis(cts, 1, s, 0.0, hstem, zones=zones)
    f = _interp(anchors, s, 0.0)
    return lambda v: baseline - f(v)


def cap_size(font, cap_px):
    """Font size (px per em) giving capitals exactly `cap_px` tall."""
    return cap_px * font.upem / font.cap
