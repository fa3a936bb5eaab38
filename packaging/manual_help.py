#!/usr/bin/env python3
"""Runs the program with --help or --version for help2man, with the help's
parts where a manual page has them.

  manual_help.py PROGRAM --help|--version

help2man keeps everything after "Options:" in OPTIONS. Here the help's
untitled paragraphs move up into DESCRIPTION, "Options:" and "Arguments:"
stay together, and any other titled block ("Exit status:" and its indented
lines) becomes a section of its own ("*Exit status*" to help2man), so what
--help says is said once, in the place a reader of the page looks for it.
"""

import re
import subprocess
import sys

OPTION_BLOCKS = ("Options:", "Arguments:")
TITLE = re.compile(r"^\S.*:$")


def main(program, option):
    text = subprocess.run([program, option], check=True, capture_output=True, text=True).stdout
    if option != "--help":
        sys.stdout.write(text)
        return
    paragraphs = [p for p in re.split(r"\n\s*\n", text.strip("\n")) if p.strip()]
    first, rest = paragraphs[0], paragraphs[1:]
    untitled, options, sections = [], [], []
    for paragraph in rest:
        lines = paragraph.splitlines()
        titled = len(lines) > 1 and TITLE.match(lines[0]) and lines[1].startswith(" ")
        if titled and lines[0] in OPTION_BLOCKS:
            options.append(paragraph)
        elif titled:
            sections.append(f"*{lines[0][:-1]}*\n" + "\n".join(lines[1:]))
        else:
            untitled.append(paragraph)
    sys.stdout.write("\n\n".join([first] + untitled + options + sections) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: manual_help.py PROGRAM --help|--version")
    main(sys.argv[1], sys.argv[2])
