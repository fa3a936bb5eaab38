#pragma once

// An existing sitemap read as search engines read it: sitemap.xml at the
// site root, and the parts a sitemap index names below it. What is wrong
// with each file and each address listed, as data; no entity is expanded
// (a file that declares any is not a sitemap), and no file is read past the
// size a sitemap may have.

#include "pagefile.h"
#include "sitemapwriter.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace larkspire::site {

enum class SitemapFault {
    NotWellFormed,   // detail: the reader's words
    Declarations,    // a DTD: entities, which a sitemap never needs, not read
    WrongRoot,       // detail: the root element's name
    WrongNamespace,  // detail: the root's namespace
    LocNotAbsolute,  // detail: the loc
    LocNotUnderBase, // detail: the loc
    BadLastmod,      // detail: the lastmod
    TooManyUrls,     // past the most a sitemap may list
    TooLarge,        // past the most bytes a sitemap may hold
    PartUnreadable,  // an index names a part below the root that cannot be read: detail, the system's words
    IndexInIndex,    // a part named by an index is an index itself: not followed
};

struct SitemapIssue
{
    QString file; // the file's path as reached (the site root's, then the name)
    int line = 0;
    SitemapFault fault = SitemapFault::NotWellFormed;
    QString detail;
};

struct ListedAddress
{
    QString file;
    int line = 0;
    QUrl url;
    QString path; // below the base URL, percent-decoded
};

struct SitemapRead
{
    bool found = false; // sitemap.xml is there and was read
    // sitemap.xml is there but could not be read (found is false): the
    // user hears of it, as of a page that cannot be read.
    ReadProblem problem = ReadProblem::None;
    QString systemReason;
    bool wellFormed = true; // every file read is a well-formed sitemap or index
    QList<SitemapIssue> issues;
    QList<ListedAddress> listed; // under the base URL, in file order
};

// sitemap.xml in the folder (shown as root: the path as the user named it),
// with the base URL the site root stands for, and the parts an index names.
SitemapRead readSitemaps(const QString &folder, const QString &root, const QUrl &base,
                         const SitemapLimits &limits = {});

// One file's bytes alone (shown: its name in the issues); an index's parts
// into parts, or, when that is null, an index is an issue.
SitemapRead readSitemapBytes(const QByteArray &bytes, const QString &shown, const QUrl &base,
                             const SitemapLimits &limits = {}, QList<QUrl> *parts = nullptr);

} // namespace larkspire::site
