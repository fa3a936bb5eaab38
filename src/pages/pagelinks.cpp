/*
 * Turns the elements the walk gathered into the page's links and the names a fragment may point
 * at. Each element in elements.linking gets its kind from kindOf, its value from linkValue and the
 * line of its start tag from the LineIndex. The fragment names from ids and <a name> are sorted
 * and kept once each, so hasFragmentName can binary-search them.
 */
#include "pagelinks.h"

#include "lineindex.h"
#include "pageelements.h"
#include "parsedpage.h"

#include <algorithm>

namespace larkspire::pages {

namespace {

// Called only on nodes holdsLink accepted, so a node that is not an anchor, area, img or script is
// a link whose rel holds stylesheet or icon. Stylesheet is tested first, so rel="stylesheet icon"
// counts as Stylesheet.
LinkKind kindOf(const GumboNode *node)
{
    if (isAnchor(node))
        return LinkKind::Anchor;
    if (isHtml(node, GUMBO_TAG_AREA))
        return LinkKind::Area;
    if (isHtml(node, GUMBO_TAG_IMG))
        return LinkKind::Image;
    if (isHtml(node, GUMBO_TAG_SCRIPT))
        return LinkKind::Script;
    return relHolds(node, "stylesheet") ? LinkKind::Stylesheet : LinkKind::Icon;
}

QByteArrayView linkValue(const GumboNode *node, LinkKind kind)
{
    switch (kind) {
    case LinkKind::Anchor:
        // hrefOf is not null here: holdsLink let the anchor in only with one.
        return QByteArrayView(hrefOf(node)->value);
    case LinkKind::Image:
    case LinkKind::Script:
        return attribute(node, "src");
    case LinkKind::Area:
    case LinkKind::Stylesheet:
    case LinkKind::Icon:
        break;
    }
    return attribute(node, "href");
}

} // namespace

bool PageLinks::hasFragmentName(QStringView name) const
{
    // Relies on linksOf leaving fragmentNames sorted by this same ordering; the comparison keeps
    // case, so "Top" does not match id="top".
    return std::binary_search(fragmentNames.cbegin(), fragmentNames.cend(), name,
                              [](QStringView a, QStringView b) { return a < b; });
}

PageLinks linksOf(const PageElements &elements, const LineIndex &lines)
{
    PageLinks found;
    found.links.reserve(qsizetype(elements.linking.size()));
    for (const GumboNode *node : elements.linking) {
        const LinkKind kind = kindOf(node);
        found.links.append({QString::fromUtf8(linkValue(node, kind)), lines.lineAt(sourceSpan(node).start), kind});
    }
    if (elements.base)
        found.baseHref = QString::fromUtf8(attribute(elements.base, "href"));
    // Two names per element is the most one can give: an <a> with both id and name.
    found.fragmentNames.reserve(qsizetype(elements.named.size()) * 2);
    for (const GumboNode *node : elements.named) {
        for (const char *name : {"id", "name"}) {
            // name counts only on an HTML <a>; the first letter tells the two attribute names
            // apart.
            if (name[0] == 'n' && !isHtml(node, GUMBO_TAG_A))
                continue;
            const QByteArrayView value = attribute(node, name);
            if (!value.isEmpty())
                found.fragmentNames.append(QString::fromUtf8(value));
        }
    }
    // Sorting then erasing std::unique's tail keeps each name once, so an <a> whose id equals its
    // name adds it once; squeeze then drops the unused reserve.
    std::sort(found.fragmentNames.begin(), found.fragmentNames.end());
    found.fragmentNames.erase(std::unique(found.fragmentNames.begin(), found.fragmentNames.end()),
                              found.fragmentNames.end());
    found.fragmentNames.squeeze();
    return found;
}

} // namespace larkspire::pages
