#!/usr/bin/env python3
"""The package's texts from the one place each is written.

  release_notes.py releases CHANGELOG.md VERSION
      prints the AppStream <release> elements; fails unless the newest
      release is VERSION.
  release_notes.py debian-changelog CHANGELOG.md PACKAGE MAINTAINER OUT.gz
      writes the Debian changelog, compressed as Debian wants it.
  release_notes.py description METAINFO.xml.in
      prints the AppStream summary on the first line and the description,
      wrapped, after it: the Debian package's short and long description.

CHANGELOG.md is in the Keep a Changelog form: "## [VERSION] - YYYY-MM-DD"
headings (an "Unreleased" one is left out), "### Group" headings, and "- "
items that may go on over indented lines.
"""

import datetime
import email.utils
import gzip
import re
import sys
import textwrap
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

RELEASE = re.compile(r"^## \[?([^\]\s]+)\]?(?: - (\d{4}-\d{2}-\d{2}))?\s*$")
GROUP = re.compile(r"^### (.+?)\s*$")


def fail(message):
    sys.exit(f"release_notes.py: {message}")


def plain(markdown):
    """Item text without Markdown's code spans, emphasis and link targets."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", markdown)
    return re.sub(r"[`*]", "", text)


def read_releases(path):
    """[(version, date, [(group, [item, ...]), ...]), ...], newest first."""
    releases = []
    with open(path, encoding="utf-8") as changelog:
        lines = changelog.read().splitlines()
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        release = RELEASE.match(line)
        if release:
            version, date = release.groups()
            if version.lower() == "unreleased":
                releases.append(None)
                continue
            if not date:
                fail(f"{where}: release {version} has no date")
            datetime.date.fromisoformat(date)
            releases.append((version, date, []))
        elif line.startswith("## "):
            fail(f"{where}: not a release heading: {line}")
        elif not releases or releases[-1] is None:
            continue
        elif group := GROUP.match(line):
            releases[-1][2].append((group.group(1), []))
        elif line.startswith("- "):
            if not releases[-1][2]:
                fail(f"{where}: an item outside a group")
            releases[-1][2][-1][1].append(line[2:].strip())
        elif line.startswith("  ") and line.strip():
            if not releases[-1][2] or not releases[-1][2][-1][1]:
                fail(f"{where}: an indented line outside an item")
            items = releases[-1][2][-1][1]
            items[-1] += " " + line.strip()
        elif line.strip():
            fail(f"{where}: neither a heading nor an item: {line}")
    releases = [release for release in releases if release]
    if not releases:
        fail(f"{path}: no release")
    return releases


def appstream_releases(path, version):
    releases = read_releases(path)
    if releases[0][0] != version:
        fail(f"{path}: the newest release is {releases[0][0]}, the project's version is {version}")
    out = []
    for number, date, groups in releases:
        out.append(f'    <release version="{escape(number)}" date="{date}">')
        out.append("      <description>")
        for group, items in groups:
            out.append(f"        <p>{escape(group)}:</p>")
            out.append("        <ul>")
            out += [f"          <li>{escape(plain(item))}</li>" for item in items]
            out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    print("\n".join(out).strip())


def debian_changelog(path, package, maintainer, target):
    out = []
    for number, date, groups in read_releases(path):
        out.append(f"{package} ({number}) stable; urgency=medium")
        out.append("")
        for group, items in groups:
            out.append(f"  * {group}:")
            for item in items:
                out += textwrap.wrap(plain(item), 78, initial_indent="    - ", subsequent_indent="      ")
        out.append("")
        # The day is the release's; noon keeps it the same day in every zone.
        when = datetime.datetime.fromisoformat(date + "T12:00:00+00:00")
        out.append(f" -- {maintainer}  {email.utils.format_datetime(when)}")
        out.append("")
    text = "\n".join(out[:-1]) + "\n"
    # Debian wants the best compression and no time stamp, so that a build
    # gives the same bytes every time.
    with open(target, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as gz:
        gz.write(text.encode("utf-8"))


def description(path):
    component = ET.parse(path).getroot()
    summary = " ".join(component.findtext("summary", "").split())
    paragraphs = [" ".join("".join(p.itertext()).split()) for p in component.iterfind("description/p")]
    if not summary or not paragraphs:
        fail(f"{path}: no summary or no description paragraphs")
    print(summary)
    print("\n\n".join(textwrap.fill(p, 72) for p in paragraphs))


def main(argv):
    commands = {
        "releases": (appstream_releases, 2),
        "debian-changelog": (debian_changelog, 4),
        "description": (description, 1),
    }
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        fail("usage: see the comment at the top of this file")
    commands[argv[1]][0](*argv[2:])


if __name__ == "__main__":
    main(sys.argv)
