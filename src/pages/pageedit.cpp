#include "pageedit.h"

#include "metatags.h"
#include "pageencoding.h"
#include "parsedpage.h"
#include "valuerules.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace larkspire::pages {

namespace {

constexpr QByteArrayView kContentOpen("content=\"");
constexpr QByteArrayView kNameOpen("name=\"");
constexpr QByteArrayView kTagClose("\">");

bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

qsizetype lineStartOf(QByteArrayView text, qsizetype offset)
{
    while (offset > 0 && text[offset - 1] != '\n' && text[offset - 1] != '\r')
        --offset;
    return offset;
}

QByteArrayView indentAt(QByteArrayView text, qsizetype lineStart)
{
    qsizetype end = lineStart;
    while (end < text.size() && isSpaceOrTab(text[end]))
        ++end;
    return text.sliced(lineStart, end - lineStart);
}

bool onlySpaceBefore(QByteArrayView text, qsizetype offset)
{
    const qsizetype start = lineStartOf(text, offset);
    return std::all_of(text.begin() + start, text.begin() + offset, isSpaceOrTab);
}

// The length of the line end at offset: CR LF, LF or a CR alone; 0 when none.
qsizetype lineEndAt(QByteArrayView text, qsizetype offset)
{
    if (offset >= text.size())
        return 0;
    if (text[offset] == '\n')
        return 1;
    if (text[offset] != '\r')
        return 0;
    return offset + 1 < text.size() && text[offset + 1] == '\n' ? 2 : 1;
}

// A block the program wrote earlier: five META elements and three comments,
// siblings in the head, exactly in the shape the program writes them (any
// values), one per line with the same line end and indentation between them.
struct FoundBlock
{
    Span span;
    QByteArrayView indent;
    std::vector<const GumboNode *> metas;
};

bool isMetaLine(const GumboNode *node, QByteArrayView text, const TagBlock::MetaShape &shape)
{
    if (!isHtmlMeta(node))
        return false;
    const Span span = sourceSpan(node);
    const QByteArrayView tag = text.sliced(span.start, span.end - span.start);
    if (!tag.startsWith(shape.prefix) || !tag.endsWith(kTagClose) ||
        tag.size() < shape.prefix.size() + kTagClose.size())
        return false;
    const QByteArrayView value = tag.sliced(shape.prefix.size(), tag.size() - shape.prefix.size() - kTagClose.size());
    return !value.contains('"') && !value.contains('<') && !value.contains('>');
}

bool isCommentLine(const GumboNode *node, QByteArrayView text, const QByteArray &line)
{
    if (node->type != GUMBO_NODE_COMMENT)
        return false;
    const Span span = sourceSpan(node);
    return text.sliced(span.start, span.end - span.start) == line;
}

std::vector<FoundBlock> findBlocks(const GumboNode *head, QByteArrayView text, const TagBlock &block)
{
    std::vector<const GumboNode *> nodes; // the head's children, without whitespace
    const GumboVector &children = head->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode *child = childAt(children, i);
        if (child->type != GUMBO_NODE_WHITESPACE)
            nodes.push_back(child);
    }
    const qsizetype metaCount = block.metas().size();
    const qsizetype lineCount = metaCount + block.comments().size();
    std::vector<FoundBlock> found;
    for (size_t first = 0; first + lineCount <= nodes.size(); ++first) {
        bool matches = true;
        for (qsizetype k = 0; k < lineCount && matches; ++k) {
            const GumboNode *node = nodes[first + k];
            matches = k < metaCount ? isMetaLine(node, text, block.metas()[k])
                                    : isCommentLine(node, text, block.comments()[k - metaCount]);
        }
        if (!matches)
            continue;
        // Between the lines: one line end and the indentation, the same each time.
        QByteArrayView separator;
        for (qsizetype k = 1; k < lineCount && matches; ++k) {
            const qsizetype from = sourceSpan(nodes[first + k - 1]).end;
            const qsizetype to = sourceSpan(nodes[first + k]).start;
            if (to < from) {
                matches = false;
                break;
            }
            const QByteArrayView between = text.sliced(from, to - from);
            if (k == 1) {
                const qsizetype eol = lineEndAt(between, 0);
                matches = eol > 0 && std::all_of(between.begin() + eol, between.end(), isSpaceOrTab);
                separator = between;
            } else {
                matches = between == separator;
            }
        }
        if (!matches)
            continue;
        FoundBlock b;
        b.span = {sourceSpan(nodes[first]).start, sourceSpan(nodes[first + lineCount - 1]).end};
        b.indent = separator.sliced(lineEndAt(separator, 0));
        b.metas.assign(nodes.begin() + first, nodes.begin() + first + metaCount);
        found.push_back(b);
        first += lineCount - 1;
    }
    return found;
}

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

