"""What the site benchmarks share: their programs, each checked built, and
the generated site of 10,000 varied pages (bench/make_pages.py)."""

import argparse
import json
import os
import subprocess
import sys

PAGES = 10000
HERE = os.path.dirname(os.path.abspath(__file__))


def programs(build, *names):
    """larkspire and the named programs of the build folder, in that order."""
    paths = [os.path.join(build, "larkspire", "larkspire")] + [os.path.join(build, name) for name in names]
    for path in paths:
        if not os.access(path, os.X_OK):
            raise RuntimeError(f"missing {path}: build it first (bench/run.sh does)")
    return paths


def make_site(folder, what, pairs, log):
    """Writes the site into folder and says so, with how many runs follow."""
    made = subprocess.run([sys.executable, os.path.join(HERE, "make_pages.py"), folder, str(PAGES)],
                          capture_output=True, text=True, check=True)
    print(f"{what}: {made.stdout.strip()}; {pairs} runs each ...", file=log)


def run_alone(measure):
    """Runs one benchmark on its own (BUILD_DIR [--quick]) and prints its rows."""
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()
    rows, raw = measure(os.path.abspath(args.build_dir), args.quick)
    for label, a, b, goal in rows:
        against = f" against {b:.2f}, ratio {a / b:.2f}" if b is not None else ""
        print(f"{label}: {a:.2f}{against}" + (f" (goal <= {goal})" if goal else ""))
    print(f"raw: {json.dumps(raw)}")
