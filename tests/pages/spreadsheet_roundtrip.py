#!/usr/bin/python3
"""The audit, spreadsheet, insert workflow end to end, with LibreOffice Calc
as the spreadsheet:

1. larkspire --audit site --format csv > pages.csv, on a site whose pages
   all hold the same description.
2. Each description is edited to hold commas, double quotes, a line break,
   accents and an emoji, each page its own.
3. Calc, headless, opens the file (quoted cells as text, UTF-8), saves it as
   a spreadsheet, and saves that as CSV again, with its own quoting and line
   ends.
   One page's title is edited too; the other rows' title and robots cells
   go back as the audit wrote them.
4. larkspire --insert site --values pages.csv --replace-existing.
5. html5lib reads each page's description and title back exactly (a title
   fed back unedited leaves the page's title element as it was, and a page's
   own noindex wish stays), and a second audit finds no description shared
   by two pages.

    spreadsheet_roundtrip.py LARKSPIRE
"""

import csv
import glob
import io
import os
import shutil
import subprocess
import sys
import tempfile

import html5lib

PAGES = ["index.html", "about.html", "shop/widgets.html", "shop/gadgets.htm"]
HIDDEN = "shop/gadgets.htm"  # asks search engines not to index it
NEW_TITLE = 'Widgets & "gadgets" from Zürich 😀'

SHARED = "Widgets and gadgets for every workshop, home and garden, made to last, shipped the same day."
# CSV import: comma, double quote, UTF-8, from line 1, every column text,
# system language, quoted cells as text, no special numbers.
IMPORT = "CSV:44,34,76,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2,0,true,false"
# CSV export: comma, double quote, UTF-8, from line 1, quote all text cells.
EXPORT = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true"


def own_description(number):
    return f'Page {number}: widgets, "gadgets" and more,\nmade in Zürich, Besançon & Łódź 😀'


def run(command, cwd, env=None, check_status=(0,)):
    done = subprocess.run(command, cwd=cwd, capture_output=True, env=env)
    if done.returncode not in check_status:
        sys.exit(f"FAIL: {' '.join(command)} exited {done.returncode}:\n{done.stderr.decode(errors='replace')}")
    return done


def through_calc(csv_path, scratch):
    """The file opened and saved by Calc twice: as a spreadsheet, then as CSV."""
    profile = os.path.join(scratch, "profile")
    env = dict(os.environ, HOME=scratch, SAL_USE_VCLPLUGIN="svp")
    env.pop("DISPLAY", None)
    base = ["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore", "--nolockcheck"]
    sheet_dir = os.path.join(scratch, "sheet")
    back_dir = os.path.join(scratch, "back")
    run(base + [f"--infilter={IMPORT}", "--convert-to", "ods", "--outdir", sheet_dir, csv_path], scratch, env)
    sheets = glob.glob(os.path.join(sheet_dir, "*.ods"))
    if len(sheets) != 1:
        sys.exit(f"FAIL: Calc wrote no spreadsheet into {sheet_dir}")
    run(base + ["--convert-to", EXPORT, "--outdir", back_dir, sheets[0]], scratch, env)
    saved = glob.glob(os.path.join(back_dir, "*.csv"))
    if len(saved) != 1:
        sys.exit(f"FAIL: Calc wrote no CSV into {back_dir}")
    return saved[0]


def meta_of(tree, name):
    found = [meta.get("content") for meta in tree.iter("meta") if (meta.get("name") or "").lower() == name]
    if len(found) != 1:
        return f"({len(found)} {name} elements)"
    return found[0]


def head_of(path):
    """The page's description, title text and Robots value, as a browser's parser reads them."""
    with open(path, "rb") as page:
        tree = html5lib.parse(page.read(), namespaceHTMLElements=False)
    titles = ["".join(title.itertext()) for title in tree.iter("title")]
    return meta_of(tree, "description"), titles, meta_of(tree, "robots")


