#include "pageedit.h"

#include "metatags.h"
#include "pageencoding.h"
#include "parsedpage.h"

#include <algorithm>
#include <vector>

namespace larkspire::pages {

namespace {

constexpr QByteArrayView kContentOpen("content=\"");
constexpr QByteArrayView kNameOpen("name=\"");
constexpr QByteArrayView kTagClose("\">");

bool sameAscii(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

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

// The page's own line end: that of its first line; LF when it has none.
QByteArrayView lineEndOf(QByteArrayView text)
{
    const qsizetype lf = text.indexOf('\n');
    if (lf > 0 && text[lf - 1] == '\r')
        return "\r\n";
    return "\n";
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
                const qsizetype eol = between.startsWith("\r\n") ? 2 : between.startsWith('\n') ? 1 : 0;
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
        b.indent = separator.sliced(separator.startsWith("\r\n") ? 2 : 1);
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

// Whether the place where the head ends might not be one where the parser
// takes new head elements: where the head ends with the page (inside a
// comment, a title, a script or a template left open to the end) or
// together with a child closed by the same token (a noscript). A head that
// ends at its own "</head>", or at a token after its last child closed, ends
// where the block's elements go into the head.
bool mayEndInsideSomething(const GumboNode *head, QByteArrayView text)
{
    const GumboElement &e = head->v.element;
    if (endedByOwnEndTag(head, text))
        return false;
    if (qsizetype(e.end_pos.offset) >= text.size())
        return true;
    for (unsigned i = e.children.length; i-- > 0;) {
        const GumboNode *child = childAt(e.children, i);
        if (child->type == GUMBO_NODE_WHITESPACE)
            continue;
        return isElement(child) && child->v.element.end_pos.offset >= e.end_pos.offset;
    }
    return false;
}

struct Edit
{
    qsizetype offset;
    qsizetype length;
    QByteArray replacement;
};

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
                conflicts.push_back({sourceSpan(node), metaText(name)});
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
    bool replaced = false;   // over an earlier block, where it stands
    bool needsCheck = false; // the head's end is not known to take it
};

// Over the earlier block, with its indentation.
Placement overEarlierBlock(const FoundBlock &old, const TagBlock &block, QByteArrayView eol)
{
    return {{old.span.start, old.span.end - old.span.start, block.joined(eol, old.indent)}, 0, true, false};
}

// Where the parser ends the head: before its own "</head>", or before the
// first thing that may not stand in a head, or at the end.
Placement atHeadEnd(const GumboNode *head, QByteArrayView text, const TagBlock &block, QByteArrayView eol)
{
    Placement place;
    const qsizetype at = head->v.element.end_pos.offset;
    place.needsCheck = mayEndInsideSomething(head, text);
    const qsizetype lineStart = lineStartOf(text, at);
    const QByteArrayView lineIndent = indentAt(text, lineStart);
    if (onlySpaceBefore(text, at)) {
        // On lines of their own before the line where the head ends,
        // indented like the head's last child when that starts a line.
        QByteArrayView indent = lineIndent;
        const GumboVector &children = head->v.element.children;
        for (unsigned i = children.length; i-- > 0;) {
            const GumboNode *child = childAt(children, i);
            if (child->type == GUMBO_NODE_WHITESPACE)
                continue;
            const qsizetype start = sourceSpan(child).start;
            if (start < at && onlySpaceBefore(text, start))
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

// The new page: the conflicts removed and the block written.
struct Built
{
    QByteArray text;
    qsizetype writtenAt = 0; // where the block's edit lands in it
};

Built built(QByteArrayView text, const std::vector<Conflict> &conflicts, const Placement &place)
{
    std::vector<Edit> edits;
    for (const Conflict &c : conflicts)
        edits.push_back(removal(text, c.span));
    // Moved by the removals before it.
    qsizetype writtenAt = place.written.offset;
    for (const Edit &e : edits) {
        if (e.offset < place.written.offset)
            writtenAt -= e.length;
    }
    edits.push_back(place.written);
    return {applied(text, std::move(edits)), writtenAt};
}

PageEdit untouched(QList<Finding> findings)
{
    PageEdit result;
    result.findings = std::move(findings);
    return result;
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
    const qsizetype bom = byteOrderMarkLength(page);
    const ParsedPage parsed(page.sliced(bom));
    if (std::optional<Finding> finding = encodingFinding(parsed))
        return untouched({*finding});
    const QByteArrayView text = parsed.text();

    const std::vector<FoundBlock> blocks = findBlocks(parsed.head(), text, block);
    const std::vector<Conflict> conflicts = findConflicts(parsed, block, blocks);
    QList<Finding> removed;
    for (const Conflict &c : conflicts)
        removed.append({lineAt(text, c.span.start), c.text});
    if (!conflicts.empty() && !options.replaceExisting) {
        for (Finding &f : removed)
            f.text.prepend(QStringLiteral("existing "));
        return untouched(removed);
    }

    const QByteArrayView eol = lineEndOf(text);
    const Placement place =
        blocks.empty() ? atHeadEnd(parsed.head(), text, block, eol) : overEarlierBlock(blocks.front(), block, eol);
    PageEdit result;
    result.replaced = place.replaced;
    if (place.replaced && conflicts.empty() &&
        text.sliced(place.written.offset, place.written.length) == place.written.replacement) {
        result.outcome = Outcome::AlreadyCurrent;
        result.blockStart = bom + place.written.offset;
        result.blockLength = place.written.length;
        result.line = lineAt(text, place.written.offset);
        return result;
    }

    const Built edited = built(text, conflicts, place);
    const qsizetype blockAt = edited.writtenAt + place.blockInEdit;
    if (place.needsCheck) {
        // The head ended without its own end tag: make sure the block stands
        // where a browser puts it, whole, in the head. It does not when the
        // head ends inside something left open to the end of the page (a
        // comment, a title, a script).
        const ParsedPage check(edited.text);
        const std::vector<FoundBlock> placed = findBlocks(check.head(), check.text(), block);
        if (placed.size() != 1 || placed.front().span.start != blockAt) {
            return untouched({{lineAt(text, parsed.head()->v.element.end_pos.offset),
                               QStringLiteral("the head ends inside something left open, where the tags "
                                              "cannot go: left untouched")}});
        }
    }

    result.outcome = Outcome::Updated;
    result.findings = removed;
    result.blockStart = bom + edited.writtenAt;
    result.blockLength = place.written.replacement.size();
    result.line = lineAt(edited.text, blockAt);
    result.bytes = bom > 0 ? page.first(bom).toByteArray() + edited.text : edited.text;
    return result;
}

} // namespace larkspire::pages
