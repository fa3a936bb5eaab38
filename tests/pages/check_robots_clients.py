#!/usr/bin/python3
"""Holds the program's robots.txt reading and writing to the clients that
read robots.txt:

1. npm robots-parser (the parser Lighthouse uses) gives the same answer as
   the program (Google's parser) on a table of cases: the group naming a
   crawler replacing "*", "$" and "*" in patterns, percent-encoding, case.
2. Lighthouse's robots-txt and is-crawlable audits (in headless Chromium)
   pass on a page of a site served from 127.0.0.1 whose robots.txt is one
   the program wrote: its Sitemap line added to the site's own robots.txt,
   and a new one.

    check_robots_clients.py ROBOTS_TOOL NODE_MODULES
"""

import argparse
import base64
import json
import os
import subprocess
import sys
import tempfile

from check_seo_clients import Browser, Server, node_client, BROWSER_START_SECONDS, LIGHTHOUSE_SECONDS
from clientcheck import fail, failures

TRAP = "User-agent: *\nDisallow: /private/\n\nUser-agent: Googlebot\nDisallow: /drafts/\n"
ALL = "User-agent: *\n"

# (robots.txt, crawler, path below https://example.com, allowed)
CASES = [
    (TRAP, "Googlebot", "/private/a.html", True),
    (TRAP, "Googlebot", "/drafts/a.html", False),
    (TRAP, "Bingbot", "/private/a.html", False),
    (TRAP, "Bingbot", "/drafts/a.html", True),
    ("User-agent: Bingbot\nDisallow: /\n", "Googlebot", "/a.html", True),
    ("User-agent: a\nUser-agent: Googlebot\nDisallow: /g\n", "Googlebot", "/g.html", False),
    (ALL + "Disallow: /*.pdf$\n", "Googlebot", "/a.pdf", False),
    (ALL + "Disallow: /*.pdf$\n", "Googlebot", "/a.pdf?x=1", True),
    (ALL + "Disallow: /*.pdf$\n", "Googlebot", "/a.pdfx", True),
    (ALL + "Disallow: /a/*/b\n", "Googlebot", "/a/x/y/b.html", False),
    (ALL + "Disallow: /a/*/b\n", "Googlebot", "/a/b.html", True),
    (ALL + "Disallow: /*?\n", "Googlebot", "/a?b=1", False),
    (ALL + "Disallow: /*?\n", "Googlebot", "/a", True),
    (ALL + "Disallow: /\nAllow: /$\n", "Googlebot", "/", True),
    (ALL + "Disallow: /\nAllow: /$\n", "Googlebot", "/a.html", False),
    (ALL + "Disallow: /a\nAllow: /a/b\n", "Googlebot", "/a/b/c.html", True),
    (ALL + "Disallow: /a\nAllow: /a/b\n", "Googlebot", "/a/c.html", False),
    (ALL + "Disallow: /caf%C3%A9/\n", "Googlebot", "/caf%C3%A9/a.html", False),
    (ALL + "Disallow: /caf%c3%a9/\n", "Googlebot", "/caf%C3%A9/a.html", False),
    (ALL + "Disallow: /café/\n", "Googlebot", "/caf%C3%A9/a.html", False),
    (ALL + "Disallow: /a%20b\n", "Googlebot", "/a%20b.html", False),
    (ALL + "Disallow: /Private/\n", "Googlebot", "/private/a.html", True),
    (ALL + "Disallow: /Private/\n", "Googlebot", "/Private/a.html", False),
    ("USER-AGENT: GOOGLEBOT\nDISALLOW: /x\n", "Googlebot", "/x.html", False),
    ("user-agent: googlebot\ndisallow: /x\n", "Googlebot", "/x.html", False),
    (ALL + "Disallow:\n", "Googlebot", "/a.html", True),
    (ALL + "Disallow: /x # not /y\n", "Googlebot", "/y.html", True),
    (ALL + "Disallow: /x # not /y\n", "Googlebot", "/x.html", False),
]

PAGE = (b"<!doctype html>\n<html lang=en><head>\n<meta charset=utf-8>\n<title>Acme: hand-made widgets and gadgets"
        b"</title>\n<meta name=description content=\"Hand-made widgets and gadgets, cut and polished in our own "
        b"workshop since 1921.\">\n<meta name=viewport content=\"width=device-width\">\n</head>\n<body><h1>Acme</h1>"
        b"<p>Widgets.</p></body></html>\n")
