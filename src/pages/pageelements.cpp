/*
 * Gathers, in one walk over the parsed tree, the elements the page's audit and edit read, and
 * supplies the tests that sort them: namespace-aware tag checks, rel word matching, anchor and
 * href lookup. collectElements visits each element through forEachElement and may file one node
 * under several lists, so an <a id href> lands in anchors, linking and named at once. A node goes
 * into at most one of titles, metas, canonicalLinks or templateFor. precedes compares two nodes'
 * places by lifting both to a common parent, so it needs them in one tree.
 */
#include "pageelements.h"

#include "parsedpage.h"

namespace larkspire::pages {

namespace {

// Counts the ancestors up to the document node, which has no parent: the document itself has depth
// 0 and a node directly under it depth 1.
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
    // index_within_parent is tried first and trusted only if the vector really holds this node
    // there; otherwise a linear scan. A node not found yields siblings.length, which sorts after
    // every real place.
    const GumboVector &siblings = childrenOf(node->parent);
    if (node->index_within_parent < siblings.length && childAt(siblings, node->index_within_parent) == node)
        return node->index_within_parent;
    for (unsigned i = 0; i < siblings.length; ++i) {
        if (childAt(siblings, i) == node)
            return i;
    }
    return siblings.length;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

} // namespace

bool isHtml(const GumboNode *node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool relHolds(const GumboNode *node, QByteArrayView word)
{
    // Splits rel by hand on ASCII white space, skipping runs of it, and compares each whole word
    // with sameAscii: rel="Shortcut ICON" holds "icon", but rel="icons" does not.
    const QByteArrayView rel = attribute(node, "rel");
    qsizetype i = 0;
    while (i < rel.size()) {
        while (i < rel.size() && isAsciiSpace(rel[i]))
            ++i;
        const qsizetype from = i;
        while (i < rel.size() && !isAsciiSpace(rel[i]))
            ++i;
        if (i > from && sameAscii(rel.sliced(from, i - from), word))
            return true;
    }
    return false;
}

namespace {

// Decides what goes into linking, and kindOf in pagelinks.cpp relies on its cases. An anchor
// counts only with an href (or an SVG xlink:href). Area, img, script and a stylesheet or icon link
// count when the attribute is merely present, even empty.
bool holdsLink(const GumboNode *node)
{
    if (isAnchor(node))
        return hrefOf(node) != nullptr;
    // Presence, not value, is asked: href="" still makes an element linking.
    const auto has = [node](const char *name) {
        bool present = false;
        attribute(node, name, &present);
        return present;
    };
    if (isHtml(node, GUMBO_TAG_AREA))
        return has("href");
    if (isHtml(node, GUMBO_TAG_IMG) || isHtml(node, GUMBO_TAG_SCRIPT))
        return has("src");
    if (isHtml(node, GUMBO_TAG_LINK))
        return has("href") && (relHolds(node, "stylesheet") || relHolds(node, "icon"));
    return false;
}

// An element a fragment may point at: one with an id, or an HTML <a name>.
bool isNamed(const GumboNode *node)
{
    // An empty id or name does not make an element named.
    return !attribute(node, "id").isEmpty() || (isHtml(node, GUMBO_TAG_A) && !attribute(node, "name").isEmpty());
}

} // namespace

bool isAnchor(const GumboNode *node)
{
    // Other namespaces' elements named a are not anchors.
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_A &&
           (node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML ||
            node->v.element.tag_namespace == GUMBO_NAMESPACE_SVG);
}

const GumboAttribute *hrefOf(const GumboNode *element)
{
    // A plain href with no namespace wins wherever it stands among the attributes. The first
    // xlink:href is held back and returned only when no plain one exists, and only on an SVG
    // element, so an HTML element with only xlink:href gives nullptr.
    const GumboVector &attributes = element->v.element.attributes;
    const GumboAttribute *xlink = nullptr;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto *a = static_cast<const GumboAttribute *>(attributes.data[i]);
        if (qstrcmp(a->name, "href") != 0)
            continue;
        if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_NONE)
            return a;
        if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_XLINK && !xlink &&
            element->v.element.tag_namespace == GUMBO_NAMESPACE_SVG)
            xlink = a;
    }
    return xlink;
}

PageElements collectElements(const ParsedPage &parsed)
{
    PageElements found;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        // anchors and images exclude each other, but linking and named are tested on their own, so
        // one node may be counted in several lists.
        if (isAnchor(node))
            found.anchors.push_back(node);
        else if (isHtml(node, GUMBO_TAG_IMG))
            found.images.push_back(node);
        if (holdsLink(node))
            found.linking.push_back(node);
        if (isNamed(node))
            found.named.push_back(node);
        // Only the first base holding an href is kept; a base without href is passed over and a
        // later one may still be taken.
        if (!found.base && isHtml(node, GUMBO_TAG_BASE)) {
            bool hasHref = false;
            attribute(node, "href", &hasHref);
            if (hasHref)
                found.base = node;
        }
        // The else-if chain files a node under one of these at most.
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
        }
    });
    return found;
}

bool precedes(const GumboNode *a, const GumboNode *b)
{
    const int depthA = depthOf(a);
    const int depthB = depthOf(b);
    // The deeper node climbs to the other's depth: a at depth 5 and b at depth 3 means a climbs
    // twice.
    for (int d = depthA; d > depthB; --d)
        a = a->parent;
    for (int d = depthB; d > depthA; --d)
        b = b->parent;
    if (a == b) // one holds the other: the element comes before what it holds
        return depthA < depthB;
    // Equal depths in one tree bring both to the same parent in the same number of steps; their
    // places among that parent's children then decide.
    while (a->parent != b->parent) {
        a = a->parent;
        b = b->parent;
    }
    return indexOf(a) < indexOf(b);
}

} // namespace larkspire::pages
