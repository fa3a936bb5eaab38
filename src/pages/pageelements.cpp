#include "pageelements.h"

#include "parsedpage.h"
#include "valuerules.h"

namespace larkspire::pages {

namespace {

int depthOf(const GumboNode *node)
{
    int depth = 0;
    for (const GumboNode *n = node->parent; n; n = n->parent)
        ++depth;
    return depth;
}

// A node's place among its parent's children.
unsigned indexOf(const GumboNode *node)
{
    const GumboVector &siblings = childrenOf(node->parent);
    if (node->index_within_parent < siblings.length && childAt(siblings, node->index_within_parent) == node)
        return node->index_within_parent;
    for (unsigned i = 0; i < siblings.length; ++i) {
        if (childAt(siblings, i) == node)
            return i;
    }
    return siblings.length;
}

bool isHtmlElement(const GumboNode *node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool inBody(const GumboNode *node)
{
    for (const GumboNode *n = node->parent; n; n = n->parent) {
        if (isHtmlElement(n, GUMBO_TAG_BODY))
            return true;
    }
    return false;
}

// What a reader sees of a paragraph: its text and its inline elements'
// text, a line break as a space, scripts and styles left out.
QString paragraphText(const GumboNode *paragraph)
{
    QByteArray text;
    std::vector<const GumboNode *> waiting{paragraph};
    while (!waiting.empty()) {
        const GumboNode *node = waiting.back();
        waiting.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            text += node->v.text.text;
        } else if (isHtmlElement(node, GUMBO_TAG_BR)) {
            text += ' ';
        } else if (node->type == GUMBO_NODE_ELEMENT && !isHtmlElement(node, GUMBO_TAG_SCRIPT) &&
                   !isHtmlElement(node, GUMBO_TAG_STYLE)) {
            const GumboVector &children = childrenOf(node);
            for (unsigned i = children.length; i-- > 0;)
                waiting.push_back(childAt(children, i));
        }
    }
    return QString::fromUtf8(text).simplified();
}

} // namespace

PageElements collectElements(const ParsedPage &parsed)
{
    PageElements found;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        if (isHtmlTitle(node)) {
            found.titles.push_back(node);
        } else if (isHtmlMeta(node)) {
            found.metas.push_back(node);
        } else if (isCanonicalLink(node)) {
            found.canonicalLinks.push_back(node);
        } else if (node->type == GUMBO_NODE_TEMPLATE && !found.templateFor) {
            bool hasFor = false;
            attribute(node, "for", &hasFor);
            if (hasFor)
                found.templateFor = node;
        } else if (found.firstParagraph.isEmpty() && isHtmlElement(node, GUMBO_TAG_P) && inBody(node)) {
            found.firstParagraph = paragraphText(node);
        }
    });
    return found;
}

QString shortenedParagraph(const QString &text)
{
    if (text.size() <= kDescriptionShownLength)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    qsizetype cut = kDescriptionShownLength - ellipsis.size();
    // The word that would be cut goes whole; the space before it with it.
    const qsizetype space = text.at(cut).isSpace() ? cut : text.lastIndexOf(QLatin1Char(' '), cut - 1);
    if (space > 0)
        cut = space;
    else if (text.at(cut).isLowSurrogate())
        --cut; // never half a character
    return text.left(cut).trimmed() + ellipsis;
}

bool precedes(const GumboNode *a, const GumboNode *b)
{
    const int depthA = depthOf(a);
    const int depthB = depthOf(b);
    for (int d = depthA; d > depthB; --d)
        a = a->parent;
    for (int d = depthB; d > depthA; --d)
        b = b->parent;
    if (a == b) // one holds the other: the element comes before what it holds
        return depthA < depthB;
    while (a->parent != b->parent) {
        a = a->parent;
        b = b->parent;
    }
    return indexOf(a) < indexOf(b);
}

} // namespace larkspire::pages
