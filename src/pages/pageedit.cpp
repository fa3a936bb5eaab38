#include "pageedit.h"

#include "metatags.h"
#include "pageaddress.h"
#include "pageencoding.h"
#include "parsedpage.h"
#include "texts.h"
#include "valuerules.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace larkspire::pages {

namespace {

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

// The shape of one line of a block: the fixed text before its value, or a
// comment line's whole text; optional lines may be missing from a block.
struct LineShape
{
    QByteArray prefix;
    QByteArray exact; // a comment line, exactly
    QString name;
    bool optional = false;
};

// Every line a block may hold, in order: the five META lines, the canonical
// link and the social lines (each optional), the three comment lines.
const std::vector<LineShape> &blockShape()
{
    static const std::vector<LineShape> shape = [] {
        std::vector<LineShape> lines;
        const QList<TagLine> base = metaTagLines({});
        QList<TagLine> optional = canonicalLines({});
        optional += socialLines({{}, {}, {}, {}, QString(), true});
        const auto add = [&](const TagLine &line, bool isOptional) {
            if (line.kind == TagLine::Kind::Comment)
                lines.push_back({{}, joinedTagLines({line}, QLatin1String("\n")).toUtf8(), line.name, false});
            else
                lines.push_back({tagLineOpening(line.kind, line.name).toUtf8(), {}, line.name, isOptional});
        };
        for (qsizetype i = 0; i < base.size(); ++i) {
            if (i == qsizetype(std::size(kBlockMetaNames))) {
                for (const TagLine &line : optional)
                    add(line, true);
            }
            add(base[i], false);
        }
        return lines;
    }();
    return shape;
}

// A block the program wrote earlier: its lines siblings in the head, exactly
// in the shape the program writes them (any values, any of the optional
// lines), one per line with the same line end and indentation between them.
struct FoundBlock
{
    Span span;
    QByteArrayView indent;
    std::vector<const GumboNode *> nodes; // every line's node
    const GumboNode *robots = nullptr;    // its Robots line
    QStringList names;                    // the optional lines it holds
};

bool isValueLine(const GumboNode *node, QByteArrayView text, const LineShape &shape)
{
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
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

bool matchesLine(const GumboNode *node, QByteArrayView text, const LineShape &shape)
{
    return shape.exact.isEmpty() ? isValueLine(node, text, shape) : isCommentLine(node, text, shape.exact);
}

std::vector<FoundBlock> findBlocks(const GumboNode *head, QByteArrayView text)
{
    std::vector<const GumboNode *> nodes; // the head's children, without whitespace
    const GumboVector &children = head->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode *child = childAt(children, i);
        if (child->type != GUMBO_NODE_WHITESPACE)
            nodes.push_back(child);
    }
    const std::vector<LineShape> &shape = blockShape();
    std::vector<FoundBlock> found;
    for (size_t first = 0; first < nodes.size(); ++first) {
        FoundBlock b;
        size_t at = first;
        bool matches = true;
        for (size_t k = 0; k < shape.size() && matches; ++k) {
            const bool here = at < nodes.size() && matchesLine(nodes[at], text, shape[k]);
            if (here) {
                if (k == size_t(kRobotsLine))
                    b.robots = nodes[at];
                if (shape[k].optional)
                    b.names << shape[k].name;
                b.nodes.push_back(nodes[at++]);
            } else {
                matches = shape[k].optional;
            }
        }
        if (!matches)
            continue;
        // Between the lines: one line end and the indentation, the same each time.
        QByteArrayView separator;
        for (size_t k = 1; k < b.nodes.size() && matches; ++k) {
            const qsizetype from = sourceSpan(b.nodes[k - 1]).end;
            const qsizetype to = sourceSpan(b.nodes[k]).start;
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
        b.span = {sourceSpan(b.nodes.front()).start, sourceSpan(b.nodes.back()).end};
        b.indent = separator.sliced(lineEndAt(separator, 0));
        found.push_back(b);
        first = at - 1;
    }
    return found;
}

bool inBlocks(const GumboNode *node, const std::vector<FoundBlock> &blocks)
{
    for (const FoundBlock &b : blocks) {
        if (std::find(b.nodes.begin(), b.nodes.end(), node) != b.nodes.end())
            return true;
    }
    return false;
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
// write, and blocks beyond the first, in the order of the page; and, when
// the block writes them, the page's own canonical link and social elements.
struct Conflict
{
    Span span;
    QString text;
    bool robots = false; // a Robots element
    QString robotsValue;
};

// What the page holds besides the block, that the block's lines depend on.
struct PageHolds
{
    std::vector<const GumboNode *> titles;
    std::vector<const GumboNode *> canonicals; // own canonical links
    std::vector<const GumboNode *> socials;    // own og:* and twitter:* elements
    const GumboNode *ownImage = nullptr;       // the first own og:image
    const GumboNode *blockCanonical = nullptr; // an earlier block's canonical link
};

PageHolds pageHolds(const ParsedPage &parsed, const std::vector<FoundBlock> &blocks)
{
    PageHolds holds;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        if (isHtmlTitle(node)) {
            holds.titles.push_back(node);
        } else if (isCanonicalLink(node)) {
            if (!inBlocks(node, blocks))
                holds.canonicals.push_back(node);
            else if (!holds.blockCanonical)
                holds.blockCanonical = node;
        } else if (const QByteArrayView social = socialNameOf(node); !social.isEmpty() && !inBlocks(node, blocks)) {
            holds.socials.push_back(node);
            if (!holds.ownImage && sameAscii(social, "og:image"))
                holds.ownImage = node;
        }
    });
    return holds;
}

// What this run writes into the page's block, worked out from the page.
struct Plan
{
    std::vector<const GumboNode *> conflictingCanonicals;
    std::vector<const GumboNode *> conflictingSocials;
    std::optional<QString> canonicalLine; // the block's canonical link
    std::optional<QString> canonical;     // the canonical address
    bool social = false;
    bool keepOwnImage = false;
};

// The page's own canonical link, as the block takes it: the address it
// names when that is another page; nothing when it names the page itself or
// an address no crawler can visit (a file, localhost, a private network),
// which the block's own line then stands in for.
std::optional<QUrl> ownOtherCanonical(const QString &href, const EditOptions &options)
{
    const QUrl &address = *options.pageAddress;
    const std::optional<QUrl> own = resolvedAddress(address, href);
    if (!own || sameAddress(*own, address) || isUnusableAddress(*own, options.baseUrl))
        return std::nullopt;
    return own;
}

Plan plan(const PageHolds &holds, const EditOptions &options)
{
    Plan p;
    if (!options.pageAddress)
        return p;
    const QUrl &address = *options.pageAddress;
    std::optional<QUrl> ownOther;
    bool ownRelative = false;
    bool inBlock = false;
    if (!holds.canonicals.empty()) {
        const QString href = QString::fromUtf8(attribute(holds.canonicals.front(), "href")).trimmed();
        ownOther = ownOtherCanonical(href, options);
        ownRelative = !isAbsoluteAddress(href);
    } else if (holds.blockCanonical) {
        // An earlier run put the page's own link naming another page into
        // the block: it goes on naming it, run after run.
        const QString href = QString::fromUtf8(attribute(holds.blockCanonical, "href")).trimmed();
        ownOther = ownOtherCanonical(href, options);
        inBlock = ownOther.has_value();
    }
    const std::optional<QUrl> asked =
        options.canonical ? resolvedAddress(address, *options.canonical) : std::optional<QUrl>();
    // Asked for what the page's own link already names (an audit's row fed
    // back): the link stays as it is, as it would unasked.
    // A relative link naming another page gives way to the block's line
    // naming the same page by its absolute address.
    const bool ownIntoBlock = ownOther && (inBlock || (ownRelative && options.replaceExisting));
    const bool askedOwn = asked && ownOther && sameAddress(*asked, *ownOther);
    if (options.canonical && !(askedOwn && !ownIntoBlock)) {
        p.canonical = asked ? asked->toString(QUrl::FullyEncoded) : *options.canonical;
        p.canonicalLine = p.canonical;
        p.conflictingCanonicals = holds.canonicals;
    } else if (ownIntoBlock) {
        p.canonical = ownOther->toString(QUrl::FullyEncoded);
        p.canonicalLine = p.canonical;
        p.conflictingCanonicals = holds.canonicals;
    } else if (ownOther) {
        // A page pointing elsewhere keeps pointing there, run after run.
        p.canonical = ownOther->toString(QUrl::FullyEncoded);
    } else {
        p.canonical = address.toString(QUrl::FullyEncoded);
        p.canonicalLine = p.canonical;
        p.conflictingCanonicals = holds.canonicals;
    }
    p.social = options.social;
    if (p.social) {
        // The page's own picture beats the site's, run after run, when a
        // crawler can fetch it.
        const bool ownImageUsable = holds.ownImage && [&] {
            const std::optional<QUrl> at =
                resolvedAddress(address, QString::fromUtf8(attribute(holds.ownImage, "content")).trimmed());
            return at && !isUnusableAddress(*at, options.baseUrl);
        }();
        p.keepOwnImage = !options.image && ownImageUsable;
        for (const GumboNode *node : holds.socials) {
            if (!(p.keepOwnImage && sameAscii(socialNameOf(node), "og:image")))
                p.conflictingSocials.push_back(node);
        }
    }
    return p;
}

std::vector<Conflict> findConflicts(const ParsedPage &parsed, const std::vector<FoundBlock> &blocks, const Plan &plan)
{
    std::vector<Conflict> conflicts;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        if (!isHtmlMeta(node) || inBlocks(node, blocks))
            return;
        const QByteArrayView name = attribute(node, "name");
        for (const char *metaName : kBlockMetaNames) {
            if (sameAscii(name, metaName)) {
                const bool robots = sameAscii(name, kBlockMetaNames[kRobotsLine]);
                conflicts.push_back({sourceSpan(node), metaText(name), robots,
                                     robots ? QString::fromUtf8(attribute(node, "content")) : QString()});
                return;
            }
        }
    });
    for (const GumboNode *node : plan.conflictingCanonicals)
        conflicts.push_back({sourceSpan(node), QStringLiteral("<link rel=\"canonical\">"), false, {}});
    for (const GumboNode *node : plan.conflictingSocials) {
        const bool isProperty = !attribute(node, "property").isEmpty();
        conflicts.push_back({sourceSpan(node),
                             QStringLiteral("<meta %1=\"%2\">")
                                 .arg(isProperty ? QLatin1String("property") : QLatin1String("name"),
                                      QString::fromUtf8(socialNameOf(node)).toLower()),
                             false,
                             {}});
    }
    for (size_t i = 1; i < blocks.size(); ++i)
        conflicts.push_back({blocks[i].span, QStringLiteral("a second block of tags"), false, {}});
    std::sort(conflicts.begin(), conflicts.end(),
              [](const Conflict &a, const Conflict &b) { return a.span.start < b.span.start; });
    return conflicts;
}