// A <template for> fills a marker elsewhere in the page with its content as
// the page loads, without a script: the head a browser ends up with is not
// the one the page's markup spells out.
std::optional<Finding> patchedAsItLoads(const ParsedPage &parsed)
{
    std::optional<Finding> found;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        bool hasFor = false;
        if (!found && node->type == GUMBO_NODE_TEMPLATE && (attribute(node, "for", &hasFor), hasFor)) {
            found = Finding{lineAt(parsed.text(), sourceSpan(node).start),
                            QStringLiteral("a <template for> fills the page in as it loads, so where its head "
                                           "ends is not known: left untouched")};
        }
    });
    return found;
}

struct Edit
{
    qsizetype offset;
    qsizetype length;
    QByteArray replacement;
};

// The page's own line end: that of its first line (CR LF, LF or a CR alone);
// LF when it has none. Taken from the page as it stands once the removals
// are made, so that a second run finds the same line end, and the block
// written with it, current.
QByteArrayView lineEndOf(QByteArrayView text, const std::vector<Edit> &removals)
{
    qsizetype at = 0;
    auto firstIn = [&](qsizetype end) -> QByteArrayView {
        for (; at < end; ++at) {
            if (text[at] == '\n')
                return "\n";
            if (text[at] == '\r') {
                // A CR at the end of what is kept pairs with an LF kept after the removal.
                qsizetype next = at + 1;
                for (const Edit &e : removals) {
                    if (e.offset == next)
                        next += e.length;
                }
                return next < text.size() && text[next] == '\n' ? "\r\n" : "\r";
            }
        }
        return {};
    };
    for (const Edit &e : removals) {
        if (const QByteArrayView eol = firstIn(e.offset); !eol.isEmpty())
            return eol;
        at = e.offset + e.length;
    }
    const QByteArrayView eol = firstIn(text.size());
    return eol.isEmpty() ? "\n" : eol;
}

QByteArray applied(QByteArrayView text, std::vector<Edit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    QByteArray out;
    qsizetype size = text.size();
    for (const Edit &e : edits)
        size += e.replacement.size() - e.length;
    out.reserve(size);
    qsizetype at = 0;
    for (const Edit &e : edits) {
        out.append(text.sliced(at, e.offset - at));
        out.append(e.replacement);
        at = e.offset + e.length;
    }
    out.append(text.sliced(at));
    return out;
}

// Removing a span: with its whole line when nothing else stands on it.
Edit removal(QByteArrayView text, Span span)
{
    const qsizetype lineStart = lineStartOf(text, span.start);
    qsizetype lineEnd = span.end;
    while (lineEnd < text.size() && isSpaceOrTab(text[lineEnd]))
        ++lineEnd;
    const bool alone = std::all_of(text.begin() + lineStart, text.begin() + span.start, isSpaceOrTab) &&
                       (lineEnd == text.size() || text[lineEnd] == '\n' || text[lineEnd] == '\r');
    if (!alone)
        return {span.start, span.end - span.start, {}};
    if (lineEnd < text.size())
        lineEnd += text.sliced(lineEnd).startsWith("\r\n") ? 2 : 1;
    return {lineStart, lineEnd - lineStart, {}};
}

QString metaText(QByteArrayView name)
{
    return QStringLiteral("<meta name=\"%1\">").arg(QString::fromUtf8(name).toLower());
}

// What stands in the way of the block: META elements the program did not
// write, and blocks beyond the first, in the order of the page.
struct Conflict
{
    Span span;
    QString text;
    bool forbidsIndexing = false; // a Robots element that asks not to index the page
};

std::vector<Conflict> findConflicts(const ParsedPage &parsed, const TagBlock &block,
                                    const std::vector<FoundBlock> &blocks)
{
    std::vector<Conflict> conflicts;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        if (!isHtmlMeta(node))
            return;
        for (const FoundBlock &b : blocks) {
            if (std::find(b.metas.begin(), b.metas.end(), node) != b.metas.end())
                return;
        }
        const QByteArrayView name = attribute(node, "name");
        for (const TagBlock::MetaShape &shape : block.metas()) {
            if (sameAscii(name, shape.name)) {
                conflicts.push_back(
                    {sourceSpan(node), metaText(name),
                     sameAscii(name, "robots") && forbidsIndexing(QString::fromUtf8(attribute(node, "content")))});
                return;
            }
        }
    });
    for (size_t i = 1; i < blocks.size(); ++i)
        conflicts.push_back({blocks[i].span, QStringLiteral("a second block of tags")});
    std::sort(conflicts.begin(), conflicts.end(),
              [](const Conflict &a, const Conflict &b) { return a.span.start < b.span.start; });
    return conflicts;
}

