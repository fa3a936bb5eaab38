#!/usr/bin/env python3
"""Checks every relative link in the project's Markdown files: the file or
folder it names exists inside the project, and its #anchor names a heading
of the Markdown file it points to. Links with a scheme (https:, mailto:)
are left alone: the test needs no network.

  check_links.py PROJECT_FOLDER [FILE.md...]

Without files, every .md file of the project is checked (build folders and
downloaded tools left out). Exits 1 and names each broken link.
"""

import os
import re
import sys
import unicodedata

SKIPPED_FOLDERS = {".git", "node_modules"}
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+[\"'(][^)]*)?\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")


def markdown_files(root):
    for folder, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS and not f.startswith("build"))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def prose_lines(path):
    """(line number, text) of the lines outside code blocks, code spans blanked."""
    fenced = None
    with open(path, encoding="utf-8") as markdown:
        for number, line in enumerate(markdown, 1):
            fence = FENCE.match(line)
            if fence:
                if fenced is None:
                    fenced = fence.group(1)
                elif fence.group(1) == fenced:
                    fenced = None
                continue
            if fenced is None:
                yield number, CODE_SPAN.sub("", line.rstrip("\n"))


def anchor(heading):
    """The anchor a heading gets where Markdown is shown (GitHub's rule):
    lower case, markup and punctuation dropped, spaces made hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "").lower()
    text = "".join(c for c in text if c in " -_" or unicodedata.category(c)[0] in "LNM")
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        seen = {}
        found = set()
        fenced = None
        with open(path, encoding="utf-8") as markdown:
            for line in markdown:
                fence = FENCE.match(line)
                if fence:
                    fenced = fence.group(1) if fenced is None else (None if fence.group(1) == fenced else fenced)
                    continue
                heading = HEADING.match(line) if fenced is None else None
                if heading:
                    name = anchor(heading.group(2))
                    count = seen.get(name, 0)
                    seen[name] = count + 1
                    found.add(name if count == 0 else f"{name}-{count}")
        cache[path] = found
    return cache[path]


def broken_links(root, path):
    root = os.path.realpath(root)
    for number, line in prose_lines(path):
        targets = [m.group(1) for m in INLINE_LINK.finditer(line)]
        reference = REFERENCE.match(line)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            if not target or SCHEME.match(target):
                continue
            file_part, _, fragment = target.partition("#")
            resolved = os.path.realpath(os.path.join(os.path.dirname(path), file_part) if file_part else path)
            where = f"{os.path.relpath(path, root)}:{number}: {target}"
            if os.path.commonpath([root, resolved]) != root:
                yield f"{where}: outside the project"
            elif not os.path.exists(resolved):
                yield f"{where}: no such file"
            elif fragment and resolved.endswith(".md") and fragment not in anchors(resolved):
                yield f"{where}: no heading with this anchor"


def main(argv):
    if len(argv) < 2:
        sys.exit("usage: check_links.py PROJECT_FOLDER [FILE.md...]")
    root = argv[1]
    files = argv[2:] or list(markdown_files(root))
    if not files:
        sys.exit(f"check_links.py: no Markdown files under {root}")
    problems = [problem for path in files for problem in broken_links(root, path)]
    for problem in problems:
        print(problem)
    print(f"{len(files)} Markdown files, {len(problems)} broken links")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
