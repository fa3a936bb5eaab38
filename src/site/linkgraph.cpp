#include "linkgraph.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace larkspire::site {

namespace {

// "#" and "#top" (in any case) lead to the page's top whatever it holds.
bool isAlwaysThere(const QString &fragment)
{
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

int ResolvedHrefs::folderOf(const QUrl &documentAt)
{
    // Resolving a path against an address reads only its scheme, host and
    // path up to the last "/".
    const QUrl folder = documentAt.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QMutexLocker lock(&m_mutex);
    if (const auto it = m_folders.constFind(folder); it != m_folders.cend())
        return *it;
    m_folders.insert(folder, m_nextFolder);
    return m_nextFolder++;
}

std::optional<ResolvedHrefs::Resolved> ResolvedHrefs::find(int folder, const QString &href)
{
    const QMutexLocker lock(&m_mutex);
    if (const auto it = m_resolved.constFind(std::pair(folder, href)); it != m_resolved.cend())
        return *it;
    return std::nullopt;
}

void ResolvedHrefs::keep(int folder, const QString &href, const Resolved &resolved)
{
    const QMutexLocker lock(&m_mutex);
    if (m_resolved.size() >= kBound)
        m_resolved.clear();
    m_resolved.insert(std::pair(folder, href), resolved);
}

namespace {

// One page's hrefs resolved, each through the hrefs already resolved when
// it can be: one that names a place on the page itself ("#name", "?query",
// "") depends on the page, not only its folder, and is worked out here.
class PageHrefs
{
public:
    PageHrefs(const SiteAddressing &addressing, const QSet<QString> &files, const QUrl &documentAt,
              ResolvedHrefs *hrefs)
        : m_addressing(addressing)
        , m_files(files)
        , m_documentAt(documentAt)
        , m_hrefs(hrefs)
        , m_folder(hrefs ? hrefs->folderOf(documentAt) : -1)
    {}

    ResolvedHrefs::Resolved resolved(const QString &href)
    {
        if (m_hrefs) {
            if (std::optional<ResolvedHrefs::Resolved> found = m_hrefs->find(m_folder, href))
                return std::move(*found);
        }
        const QString cleaned = pages::cleanedHref(href);
        if (cleaned.startsWith(QLatin1Char('#'))) {
            if (!m_itself)
                m_itself = named(m_addressing.cleanedLinkTarget(m_documentAt, QStringLiteral("#")));
            return {SiteAddressing::fragmentTarget(m_itself->target, cleaned), m_itself->file};
        }
        ResolvedHrefs::Resolved result = named(m_addressing.cleanedLinkTarget(m_documentAt, cleaned));
        if (m_hrefs && !cleaned.isEmpty() && !cleaned.startsWith(QLatin1Char('?')))
            m_hrefs->keep(m_folder, href, result);
        return result;
    }

private:
    ResolvedHrefs::Resolved named(LinkTarget &&target) const
    {
        std::optional<QString> file =
            target.kind == LinkKind::Internal ? m_addressing.fileNamed(target.path, m_files) : std::nullopt;
        return {std::move(target), std::move(file)};
    }

    const SiteAddressing &m_addressing;
    const QSet<QString> &m_files;
    const QUrl m_documentAt;
    ResolvedHrefs *m_hrefs;
    const int m_folder;
    std::optional<ResolvedHrefs::Resolved> m_itself; // the target of "#"
};

} // namespace

ResolvedLinks resolveLinks(const SiteAddressing &addressing, const QSet<QString> &files, const QString &file,
                           const QUrl &pageAt, const pages::PageLinks &links, ResolvedHrefs *hrefs)
{
    ResolvedLinks result;
    result.file = file;
    result.fragmentNames = links.fragmentNames;
    PageHrefs page(addressing, files, SiteAddressing::documentAddress(pageAt, links.baseHref), hrefs);
    for (const pages::PageLink &link : links.links) {
        const auto [target, named] = page.resolved(link.href);
        if (target.kind == LinkKind::NotChecked)
            continue;
        if (target.kind == LinkKind::External) {
            ++result.external;
            continue;
        }
        ++result.internal;
        if (!named) {
            result.findings.push_back({link.line, LinkProblem::Broken, link.href,
                                       target.kind == LinkKind::Internal ? target.path : link.href});
            continue;
        }
        std::optional<QString> fragment = target.fragment;
        if (fragment && isAlwaysThere(*fragment))
            fragment.reset();
        QString encoded = fragment && target.encodedFragment != *fragment ? target.encodedFragment : QString();
        if (*named == file) {
            // The page's own fragments are known here: nothing to keep.
            if (fragment && !links.hasFragmentName(*fragment) && (encoded.isEmpty() || !links.hasFragmentName(encoded)))
                result.findings.push_back({link.line, LinkProblem::FragmentMissing, link.href, {}});
            continue;
        }
        result.onward.push_back(
            {link.line, pages::isNavigation(link.kind), link.href, *named, std::move(fragment), std::move(encoded)});
    }
    return result;
}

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
        std::sort(page.fragments.begin(), page.fragments.end());
        page.fragments.shrink_to_fit();
    }
    for (ResolvedLinks::Onward &link : links.onward) {
        const int target = intern(link.file);
        Page &page = pageOf(target);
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
            finding.href = m_texts[intern(finding.href)];
            finding.target = m_texts[intern(finding.target)];
        }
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
        if (page.row < 0)
            continue; // not a page audited: its fragments are not known
        const auto holds = [&](int name) {
            return name >= 0 && std::binary_search(page.fragments.begin(), page.fragments.end(), name);
        };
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
        if (wholeSite && page.indexable && page.linksIn == 0 && int(id) != rootId)
            results.orphans.append(page.row);
    }
    std::sort(results.orphans.begin(), results.orphans.end());
    for (std::vector<LinkFinding> &findings : m_findings)
        std::stable_sort(findings.begin(), findings.end(),
                         [](const LinkFinding &a, const LinkFinding &b) { return a.line < b.line; });
    results.findings = std::move(m_findings);
    results.internal = m_internal;
    results.external = m_external;
    return results;
}

} // namespace larkspire::site
