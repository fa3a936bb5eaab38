#!/usr/bin/python3
"""The site's links as html-proofer (Debian's ruby-html-proofer, external
checks off) reads them: on the fixture site with planted faults, larkspire
--audit and html-proofer find the same broken internal links and resources
and the same missing fragments, page by page and line by line.

    check_proofer.py LARKSPIRE SITE
"""

import json
import os
import re
import subprocess
import sys

PROOFER_FINDING = re.compile(r"^  \*  (.*) \(line (\d+)\)$")


def proofer_findings(site):
    run = subprocess.run(["htmlproofer", "--disable-external", "--root-dir", site, site],
                         capture_output=True, text=True, check=False)
    found = set()
    page = None
    for line in (run.stdout + run.stderr).splitlines():
        if line.startswith("- "):
            page = os.path.relpath(line[2:], site)
            continue
        match = PROOFER_FINDING.match(line)
        if not match or page is None:
            continue
        text, number = match.groups()
        if "hash" in text:
            found.add((page, int(number), "link-fragment-missing"))
        elif "does not exist" in text:
            found.add((page, int(number), "link-broken"))
    return found


def audit_findings(larkspire, site):
    run = subprocess.run([larkspire, "--audit", "--format", "json", site], capture_output=True, text=True,
                         check=False)
    found = set()
    for line in run.stdout.splitlines():
        row = json.loads(line)
        for finding in row["findings"]:
            if finding["code"] in ("link-broken", "link-fragment-missing"):
                if "href" not in finding:
                    sys.exit(f"{row['page']}: a {finding['code']} finding without its href")
                found.add((os.path.relpath(row["page"], site), finding["line"], finding["code"]))
    return found


def main():
    larkspire, site = sys.argv[1], os.path.abspath(sys.argv[2])
    proofer = proofer_findings(site)
    audit = audit_findings(larkspire, site)
    if not proofer:
        sys.exit("html-proofer found nothing on a site with planted faults: is it run right?")
    if proofer != audit:
        for item in sorted(proofer - audit):
            print("html-proofer only: %s:%d %s" % item)
        for item in sorted(audit - proofer):
            print("larkspire only:    %s:%d %s" % item)
        sys.exit(1)
    print(f"html-proofer and the audit agree on {len(audit)} findings")


if __name__ == "__main__":
    main()
