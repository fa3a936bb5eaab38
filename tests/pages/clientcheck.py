"""What the scripts that check pages as real clients read them share: the
failures found so far, and the pages of a site with their digests."""

import hashlib
import os

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def pages_under(root):
    """The site's pages below root, "/"-separated, sorted."""
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            if name.lower().endswith((".html", ".htm")):
                found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def digest(root, pages):
    return {p: hashlib.sha256(open(os.path.join(root, p), "rb").read()).hexdigest() for p in pages}
