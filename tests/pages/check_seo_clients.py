#!/usr/bin/python3
"""Reads a site's pages after larkspire --insert --base-url --social as the
clients that list and share them do, each page served over HTTP from
127.0.0.1 with the site's root page at /:

1. Lighthouse's SEO category (npm, in headless Chromium) on the pages the
   fixture marks: on an indexable page document-title, meta-description,
   canonical and is-crawlable pass; on a noindex page is-crawlable fails and
   the other three pass.
2. open-graph-scraper (npm) on every page: og:title, og:description,
   og:type, og:url, og:site_name, og:image and twitter:card read as written.
3. html5lib on every page: one title, one canonical link, one description
   and one of each Open Graph and Twitter line, in the head, as written
   (open-graph-scraper would not tell a line in the body from one in the head).
4. A second run of the insert finds every page current and writes nothing.

The fixture folder holds site/ (the pages before the run), values.csv (the
run's --values file) and expected.json (the run's options, and what each
page reads after it). Every address in them is under http://127.0.0.1:PORT/,
which stands for the local server's: the port is chosen, then the insert runs
with it, then the folder is served.

    check_seo_clients.py LARKSPIRE FIXTURE NODE_MODULES
"""

import argparse
import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import html5lib

from clientcheck import digest, fail, failures, pages_under

PLACEHOLDER = "http://127.0.0.1:PORT/"
SOCIAL = ["og:title", "og:description", "og:type", "og:url", "og:site_name", "og:image", "twitter:card"]
LIGHTHOUSE_PASS = ["document-title", "meta-description", "canonical", "is-crawlable"]

# Whatever hangs, the run ends, and the browser with it: the bounds of the
# program's two runs, the browser's start and the clients add up to less
# than the test's time limit (600 s).
PROGRAM_SECONDS = 60
BROWSER_START_SECONDS = 60
LIGHTHOUSE_SECONDS = 90  # a page, of the three, on two shared cores
OPENGRAPH_SECONDS = 60

def with_base(value, base):
    """The fixture's value with the local server's address in place of the
    placeholder, in strings, lists and objects alike."""
    if isinstance(value, str):
        return value.replace(PLACEHOLDER, base)
    if isinstance(value, list):
        return [with_base(v, base) for v in value]
    if isinstance(value, dict):
        return {k: with_base(v, base) for k, v in value.items()}
    return value


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


class Server:
    """The site folder over HTTP on a free port of 127.0.0.1; the port is
    taken at once, so that the insert can name it before serving starts."""

    def __init__(self, folder):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(QuietHandler, directory=folder))
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = None

    def start(self):
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.thread:
            self.httpd.shutdown()
            self.thread.join(10)
        self.httpd.server_close()


