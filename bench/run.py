#!/usr/bin/env python3
"""Runs the benchmarks built in BUILD_DIR and prints one table.

    bench/run.py BUILD_DIR [--quick] [--parts startup,generate,pages,sitewindow,sitemap]

Every measurement alternates the program and its floor (A B B A ...), one
process each, so that a slow spell on this noisy machine hits both sides
alike; the table shows medians and the ratio program / floor.

1. Start-up, on a private Xvfb this script starts and stops: larkspire
   against a minimal Qt Widgets window of the same size with one label,
   timed by larkspire_bench_paintwatch from launch until the window is
   mapped and painted, with the peak resident memory just before closing.
2. Generation, offscreen: the timer tick until the results screen is
   painted, against a bare QPlainTextEdit of the tag box's size painting
   the same tags, for typical input and keywords of 100 KB, 1 MB, 10 MB.
   The heap is trimmed before each generation (see generate_bench.cpp);
   each memory figure is shown beside the same taken with the heap left
   alone ("untrimmed"), from a few more runs.
3. Copy and Save of the 10 MB result, against a bare QClipboard::setText
   and a QSaveFile of the same bytes. Then the idle window with 10 MB of
   keywords: the processor time of the whole process over 10 s of its own
   event loop, divided by the wall time, with the keywords just pasted (the
   caret blinking in them), back from About, and on the results screen; the
   goal is an absolute share of one core, not a ratio.
4. larkspire --insert on 10,000 generated pages, against reading, parsing
   and writing back the same pages (bench/pages_bench.py).
5. larkspire --audit on the same 10,000 pages, against reading and parsing
   them, time and peak memory (bench/audit_bench.py).
6. The site window on the same 10,000 pages, against larkspire --audit:
   filling the table, memory, and the longest wait of its event loop
   (bench/sitewindow_run.py).
7. larkspire --sitemap on the same 10,000 pages, against larkspire --audit,
   time and peak memory (bench/sitemap_bench.py).
"""

import argparse
import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KIB = 1024
MIB = 1024 * 1024

# name, keyword length, process pairs, timed runs per process
SIZES = [
    ("typical", "typical", 7, 10),
    ("100 KB", str(100 * KIB), 5, 6),
    ("1 MB", str(MIB), 5, 2),
    ("10 MB", str(10 * MIB), 5, 1),
]
START_PAIRS = 15
GOAL_START = 1.5
IDLE_RUNS = 3
IDLE_SECONDS = 10
GOAL_IDLE_PCT = 2.0
LONGEST_RUN_S = 240


def parse(text):
    """key=value lines (or several on one line) into a dict of lists."""
    values = {}
    for word in text.split():
        if "=" in word:
            key, _, value = word.partition("=")
            try:
                values.setdefault(key, []).append(float(value))
            except ValueError:
                pass
    return values


def run(command, env):
    # A run ended by SIGTERM or SIGKILL was stopped from outside (another job
    # on a shared machine); it says nothing of the program, so it is run again.
    # A crash (SIGSEGV, SIGABRT, ...) or a failed check is never retried.
    for attempt in range(3):
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=LONGEST_RUN_S)
        if done.returncode not in (-15, -9):
            break
        print(f"  (stopped from outside, run again: {os.path.basename(command[0])} {' '.join(command[1:3])})",
              file=sys.stderr)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()[-400:]}")
    return parse(done.stdout)


def alternate(pairs, a, b):
    """Runs a() and b() pairs times each as A B B A A B ...; returns both lists."""
    out_a, out_b = [], []
    for i in range(pairs):
        for side in ((a, out_a), (b, out_b)) if i % 2 == 0 else ((b, out_b), (a, out_a)):
            side[1].append(side[0]())
    return out_a, out_b


def pooled(runs, key):
    return [v for r in runs for v in r.get(key, [])]


def median(values):
    return statistics.median(values) if values else float("nan")


