#include "blockplace.h"

#include "byteedits.h"
#include "foundblock.h"
#include "pageedit.h"

namespace larkspire::pages {

namespace {

// Whether the head was ended by its own "</head>" (rather than by something
// that may not stand in a head, or by the end of the page).
bool endedByOwnEndTag(const GumboNode *head, QByteArrayView text)
{
    const GumboElement &e = head->v.element;
    GumboStringPiece tag = e.original_end_tag;
    if (tag.length < 2 || tag.data != text.data() + e.end_pos.offset || tag.data[0] != '<' || tag.data[1] != '/')
        return false;
    gumbo_tag_from_original_text(&tag);
    return gumbo_tagn_enum(tag.data, tag.length) == GUMBO_TAG_HEAD;
}

// The elements today's HTML standard keeps in a head; any other start tag
// there ends the head. The parser is older and keeps a <menuitem> too,
// which the standard has since made an ordinary element (see
// docs/parsing-rules.md).
bool staysInHead(const GumboNode *node)
{
    switch (node->v.element.tag) {
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_TEMPLATE:
        return node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
    default:
        return false;
    }
}

// Whether the place where the head ends (at) might not be one where the
// parser takes new head elements: where the head ends with the page (inside
// a comment, a title, a script or a template left open to the end) or
// together with a child closed by the same token (a noscript). A head that
// ends at its own "</head>", or at a token after its last child closed,
// ends where the block's elements go into the head.
bool mayEndInsideSomething(const GumboNode *head, QByteArrayView text, qsizetype at)
{
    const GumboElement &e = head->v.element;
    if (at >= text.size())
        return true;
    for (unsigned i = e.children.length; i-- > 0;) {
        const GumboNode *child = childAt(e.children, i);
        if (child->type == GUMBO_NODE_WHITESPACE || sourceSpan(child).start >= at)
            continue;
        return isElement(child) && qsizetype(child->v.element.end_pos.offset) >= at;
    }
    return false;
}

// The block's bytes, after a title element on a line of its own when one is added.
QByteArray linesWritten(const QByteArray &title, const QByteArray &block, QByteArrayView eol, QByteArrayView indent,
                        Placement &place, qsizetype at)
{
    if (title.isEmpty()) {
        place.blockInEdit = at;
        return block;
    }
    place.titleInEdit = at;
    const QByteArray lines = title + eol.toByteArray() + indent.toByteArray() + block;
    place.blockInEdit = at + lines.size() - block.size();
    return lines;
}

} // namespace

// Where the head ends, as today's standard reads the page: where the parser
// ends it, or earlier, at the start tag of a child the parser kept in the
// head that the standard no longer keeps there.
qsizetype headEnd(const GumboNode *head)
{
    const GumboVector &children = head->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode *child = childAt(children, i);
        if (isElement(child) && !staysInHead(child))
            return child->v.element.start_pos.offset;
    }
    return head->v.element.end_pos.offset;
}

// Over the earlier block, with its indentation.
Placement overEarlierBlock(const FoundBlock &old, const QList<TagLine> &lines, const QByteArray &title,
                           QByteArrayView eol)
{
    Placement place;
    place.written = {old.span.start, old.span.end - old.span.start,
                     linesWritten(title, TagBlock::joined(lines, eol, old.indent), eol, old.indent, place, 0)};
    place.replaced = true;
    return place;
}

// Where the head ends: before its own "</head>", or before the first thing
// that may not stand in a head, or at the end.
Placement atHeadEnd(const GumboNode *head, QByteArrayView text, const QList<TagLine> &lines, const QByteArray &title,
                    QByteArrayView eol)
{
    Placement place;
    const qsizetype at = headEnd(head);
    place.atOwnEndTag = at == qsizetype(head->v.element.end_pos.offset) && endedByOwnEndTag(head, text);
    place.headLeftOpen = !place.atOwnEndTag && mayEndInsideSomething(head, text, at);
    const qsizetype lineStart = lineStartOf(text, at);
    const QByteArrayView lineIndent = indentAt(text, lineStart);
    if (onlySpaceBefore(text, at)) {
        // On lines of their own before the line where the head ends,
        // indented like the head's last child before it when that starts a line.
        QByteArrayView indent = lineIndent;
        const GumboVector &children = head->v.element.children;
        for (unsigned i = children.length; i-- > 0;) {
            const GumboNode *child = childAt(children, i);
            const qsizetype start = sourceSpan(child).start;
            if (child->type == GUMBO_NODE_WHITESPACE || start >= at)
                continue;
            if (onlySpaceBefore(text, start))
                indent = indentAt(text, lineStartOf(text, start));
            break;
        }
        place.written = {
            lineStart, 0,
            indent.toByteArray() +
                linesWritten(title, TagBlock::joined(lines, eol, indent), eol, indent, place, indent.size()) +
                eol.toByteArray()};
    } else {
        // In the middle of a line: the block on lines of its own, and what
        // followed it on the next line, at the line's indentation.
        place.written = {
            at, 0,
            eol.toByteArray() +
                linesWritten(title, TagBlock::joined(lines, eol, lineIndent), eol, lineIndent, place, eol.size()) +
                eol.toByteArray() + lineIndent.toByteArray()};
    }
    return place;
}

} // namespace larkspire::pages
