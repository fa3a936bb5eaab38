#pragma once

// Putting the tags into one HTML page: bytes in, a decision and bytes out.
// No files, no threads, no messages on screen: the site layer does those.
//
// The page is read with an HTML5 parser that builds the same tree a browser
// builds, so the head is found where a browser finds it, and a "</head>"
// inside a comment, a script, a style, an attribute or a template is never
// taken for the end of the head. Outside the block it writes (and, when
// asked, the conflicting META elements it removes), the page's bytes stay
// exactly as they were.

#include "finding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace larkspire::pages {

// The eight lines of the tag text, ready to be joined with a page's own line
// end and indentation, and what a block written earlier looks like.
class TagBlock
{
public:
    // tags: the builder's text (eight lines joined by CR LF).
    explicit TagBlock(const QString &tags);

    // The lines joined by eol + indent (a line break inside a value becomes eol).
    QByteArray joined(QByteArrayView eol, QByteArrayView indent) const;

    struct MetaShape
    {
        QByteArray prefix; // <meta name="Author" content="
        QByteArray name;   // Author
    };
    const QList<MetaShape> &metas() const { return m_metas; }
    const QList<QByteArray> &comments() const { return m_comments; }

private:
    QList<QByteArray> m_lines;    // UTF-8, value line breaks as CR LF
    QList<MetaShape> m_metas;     // the five META lines' fixed start, in order
    QList<QByteArray> m_comments; // the three comment lines, exactly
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
    bool replaced = false;   // an earlier block was replaced where it stood
    int line = 0;            // the line of the block's first META element
    QList<Finding> findings; // why the page is untouched, or what was removed
};

struct EditOptions
{
    // Remove META elements named Author, Description, Keywords, Robots or
    // Copyright that the program did not write, instead of stopping there.
    bool replaceExisting = false;
};

PageEdit editPage(QByteArrayView page, const TagBlock &block, const EditOptions &options = {});

} // namespace larkspire::pages
