#include "pageedit.h"

#include "metatags.h"

#include <gumbo.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace larkspire::pages {

namespace {

constexpr QByteArrayView kBom("\xEF\xBB\xBF");
constexpr QByteArrayView kContentOpen("content=\"");
constexpr QByteArrayView kNameOpen("name=\"");
constexpr QByteArrayView kTagClose("\">");

// The labels under which browsers read a page as UTF-8.
constexpr QByteArrayView kUtf8Labels[] = {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8",
                                          "x-unicode20utf8"};

bool sameAscii(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

bool isAsciiWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isAsciiWhitespace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isAsciiWhitespace(text.back()))
        text.chop(1);
    return text;
}

class ParsedPage
{
public:
    explicit ParsedPage(QByteArrayView text)
        : m_options(kGumboDefaultOptions)
    {
        m_options.max_errors = 0; // the parse errors are not reported: do not collect them
        m_output = gumbo_parse_with_options(&m_options, text.data(), size_t(text.size()));
    }
    ~ParsedPage() { gumbo_destroy_output(&m_options, m_output); }
    ParsedPage(const ParsedPage &) = delete;
    ParsedPage &operator=(const ParsedPage &) = delete;

    const GumboNode *document() const { return m_output->document; }
    const GumboNode *head() const
    {
        const GumboVector &children = m_output->root->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_HEAD)
                return child;
        }
        return nullptr; // the parser always makes one; this is never reached
    }

private:
    GumboOptions m_options;
    GumboOutput *m_output;
};

