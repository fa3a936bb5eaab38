#pragma once

// A page's links, its <base href> and the names a fragment may point at,
// as the page holds them: what the site layer checks across the pages. The
// page core resolves nothing here.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace larkspire::pages {

class LineIndex;
class ParsedPage;
struct PageElements;

enum class LinkKind : quint8 {
    Anchor,     // <a href> (also an SVG <a>, which browsers follow too)
    Area,       // <area href>
    Image,      // <img src>
    Script,     // <script src>
    Stylesheet, // <link href> whose rel holds "stylesheet"
    Icon,       // <link href> whose rel holds "icon" (and not "stylesheet")
};

// A link a reader follows (a, area); the others name what the page loads.
constexpr bool isNavigation(LinkKind kind)
{
    return kind == LinkKind::Anchor || kind == LinkKind::Area;
}

struct PageLink
{
    QString href; // the attribute's value as the page holds it, character references decoded
    int line = 0; // 1-based: the line of the element's start tag
    LinkKind kind = LinkKind::Anchor;
};

struct PageLinks
{
    QList<PageLink> links;           // in the page's order, what lies inside a template left out
    std::optional<QString> baseHref; // the first <base href>, as held
    // Every element's id and every <a name>, sorted, each once (empty ones
    // left out): what "#name" may point at on this page.
    QStringList fragmentNames;

    bool hasFragmentName(QStringView name) const;
};

// The links of the elements the walk over the page gathered.
PageLinks linksOf(const PageElements &elements, const LineIndex &lines);

} // namespace larkspire::pages
