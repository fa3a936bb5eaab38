#!/usr/bin/python3
"""Holds the audit's body rules to Lighthouse's: on a site whose pages have
planted faults, served over HTTP from 127.0.0.1, larkspire --audit (with the
server's address as --base-url) and Lighthouse (npm, in headless Chromium)
find the same number of failing items of link-text, crawlable-anchors and
image-alt on each page, which links/expected.json gives.

    check_link_clients.py LARKSPIRE FIXTURE NODE_MODULES
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from check_seo_clients import LIGHTHOUSE_SECONDS, PROGRAM_SECONDS, Browser, Server, node_client
from clientcheck import fail, failures, pages_under

# Each Lighthouse audit and the audit's code for the same rule.
CODES = {"link-text": "link-text-generic", "crawlable-anchors": "anchor-not-crawlable", "image-alt": "image-alt-missing"}


def address_of(base, page):
    """The page's address as the server shows it: a folder's index page at the folder."""
    return base + (page[: -len("index.html")] if page.endswith("index.html") else page)


def audited(larkspire, site, base):
    """How many items of each Lighthouse audit each page fails, by larkspire --audit's codes."""
    try:
        done = subprocess.run([larkspire, "--audit", site, "--base-url", base, "--format", "json"],
                              capture_output=True, text=True, timeout=PROGRAM_SECONDS)
    except subprocess.TimeoutExpired:
        fail(f"audit: no end within {PROGRAM_SECONDS} s")
        return None
    found = {}
    for line in done.stdout.splitlines():
        row = json.loads(line)
        page = os.path.relpath(row["page"], site).replace(os.sep, "/") if os.path.isabs(row["page"]) else row["page"]
        codes = [f["code"] for f in row["findings"]]
        found[page] = {audit: codes.count(code) for audit, code in CODES.items() if code in codes}
    if not found:
        fail(f"audit: no pages ({done.returncode}; {done.stderr.strip()[-600:]})")
        return None
    return found


def lighthoused(modules, scratch, base, pages):
    """How many items of each audit each page fails by Lighthouse (an audit
    that passes or does not apply, none)."""
    browser = Browser(scratch)
    try:
        port = browser.port()
        if port is None:
            fail(f"lighthouse: Chromium did not start: {browser.said()}")
            return None
        addresses = [address_of(base, page) for page in pages]
        results = node_client(modules, "lighthouse-audits", [",".join(CODES), str(port)] + addresses,
                              LIGHTHOUSE_SECONDS * len(addresses))
    finally:
        browser.stop()
    if results is None:
        return None
    found = {}
    for page in pages:
        r = results.get(address_of(base, page), {})
        if r.get("error") or "audits" not in r:
            fail(f"lighthouse: {page}: {r.get('error') or 'no result'}")
            continue
        found[page] = {audit: r["audits"][audit]["items"] for audit in CODES
                       if r["audits"].get(audit, {}).get("score") == 0}
        print(f"lighthouse: {page}: fails {found[page] or 'none'}, {r['seconds']:.1f} s")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("larkspire")
    parser.add_argument("fixture")
    parser.add_argument("modules")
    args = parser.parse_args()
    with open(os.path.join(args.fixture, "expected.json"), encoding="utf-8") as f:
        expected = json.load(f)["pages"]
    if not os.path.isfile(os.path.join(args.modules, "lighthouse", "package.json")):
        print(f"FAIL: lighthouse is missing from {args.modules} (scripts/deps.sh test installs it)")
        return 1

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    began = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="larkspire-link-clients-")
    site = os.path.join(scratch, "site")
    server = None
    try:
        shutil.copytree(os.path.join(args.fixture, "site"), site)
        pages = pages_under(site)
        if pages != sorted(expected):
            fail(f"the site's pages {pages} are not those expected.json describes {sorted(expected)}")
            return 1
        server = Server(site)
        ours = audited(os.path.abspath(args.larkspire), site, server.base)
        server.start()
        theirs = lighthoused(args.modules, scratch, server.base, pages)
        for page in pages:
            if ours is not None and ours.get(page) != expected[page]:
                fail(f"audit: {page} fails {ours.get(page)}, expected {expected[page]}")
            if theirs is not None and page in theirs and theirs[page] != expected[page]:
                fail(f"lighthouse: {page} fails {theirs[page]}, expected {expected[page]}")
        print(f"  ({time.monotonic() - began:.0f} s)")
    finally:
        if server:
            server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