// The block's Robots value: the one asked for; else the page's own wish (a
// Robots element removed, or the earlier block's line), any that asks not to
// index winning; else the default. Also the line of a removed element whose
// noindex the value lifts.
struct RobotsChoice
{
    QString value;
    int liftedAt = 0;
};

RobotsChoice chooseRobots(QByteArrayView text, const std::vector<Conflict> &conflicts,
                          const std::vector<FoundBlock> &blocks, const EditOptions &options)
{
    struct Wish
    {
        qsizetype at;
        QString value;
        bool removed;
    };
    std::vector<Wish> wishes;
    for (const Conflict &c : conflicts) {
        if (c.robots)
            wishes.push_back({c.span.start, c.robotsValue, true});
    }
    if (!blocks.empty() && blocks.front().robots)
        wishes.push_back({sourceSpan(blocks.front().robots).start,
                          QString::fromUtf8(attribute(blocks.front().robots, "content")), false});
    std::sort(wishes.begin(), wishes.end(), [](const Wish &a, const Wish &b) { return a.at < b.at; });
    const auto forbidding =
        std::find_if(wishes.begin(), wishes.end(), [](const Wish &w) { return forbidsIndexing(w.value); });
    RobotsChoice choice;
    if (options.robots)
        choice.value = *options.robots;
    else if (forbidding != wishes.end())
        choice.value = forbidding->value;
    else if (!wishes.empty())
        choice.value = wishes.front().value;
    else
        choice.value = QLatin1String(kDefaultRobots);
    if (!forbidsIndexing(choice.value)) {
        for (const Wish &w : wishes) {
            if (w.removed && forbidsIndexing(w.value)) {
                choice.liftedAt = lineAt(text, w.at);
                break;
            }
        }
    }
    return choice;
}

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

