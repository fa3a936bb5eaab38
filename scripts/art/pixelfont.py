"""A tiny hand-drawn 9-pixel capital font for the smallest buttons (New, Exit).

At 9 px an outline font smears into grey; these letters are drawn pixel by
pixel with one-pixel strokes so they stay sharp at 1:1."""

GLYPHS = {
    "N": ["#.....#",
          "##....#",
          "#.#...#",
          "#.#...#",
          "#..#..#",
          "#...#.#",
          "#...#.#",
          "#....##",
          "#.....#"],
    "E": ["######",
          "#.....",
          "#.....",
          "#.....",
          "#####.",
          "#.....",
          "#.....",
          "#.....",
          "######"],
    "W": ["#....#....#",
          "#....#....#",
          ".#...#...#.",
          ".#..#.#..#.",
          ".#..#.#..#.",
          "..#.#.#.#..",
          "..#.#.#.#..",
          "..##...##..",
          "...#...#..."],
    "X": ["#.....#",
          ".#...#.",
          ".#...#.",
          "..#.#..",
          "...#...",
          "..#.#..",
          ".#...#.",
          ".#...#.",
          "#.....#"],
    "I": ["#"] * 9,
    "T": ["#######"] + ["...#..."] * 8,
}
GAP = 2
HEIGHT = 9


def width(word):
    return sum(len(GLYPHS[c][0]) for c in word) + GAP * (len(word) - 1)


def path(word, x, top):
    """Path data: one rectangle per run of set pixels, merged down columns."""
    rects = []
    for ch in word:
        g = GLYPHS[ch]
        for r, row in enumerate(g):
            c = 0
            while c < len(row):
                if row[c] == "#":
                    c0 = c
                    while c < len(row) and row[c] == "#":
                        c += 1
                    rects.append([x + c0, top + r, c - c0, 1])
                else:
                    c += 1
        x += len(g[0]) + GAP
    # merge vertically stacked runs of equal extent (long stems become one box)
    merged = []
    for rc in sorted(rects, key=lambda q: (q[0], q[2], q[1])):
        if merged and merged[-1][0] == rc[0] and merged[-1][2] == rc[2] and \
                merged[-1][1] + merged[-1][3] == rc[1]:
            merged[-1][3] += 1
        else:
            merged.append(rc)
    return "".join("M%d %dh%dv%dh-%dz" % (a, b, w, h, w) for a, b, w, h in merged)
