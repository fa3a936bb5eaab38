#pragma once

// Words the site window and its parts share.

#include <QString>

namespace larkspire::sitewindow {

// The window's name, and the title of its boxes.
inline QString siteWindowTitle()
{
    return QStringLiteral("META Tag Larkspire Site");
}

// "1 page", "2 pages": a count with its noun, one or many.
inline QString counted(qsizetype n, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

// What F1 shows: the window's work in a few lines; the manual page has the rest.
inline QString siteWindowHelp()
{
    return QStringLiteral(
        "The site window audits a folder of web pages and edits each page's title, description and robots line.\n\n"
        "Open Folder (Ctrl+O) reads the pages; rows appear as they are read, and Cancel or Escape keeps those "
        "read so far. Audit Again (F5) reads the site again, keeping the edits.\n\n"
        "Edit a cell with F2 or by typing; Enter keeps the edit, Escape drops it. Ctrl+Z undoes edits in the "
        "table. Title Pattern, Find and Replace and Revert Rows change the selected rows at once. The filter "
        "and the findings box choose the rows shown.\n\n"
        "The site defaults (company, keywords, base URL, robots, sharing picture) go into every page; with "
        "Sitemap ticked, Apply also writes sitemap.xml and robots.txt's Sitemap line, for the crawler named.\n\n"
        "Apply (Ctrl+Enter) shows what would change, then writes the pages. Undo Apply (Ctrl+Shift+U) puts the "
        "pages of an apply back as they were, step by step.\n\n"
        "Save Values and Open Values keep the table in a values file that larkspire --insert --values also "
        "reads. See \"man larkspire\" for the rest.");
}

} // namespace larkspire::sitewindow