OWN_ROBOTS = b"# Acme\r\nUser-agent: *\r\nDisallow: /private/"  # CRLF, no final line break
LIGHTHOUSE_PASS = ["robots-txt", "is-crawlable"]


def tool(robots_tool, arguments, given=b""):
    done = subprocess.run([robots_tool] + arguments, input=given, capture_output=True, timeout=60)
    if done.returncode != 0:
        fail(f"robots_tool {' '.join(arguments)}: {done.returncode}: {done.stderr.decode(errors='replace')}")
    return done.stdout


def check_parsers(robots_tool, modules):
    lines = b"".join(base64.b64encode(robots.encode()) + b"\t" + crawler.encode() + b"\t" +
                     ("https://example.com" + path).encode() + b"\n" for robots, crawler, path, _ in CASES)
    ours = tool(robots_tool, ["allowed"], lines).decode().split()
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "robots_clients.mjs")
    cases = [{"robots": r, "crawler": c, "url": "https://example.com" + p} for r, c, p, _ in CASES]
    done = subprocess.run(["node", script, modules], input=json.dumps(cases), capture_output=True, text=True,
                          timeout=60)
    try:
        theirs = json.loads(done.stdout)
    except ValueError:
        fail(f"robots-parser: no result ({done.returncode}; {done.stderr.strip()[-600:]})")
        return
    if len(ours) != len(CASES) or len(theirs) != len(CASES):
        fail(f"answers for {len(CASES)} cases: ours {len(ours)}, robots-parser's {len(theirs)}")
        return
    wrong = 0
    for (robots, crawler, path, expected), mine, other in zip(CASES, ours, theirs):
        mine = mine == "1"
        if mine != expected or other != expected:
            fail(f"{crawler} {path} under {robots!r}: expected {expected}, ours {mine}, robots-parser {other}")
            wrong += 1
    print(f"robots-parser: {len(CASES)} cases, {len(CASES) - wrong} answered as expected by both")


def check_lighthouse(robots_tool, modules, scratch):
    servers = []
    addresses = {}
    try:
        for name in ("own-with-sitemap", "new"):
            folder = os.path.join(scratch, name)
            os.makedirs(folder)
            with open(os.path.join(folder, "index.html"), "wb") as f:
                f.write(PAGE)
            server = Server(folder)
            servers.append(server)
            sitemap = server.base + "sitemap.xml"
            robots = (tool(robots_tool, ["with-sitemap", sitemap], OWN_ROBOTS) if name != "new" else
                      tool(robots_tool, ["new", sitemap]))
            if name != "new" and not robots.startswith(OWN_ROBOTS + b"\r\n"):
                fail(f"with-sitemap: the robots.txt's own bytes changed: {robots!r}")
            with open(os.path.join(folder, "robots.txt"), "wb") as f:
                f.write(robots)
            server.start()
            addresses[name] = server.base
        browser = Browser(scratch)
        try:
            port = browser.port()
            if port is None:
                fail(f"lighthouse: Chromium did not start within {BROWSER_START_SECONDS} s: {browser.said()}")
                return
            results = node_client(modules, "lighthouse", [str(port)] + list(addresses.values()),
                                  LIGHTHOUSE_SECONDS * len(addresses))
        finally:
            browser.stop()
    finally:
        for server in servers:
            server.stop()
    if results is None:
        return
    for name, address in addresses.items():
        r = results.get(address, {})
        if r.get("error") or "audits" not in r:
            fail(f"lighthouse: {name}: {r.get('error') or 'no result'}")
            continue
        got = {audit: r["audits"].get(audit, {}).get("score") for audit in LIGHTHOUSE_PASS}
        if got != {audit: 1 for audit in LIGHTHOUSE_PASS}:
            wrong = {a: r["audits"].get(a, {}).get("title") for a in LIGHTHOUSE_PASS}
            fail(f"lighthouse: {name}: scores {got}: {wrong}")
        print(f"lighthouse: {name}: {got}, {r['seconds']:.1f} s")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("robots_tool")
    parser.add_argument("node_modules")
    args = parser.parse_args()
    for package in ("robots-parser", "lighthouse"):
        if not os.path.isdir(os.path.join(args.node_modules, package)):
            print(f"{package} is not installed in {args.node_modules} (scripts/deps.sh test)")
            return 1
    check_parsers(args.robots_tool, args.node_modules)
    with tempfile.TemporaryDirectory() as scratch:
        check_lighthouse(args.robots_tool, args.node_modules, scratch)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
