#!/usr/bin/env python3
"""Times larkspire --audit with every link checked against the same audit
with the four link codes ignored (which builds no link graph and gathers no
links), and compares their peak memory, on two sites:

1. the generated site of 10,000 varied pages (bench/make_pages.py);
2. a documentation tree of about 48,000 pages with the link density of the
   Rust standard library's documentation: the real one (core/ of the Rust
   toolchain's documentation, RUST_DOCS or ~/.rustup's nightly or stable,
   with the html/ folder above it as the site root) when it is there, else
   one made here, 40 links and 10 named elements a page.

    bench/links_bench.py BUILD_DIR [--quick] [--docs FOLDER]

Runs alternate (A B B A ...); the figures are medians of the wall-clock time
of the whole process and of its peak resident memory (GNU time).
"""

import argparse
import os
import random
import statistics
import sys
import tempfile

import benchsite
from audit_bench import run_once

TIME_GOAL = 1.3
MEMORY_GOAL = 1.5
LINK_CODES = "link-broken,link-fragment-missing,link-to-redirect,orphan-page"
RUST_DOCS = os.environ.get("RUST_DOCS") or next(
    (path for path in (os.path.expanduser(f"~/.rustup/toolchains/{channel}-x86_64-unknown-linux-gnu/share/doc/rust/"
                                          "html/core") for channel in ("nightly", "stable"))
     if os.path.isdir(path)), "")
DOC_PAGES = 48000
LINKS_A_PAGE = 40
NAMES_A_PAGE = 10


def make_docs(folder, pages=DOC_PAGES):
    """A tree of modules of 200 pages each, every page with 40 links (to
    pages of its own module and others, a quarter to a named element) and
    10 named elements, about as rustdoc writes them."""
    rng = random.Random(48)
    modules = pages // 200
    for m in range(modules):
        os.makedirs(os.path.join(folder, f"m{m}"), exist_ok=True)
    for n in range(pages):
        m, p = divmod(n, 200)
        links = []
        for k in range(LINKS_A_PAGE):
            tm = m if k % 2 else rng.randrange(modules)
            target = f"../m{tm}/item{rng.randrange(200)}.html"
            if k % 4 == 0:
                target += f"#method.f{rng.randrange(NAMES_A_PAGE)}"
            links.append(f'<li><a href="{target}">item {k}</a></li>')
        names = "".join(f'<section id="method.f{i}"><h4>fn f{i}</h4><p>Does {i}.</p></section>'
                        for i in range(NAMES_A_PAGE))
        with open(os.path.join(folder, f"m{m}", f"item{p}.html"), "w") as page:
            page.write(f'<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>item {p} in module {m}'
                       f' of the generated documentation</title><link rel="stylesheet" href="../style.css"></head>'
                       f'<body><nav><ul>{"".join(links)}</ul></nav><main>{names}</main></body></html>\n')
    with open(os.path.join(folder, "style.css"), "w") as css:
        css.write("body{}\n")
    with open(os.path.join(folder, "index.html"), "w") as index:
        index.write('<!DOCTYPE html><html><head><title>The generated documentation tree</title></head><body>' +
                    "".join(f'<a href="m{m}/item0.html">m{m}</a>' for m in range(modules)) + "</body></html>\n")


def compare(program, site, label, pairs, log, site_root=None):
    checked = [program, "--audit", site] + (["--site-root", site_root] if site_root else [])
    ignored = checked + ["--ignore", LINK_CODES]
    times = {"checked": [], "ignored": []}
    peaks = {"checked": [], "ignored": []}
    summary = ""
    for i in range(pairs):
        order = [("checked", checked), ("ignored", ignored)]
        for name, command in order if i % 2 == 0 else reversed(order):
            elapsed, peak, last = run_once(command)
            times[name].append(elapsed)
            peaks[name].append(peak)
            if name == "checked":
                summary = last[0] if last else ""
    print(f"{label}: {summary}", file=log)
    t = {k: statistics.median(v) for k, v in times.items()}
    m = {k: statistics.median(v) for k, v in peaks.items()}
    return [(f"{label}: time with links checked (s)", t["checked"], t["ignored"], TIME_GOAL),
            (f"{label}: peak memory with links checked (MB)", m["checked"] / 1024, m["ignored"] / 1024,
             MEMORY_GOAL)], {"times": times, "peaks": peaks}


def measure(build, quick, docs=None):
    (program,) = benchsite.programs(build)
    pairs = 1 if quick else 3
    rows, raw = [], {}
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        benchsite.make_site(site, "the 10,000-page site", pairs, sys.stderr)
        r, raw["site"] = compare(program, site, "10,000 pages", pairs, sys.stderr)
        rows += r
    with tempfile.TemporaryDirectory() as folder:
        site_root = None
        if not docs and RUST_DOCS:
            # rustdoc's pages link up to static.files/ and the other crates beside core/.
            docs, site_root = RUST_DOCS, os.path.dirname(RUST_DOCS)
        if not docs:
            docs = os.path.join(folder, "docs")
            make_docs(docs)
        print(f"documentation tree: {docs}; {pairs} runs each ...", file=sys.stderr)
        r, raw["docs"] = compare(program, docs, "documentation tree", pairs, sys.stderr, site_root)
        rows += r
    return rows, raw


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--docs", help="a documentation tree to use instead")
    args = parser.parse_args()
    rows, raw = measure(os.path.abspath(args.build_dir), args.quick, args.docs)
    for label, a, b, goal in rows:
        print(f"{label}: {a:.2f} against {b:.2f}, ratio {a / b:.2f} (goal <= {goal})")
    print(f"raw: {raw}")
