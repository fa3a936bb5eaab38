/*
 * Recognises blocks the program wrote earlier by matching the head's non-whitespace children
 * against a fixed sequence of line shapes. blockShape builds that sequence once, from the same
 * line builders that write a block, so reading and writing agree. matchesLine checks one node
 * against one shape: by fixed prefix and closing for value lines, by exact text for comment lines.
 * findBlocks tries the shape at each start, then requires every gap between lines to be the same
 * line end and indentation; inBlocks answers whether a node belongs to any found block.
 */
#include "foundblock.h"

#include "byteedits.h"
#include "metatags.h"

#include <algorithm>

namespace larkspire::pages {

namespace {

constexpr QByteArrayView kTagClose("\">");

// The shape of one line of a block: the fixed text before its value, or a
// comment line's whole text; optional lines may be missing from a block.
struct LineShape
{
    // The tag's text up to its value; empty for comment lines, whose exact text is set instead,
    // which is how matchesLine tells them apart.
    QByteArray prefix;
    QByteArray exact; // a comment line, exactly
    QString name;
    bool optional = false;
};

// Every line a block may hold, in order: the five META lines, the canonical
// link and the social lines (each optional), the three comment lines.
const std::vector<LineShape> &blockShape()
{
    // Built once on first use; the builders get empty values, so only the fixed text around each
    // value is kept.
    static const std::vector<LineShape> shape = [] {
        std::vector<LineShape> lines;
        const QList<TagLine> base = metaTagLines({});
        QList<TagLine> optional = canonicalLines({});
        optional += socialLines({{}, {}, {}, {}, QString(), true});
        const auto add = [&](const TagLine &line, bool isOptional) {
            // Comment lines are kept as their exact joined text and are never optional.
            if (line.kind == TagLine::Kind::Comment)
                lines.push_back({{}, joinedTagLines({line}, QLatin1String("\n")).toUtf8(), line.name, false});
            else
                lines.push_back({tagLineOpening(line.kind, line.name).toUtf8(), {}, line.name, isOptional});
        };
        for (qsizetype i = 0; i < base.size(); ++i) {
            // When i reaches the count of META names, the optional lines go in before the base
            // line at that index.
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

// A value line's whole source must be prefix, value, closing "> with no quote or angle bracket in
// the value, so a tag with extra attributes or another attribute order does not match.
bool isValueLine(const GumboNode *node, QByteArrayView text, const LineShape &shape)
{
    // Only HTML-namespace elements, so matching text inside svg or math content is not taken.
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    const Span span = sourceSpan(node);
    const QByteArrayView tag = text.sliced(span.start, span.end - span.start);
    // The size check refuses a tag so short that its prefix and closing would overlap, which
    // startsWith and endsWith alone allow.
    if (!tag.startsWith(shape.prefix) || !tag.endsWith(kTagClose) ||
        tag.size() < shape.prefix.size() + kTagClose.size())
        return false;
    const QByteArrayView value = tag.sliced(shape.prefix.size(), tag.size() - shape.prefix.size() - kTagClose.size());
    return !value.contains('"') && !value.contains('<') && !value.contains('>');
}

// The comment's source must equal the stored text byte for byte.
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

} // namespace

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
    // A missing required line ends the attempt at this start; a missing optional line is passed
    // over without advancing at.
    for (size_t first = 0; first < nodes.size(); ++first) {
        FoundBlock b;
        size_t at = first;
        bool matches = true;
        for (size_t k = 0; k < shape.size() && matches; ++k) {
            const bool here = at < nodes.size() && matchesLine(nodes[at], text, shape[k]);
            if (here) {
                // The node at shape index kRobotsLine is kept as the block's Robots line for
                // chooseRobots.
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
            // A later node starting before the earlier one ends is no block.
            if (to < from) {
                matches = false;
                break;
            }
            const QByteArrayView between = text.sliced(from, to - from);
            if (k == 1) {
                const qsizetype eol = lineEndAt(between, 0);
                // The first gap must start with a line end followed only by spaces and tabs; every
                // later gap must equal it exactly, so "\n    " once means "\n    " throughout.
                matches = eol > 0 && std::all_of(between.begin() + eol, between.end(), isSpaceOrTab);
                separator = between;
            } else {
                matches = between == separator;
            }
        }
        if (!matches)
            continue;
        b.span = {sourceSpan(b.nodes.front()).start, sourceSpan(b.nodes.back()).end};
        // The indentation is the separator after its line end.
        b.indent = separator.sliced(lineEndAt(separator, 0));
        found.push_back(b);
        // Resumes after the block's last node, so blocks never overlap; the -1 offsets the loop's
        // ++first.
        first = at - 1;
    }
    return found;
}

// Compares by node pointer across every block's nodes, one by one.
bool inBlocks(const GumboNode *node, const std::vector<FoundBlock> &blocks)
{
    for (const FoundBlock &b : blocks) {
        if (std::find(b.nodes.begin(), b.nodes.end(), node) != b.nodes.end())
            return true;
    }
    return false;
}

} // namespace larkspire::pages
