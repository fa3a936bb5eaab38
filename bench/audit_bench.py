#!/usr/bin/env python3
"""Times larkspire --audit on the generated site of 10,000 varied pages
against a floor that only reads each page and parses it with the same HTML5
parser, on the same threads (larkspire_bench_pages_floor --read-only), and
compares their peak memory.

    bench/audit_bench.py BUILD_DIR [--quick]     (bench/run.py calls measure())

Nothing is written to the pages, so the site is made once. Runs alternate
(A B B A ...); the figures are medians of the wall-clock time of the whole
process and of its peak resident memory. Memory is compared as growth: the
peak with the site less the peak of the same program on an empty folder
(larkspire loads the toolkit's libraries, the floor only Qt Core). The
audit's growth may exceed the floor's by 1 KB a page and the values it keeps
to find the pages that share a description or a title (each page's
description and title, in UTF-16, with 64 bytes of bookkeeping each).
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import benchsite

PAGES = benchsite.PAGES
PAIRS = 5
GOAL = 1.2
ALLOWED_PER_PAGE = 1024
KEPT_OVERHEAD = 64


def run_once(command):
    """Wall-clock seconds and peak resident memory (KB) of one process.

    The peak is taken by GNU time, which starts the program from its own
    small process: a program started straight from this script would count
    this script's memory as its own (the peak survives the exec)."""
    with tempfile.NamedTemporaryFile("r") as peak:
        began = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, env=dict(os.environ, LC_ALL="C.UTF-8"))
        elapsed = time.perf_counter() - began
        err = done.stderr.decode(errors="replace")
        if done.returncode not in (0, 3):
            raise RuntimeError(f"{command[0]} failed ({done.returncode}): {err[-400:]}")
        return elapsed, int(peak.read().split()[-1]), err.strip().splitlines()[-1:]


def kept_values(program, site):
    """The bytes the audit must keep to find shared values: from its own JSON."""
    done = subprocess.run([program, "--audit", site, "--format", "json"], capture_output=True)
    total = 0
    for line in done.stdout.splitlines():
        page = json.loads(line)
        for key in ("description", "title"):
            if page[key] is not None:
                total += len(page[key].encode("utf-16-le")) + KEPT_OVERHEAD
    return total


def measure(build, quick=False, log=sys.stderr):
    program, floor = benchsite.programs(build, "larkspire_bench_pages_floor")
    pairs = 1 if quick else PAIRS
    scratch = tempfile.mkdtemp(prefix="larkspire-audit-bench-")
    try:
        site = os.path.join(scratch, "site")
        benchsite.make_site(site, "pages", pairs, log)
        kept = kept_values(program, site)
        empty = os.path.join(scratch, "empty")
        os.mkdir(empty)
        lark_idle = statistics.median(run_once([program, "--audit", empty])[1] for _ in range(3)) / 1024
        floor_idle = statistics.median(run_once([floor, "--read-only", empty])[1] for _ in range(3)) / 1024

        lark, base = [], []
        summary = None
        for i in range(pairs):
            sides = [("lark", [program, "--audit", site]), ("floor", [floor, "--read-only", site])]
            for which, command in (sides if i % 2 == 0 else reversed(sides)):
                elapsed, peak_kb, last = run_once(command)
                (lark if which == "lark" else base).append((elapsed, peak_kb))
                if which == "lark":
                    summary = last
        print(f"  larkspire: {summary}", file=log)
        lark_growth = statistics.median(m for _, m in lark) / 1024 - lark_idle
        floor_growth = statistics.median(m for _, m in base) / 1024 - floor_idle
        allowed = floor_growth + (PAGES * ALLOWED_PER_PAGE + kept) / (1024 * 1024)
        rows = [(f"Audit {PAGES:,} pages (s)", statistics.median(t for t, _ in lark),
                 statistics.median(t for t, _ in base), GOAL),
                (f"  memory growth (MB; floor's + 1 KB a page + {kept / 1024 / 1024:.1f} MB of values kept)",
                 lark_growth, allowed, 1.0),
                (f"  (memory growth against the floor's alone, MB)", lark_growth, max(floor_growth, 0.001), None)]
        return rows, {"larkspire_s_kb": lark, "floor_s_kb": base, "kept_bytes": kept,
                      "idle_mb": {"larkspire": lark_idle, "floor": floor_idle}}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    benchsite.run_alone(measure)
