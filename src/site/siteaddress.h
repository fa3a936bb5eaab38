#pragma once

// Each page's web address for a run: the base URL, the site root it stands
// for, and whether the host serves page.html at page. Shared by the insert
// (the canonical and social lines) and the audit (which pages a link names).

#include "pageaddress.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace larkspire::site {

// What a link on a page leads to, for the link check.
enum class LinkKind {
    NotChecked, // mailto:, tel:, javascript:, data:, or not an address at all
    External,   // outside the site: not followed
    Internal,   // under the site's address: path names the target
    Broken,     // under the site's address, but its path can name no file
};

struct LinkTarget
{
    LinkKind kind = LinkKind::NotChecked;
    QString path;                    // Internal: below the site root, percent-decoded, no leading "/"
    std::optional<QString> fragment; // percent-decoded; "" for a bare "#"
    // The fragment still percent-encoded: browsers look for an element of
    // that id first (rustdoc's ids hold "%3C"), then for the decoded one.
    QString encodedFragment;
};

struct SiteAddressing
{
    std::optional<QUrl> base; // nothing: no base URL given
    QString root;             // the site root, absolute and clean
    bool cleanUrls = false;

    // The page's path below the site root ("/"-separated, no leading "/");
    // nothing when it lies outside.
    std::optional<QString> pathBelowRoot(const QString &page) const;
    // The page's address: nothing without a base URL, or when the page lies
    // outside the site root.
    std::optional<QUrl> addressOf(const QString &page) const;

    // The address links on the page are resolved against: its address, or
    // without a base URL the same with the site root standing for "/".
    // Nothing when the page lies outside the site root.
    std::optional<QUrl> linkAddressOf(const QString &page) const;
    // An href on the page at pageAt (from linkAddressOf), under the page's
    // <base href> when it has one, as the URL standard reads both.
    LinkTarget linkTarget(const QUrl &pageAt, const std::optional<QString> &baseHref, QStringView href) const;
    // The file (below the site root) an internal target's path names among
    // the files found there: a folder's index page, with clean URLs the
    // page served without its suffix. Nothing when there is none.
    std::optional<QString> fileNamed(const QString &path, const QSet<QString> &files) const;

    enum class ImageProblem { None, BadAddress, NoBaseUrl, NoSuchFile, OutsideRoot };
    // A picture as given (an absolute address, checked as checkedAddress
    // does, or the path of a file inside the site root) as the absolute
    // address a page names it by; nothing, with the problem, when it is
    // neither (BadAddress: why says what is wrong with the address).
    std::optional<QString> imageAddress(const QString &value, ImageProblem *problem, QString *why = nullptr) const;

    // A canonical address asked for the page (a row's cell, a relative one
    // resolved against the page's address), checked and normalised;
    // nothing, with why, when it is not one. Without a base URL nothing is
    // written, and nothing asked is refused: the cell comes back as it is.
    std::optional<QString> canonicalFor(const QString &page, const QString &value, QString *why) const;

private:
    std::optional<QUrl> addressUnder(const QUrl &siteAt, const QString &page) const;
    QUrl linkBase() const;
};

enum class AddressingProblem {
    None,
    BadBaseUrl,     // why says what is wrong with it
    NoSiteRoot,     // several pages or folders named, and no site root given
    RootNotAFolder, // the site root given is not a folder
};

struct AddressingRead
{
    std::optional<SiteAddressing> addressing;
    AddressingProblem problem = AddressingProblem::None;
    QString why;
};

// From the base URL's text (empty: none), the site root given (empty: none;
// then the one folder argument, or the folder of the one page named), the
// page and folder arguments, and clean URLs.
AddressingRead siteAddressing(const QString &baseUrl, const QString &siteRoot, const QStringList &arguments,
                              bool cleanUrls);

} // namespace larkspire::site
