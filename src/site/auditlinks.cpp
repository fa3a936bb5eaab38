// The site audit's link check, its own part: what the pool's threads do with
// a page's links and how the graph's findings reach the rows, apart from
// reading and judging the pages themselves.

#include "auditlinks.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace larkspire::site {

using pages::AuditCode;
using pages::PageAudit;

namespace {

constexpr std::array kLinkCodes{AuditCode::LinkBroken, AuditCode::LinkFragmentMissing, AuditCode::LinkToRedirect,
                                AuditCode::OrphanPage};

AuditCode codeOf(LinkProblem problem)
{
    switch (problem) {
    case LinkProblem::Broken:
        return AuditCode::LinkBroken;
    case LinkProblem::FragmentMissing:
        return AuditCode::LinkFragmentMissing;
    case LinkProblem::ToRedirect:
        break;
    }
    return AuditCode::LinkToRedirect;
}

} // namespace

bool checksLinks(const SiteAuditOptions &options)
{
    return options.links && options.addressing && (options.acrossPages || options.onLinkRows) &&
           std::any_of(kLinkCodes.begin(), kLinkCodes.end(),
                       [&](AuditCode code) { return !options.ignored[size_t(code)]; });
}

// The page's links resolved against the site's files, on the page's thread;
// the page core's list of them is let go.
std::optional<ResolvedLinks> resolvedLinks(const QString &page, PageAudit &audit, const LinkCheck &check)
{
    const std::optional<QString> file = check.addressing.pathBelowRoot(page);
    const std::optional<QUrl> at = check.addressing.linkAddressOf(page);
    if (!file || !at || audit.notRead)
        return std::nullopt;
    ResolvedLinks links = resolveLinks(check.addressing, check.files, *file, *at, audit.links);
    links.redirect = audit.redirects;
    links.indexable = !audit.notIndexable;
    // The base href stays, so that a front end reads a finding's href as the check did.
    pages::PageLinks kept;
    kept.baseHref = std::move(audit.links.baseHref);
    audit.links = std::move(kept);
    return links;
}

// The graph's findings into the rows, and the broken links by target.
void addLinkFindings(QList<AuditRow> &rows, LinkGraph::Results &&results, const SiteAuditOptions &options)
{
    QList<BrokenTarget> broken;
    QHash<QString, qsizetype> brokenAt;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        AuditRow &row = rows[i];
        row.linksIn = results.linksIn.value(i, -1);
        for (const LinkFinding &f : results.findings.take(i)) {
            const AuditCode code = codeOf(f.problem);
            if (options.ignored[size_t(code)])
                continue;
            row.audit.findings.append({f.line, code, {}, f.href});
            if (code != AuditCode::LinkBroken)
                continue;
            qsizetype at = brokenAt.value(f.target, -1);
            if (at < 0) {
                at = broken.size();
                brokenAt.insert(f.target, at);
                broken.append(BrokenTarget{f.target, {}});
            }
            broken[at].from.append(BrokenTarget::From{row.page, f.line, f.href});
        }
    }
    for (const qsizetype orphan : std::as_const(results.orphans)) {
        if (!options.ignored[size_t(AuditCode::OrphanPage)])
            rows[orphan].audit.findings.append({1, AuditCode::OrphanPage, {}, {}});
    }
    if (options.onBrokenTargets)
        options.onBrokenTargets(broken);
}

} // namespace larkspire::site
