#pragma once

// Where the block goes in a page: over the block written earlier, or where
// the head ends as today's HTML standard reads it.

#include "byteedits.h"
#include "metatags.h"

#include <QByteArray>
#include <QList>

namespace larkspire::pages {

struct FoundBlock;

// Where the head ends, as today's standard reads the page: where the parser
// ends it, or earlier, at the start tag of a child the parser kept in the
// head that the standard no longer keeps there.
qsizetype headEnd(const GumboNode *head);

// Where the block goes: the edit that writes it, where its first line (and
// a title element written with it) starts inside that edit's bytes.
struct Placement
{
    Edit written;
    qsizetype blockInEdit = 0;
    qsizetype titleInEdit = -1;
    bool replaced = false;     // over an earlier block, where it stands
    bool atOwnEndTag = false;  // before the head's own "</head>"
    bool headLeftOpen = false; // the head's end may not take new elements
};

// Over the earlier block, with its indentation.
Placement overEarlierBlock(const FoundBlock &old, const QList<TagLine> &lines, const QByteArray &title,
                           QByteArrayView eol);

// Where the head ends: before its own "</head>", or before the first thing
// that may not stand in a head, or at the end.
Placement atHeadEnd(const GumboNode *head, QByteArrayView text, const QList<TagLine> &lines, const QByteArray &title,
                    QByteArrayView eol);

} // namespace larkspire::pages