const GumboVector &childrenOf(const GumboNode *node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

bool isElement(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool isHtmlMeta(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_META &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

QByteArrayView attribute(const GumboNode *element, const char *name, bool *present = nullptr)
{
    const GumboAttribute *a = gumbo_get_attribute(&element->v.element.attributes, name);
    if (present)
        *present = a != nullptr;
    return a ? QByteArrayView(a->value) : QByteArrayView();
}

// Where a node's own text lies in the source: a start tag, or a comment with its delimiters.
struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
};

Span sourceSpan(const GumboNode *node)
{
    if (isElement(node)) {
        const GumboElement &e = node->v.element;
        return {qsizetype(e.start_pos.offset), qsizetype(e.start_pos.offset + e.original_tag.length)};
    }
    const GumboText &t = node->v.text;
    return {qsizetype(t.start_pos.offset), qsizetype(t.start_pos.offset + t.original_text.length)};
}

// Visits every element of the document in source order, but not what lies
// inside a template: that is not part of the page until a script uses it.
template<typename Visit> void forEachElement(const GumboNode *node, Visit &&visit)
{
    const GumboVector &children = childrenOf(node);
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (!isElement(child))
            continue;
        visit(child);
        if (child->type != GUMBO_NODE_TEMPLATE)
            forEachElement(child, visit);
    }
}

int lineAt(QByteArrayView text, qsizetype offset)
{
    return int(std::count(text.begin(), text.begin() + offset, '\n')) + 1;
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

// The charset named in a http-equiv Content-Type value, as browsers find it.
QByteArrayView charsetInContent(QByteArrayView content)
{
    qsizetype from = 0;
    for (;;) {
        qsizetype at = -1;
        for (qsizetype i = from; i + 7 <= content.size(); ++i) {
            if (sameAscii(content.sliced(i, 7), "charset")) {
                at = i;
                break;
            }
        }
        if (at < 0)
            return {};
        qsizetype i = at + 7;
        while (i < content.size() && isAsciiWhitespace(content[i]))
            ++i;
        if (i >= content.size() || content[i] != '=') {
            from = i;
            continue;
        }
        ++i;
        while (i < content.size() && isAsciiWhitespace(content[i]))
            ++i;
        if (i >= content.size())
            return {};
        const char quote = content[i];
        if (quote == '"' || quote == '\'') {
            const qsizetype close = content.indexOf(quote, i + 1);
            return close < 0 ? QByteArrayView() : content.sliced(i + 1, close - i - 1);
        }
        qsizetype end = i;
        while (end < content.size() && !isAsciiWhitespace(content[end]) && content[end] != ';')
            ++end;
        return content.sliced(i, end - i);
    }
}

bool isUtf8Label(QByteArrayView label)
{
    label = trimmed(label);
    return std::any_of(std::begin(kUtf8Labels), std::end(kUtf8Labels),
                       [&](QByteArrayView known) { return sameAscii(label, known); });
}

// An encoding other than UTF-8 that the page declares, with the line of the declaration.
struct Declared
{
    QByteArray label;
    int line = 0;
};

std::optional<Declared> otherEncoding(const ParsedPage &parsed, QByteArrayView text)
{
    std::optional<Declared> found;
    // An XML declaration at the very start (XHTML pages).
    const GumboVector &top = childrenOf(parsed.document());
    if (top.length > 0) {
        const auto *first = static_cast<const GumboNode *>(top.data[0]);
        // The parser keeps it as a comment; only then does the node hold text.
        if (first->type == GUMBO_NODE_COMMENT && first->v.text.start_pos.offset == 0) {
            const QByteArrayView original(first->v.text.original_text.data, first->v.text.original_text.length);
            const qsizetype at = original.startsWith("<?xml") ? original.indexOf("encoding") : -1;
            if (at >= 0) {
                const QByteArray pseudo = "charset" + original.sliced(at + 8).toByteArray();
                const QByteArrayView label = charsetInContent(pseudo);
                if (!label.isEmpty() && !isUtf8Label(label))
                    return Declared{trimmed(label).toByteArray(), 1};
            }
        }
    }
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        if (found || !isHtmlMeta(node))
            return;
        bool hasCharset = false;
        QByteArrayView label = attribute(node, "charset", &hasCharset);
        if (!hasCharset) {
            if (!sameAscii(trimmed(attribute(node, "http-equiv")), "content-type"))
                return;
            label = charsetInContent(attribute(node, "content"));
            if (label.isEmpty())
                return;
        }
        if (!isUtf8Label(label))
            found = Declared{trimmed(label).toByteArray(), lineAt(text, sourceSpan(node).start)};
    });
    return found;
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
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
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
        const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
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
    PageEdit result;
    const bool hasBom = page.startsWith(kBom);
    const QByteArrayView text = hasBom ? page.sliced(kBom.size()) : page;

    if (!text.isValidUtf8()) {
        result.findings.append({0, QStringLiteral("not valid UTF-8: left untouched")});
        return result;
    }
    const ParsedPage parsed(text);
    if (const std::optional<Declared> declared = otherEncoding(parsed, text)) {
        result.findings.append(
            {declared->line, QStringLiteral("declares the encoding \"%1\", not UTF-8: left untouched")
                                 .arg(QString::fromUtf8(declared->label))});
        return result;
    }

    const GumboNode *head = parsed.head();
    const std::vector<FoundBlock> blocks = findBlocks(head, text, block);

    // META elements the program did not write, and blocks beyond the first.
    struct Conflict
    {
        Span span;
        QString text;
    };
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

    if (!conflicts.empty() && !options.replaceExisting) {
        for (const Conflict &c : conflicts)
            result.findings.append({lineAt(text, c.span.start), QStringLiteral("existing ") + c.text});
        return result;
    }

    std::vector<Edit> edits;
    for (const Conflict &c : conflicts) {
        edits.push_back(removal(text, c.span));
        result.findings.append({lineAt(text, c.span.start), c.text});
    }

    const QByteArrayView eol = lineEndOf(text);
    Edit written;              // the block's own edit
    qsizetype blockInEdit = 0; // where the block's first line starts in it
    bool needsCheck = false;
    if (!blocks.empty()) {
        const FoundBlock &old = blocks.front();
        const QByteArray fresh = block.joined(eol, old.indent);
        result.replaced = true;
        if (edits.empty() && text.sliced(old.span.start, old.span.end - old.span.start) == fresh) {
            result.outcome = Outcome::AlreadyCurrent;
            result.blockStart = old.span.start + (hasBom ? kBom.size() : 0);
            result.blockLength = fresh.size();
            result.line = lineAt(text, old.span.start);
            return result;
        }
        written = {old.span.start, old.span.end - old.span.start, fresh};
    } else {
        // Where the parser ends the head: before its own "</head>", or before
        // the first thing that may not stand in a head, or at the end.
        const qsizetype at = head->v.element.end_pos.offset;
        needsCheck = mayEndInsideSomething(head, text);
        const qsizetype lineStart = lineStartOf(text, at);
        const QByteArrayView lineIndent = indentAt(text, lineStart);
        if (onlySpaceBefore(text, at)) {
            // On lines of their own before the line where the head ends,
            // indented like the head's last child when that starts a line.
            QByteArrayView indent = lineIndent;
            const GumboVector &children = head->v.element.children;
            for (unsigned i = children.length; i-- > 0;) {
                const auto *child = static_cast<const GumboNode *>(children.data[i]);
                if (child->type == GUMBO_NODE_WHITESPACE)
                    continue;
                const qsizetype start = sourceSpan(child).start;
                if (start < at && onlySpaceBefore(text, start))
                    indent = indentAt(text, lineStartOf(text, start));
                break;
            }
            written = {lineStart, 0, indent.toByteArray() + block.joined(eol, indent) + eol.toByteArray()};
            blockInEdit = indent.size();
        } else {
            // In the middle of a line: the block on lines of its own, and what
            // followed it on the next line, at the line's indentation.
            written = {at, 0,
                       eol.toByteArray() + block.joined(eol, lineIndent) + eol.toByteArray() +
                           lineIndent.toByteArray()};
            blockInEdit = eol.size();
        }
    }

    // Where the block's edit lands in the new page: moved by the removals before it.
    qsizetype writtenAt = written.offset;
    for (const Edit &e : edits) {
        if (e.offset < written.offset)
            writtenAt -= e.length;
    }
    edits.push_back(written);
    const QByteArray body = applied(text, std::move(edits));

    if (needsCheck) {
        // The head ended without its own end tag: make sure the block stands
        // where a browser puts it, whole, in the head. It does not when the
        // head ends inside something left open to the end of the page (a
        // comment, a title, a script).
        const ParsedPage check(body);
        const std::vector<FoundBlock> placed = findBlocks(check.head(), body, block);
        if (placed.size() != 1 || placed.front().span.start != writtenAt + blockInEdit) {
            result.findings = {{lineAt(text, head->v.element.end_pos.offset),
                                QStringLiteral("the head ends inside something left open, where the tags "
                                               "cannot go: left untouched")}};
            return result;
        }
    }

    result.outcome = Outcome::Updated;
    result.blockStart = writtenAt + (hasBom ? kBom.size() : 0);
    result.blockLength = written.replacement.size();
    result.line = lineAt(body, writtenAt + blockInEdit);
    result.bytes = hasBom ? kBom.toByteArray() + body : body;
    return result;
}

} // namespace larkspire::pages
