#!/usr/bin/env python3
"""Times larkspire --insert on a generated site of 10,000 varied pages against
a floor that only reads each page, parses it with the same HTML5 parser and
writes the same bytes back in one step, with the same threads.

    bench/pages_bench.py BUILD_DIR [--quick]     (bench/run.py calls measure())

Before every run, of either side, the site is copied afresh from its pristine
copy (not timed), so that larkspire always inserts or replaces, never finds
the pages current. Runs alternate (A B B A ...); the figures are medians of
the wall-clock time of the whole process.
"""

import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import benchsite

PAGES = benchsite.PAGES
PAIRS = 5
GOAL = 1.3
VALUES = ["--company", "Acme & Söhne", "--description", "Widgets, gadgets and more", "--keywords",
          "widgets, gadgets, sprockets"]


def measure(build, quick=False, log=sys.stderr):
    program, floor = benchsite.programs(build, "larkspire_bench_pages_floor")
    pairs = 1 if quick else PAIRS
    scratch = tempfile.mkdtemp(prefix="larkspire-pages-bench-")
    try:
        pristine = os.path.join(scratch, "pristine")
        site = os.path.join(scratch, "site")
        benchsite.make_site(pristine, "pages", pairs, log)

        def timed(command):
            def once():
                shutil.rmtree(site, ignore_errors=True)
                shutil.copytree(pristine, site)
                subprocess.run(["sync"], check=False)
                used = resource.getrusage(resource.RUSAGE_CHILDREN)
                began = time.perf_counter()
                done = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
                elapsed = time.perf_counter() - began
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                cpu = after.ru_utime + after.ru_stime - used.ru_utime - used.ru_stime
                if done.returncode != 0:
                    raise RuntimeError(f"{' '.join(command[:1])} failed ({done.returncode}): {done.stderr[-400:]}")
                return (elapsed, cpu), done.stderr.strip().splitlines()[-1:]
            return once

        lark_run = timed([program] + VALUES + ["--insert", site])
        # The whole head: a canonical link and the Open Graph and Twitter lines too.
        head_run = timed([program] + VALUES + ["--insert", site, "--base-url", "https://example.org/", "--social"])
        floor_run = timed([floor, site])
        lark, head, base = [], [], []
        summary = None
        sides = [(lark_run, lark), (head_run, head), (floor_run, base)]
        for i in range(pairs):
            # Each side takes each place in turn, so that a drift of the machine's speed falls on all.
            for run, into in sides[i % 3:] + sides[:i % 3]:
                elapsed, last = run()
                into.append(elapsed)
                if run is lark_run:
                    summary = last
        print(f"  larkspire: {summary}", file=log)
        floor_s = statistics.median(t for t, _ in base)
        rows = [(f"Insert into {PAGES:,} pages (s)", statistics.median(t for t, _ in lark), floor_s, GOAL),
                (f"  (the same: processor time, s)", statistics.median(c for _, c in lark),
                 statistics.median(c for _, c in base), None),
                (f"Insert with --base-url and --social (s)", statistics.median(t for t, _ in head), floor_s, GOAL)]
        return rows, {"larkspire_s_cpu": lark, "head_s_cpu": head, "floor_s_cpu": base}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    benchsite.run_alone(measure)
