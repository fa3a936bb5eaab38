/*
 * Checks a site's internal links. siteFiles lists the site's files once, and resolveLinks maps
 * each page's links to those files on the page's own thread. It reports broken links and same-page
 * missing fragments directly, and passes links to other files onward. LinkGraph::add then takes
 * each page's result under its row, interning every string to an int. finish runs once, after all
 * pages are added: it checks fragments and redirects on the target pages, counts incoming
 * navigation links, finds orphans and sorts the findings by line.
 */
#include "linkgraph.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace larkspire::site {

namespace {

// "#" and "#top" (in any case) lead to the page's top whatever it holds.
bool isAlwaysThere(const QString &fragment)
{
    // "#" leaves an empty fragment.
    return fragment.isEmpty() || fragment.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
}

} // namespace

QSet<QString> siteFiles(const QString &root)
{
    QSet<QString> files;
    const QDir dir(root);
    // Links below the root are not followed: a target is what the folder holds.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(dir.relativeFilePath(it.next()));
    return files;
}

ResolvedLinks resolveLinks(const SiteAddressing &addressing, const QSet<QString> &files, const QString &file,
                           const QUrl &pageAt, const pages::PageLinks &links)
{
    ResolvedLinks result;
    result.file = file;
    result.fragmentNames = links.fragmentNames;
    for (const pages::PageLink &link : links.links) {
        const LinkTarget target = addressing.linkTarget(pageAt, links.baseHref, link.href);
        // NotChecked links count as neither internal nor external.
        if (target.kind == LinkKind::NotChecked)
            continue;
        if (target.kind == LinkKind::External) {
            ++result.external;
            continue;
        }
        ++result.internal;
        // Only the Internal kind gets a file lookup. Any other kind counts as internal but is
        // always broken.
        const std::optional<QString> named =
            target.kind == LinkKind::Internal ? addressing.fileNamed(target.path, files) : std::nullopt;
        if (!named) {
            result.findings.push_back({link.line, LinkProblem::Broken, link.href,
                                       target.kind == LinkKind::Internal ? target.path : link.href});
            continue;
        }
        std::optional<QString> fragment = target.fragment;
        if (fragment && isAlwaysThere(*fragment))
            fragment.reset();
        // The encoded spelling is kept only when it differs, so an id matching either spelling
        // counts as present.
        QString encoded = fragment && target.encodedFragment != *fragment ? target.encodedFragment : QString();
        if (*named == file) {
            // The page's own fragments are known here: nothing to keep.
            if (fragment && !links.hasFragmentName(*fragment) && (encoded.isEmpty() || !links.hasFragmentName(encoded)))
                result.findings.push_back({link.line, LinkProblem::FragmentMissing, link.href, {}});
            continue;
        }
        // Other files' fragments and redirects are not known until every page is added, so these
        // links wait for finish.
        result.onward.push_back(
            {link.line, pages::isNavigation(link.kind), link.href, *named, std::move(fragment), std::move(encoded)});
    }
    return result;
}

// Ids are dense from 0 in first-seen order. File names, fragment names and hrefs share one table,
// and m_texts[id] is the string.
int LinkGraph::intern(const QString &text)
{
    if (const auto it = m_ids.constFind(text); it != m_ids.cend())
        return *it;
    const int id = int(m_texts.size());
    m_ids.insert(text, id);
    m_texts.append(text);
    return id;
}

void LinkGraph::add(qsizetype row, ResolvedLinks &&links)
{
    // Pages are indexed by interned id, so the vector grows to the largest id used as a file.
    // Fragment and href ids leave gaps of default pages.
    const auto pageOf = [&](int id) -> Page & {
        if (size_t(id) >= m_pages.size())
            m_pages.resize(size_t(id) + 1);
        return m_pages[size_t(id)];
    };
    {
        Page &page = pageOf(intern(links.file));
        page.row = row;
        page.redirect = links.redirect;
        page.indexable = links.indexable;
        page.fragments.reserve(size_t(links.fragmentNames.size()));
        for (const QString &name : std::as_const(links.fragmentNames))
            page.fragments.push_back(intern(name));
        // Sorted ids let finish use binary_search.
        std::sort(page.fragments.begin(), page.fragments.end());
        page.fragments.shrink_to_fit();
    }
    for (ResolvedLinks::Onward &link : links.onward) {
        const int target = intern(link.file);
        Page &page = pageOf(target);
        // lastLinkFrom counts each linking row once per target. A page with three menu links to
        // the same page adds 1.
        if (link.navigation && page.lastLinkFrom != row) {
            page.lastLinkFrom = row;
            ++page.linksIn;
        }
        // A link to a page counts for the checks that follow only when it may fail one.
        if (!link.fragment && !link.navigation)
            continue;
        m_links.push_back({row, link.line, intern(link.href), target, link.fragment ? intern(*link.fragment) : -1,
                           link.encodedFragment.isEmpty() ? -1 : intern(link.encodedFragment), link.navigation});
    }
    if (!links.findings.empty()) {
        // The same href on many pages: one string for all of them.
        for (LinkFinding &finding : links.findings) {
            // Findings point to the interned strings, so repeated hrefs share one QString.
            finding.href = m_texts[intern(finding.href)];
            finding.target = m_texts[intern(finding.target)];
        }
        // A second add for the same row replaces its earlier findings.
        m_findings[row] = std::move(links.findings);
    }
    m_internal += links.internal;
    m_external += links.external;
}

LinkGraph::Results LinkGraph::finish(const std::optional<QString> &rootIndex)
{
    Results results;
    for (const Link &link : m_links) {
        const Page &page = m_pages[size_t(link.target)];
        // Page rows of unaudited targets stay below 0, so those targets are skipped here.
        if (page.row < 0)
            continue; // not a page audited: its fragments are not known
        const auto holds = [&](int name) {
            return name >= 0 && std::binary_search(page.fragments.begin(), page.fragments.end(), name);
        };
        // holds(-1) is false, so a link without an encoded spelling is judged on the decoded one
        // alone.
        if (link.fragment >= 0 && !holds(link.fragment) && !holds(link.encodedFragment))
            m_findings[link.row].push_back({link.line, LinkProblem::FragmentMissing, m_texts[link.href], {}});
        if (link.navigation && page.redirect)
            m_findings[link.row].push_back({link.line, LinkProblem::ToRedirect, m_texts[link.href], {}});
    }
    const int rootId = rootIndex ? m_ids.value(*rootIndex, -1) : -1;
    // Without the root's index among the pages, only part of the site is
    // here: the pages linking to one may be among those left out.
    const bool wholeSite = rootId >= 0 && m_pages[size_t(rootId)].row >= 0;
    for (size_t id = 0; id < m_pages.size(); ++id) {
        const Page &page = m_pages[id];
        if (page.row < 0)
            continue;
        results.linksIn.insert(page.row, page.linksIn);
        // The root index and non-indexable pages are never reported as orphans.
        if (wholeSite && page.indexable && page.linksIn == 0 && int(id) != rootId)
            results.orphans.append(page.row);
    }
    std::sort(results.orphans.begin(), results.orphans.end());
    // The stable sort keeps a page's own findings ahead of those added here when they share a
    // line.
    for (std::vector<LinkFinding> &findings : m_findings)
        std::stable_sort(findings.begin(), findings.end(),
                         [](const LinkFinding &a, const LinkFinding &b) { return a.line < b.line; });
    // The findings move out, so the graph holds none afterwards.
    results.findings = std::move(m_findings);
    results.internal = m_internal;
    results.external = m_external;
    return results;
}

} // namespace larkspire::site