def main():
    program = os.path.abspath(sys.argv[1])
    failures = []
    scratch = tempfile.mkdtemp(prefix="larkspire-spreadsheet-")
    try:
        for name in PAGES:
            path = os.path.join(scratch, "site", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as page:
                page.write(f'<!DOCTYPE html>\n<html lang="en">\n<head>\n  <meta charset="utf-8">\n'
                           f'  <title>{name}</title>\n  <meta name="description" content="{SHARED}">\n' +
                           ('  <meta name="robots" content="noindex">\n' if name == HIDDEN else '') +
                           f'</head>\n<body>\n<p>{name}</p>\n</body>\n</html>\n')

        # 1. The audit finds the description shared by every page that can be indexed.
        audit = run([program, "--audit", "site", "--format", "csv"], scratch, check_status=(3,))
        rows = list(csv.reader(io.StringIO(audit.stdout.decode("utf-8"), newline="")))
        header = rows[0]
        if not {"page", "description", "title", "robots", "indexable", "findings"} <= set(header):
            sys.exit(f"FAIL: audit header: {header}")
        page_at, description_at, title_at, findings_at = (header.index(c) for c in
                                                          ("page", "description", "title", "findings"))
        # Search engines list no page that asks not to be indexed: its description is shared with none.
        indexable_at = header.index("indexable")
        if any(("description-duplicate" in row[findings_at].split()) != (row[indexable_at] == "true")
               or (row[indexable_at] == "false") != (row[page_at] == "site/" + HIDDEN) for row in rows[1:]):
            failures.append(f"the audit does not find the description shared by the indexable pages: {rows}")

        # 2. Each page its own description, as a user types it into a cell.
        wanted = {}
        for number, row in enumerate(rows[1:], 1):
            row[description_at] = own_description(number)
            if number == 1:
                row[title_at] = NEW_TITLE
            wanted[row[page_at]] = (row[description_at], [row[title_at]])
        pages_csv = os.path.join(scratch, "pages.csv")
        with open(pages_csv, "w", encoding="utf-8", newline="") as out:
            csv.writer(out, lineterminator="\r\n").writerows(rows)

        # 3. Through the spreadsheet and back.
        saved = through_calc(pages_csv, scratch)
        with open(saved, "rb") as back:
            calc_bytes = back.read()
        print("Calc's CSV:", calc_bytes[:400])
        shutil.copyfile(saved, pages_csv)

        # 4. The values put back into the pages.
        run([program, "--company", "Acme", "--keywords", "widgets, gadgets", "--insert", "site", "--values",
             "pages.csv", "--replace-existing"], scratch)

        # 5. Each page holds its own description, exactly, as a browser's parser reads it.
        for page, (description, titles) in wanted.items():
            found, found_titles, robots = head_of(os.path.join(scratch, page))
            if found != description:
                failures.append(f"{page}: description {found!r}, expected {description!r}")
            if found_titles != titles:
                failures.append(f"{page}: titles {found_titles!r}, expected {titles!r}")
            expected_robots = "noindex" if page == "site/" + HIDDEN else "All"
            if robots != expected_robots:
                failures.append(f"{page}: robots {robots!r}, expected {expected_robots!r}")
            with open(os.path.join(scratch, page), encoding="utf-8") as f:
                if titles[0] != NEW_TITLE and f"<title>{titles[0]}</title>" not in f.read():
                    failures.append(f"{page}: the title element fed back unedited was rewritten")
        again = run([program, "--audit", "site", "--format", "csv"], scratch, check_status=(0, 3))
        for row in list(csv.reader(io.StringIO(again.stdout.decode("utf-8"), newline="")))[1:]:
            if "description-duplicate" in row[findings_at].split():
                failures.append(f"{row[0]}: a description still shared after the insert")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(PAGES)} pages through the spreadsheet: {'failed' if failures else 'all descriptions read back'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
