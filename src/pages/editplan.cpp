/*
 * Works out an edit of a page before any byte changes. pageHolds picks from the page's elements
 * the titles, plus the canonical links and social metas that sit outside the program's own blocks.
 * plan turns those holds and the options into the block's canonical and social lines, and the page
 * elements they push out. findConflicts gathers everything in the block's way in page order, one
 * entry per element, and chooseRobots settles the Robots value from those conflicts and the first
 * block. planTitle separately decides whether the title is replaced, added or left with a stop, so
 * pageHolds runs before plan and planTitle, and plan before findConflicts.
 */
#include "editplan.h"

#include "pageaddress.h"
#include "valuerules.h"

#include <algorithm>

namespace larkspire::pages {

namespace {

// Names a flagged meta by its lowercased name, so name="Robots" is worded as <meta name="robots">
// whatever the page's spelling.
QString metaText(QByteArrayView name)
{
    return QStringLiteral("<meta name=\"%1\">").arg(QString::fromUtf8(name).toLower());
}

} // namespace

// Nodes inside any found block are the program's own and are skipped, so only the page's own
// canonical links and social metas are held; titles are copied without that test.
PageHolds pageHolds(const PageElements &elements, const std::vector<FoundBlock> &blocks)
{
    PageHolds holds;
    holds.titles = elements.titles;
    for (const GumboNode *node : elements.canonicalLinks) {
        if (!inBlocks(node, blocks))
            holds.canonicals.push_back(node);
    }
    for (const GumboNode *node : elements.metas) {
        // Only metas with a non-empty social name are kept; ownImage turns true once any kept one
        // is og:image and stays true.
        if (const QByteArrayView social = socialNameOf(node); !social.isEmpty() && !inBlocks(node, blocks)) {
            holds.socials.push_back(node);
            holds.ownImage = holds.ownImage || sameAscii(social, "og:image");
        }
    }
    return holds;
}

// Without a page address the Plan stays empty: no canonical, no social lines, nothing displaced.
Plan plan(const PageHolds &holds, const EditOptions &options)
{
    Plan p;
    if (!options.pageAddress)
        return p;
    const QUrl &address = *options.pageAddress;
    // Set only when the page's first own canonical resolves to a different address; one naming the
    // page itself counts as none.
    std::optional<QUrl> ownOther;
    if (!holds.canonicals.empty()) {
        const std::optional<QUrl> own =
            resolvedAddress(address, QString::fromUtf8(attribute(holds.canonicals.front(), "href")).trimmed());
        if (own && !sameAddress(*own, address))
            ownOther = own;
    }
    // Example: page at /a/, own canonical ../b, asked /b: both resolve to /b, so the asked branch
    // is skipped and the next one keeps the page's link.
    const std::optional<QUrl> asked =
        options.canonical ? resolvedAddress(address, *options.canonical) : std::optional<QUrl>();
    // Asked for what the page's own link already names (an audit's row fed
    // back): the link stays as it is, as it would unasked.
    if (options.canonical && !(asked && ownOther && sameAddress(*asked, *ownOther))) {
        // An asked canonical that does not resolve is still written, as given.
        p.canonical = asked ? asked->toString(QUrl::FullyEncoded) : *options.canonical;
        // A set canonicalLine means the block writes its own link and every page link gives way;
        // the ownOther branch leaves it empty, so the page's link stays the only one.
        p.canonicalLine = p.canonical;
        p.conflictingCanonicals = holds.canonicals;
    } else if (ownOther) {
        // A page pointing elsewhere keeps pointing there, run after run.
        p.canonical = ownOther->toString(QUrl::FullyEncoded);
    } else {
        // Neither asked nor pointing elsewhere: the page names its own address.
        p.canonical = address.toString(QUrl::FullyEncoded);
        p.canonicalLine = p.canonical;
        p.conflictingCanonicals = holds.canonicals;
    }
    p.social = options.social;
    if (p.social) {
        // The page's own picture beats the site's, run after run.
        p.keepOwnImage = !options.image && holds.ownImage;
        // With keepOwnImage the page's og:image stays and every other own social element goes; an
        // image asked for in the options makes all of them go.
        for (const GumboNode *node : holds.socials) {
            if (!(p.keepOwnImage && sameAscii(socialNameOf(node), "og:image")))
                p.conflictingSocials.push_back(node);
        }
    }
    return p;
}

// One meta adds at most one entry, since the name loop breaks at its first match; Robots metas
// carry their content so chooseRobots can weigh them.
std::vector<Conflict> findConflicts(const PageElements &elements, const std::vector<FoundBlock> &blocks,
                                    const Plan &plan)
{
    std::vector<Conflict> conflicts;
    for (const GumboNode *node : elements.metas) {
        if (inBlocks(node, blocks))
            continue;
        const QByteArrayView name = attribute(node, "name");
        for (const char *metaName : kBlockMetaNames) {
            if (sameAscii(name, metaName)) {
                // kRobotsLine indexes the Robots name inside kBlockMetaNames.
                const bool robots = sameAscii(name, kBlockMetaNames[kRobotsLine]);
                conflicts.push_back({sourceSpan(node), metaText(name), robots,
                                     robots ? QString::fromUtf8(attribute(node, "content")) : QString()});
                break;
            }
        }
    }
    for (const GumboNode *node : plan.conflictingCanonicals)
        conflicts.push_back({sourceSpan(node), QStringLiteral("<link rel=\"canonical\">"), false, {}});
    for (const GumboNode *node : plan.conflictingSocials) {
        // A social element written with property= is worded that way, any other with name=.
        const bool isProperty = !attribute(node, "property").isEmpty();
        conflicts.push_back({sourceSpan(node),
                             QStringLiteral("<meta %1=\"%2\">")
                                 .arg(isProperty ? QLatin1String("property") : QLatin1String("name"),
                                      QString::fromUtf8(socialNameOf(node)).toLower()),
                             false,
                             {}});
    }
    // Starts at 1: the first block is never a conflict, every later one is.
    for (size_t i = 1; i < blocks.size(); ++i)
        conflicts.push_back({blocks[i].span, QStringLiteral("a second block of tags"), false, {}});
    // An element several rules name (a meta with both name="Author" and
    // property="og:title") stands in the way once, as the first rule names it.
    std::stable_sort(conflicts.begin(), conflicts.end(),
                     [](const Conflict &a, const Conflict &b) { return a.span.start < b.span.start; });
    // std::unique drops only neighbours, hence the sort; stable_sort keeps push order among equal
    // starts, so the entry pushed first survives.
    conflicts.erase(std::unique(conflicts.begin(), conflicts.end(),
                                [](const Conflict &a, const Conflict &b) {
                                    return a.span.start == b.span.start && a.span.end == b.span.end;
                                }),
                    conflicts.end());
    return conflicts;
}

// Each Robots conflict becomes a wish marked removed, since its element goes; the first block's
// Robots line is a wish that stays.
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
    // Sorted by byte offset, the wishes are in page order, so "first forbidding" and "first" below
    // mean first on the page.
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
    // liftedAt is set only when the chosen value allows indexing yet a removed wish forbade it.
    // Example: a stray robots meta saying noindex and options.robots allowing indexing gives that
    // meta's line; otherwise it stays 0.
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

// A title's text as the page's markup: what would start a tag or a
// character reference escaped, line breaks as the page's own.
QByteArray titleMarkup(const QString &title, QByteArrayView eol)
{
    QString escaped = title;
    // & is escaped before <, else the & of &lt; would be escaped again: A<B&C becomes
    // A&lt;B&amp;C.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    QByteArray utf8 = escaped.toUtf8();
    // CRLF is folded before lone CR so one break never becomes two; all breaks, now \n, then take
    // the page's eol.
    utf8.replace("\r\n", "\n").replace('\r', '\n');
    if (eol != "\n")
        utf8.replace("\n", eol.toByteArray());
    return utf8;
}

// An asked title that is missing or only white space changes nothing, and after becomes the page's
// first title, collapsed.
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
    // after follows the asked title even when a stop below leaves the page untouched.
    t.after = options.title->simplified();
    if (holds.titles.empty()) {
        t.add = true;
        return t;
    }
    const GumboNode *title = holds.titles.front();
    // Stops are tried in order (a second title, a title outside the head, a title with no end tag
    // of its own); only a clean single title reaches the comparison.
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

} // namespace larkspire::pages