class Xvfb:
    """A private X server: black root, so an unpainted window reads as one colour."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-br", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.proc.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def machine():
    model = "?"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
            if line.startswith("Model name:"):
                model = line.split(":", 1)[1].strip()
    except OSError:
        pass
    load = os.getloadavg()[0]
    return f"{os.cpu_count()} cores ({model}), {platform.system()} {platform.release()}, load {load:.1f} at start"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--quick", action="store_true", help="fewer runs, to try the script out")
    parser.add_argument("--parts", default="startup,generate,pages,sitewindow,sitemap",
                        help="which measurements to run, comma-separated: startup, generate, pages, sitewindow, "
                             "sitemap")
    args = parser.parse_args()
    build = os.path.abspath(args.build_dir)
    program = os.path.join(build, "larkspire", "larkspire")
    minimal = os.path.join(build, "larkspire_bench_minimal")
    watch = os.path.join(build, "larkspire_bench_paintwatch")
    generate = os.path.join(build, "larkspire_bench_generate")
    for path in (program, minimal, watch, generate):
        if not os.access(path, os.X_OK):
            sys.exit(f"missing {path}: build it first (bench/run.sh does)")

    start_pairs = 3 if args.quick else START_PAIRS
    sizes = [(n, k, 1 if args.quick else p, r) for n, k, p, r in SIZES]

    runtime = tempfile.mkdtemp(prefix="larkspire-bench-")
    os.chmod(runtime, 0o700)
    base_env = dict(os.environ, XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8")
    for key in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"):
        base_env.pop(key, None)

    rows = []
    raw = {"when": datetime.datetime.now().isoformat(timespec="seconds"), "machine": machine()}
    failed = []
    began = time.monotonic()

    parts = set(args.parts.split(","))
    if not parts <= {"startup", "generate", "pages", "sitewindow", "sitemap"}:
        sys.exit(f"unknown part in --parts {args.parts}")

    # 1. Start-up.
    if "startup" in parts:
        print(f"start-up: {start_pairs} runs each under Xvfb ...", file=sys.stderr)
        try:
            with Xvfb() as x:
                env = dict(base_env, DISPLAY=x.display, QT_QPA_PLATFORM="xcb")

                def launch(target):
                    return lambda: run([watch, "--", target], env)

                alternate(1, launch(program), launch(minimal))  # fonts and caches warm for both
                lark, floor = alternate(start_pairs, launch(program), launch(minimal))
            raw["startup"] = {"larkspire": lark, "minimal": floor}
            rows.append(("Start-up to painted window (ms)", median(pooled(lark, "paint_ms")),
                         median(pooled(floor, "paint_ms")), GOAL_START))
            rows.append(("Start-up peak memory (MB)", median(pooled(lark, "peak_kb")) / KIB,
                         median(pooled(floor, "peak_kb")) / KIB, GOAL_START))
            rows.append(("  (start-up to mapped window, ms)", median(pooled(lark, "map_ms")),
                         median(pooled(floor, "map_ms")), None))
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            failed.append(f"start-up: {error}")

    # 2 and 3. Generation, then copy and save at the largest size.
    memory_rows = []
    if "generate" in parts:
        env = dict(base_env, QT_QPA_PLATFORM="offscreen")
        raw["generate"] = {}
        for name, length, pairs, inner in sizes:
            print(f"generate {name}: {pairs} processes each, {inner} timed runs in each ...", file=sys.stderr)
            output = length == sizes[-1][1]

            def side(which, *extra):
                command = [generate, which, length, str(inner)] + (["--output"] if output else []) + list(extra)
                return lambda: run(command, env)

            try:
                lark, floor = alternate(pairs, side("window"), side("floor"))
                # The memory figures again with the heap never trimmed.
                lark_u, floor_u = alternate(max(1, pairs // 2), side("window", "--untrimmed"),
                                            side("floor", "--untrimmed"))
            except (RuntimeError, subprocess.TimeoutExpired) as error:
                failed.append(f"generate {name}: {error}")
                continue
            raw["generate"][name] = {"larkspire": lark, "floor": floor,
                                     "larkspire_untrimmed": lark_u, "floor_untrimmed": floor_u}
            rows.append((f"Generate, keywords {name} (ms)", median(pooled(lark, "gen_ms")),
                         median(pooled(floor, "gen_ms")), None))

            def memory(label, key):
                memory_rows.append((f"{label} (MB)", median(pooled(lark, key)) / KIB, median(pooled(floor, key)) / KIB,
                                    None))
                memory_rows.append(("  (the same, untrimmed)", median(pooled(lark_u, key)) / KIB,
                                    median(pooled(floor_u, key)) / KIB, None))

            memory(f"Generate peak memory, {name}", "peak_kb")
            if output:
                # What stays resident while the tags are shown, then the peak while
                # copying and saving them (the same when they add nothing to it).
                memory(f"Memory held showing the {name} tags", "copy_base_kb")
                for step, label in (("copy", "Copy"), ("save", "Save")):
                    rows.append((f"{label} the {name} tags (ms)", median(pooled(lark, f"{step}_ms")),
                                 median(pooled(floor, f"{step}_ms")), None))
                    memory(f"{label} the {name} tags: peak memory", f"{step}_step_peak_kb")
        print(f"idle: {IDLE_RUNS if not args.quick else 1} runs of {IDLE_SECONDS} s at each moment ...", file=sys.stderr)
        try:
            idle = [run([generate, "idle", str(10 * MIB), str(IDLE_SECONDS)], env)
                    for _ in range(1 if args.quick else IDLE_RUNS)]
            raw["idle"] = idle
            for moment, label in (("entry", "keywords pasted"), ("back", "back from About"),
                                  ("results", "results screen")):
                rows.append((f"Idle with 10 MB, {label} (% of a core)", median(pooled(idle, f"idle_{moment}_pct")),
                             None, GOAL_IDLE_PCT))
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            failed.append(f"idle: {error}")
    rows += memory_rows

    # 4 to 6. Putting the tags into a site, auditing it, and the site window on it.
    import audit_bench
    import pages_bench
    import sitemap_bench
    import sitewindow_run
    for part, module, key, what in (("pages", pages_bench, "pages", "pages"),
                                    ("pages", audit_bench, "audit", "audit"),
                                    ("sitewindow", sitewindow_run, "sitewindow", "site window"),
                                    ("sitemap", sitemap_bench, "sitemap", "sitemap")):
        if part not in parts:
            continue
        try:
            part_rows, raw[key] = module.measure(build, args.quick)
            rows += part_rows
        except (RuntimeError, subprocess.SubprocessError, OSError, ValueError) as error:
            failed.append(f"{what}: {error}")

    shutil.rmtree(runtime, ignore_errors=True)
    with open(os.path.join(build, "bench-results.json"), "w") as f:
        json.dump(raw, f, indent=1)

    # The table.
    header = ("Measurement", "larkspire", "floor", "ratio", "goal", "met?")
    lines = []
    def figure(v):
        return f"{v:.0f}" if abs(v) >= 100 else f"{v:.1f}" if abs(v) >= 10 else f"{v:.2f}" if abs(v) >= 1 else f"{v:.3f}"

    for label, a, b, goal in rows:
        if b is None:  # an absolute figure: its goal is a bound on the figure itself
            lines.append((label, figure(a), "-", "-", f"<= {goal}", "yes" if a <= goal else "NO"))
            continue
        ratio = a / b if b > 0 else float("nan")
        lines.append((label, figure(a), figure(b), f"{ratio:.2f}" if ratio == ratio else "-",
                      f"<= {goal}x" if goal else "report", ("yes" if ratio <= goal else "NO") if goal else "-"))
    widths = [max(len(str(r[i])) for r in [header] + lines) for i in range(len(header))]
    print()
    print(f"META Tag Larkspire benchmarks, {raw['when']}, {raw['machine']}")
    print("Floors: start-up = minimal Qt window (668x493, one label); generate = bare QPlainTextEdit 633x185;")
    print("copy = bare QClipboard::setText; save = QSaveFile of the same UTF-8 bytes;")
    print("insert = read, parse (Gumbo) and write back the same pages; audit = read and parse them;")
    print("site window = larkspire --audit --format json of the same pages; sitemap = larkspire --audit.")
    print("Medians; ratio = larkspire/floor.")
    print()
    for i, r in enumerate([header] + lines):
        print("  ".join(str(c).ljust(w) if j == 0 else str(c).rjust(w) for j, (c, w) in enumerate(zip(r, widths))))
        if i == 0:
            print("  ".join("-" * w for w in widths))
    missed = [r for r, (_, _, _, goal) in zip(lines, rows) if goal and r[5] == "NO"]
    print()
    if missed:
        for r in missed:
            goal = float(r[4].split()[1].rstrip("x"))
            if r[3] == "-":
                print(f"missed: {r[0]}: {r[1]} against {goal}")
            else:
                print(f"missed: {r[0]}: {r[3]}x against {goal}x ({(float(r[3]) / goal - 1) * 100:.0f}% over)")
    else:
        print("every goal met")
    for f in failed:
        print(f"FAILED: {f}")
    print(f"({time.monotonic() - began:.0f} s; raw figures in {os.path.join(build, 'bench-results.json')})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