// Where the block goes: the edit that writes it, and where its first line
// starts inside that edit's bytes.
struct Placement
{
    Edit written;
    qsizetype blockInEdit = 0;
    bool replaced = false;     // over an earlier block, where it stands
    bool atOwnEndTag = false;  // before the head's own "</head>"
    bool headLeftOpen = false; // the head's end may not take new elements
};

// Over the earlier block, with its indentation.
Placement overEarlierBlock(const FoundBlock &old, const TagBlock &block, QByteArrayView eol)
{
    Placement place;
    place.written = {old.span.start, old.span.end - old.span.start, block.joined(eol, old.indent)};
    place.replaced = true;
    return place;
}

// Where the head ends: before its own "</head>", or before the first thing
// that may not stand in a head, or at the end.
Placement atHeadEnd(const GumboNode *head, QByteArrayView text, const TagBlock &block, QByteArrayView eol)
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
        place.written = {lineStart, 0, indent.toByteArray() + block.joined(eol, indent) + eol.toByteArray()};
        place.blockInEdit = indent.size();
    } else {
        // In the middle of a line: the block on lines of its own, and what
        // followed it on the next line, at the line's indentation.
        place.written = {
            at, 0, eol.toByteArray() + block.joined(eol, lineIndent) + eol.toByteArray() + lineIndent.toByteArray()};
        place.blockInEdit = eol.size();
    }
    return place;
}

// The new page: the removals made and the block written.
struct Built
{
    QByteArray text;
    qsizetype writtenAt = 0; // where the block's edit lands in it
};

Built built(QByteArrayView text, std::vector<Edit> removals, const Placement &place)
{
    // Moved by the removals before it.
    qsizetype writtenAt = place.written.offset;
    for (const Edit &e : removals) {
        if (e.offset < place.written.offset)
            writtenAt -= e.length;
    }
    removals.push_back(place.written);
    return {applied(text, std::move(removals)), writtenAt};
}

PageEdit untouched(QList<Finding> findings)
{
    PageEdit result;
    result.findings = std::move(findings);
    return result;
}

// An edit worked out but not yet checked, with what the check needs.
struct Proposal
{
    PageEdit edit;
    bool mustCheck = false;    // anything removed, or the head's end not plain
    bool headLeftOpen = false; // see Placement
    int firstLine = 0;         // the first line of the page the edit touches
    qsizetype blockAt = 0;     // where the block's first line starts in the new page
};

Proposal propose(QByteArrayView page, const TagBlock &block, const EditOptions &options)
{
    Proposal proposal;
    const qsizetype bom = byteOrderMarkLength(page);
    const ParsedPage parsed(page.sliced(bom));
    if (std::optional<Finding> finding = encodingFinding(parsed)) {
        finding->text += QStringLiteral(": left untouched");
        proposal.edit = untouched({*finding});
        return proposal;
    }
    if (std::optional<Finding> finding = patchedAsItLoads(parsed)) {
        proposal.edit = untouched({*finding});
        return proposal;
    }
    const QByteArrayView text = parsed.text();

    const std::vector<FoundBlock> blocks = findBlocks(parsed.head(), text, block);
    const std::vector<Conflict> conflicts = findConflicts(parsed, block, blocks);
    QList<Finding> removed;
    for (const Conflict &c : conflicts)
        removed.append({lineAt(text, c.span.start), c.text});
    if (!conflicts.empty() && !options.replaceExisting) {
        for (Finding &f : removed)
            f.text.prepend(QStringLiteral("existing "));
        proposal.edit = untouched(removed);
        return proposal;
    }
    std::vector<Edit> removals;
    for (const Conflict &c : conflicts)
        removals.push_back(removal(text, c.span));

    const QByteArrayView eol = lineEndOf(text, removals);
    const Placement place =
        blocks.empty() ? atHeadEnd(parsed.head(), text, block, eol) : overEarlierBlock(blocks.front(), block, eol);
    PageEdit &result = proposal.edit;
    result.replaced = place.replaced;
    if (place.replaced && conflicts.empty() &&
        text.sliced(place.written.offset, place.written.length) == place.written.replacement) {
        result.outcome = Outcome::AlreadyCurrent;
        result.blockStart = bom + place.written.offset;
        result.blockLength = place.written.length;
        result.line = lineAt(text, place.written.offset);
        return proposal;
    }

    const Built edited = built(text, std::move(removals), place);
    const qsizetype blockAt = edited.writtenAt + place.blockInEdit;
    result.outcome = Outcome::Updated;
    result.findings = removed;
    for (const Conflict &c : conflicts) {
        if (c.forbidsIndexing) {
            result.indexingAllowedAt = lineAt(text, c.span.start);
            break;
        }
    }
    result.blockStart = bom + edited.writtenAt;
    result.blockLength = place.written.replacement.size();
    result.line = lineAt(edited.text, blockAt);
    result.bytes = bom > 0 ? page.first(bom).toByteArray() + edited.text : edited.text;
    proposal.mustCheck = !conflicts.empty() || !(place.replaced || place.atOwnEndTag);
    proposal.headLeftOpen = place.headLeftOpen;
    proposal.blockAt = bom + blockAt;
    if (proposal.mustCheck) {
        // What was removed is where the page starts to read differently.
        proposal.firstLine = removed.isEmpty()
                                 ? lineAt(text, place.replaced ? place.written.offset : headEnd(parsed.head()))
                                 : removed.first().line;
    }
    return proposal;
}

