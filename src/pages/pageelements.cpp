#include "pageelements.h"

#include "parsedpage.h"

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
        }
    });
    return found;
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
