#!/usr/bin/env python3
"""The site window on the generated site of 10,000 varied pages, against the
command line's audit of the same site (larkspire --audit --format json).

    bench/sitewindow_run.py BUILD_DIR [--quick]   (bench/run.py calls measure())

Each run of larkspire_bench_sitewindow opens the window offscreen, reads the
site into the table, sorts it by title width, filters it and edits a title,
and prints how long the first rows and the whole table took to fill, how
much its peak memory grew, and the longest time its event loop did not
answer at each step. Runs alternate with the
command line's audit (A B B A ...); the figures are medians. The table may
take 1.3 times the audit's time, and the window's memory may grow by the
audit's growth (its peak less its peak on an empty folder) and 2 KB a page.
One more run applies a description to every page that lacks one, on a copy
of the site, for the longest wait while writing.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

import audit_bench
import benchsite

PAGES = benchsite.PAGES
PAIRS = 5
GOAL_FILL = 1.3
# The first rows show within a second of opening the folder.
FIRST_ROWS_MS = 1000
ALLOWED_PER_PAGE = 2048
# The event loop may not keep a user waiting 100 ms or more.
LONGEST_WAIT_MS = 99


def window_run(bench, site, *extra, home=None):
    env = dict(os.environ, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="offscreen")
    if home:
        env["HOME"] = home
    done = subprocess.run([bench, site, *extra], capture_output=True, text=True, env=env)
    if done.returncode != 0:
        raise RuntimeError(f"{bench} failed ({done.returncode}): {done.stderr[-400:]}")
    return json.loads(done.stdout.strip().splitlines()[-1])


def measure(build, quick=False, log=sys.stderr):
    program, bench = benchsite.programs(build, "larkspire_bench_sitewindow")
    pairs = 1 if quick else PAIRS
    scratch = tempfile.mkdtemp(prefix="larkspire-sitewindow-bench-")
    try:
        site = os.path.join(scratch, "site")
        benchsite.make_site(site, "site window", pairs, log)
        empty = os.path.join(scratch, "empty")
        os.mkdir(empty)
        audit = [program, "--audit", "--format", "json"]
        idle = statistics.median(audit_bench.run_once(audit + [empty])[1] for _ in range(3)) / 1024

        window, line = [], []
        for i in range(pairs):
            sides = [("window", lambda: window_run(bench, site)),
                     ("line", lambda: audit_bench.run_once(audit + [site])[:2])]
            for which, once in (sides if i % 2 == 0 else reversed(sides)):
                (window if which == "window" else line).append(once())
        copy = os.path.join(scratch, "copy")
        shutil.copytree(site, copy, symlinks=True)
        # Its undo store (a copy of every page) goes with the scratch folder.
        applied = window_run(bench, copy, "--apply", home=scratch)

        def middle(key):
            return statistics.median(run[key] for run in window)

        fill_s = middle("fill_ms") / 1000
        line_s = statistics.median(s for s, _ in line)
        line_growth = statistics.median(kb for _, kb in line) / 1024 - idle
        allowed = line_growth + PAGES * ALLOWED_PER_PAGE / (1024 * 1024)
        rows = [("Site window: fill the table, against --audit (s)", fill_s, line_s, GOAL_FILL),
                ("Site window: first rows shown, worst run (ms)", max(run["first_rows_ms"] for run in window), None,
                 FIRST_ROWS_MS),
                ("Site window: memory growth, against --audit's + 2 KB a page (MB)", middle("growth_kb") / 1024,
                 allowed, 1.0)]
        for label, value in (("reading", max(run["read_stall_ms"] for run in window)),
                             ("sorting by width", max(run["sort_stall_ms"] for run in window)),
                             ("filtering", max(run["filter_stall_ms"] for run in window)),
                             ("editing a title", max(run["edit_stall_ms"] for run in window)),
                             ("applying", applied["apply_stall_ms"])):
            rows.append((f"Site window: longest wait {label}, worst run (ms)", value, None, LONGEST_WAIT_MS))
        return rows, {"window": window, "line_s_kb": line, "line_idle_mb": idle, "apply": applied}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    benchsite.run_alone(measure)