// Where an offset of the page lands once the edits before it are made.
qsizetype movedBy(const std::vector<Edit> &edits, qsizetype offset)
{
    qsizetype moved = offset;
    for (const Edit &e : edits) {
        if (e.offset < offset)
            moved += e.replacement.size() - e.length;
    }
    return moved;
}

PageEdit untouched(QList<Finding> findings)
{
    PageEdit result;
    result.findings = std::move(findings);
    return result;
}

// A title's text as the page's markup: what would start a tag or a
// character reference escaped, line breaks as the page's own.
QByteArray titleMarkup(const QString &title, QByteArrayView eol)
{
    QString escaped = title;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    QByteArray utf8 = escaped.toUtf8();
    utf8.replace("\r\n", "\n").replace('\r', '\n');
    if (eol != "\n")
        utf8.replace("\n", eol.toByteArray());
    return utf8;
}

// What the title asks of the page: its text replaced, a title element
// added, nothing, or why the page is left untouched.
struct TitlePlan
{
    std::optional<Span> replace; // the text to replace
    bool add = false;
    QList<Finding> stops;
    QString after; // the page's title once edited (collapsed), for og:title
};

TitlePlan planTitle(const ParsedPage &parsed, const PageHolds &holds, const EditOptions &options)
{
    TitlePlan t;
    const QByteArrayView text = parsed.text();
    const auto lineOf = [&](const GumboNode *node) { return lineAt(text, sourceSpan(node).start); };
    if (!options.title || options.title->trimmed().isEmpty()) {
        if (!holds.titles.empty())
            t.after = textOf(holds.titles.front()).simplified();
        return t;
    }
    t.after = options.title->simplified();
    if (holds.titles.empty()) {
        t.add = true;
        return t;
    }
    const GumboNode *title = holds.titles.front();
    if (holds.titles.size() > 1) {
        t.stops.append({lineOf(holds.titles[1]),
                        QStringLiteral("another title (the first is on line %1), so which to change is not known: "
                                       "left untouched")
                            .arg(lineOf(title))});
    } else if (!isInside(title, parsed.head())) {
        t.stops.append({lineOf(title), QStringLiteral("the title stands outside the head: left untouched")});
    } else if (const std::optional<Span> span = titleTextSpan(title, text); !span) {
        t.stops.append({lineOf(title), QStringLiteral("the title has no end tag of its own: left untouched")});
    } else if (textOf(title).simplified() != t.after) {
        // A title that already says this, however spelt, is left as it is.
        t.replace = span;
    }
    return t;
}