// Why the edited page is not a fixed point of the edit, if it is not: read
// again, the block must stand whole in the head where it was written, no
// conflicting META element may be left, the encoding must read the same,
// and a second run must find the page current.
std::optional<QString> whyNotFixed(const Proposal &proposal, const TagBlock &block)
{
    const PageEdit &edit = proposal.edit;
    const PageEdit again = propose(edit.bytes, block, {true}).edit;
    const bool inPlace = again.blockStart == proposal.blockAt;
    if (again.outcome == Outcome::AlreadyCurrent && inPlace)
        return std::nullopt;
    if (again.outcome != Outcome::Untouched && !(again.replaced && inPlace) && proposal.headLeftOpen)
        return QStringLiteral("the head ends inside something left open, where the tags cannot go: left untouched");
    QString reading;
    if (again.outcome == Outcome::Untouched) {
        reading = QStringLiteral("a second run would find: ") +
                  (again.findings.isEmpty() ? QString()
                                            : again.findings.first().text.section(QStringLiteral(": left"), 0, 0));
    } else if (again.replaced && inPlace && !again.findings.isEmpty()) {
        reading = again.findings.first().text + QStringLiteral(" would appear");
    } else if (again.replaced && inPlace) {
        reading = QStringLiteral("a second run would write the tags again");
    } else {
        reading = QStringLiteral("the tags would not stand whole in the head");
    }
    return QStringLiteral("malformed markup: the page would not read the same after the change (%1): left untouched")
        .arg(reading);
}

} // namespace

TagBlock::TagBlock(const QString &tags)
{
    // A line ends where a CR LF follows the ">" that closes a tag or a
    // comment; values cannot hold a ">" (it is escaped), only line breaks.
    const QByteArray utf8 = tags.toUtf8();
    qsizetype from = 0;
    for (qsizetype i = utf8.indexOf(">\r\n"); i >= 0; i = utf8.indexOf(">\r\n", i + 1)) {
        m_lines.append(utf8.mid(from, i + 1 - from));
        from = i + 3;
    }
    m_lines.append(utf8.mid(from));

    // The fixed parts, from the builder itself with empty values.
    const QByteArray empty = buildMetaTags({}).toUtf8();
    for (const QByteArray &line : empty.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype content = l.indexOf(kContentOpen);
        if (l.startsWith("<meta") && content > 0) {
            const qsizetype name = l.indexOf(kNameOpen) + kNameOpen.size();
            m_metas.append({l.left(content + kContentOpen.size()), l.mid(name, l.indexOf('"', name) - name)});
        } else {
            m_comments.append(l);
        }
    }
}

QByteArray TagBlock::joined(QByteArrayView eol, QByteArrayView indent) const
{
    QByteArray out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (i > 0) {
            out.append(eol);
            out.append(indent);
        }
        if (eol == "\r\n")
            out.append(m_lines[i]);
        else
            out.append(QByteArray(m_lines[i]).replace("\r\n", eol.toByteArray()));
    }
    return out;
}

PageEdit editPage(QByteArrayView page, const TagBlock &block, const EditOptions &options)
{
    Proposal proposal = propose(page, block, options);
    // The plain case (nothing removed, the block before the head's own
    // "</head>" or over an earlier block) reads the same after the edit;
    // anything else is read again before it is returned.
    if (proposal.edit.outcome != Outcome::Updated || !proposal.mustCheck)
        return std::move(proposal.edit);
    if (std::optional<QString> why = whyNotFixed(proposal, block))
        return untouched({{proposal.firstLine, *why}});
    return std::move(proposal.edit);
}

} // namespace larkspire::pages
