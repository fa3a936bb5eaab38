#!/usr/bin/env python3
"""Times larkspire --sitemap on the generated site of 10,000 varied pages
against larkspire --audit of the same site, and compares their peak memory:
the sitemap reads and judges every page as the audit does, and should cost
little more.

    bench/sitemap_bench.py BUILD_DIR [--quick]     (bench/run.py calls measure())

Runs alternate (A B B A ...); sitemap.xml is removed before each --sitemap
run, so that every run writes it. Figures are medians of the wall-clock time
of the whole process and of its peak resident memory (GNU time).
"""

import os
import shutil
import statistics
import sys
import tempfile

import audit_bench
import benchsite

PAGES = benchsite.PAGES
PAIRS = 5
GOAL = 1.1
BASE_URL = "https://bench.example/"


def measure(build, quick=False, log=sys.stderr):
    (program,) = benchsite.programs(build)
    pairs = 1 if quick else PAIRS
    scratch = tempfile.mkdtemp(prefix="larkspire-sitemap-bench-")
    try:
        site = os.path.join(scratch, "site")
        benchsite.make_site(site, "sitemap", pairs, log)
        sitemap = os.path.join(site, "sitemap.xml")

        def write_sitemap():
            if os.path.exists(sitemap):
                os.remove(sitemap)
            return audit_bench.run_once([program, "--sitemap", "--base-url", BASE_URL, site])

        lark, base = [], []
        summary = None
        for i in range(pairs):
            sides = [("sitemap", write_sitemap),
                     ("audit", lambda: audit_bench.run_once([program, "--audit", site]))]
            for which, run in (sides if i % 2 == 0 else reversed(sides)):
                elapsed, peak_kb, last = run()
                (lark if which == "sitemap" else base).append((elapsed, peak_kb))
                if which == "sitemap":
                    summary = last
        print(f"  larkspire --sitemap: {summary}", file=log)
        rows = [(f"Sitemap of {PAGES:,} pages against --audit (s)", statistics.median(t for t, _ in lark),
                 statistics.median(t for t, _ in base), GOAL),
                ("  peak memory (MB)", statistics.median(m for _, m in lark) / 1024,
                 statistics.median(m for _, m in base) / 1024, GOAL)]
        return rows, {"sitemap_s_kb": lark, "audit_s_kb": base}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    benchsite.run_alone(measure)