// An edit worked out but not yet checked, with what the check needs.
struct Proposal
{
    PageEdit edit;
    bool mustCheck = false;    // anything removed, the title changed, or the head's end not plain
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

    const std::vector<FoundBlock> blocks = findBlocks(parsed.head(), text);
    const PageHolds holds = pageHolds(parsed, blocks);
    const TitlePlan title = planTitle(parsed, holds, options);
    if (!title.stops.isEmpty()) {
        proposal.edit = untouched(title.stops);
        return proposal;
    }
    const Plan lines = plan(holds, options);
    const std::vector<Conflict> conflicts = findConflicts(parsed, blocks, lines);
    QList<Finding> removed;
    for (const Conflict &c : conflicts)
        removed.append({lineAt(text, c.span.start), c.text});
    if (!conflicts.empty() && !options.replaceExisting) {
        for (Finding &f : removed)
            f.text.prepend(QStringLiteral("existing "));
        proposal.edit = untouched(removed);
        return proposal;
    }
    std::vector<Edit> edits;
    for (const Conflict &c : conflicts)
        edits.push_back(removal(text, c.span));
    const QByteArrayView eol = lineEndOf(text, edits);

    PageEdit &result = proposal.edit;
    const RobotsChoice robots = chooseRobots(text, conflicts, blocks, options);
    result.robots = robots.value;
    result.canonical = lines.canonical;
    QList<TagLine> written = block.lines();
    written[kRobotsLine].value = robots.value;
    QList<TagLine> extra;
    if (lines.canonicalLine)
        extra += canonicalLines(*lines.canonicalLine);
    if (lines.social) {
        SocialValues social{
            title.after,   block.input().description, lines.canonical.value_or(QString()), block.input().company,
            options.image, lines.keepOwnImage};
        if (!social.image && !lines.keepOwnImage)
            social.image = options.defaultImage;
        extra += socialLines(social);
    }
    for (qsizetype i = 0; i < extra.size(); ++i)
        written.insert(qsizetype(std::size(kBlockMetaNames)) + i, extra[i]);
    if (!blocks.empty()) {
        for (const QString &name : blocks.front().names) {
            if (std::none_of(extra.cbegin(), extra.cend(), [&](const TagLine &l) { return l.name == name; }))
                result.droppedLines << name;
        }
    }

