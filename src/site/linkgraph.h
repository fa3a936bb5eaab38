#pragma once

// The site's internal links as a graph, to find links that lead nowhere,
// fragments no page holds, links to redirects and pages nothing links to.
// Each page's links are worked out on its own thread (linksOf); the graph
// takes them in page order and keeps only what the checks across pages need:
// every target, link text and fragment name held once, each page's
// fragment names as a sorted list of those. No page's tree is kept.

#include "pagelinks.h"
#include "siteaddress.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace larkspire::site {

// Every file below the site root (pages, pictures, scripts, style sheets),
// by its path below the root: what a link's target is looked up in, so that
// no path a link names is ever opened.
QSet<QString> siteFiles(const QString &root);

// A link finding's code, as data; the front end words it.
enum class LinkProblem {
    Broken,          // the target file is not there
    FragmentMissing, // no id or a name on the target page matches
    ToRedirect,      // a or area to a page that sends the reader on
};

struct LinkFinding
{
    int line = 0;
    LinkProblem problem = LinkProblem::Broken;
    QString href;   // as written
    QString target; // Broken: the path below the site root it names (the href when none)
};

// One page's links once resolved, before the other pages are known.
struct ResolvedLinks
{
    QString file;                      // the page below the site root
    bool redirect = false;             // a meta refresh sends readers on
    bool indexable = true;             // search engines may list it
    QStringList fragmentNames;         // its id and a name values
    std::vector<LinkFinding> findings; // known from this page alone
    int internal = 0;                  // links checked
    int external = 0;                  // links to other sites, not followed
    struct Onward                      // a link to a page, for the checks across pages
    {
        int line = 0;
        bool navigation = false;
        QString href;
        QString file;                    // the target below the site root
        std::optional<QString> fragment; // decoded; absent or always valid: none
        QString encodedFragment;         // as the address holds it, when not the same
    };
    std::vector<Onward> onward;
};

// The page's links (the page at pageAt, below the root at file) against
// the files found.
ResolvedLinks resolveLinks(const SiteAddressing &addressing, const QSet<QString> &files, const QString &file,
                           const QUrl &pageAt, const pages::PageLinks &links);

class LinkGraph
{
public:
    // The page at row index (in page order) and its links.
    void add(qsizetype row, ResolvedLinks &&links);

    struct Results
    {
        // Per row: its link findings, in line order.
        QHash<qsizetype, std::vector<LinkFinding>> findings;
        QList<qsizetype> orphans;      // rows of indexable pages no other page links to
        QHash<qsizetype, int> linksIn; // rows: how many other pages link to each
        int internal = 0;
        int external = 0;
    };
    // Once every page is added. rootIndex: the site root's own index page
    // (below the root), which needs no link to it; without it among the
    // pages, no page counts as an orphan.
    Results finish(const std::optional<QString> &rootIndex);

private:
    int intern(const QString &text);

    struct Link
    {
        qsizetype row;
        int line;
        int href;
        int target;
        int fragment;        // -1: none to check
        int encodedFragment; // -1: the same as fragment
        bool navigation;
    };
    struct Page
    {
        qsizetype row = -1;
        bool redirect = false;
        bool indexable = false;
        std::vector<int> fragments; // sorted
        int linksIn = 0;
        qsizetype lastLinkFrom = -1; // the last row counted in linksIn
    };
    QHash<QString, int> m_ids;
    QStringList m_texts;
    std::vector<Page> m_pages; // by target id
    std::vector<Link> m_links;
    QHash<qsizetype, std::vector<LinkFinding>> m_findings;
    int m_internal = 0;
    int m_external = 0;
};

} // namespace larkspire::site
