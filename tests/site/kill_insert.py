#!/usr/bin/env python3
"""--insert killed with SIGKILL at random moments: every page is still either
its old bytes or its new ones, whole. The only file a kill may leave beside
the pages is a new page's passing name (".NAME.larkspire-new", between its
naming and the replace, a few microseconds a page), of a page still old; the
next run that writes that page takes it over, so after a whole run nothing
is left beside the pages.

kill_insert.py LARKSPIRE WORKFOLDER [PAGES] [KILLS]

The pages are made in memory (/dev/shm) where the machine allows, else in
WORKFOLDER: what a kill leaves is the same, and a busy disk would make the
test slow.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ARGS = ["--company", "Acme", "--description", "Widgets made by hand in a small workshop",
        "--keywords", "widgets, hand made"]


def make_site(folder, count):
    """count small pages in folders of 100, each its own text."""
    for i in range(count):
        sub = os.path.join(folder, f"part{i // 100:02d}")
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"page{i:04d}.html"), "w", encoding="utf-8") as f:
            f.write(f"<!DOCTYPE html>\n<html>\n<head>\n<title>Page {i}</title>\n</head>\n"
                    f"<body>\n{'<p>words of page %d</p>' % i * (1 + i % 40)}\n</body>\n</html>\n")


def contents(folder):
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def passing_of_old_page(name, now, old):
    """Whether name is the passing name of a page that still holds its old bytes."""
    folder, base = os.path.split(name)
    if not (base.startswith(".") and base.endswith(".larkspire-new")):
        return False
    page = os.path.join(folder, base[1:-len(".larkspire-new")])
    return page in old and now.get(page) == old[page]


def run(program, folder):
    return subprocess.Popen([program, "--insert", folder] + ARGS,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def main():
    program, work = sys.argv[1], sys.argv[2]
    if os.access("/dev/shm", os.W_OK):
        work = tempfile.mkdtemp(prefix="larkspire-kill-", suffix=f"-{os.getpid()}", dir="/dev/shm")
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    kills = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    shutil.rmtree(work, ignore_errors=True)
    old_site, new_site, site = (os.path.join(work, n) for n in ("old", "new", "site"))
    make_site(old_site, count)
    old = contents(old_site)

    # The new bytes, from a run left alone; and how long such a run takes.
    shutil.copytree(old_site, new_site)
    began = time.monotonic()
    whole = run(program, new_site)
    _, err = whole.communicate()
    duration = time.monotonic() - began
    if whole.returncode != 0:
        sys.exit(f"the run left alone failed ({whole.returncode}): {err.decode(errors='replace')}")
    new = contents(new_site)
    if new.keys() != old.keys() or any(new[p] == old[p] for p in new):
        sys.exit("the run left alone did not write every page")

    seed = int(os.environ.get("KILL_SEED", time.time_ns() % 1000000))
    rng = random.Random(seed)
    print(f"{count} pages, a whole run {duration:.2f} s, seed {seed}")
    failures = []
    shutil.copytree(old_site, site)
    now = old
    for k in range(kills):
        # Back to the old site: only what the last run changed.
        for page in now:
            path = os.path.join(site, page)
            if page not in old:
                os.remove(path)
            elif now[page] != old[page]:
                with open(path, "wb") as f:
                    f.write(old[page])
        moment = rng.uniform(0.05, 0.95) * duration
        victim = run(program, site)
        time.sleep(moment)
        victim.send_signal(signal.SIGKILL)
        victim.wait()
        now = contents(site)
        stray = sorted(p for p in set(now) - set(old) if not passing_of_old_page(p, now, old))
        missing = sorted(set(old) - set(now))
        mixed = sorted(p for p in old if p in now and now[p] not in (old[p], new[p]))
        written = sum(1 for p in old if p in now and now[p] == new[p])
        print(f"kill {k + 1} at {moment:.2f} s: {written} of {count} pages new")
        for what, pages in (("stray file", stray), ("missing page", missing), ("page neither old nor new", mixed)):
            failures += [f"kill {k + 1}: {what}: {p}" for p in pages[:5]]
    # A whole run after the last kill: every page new, nothing beside them.
    finish = run(program, site)
    finish.communicate()
    now = contents(site)
    if now != new:
        failures.append("after a whole run: " + ", ".join(sorted(set(now) ^ set(new))[:5] or
                                                        [p for p in now if now[p] != new.get(p)][:5]))
    return failures


if __name__ == "__main__":
    try:
        problems = main()
    finally:
        shutil.rmtree(sys.argv[2], ignore_errors=True)
        for left in (os.listdir("/dev/shm") if os.access("/dev/shm", os.W_OK) else []):
            if left.startswith("larkspire-kill-") and left.endswith(f"-{os.getpid()}"):
                shutil.rmtree(os.path.join("/dev/shm", left), ignore_errors=True)
    if problems:
        sys.exit("\n".join(problems))