    std::optional<Edit> titleEdit;
    if (title.replace)
        titleEdit =
            Edit{title.replace->start, title.replace->end - title.replace->start, titleMarkup(*options.title, eol)};
    const QByteArray addedTitle = title.add ? "<title>" + titleMarkup(*options.title, eol) + "</title>" : QByteArray();
    const Placement place = blocks.empty() ? atHeadEnd(parsed.head(), text, written, addedTitle, eol)
                                           : overEarlierBlock(blocks.front(), written, addedTitle, eol);
    result.replaced = place.replaced;
    if (place.replaced && conflicts.empty() && !titleEdit && addedTitle.isEmpty() &&
        text.sliced(place.written.offset, place.written.length) == place.written.replacement) {
        result.outcome = Outcome::AlreadyCurrent;
        result.blockStart = bom + place.written.offset;
        result.blockLength = place.written.length;
        result.line = lineAt(text, place.written.offset);
        return proposal;
    }

    if (titleEdit)
        edits.push_back(*titleEdit);
    const qsizetype writtenAt = movedBy(edits, place.written.offset);
    edits.push_back(place.written);
    const QByteArray editedText = applied(text, edits);
    const qsizetype blockAt = writtenAt + place.blockInEdit;
    result.outcome = Outcome::Updated;
    result.findings = removed;
    result.indexingAllowedAt = robots.liftedAt;
    result.blockStart = bom + writtenAt;
    result.blockLength = place.written.replacement.size();
    result.line = lineAt(editedText, blockAt);
    if (titleEdit) {
        result.titleStart = bom + movedBy(edits, titleEdit->offset);
        result.titleLength = titleEdit->replacement.size();
    } else if (place.titleInEdit >= 0) {
        result.titleStart = bom + writtenAt + place.titleInEdit;
        result.titleLength = addedTitle.size();
        result.titleAdded = true;
    }
    result.bytes = bom > 0 ? page.first(bom).toByteArray() + editedText : editedText;
    proposal.mustCheck =
        !conflicts.empty() || titleEdit || !addedTitle.isEmpty() || !(place.replaced || place.atOwnEndTag);
    proposal.headLeftOpen = place.headLeftOpen;
    proposal.blockAt = bom + blockAt;
    if (proposal.mustCheck) {
        // What was removed or changed first is where the page starts to read differently.
        int first = removed.isEmpty() ? 0 : removed.first().line;
        if (titleEdit && (first == 0 || lineAt(text, titleEdit->offset) < first))
            first = lineAt(text, titleEdit->offset);
        proposal.firstLine =
            first > 0 ? first : lineAt(text, place.replaced ? place.written.offset : headEnd(parsed.head()));
    }
    return proposal;
}

// Why the edited page is not a fixed point of the edit, if it is not: read
// again, the block must stand whole in the head where it was written, no
// conflicting element may be left, the title must say what was asked, the
// encoding must read the same, and a second run must find the page current.
std::optional<QString> whyNotFixed(const Proposal &proposal, const TagBlock &block, const EditOptions &options)
{
    const PageEdit &edit = proposal.edit;
    EditOptions removing = options;
    removing.replaceExisting = true;
    const PageEdit again = propose(edit.bytes, block, removing).edit;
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

TagBlock::TagBlock(const TagInput &input)
    : m_input(input)
    , m_lines(metaTagLines(input))
{}

QByteArray TagBlock::joined(const QList<TagLine> &lines, QByteArrayView eol, QByteArrayView indent)
{
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out.append(eol);
            out.append(indent);
        }
        // A line break inside a value (CR LF, as the boxes give it) as the page's own.
        QByteArray line = joinedTagLines({lines[i]}, QLatin1String(texts::kEol)).toUtf8();
        if (eol != "\r\n")
            line.replace("\r\n", eol.toByteArray());
        out.append(line);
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
    if (std::optional<QString> why = whyNotFixed(proposal, block, options))
        return untouched({{proposal.firstLine, *why}});
    return std::move(proposal.edit);
}

} // namespace larkspire::pages