class Browser:
    """Headless Chromium for Lighthouse, in a process group of its own so that
    stopping it leaves none of its processes behind."""

    def __init__(self, scratch):
        self.profile = os.path.join(scratch, "chromium-profile")
        os.makedirs(self.profile)
        chromium = os.environ.get("CHROME_PATH", "/usr/bin/chromium")
        # Every host name but the server's address fails to resolve, so that
        # nothing a page or the browser names leaves this machine.
        command = [chromium, "--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                   "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--disable-extensions", "--mute-audio",
                   "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                   "--remote-debugging-port=0", "--user-data-dir=" + self.profile, "about:blank"]
        if os.getuid() == 0:
            command.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.log = open(os.path.join(scratch, "chromium.log"), "w")
        self.process = subprocess.Popen(command, stdout=self.log, stderr=self.log, start_new_session=True)

    def port(self):
        """The DevTools port Chromium chose, once it listens."""
        ready = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + BROWSER_START_SECONDS
        while time.monotonic() < deadline and self.process.poll() is None:
            try:
                with open(ready) as f:
                    lines = f.read().split("\n")
                # The port, then the browser's own path: both lines, or the
                # file is still being written.
                if len(lines) >= 2 and lines[0].isdigit() and lines[1]:
                    return int(lines[0])
            except FileNotFoundError:
                pass
            time.sleep(0.2)
        return None

    def stop(self):
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(10)
        except ProcessLookupError:
            pass
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.log.close()

    def said(self):
        with open(self.log.name) as f:
            return f.read().strip()[-600:]


def node_client(modules, client, args, seconds):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seo_clients.mjs")
    try:
        done = subprocess.run(["node", script, modules, client] + args, capture_output=True, text=True,
                              timeout=seconds)
    except subprocess.TimeoutExpired:
        fail(f"{client}: no result within {seconds} s")
        return None
    try:
        return json.loads(done.stdout)
    except ValueError:
        fail(f"{client}: no result ({done.returncode}; {done.stderr.strip()[-600:]})")
        return None


def check_lighthouse(modules, scratch, expected):
    marked = {page: e for page, e in expected.items() if "lighthouse" in e}
    browser = Browser(scratch)
    try:
        port = browser.port()
        if port is None:
            fail(f"lighthouse: Chromium did not start within {BROWSER_START_SECONDS} s: {browser.said()}")
            return
        addresses = [e["address"] for e in marked.values()]
        results = node_client(modules, "lighthouse", [str(port)] + addresses,
                              LIGHTHOUSE_SECONDS * len(addresses))
    finally:
        browser.stop()
    if results is None:
        return
    for page, e in marked.items():
        r = results.get(e["address"], {})
        if r.get("error") or "audits" not in r:
            fail(f"lighthouse: {page}: {r.get('error') or 'no result'}")
            continue
        if e["lighthouse"] not in ("indexable", "noindex"):
            fail(f"lighthouse: {page}: expected.json says {e['lighthouse']!r}, not indexable or noindex")
            continue
        want = {audit: 1 for audit in LIGHTHOUSE_PASS}
        if e["lighthouse"] == "noindex":
            want["is-crawlable"] = 0
        got = {audit: r["audits"].get(audit, {}).get("score") for audit in want}
        if got != want:
            wrong = {a: r["audits"].get(a, {}).get("title") for a in want if got[a] != want[a]}
            fail(f"lighthouse: {page} ({e['lighthouse']}): scores {got}, expected {want}: {wrong}")
        print(f"lighthouse: {page}: {e['lighthouse']}, {r['seconds']:.1f} s")


def check_opengraph(modules, expected, site_name):
    addresses = [e["address"] for e in expected.values()]
    results = node_client(modules, "opengraph", addresses, OPENGRAPH_SECONDS)
    if results is None:
        return
    good = 0
    for page, e in expected.items():
        want = social_lines(e, site_name)
        want["og:image"] = [want["og:image"]] if want["og:image"] else []
        got = results.get(e["address"], {"error": "no result"})
        wrong = {line: got.get(line) for line in {**want, **got} if got.get(line) != want.get(line)}
        if wrong:
            fail(f"open-graph-scraper: {page}: read {wrong}, expected {({line: want.get(line) for line in wrong})}")
        else:
            good += 1
    print(f"open-graph-scraper: the Open Graph and Twitter lines read as written on {good} of {len(expected)} pages")


def social_lines(e, site_name):
    return {"og:title": e["title"], "og:description": e["description"], "og:type": "website", "og:url": e["og:url"],
            "og:site_name": site_name, "og:image": e["og:image"], "twitter:card": e["twitter:card"]}


def text_of(node):
    return "".join(n.data if n.nodeType == n.TEXT_NODE else text_of(n) for n in node.childNodes)


def check_html5lib(site, expected, site_name):
    good = 0
    for page, e in expected.items():
        with open(os.path.join(site, page), "rb") as f:
            document = html5lib.parse(f.read().decode("utf-8"), treebuilder="dom", namespaceHTMLElements=False)
        head = document.getElementsByTagName("head")[0]
        problems = []

        def one(kind, elements, value, read):
            if value is None:
                if elements:
                    problems.append(f"{kind}: expected none, found {[read(x) for x in elements]}")
                return
            if [read(x) for x in elements] != [value]:
                problems.append(f"{kind}: {[read(x) for x in elements]}, expected [{value!r}]")
            elif elements[0].parentNode is not head:
                problems.append(f"{kind}: outside the head")

        one("title", document.getElementsByTagName("title"), e["title"], text_of)
        links = [x for x in document.getElementsByTagName("link")
                 if "canonical" in x.getAttribute("rel").lower().split()]
        one("canonical", links, e["canonical"], lambda x: x.getAttribute("href"))
        metas = document.getElementsByTagName("meta")
        one("description", [x for x in metas if x.getAttribute("name").lower() == "description"], e["description"],
            lambda x: x.getAttribute("content"))
        for line, value in social_lines(e, site_name).items():
            attribute = "name" if line.startswith("twitter:") else "property"
            one(line, [x for x in metas if x.getAttribute(attribute) == line], value,
                lambda x: x.getAttribute("content"))
        if problems:
            fail(f"html5lib: {page}: " + "; ".join(problems))
        else:
            good += 1
    print(f"html5lib: title, canonical link, description and social lines in the head as written on {good} of "
          f"{len(expected)} pages")


def insert(larkspire, arguments, scratch, pages):
    """Runs the insert twice: the first updates every page, the second finds
    every page current and writes nothing."""
    site = os.path.join(scratch, "site")
    runs = []
    for updated, current in ((len(pages), 0), (0, len(pages))):
        try:
            done = subprocess.run([larkspire] + arguments, cwd=scratch, capture_output=True, text=True,
                                  timeout=PROGRAM_SECONDS)
        except subprocess.TimeoutExpired:
            fail(f"insert: no end within {PROGRAM_SECONDS} s")
            return False
        summary = f"larkspire: {updated} updated, {current} already current, 0 left untouched"
        print(f"{'first' if not runs else 'second'} run: {done.stderr.strip()}")
        if done.returncode != 0 or summary not in done.stderr.splitlines():
            fail(f"insert: ended with {done.returncode}, expected 0 and the summary {summary!r}")
            return False
        runs.append(digest(site, pages))
    if runs[0] != runs[1]:
        fail("insert: the second run changed " + ", ".join(p for p in pages if runs[0][p] != runs[1][p]))
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("larkspire")
    parser.add_argument("fixture")
    parser.add_argument("modules")
    args = parser.parse_args()
    with open(os.path.join(args.fixture, "expected.json"), encoding="utf-8") as f:
        fixture = json.load(f)
    for tool in ("lighthouse", "open-graph-scraper"):
        if not os.path.isfile(os.path.join(args.modules, tool, "package.json")):
            print(f"FAIL: {tool} is missing from {args.modules} (scripts/deps.sh test installs it)")
            return 1

    # Stopped from outside, the run still stops its server and browser.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    began = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="larkspire-seo-clients-")
    site = os.path.join(scratch, "site")
    server = None
    try:
        shutil.copytree(os.path.join(args.fixture, "site"), site)
        server = Server(site)
        expected = with_base(fixture["pages"], server.base)
        pages = pages_under(site)
        if pages != sorted(expected):
            fail(f"the site's pages {pages} are not those expected.json describes {sorted(expected)}")
            return 1
        shutil.copy(os.path.join(args.fixture, "values.csv"), scratch)
        if not insert(os.path.abspath(args.larkspire), with_base(fixture["insert"], server.base), scratch, pages):
            return 1
        server.start()
        print(f"serving {len(pages)} pages at {server.base}")

        check_html5lib(site, expected, fixture["site_name"])
        check_opengraph(args.modules, expected, fixture["site_name"])
        print(f"  ({time.monotonic() - began:.0f} s)")
        check_lighthouse(args.modules, scratch, expected)
        print(f"  ({time.monotonic() - began:.0f} s)")
    finally:
        if server:
            server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
