#pragma once

// Putting the tags into one HTML page: bytes in, a decision and bytes out.
// No files, no threads, no messages on screen: the site layer does those.
//
// The page is read with an HTML5 parser that builds the same tree a browser
// builds, so the head is found where a browser finds it, and a "</head>"
// inside a comment, a script, a style, an attribute or a template is never
// taken for the end of the head. Outside the block it writes and the
// title element's text (and, when asked, the conflicting elements it
// removes), the page's bytes stay exactly as they were.

#include "finding.h"
#include "metatags.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace larkspire::pages {

// The tags for pages: the builder's lines as data, ready to be joined with
// a page's own line end and indentation, and the shape of a block written
// earlier (whichever lines it held).
class TagBlock
{
public:
    explicit TagBlock(const TagInput &input);

    const TagInput &input() const { return m_input; }
    // The five META lines then the three comment lines.
    const QList<TagLine> &lines() const { return m_lines; }

    // The lines joined by eol + indent, UTF-8 (a line break inside a value becomes eol).
    static QByteArray joined(const QList<TagLine> &lines, QByteArrayView eol, QByteArrayView indent);
    QByteArray joined(QByteArrayView eol, QByteArrayView indent) const { return joined(m_lines, eol, indent); }

private:
    TagInput m_input;
    QList<TagLine> m_lines;
};

enum class Outcome {
    Updated,        // the page changes: bytes holds the new page
    AlreadyCurrent, // the page already holds exactly this block
    Untouched,      // left as it is: findings say why
};

struct PageEdit
{
    Outcome outcome = Outcome::Untouched;
    QByteArray bytes; // the whole new page, when Updated
    // The bytes the program wrote: those inserted (with their line ends and
    // indentation) or the block that replaced the earlier one; in the new
    // page, or in the page as it is when already current.
    qsizetype blockStart = -1;
    qsizetype blockLength = 0;
    bool replaced = false;          // an earlier block was replaced where it stood
    int line = 0;                   // the line of the block's first META element
    QList<Finding> findings;        // why the page is untouched, or what was removed
    std::optional<NotRead> notRead; // untouched: the page was not read, and why
    // The line of a Robots element removed that asked search engines not to
    // index the page (0: none), which they now will: the block's Robots
    // line, given explicitly, does not ask it.
    int indexingAllowedAt = 0;
    // The title element's text the program wrote (-1: the title left as it
    // was); for a title element added, the whole element, which then lies
    // just before the block's first line, inside the block's bytes.
    qsizetype titleStart = -1;
    qsizetype titleLength = 0;
    bool titleAdded = false;
    // What the block says, for the messages and the values found.
    QString robots;                   // the block's Robots value
    std::optional<QString> canonical; // the canonical address (with a page address)
    // Names of lines an earlier block held that this one does not
    // ("og:title", ...): an earlier run's social lines removed.
    QStringList droppedLines;
};

struct EditOptions
{
    // Remove META elements named Author, Description, Keywords, Robots or
    // Copyright that the program did not write (and, when the block writes
    // them, the page's own canonical link naming the page itself and its own
    // og:* and twitter:* elements), instead of stopping there.
    bool replaceExisting = false;

    // The page's title text, when it is to be this (unescaped). Nothing or
    // empty: the title left as it is.
    std::optional<QString> title = {};

    // The Robots value asked for explicitly (the row's cell, or one for the
    // whole run). Nothing: the page's own wish, else "All".
    std::optional<QString> robots = {};

    // The page's own address: with it, the block holds a canonical link.
    std::optional<QUrl> pageAddress = {};
    // The canonical address asked for (a relative one resolved against the
    // page's address). Nothing: the page's own link naming another page,
    // else the page's address.
    std::optional<QString> canonical = {};

    // With a page address: the Open Graph and Twitter lines too.
    bool social = false;
    // The page's picture (absolute), before the page's own og:image.
    std::optional<QString> image = {};
    // The site's picture (absolute), after the page's own og:image.
    std::optional<QString> defaultImage = {};
};

PageEdit editPage(QByteArrayView page, const TagBlock &block, const EditOptions &options = {});

} // namespace larkspire::pages
