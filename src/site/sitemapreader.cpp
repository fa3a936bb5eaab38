/*
 * Reads sitemap.xml from the site folder, or a given file's bytes, into a SitemapRead of issues
 * and addresses listed under the base URL. readFile passes at most the byte limit plus one to
 * readBytes, which rejects DTDs and checks the root before readEntries walks its entries. The
 * parts an index names are collected and read afterwards with follow off, so a part that is itself
 * an index is never followed. A Reading carries the base, limits and result down these calls.
 */
#include "sitemapreader.h"

#include "filekind.h"
#include "lastmod.h"
#include "pageaddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace larkspire::site {

namespace {

const QString kNamespace = QLatin1String(kSitemapNamespace);

struct Reading
{
    const QUrl &base;
    const SitemapLimits &limits;
    SitemapRead &read;
};

void issue(Reading &r, const QString &file, int line, SitemapFault fault, const QString &detail = {})
{
    r.read.issues.append({file, line, fault, detail});
    // Only faults that make a file no sitemap at all clear wellFormed; a bad loc or lastmod is
    // recorded while reading goes on.
    if (fault == SitemapFault::NotWellFormed || fault == SitemapFault::Declarations ||
        fault == SitemapFault::WrongRoot || fault == SitemapFault::WrongNamespace || fault == SitemapFault::TooLarge)
        r.read.wellFormed = false;
}

// A loc checked: absolute, http or https, under the base URL; its path
// below the base, decoded, or nothing.
std::optional<QString> checkedLoc(Reading &r, const QString &file, int line, const QString &loc)
{
    // StrictMode refuses characters a URL may not hold; a host is required too, so http:page is
    // refused.
    const QUrl url(loc, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (url.scheme() != u"http" && url.scheme() != u"https")) {
        issue(r, file, line, SitemapFault::LocNotAbsolute, loc);
        return std::nullopt;
    }
    const std::optional<QString> below = pages::pathBelowBase(url, r.base);
    if (!below)
        issue(r, file, line, SitemapFault::LocNotUnderBase, loc);
    return below;
}

// One file's entries: each url's (or, in an index, each sitemap's) loc and
// lastmod. The parts an index names, in parts.
void readEntries(Reading &r, QXmlStreamReader &xml, const QString &file, bool index, QList<QUrl> *parts)
{
    const QString entry = index ? QStringLiteral("sitemap") : QStringLiteral("url");
    qsizetype count = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() != entry) {
            xml.skipCurrentElement();
            continue;
        }
        // Met once, at the entry one past the limit, so an overlong file gets a single
        // TooManyUrls; with 50000 allowed, the 50001st.
        if (++count == r.limits.urls + 1)
            issue(r, file, int(xml.lineNumber()), SitemapFault::TooManyUrls);
        while (xml.readNextStartElement()) {
            const int line = int(xml.lineNumber());
            if (xml.name() == u"loc") {
                const QString loc = xml.readElementText().trimmed();
                if (const std::optional<QString> below = checkedLoc(r, file, line, loc)) {
                    // In an index, locs go to parts to be read later; in a urlset they are listed
                    // with their decoded path.
                    if (index && parts)
                        parts->append(QUrl(loc));
                    else if (!index)
                        r.read.listed.append({file, line, QUrl(loc), *below});
                }
            } else if (xml.name() == u"lastmod") {
                const QString lastmod = xml.readElementText();
                if (!w3cDate(lastmod))
                    issue(r, file, line, SitemapFault::BadLastmod, lastmod.trimmed());
            } else {
                xml.skipCurrentElement();
            }
        }
    }
}

// One file's bytes; an index's parts into parts (null: an index is an issue).
void readBytes(Reading &r, const QByteArray &bytes, const QString &shown, QList<QUrl> *parts)
{
    // Nothing of a file over the limit is parsed.
    if (bytes.size() > r.limits.bytes) {
        issue(r, shown, 0, SitemapFault::TooLarge);
        return;
    }
    QXmlStreamReader xml(bytes);
    bool root = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Stopped before any entity the DTD declares is used.
        if (token == QXmlStreamReader::DTD) {
            issue(r, shown, int(xml.lineNumber()), SitemapFault::Declarations);
            return;
        }
        // Only the root is handled here; readEntries consumes its content, so what follows is the
        // root's end.
        if (token != QXmlStreamReader::StartElement || root)
            continue;
        root = true;
        const int line = int(xml.lineNumber());
        const bool index = xml.name() == u"sitemapindex";
        if (!index && xml.name() != u"urlset") {
            issue(r, shown, line, SitemapFault::WrongRoot, xml.name().toString());
            return;
        }
        if (xml.namespaceUri() != kNamespace) {
            issue(r, shown, line, SitemapFault::WrongNamespace, xml.namespaceUri().toString());
            return;
        }
        // parts is null for a file reached through an index, so an index there is reported, not
        // followed.
        if (index && !parts) {
            issue(r, shown, line, SitemapFault::IndexInIndex);
            return;
        }
        readEntries(r, xml, shown, index, parts);
    }
    if (xml.hasError())
        issue(r, shown, int(xml.lineNumber()), SitemapFault::NotWellFormed, xml.errorString());
}

// Reads one file; an index's parts are followed once (follow: whether this
// file may be an index).
void readFile(Reading &r, const QString &folder, const QString &name, const QString &shown, bool follow)
{
    const QString path = QDir(folder).filePath(name);
    // Parts are taken as regular without a check; one that is missing fails at open and becomes
    // PartUnreadable.
    const FileKind kind = follow ? fileKind(path) : FileKind::Regular;
    if (kind == FileKind::Missing)
        return; // no sitemap: nothing to check
    if (isNotRegularFile(kind)) {
        r.read.problem = ReadProblem::NotRegularFile;
        return;
    }
    QFile device(path);
    if (!device.open(QIODevice::ReadOnly)) {
        // Only sitemap.xml's own failure becomes the read's problem; a part's is one issue among
        // others.
        if (follow) {
            r.read.problem = ReadProblem::CannotRead;
            r.read.systemReason = device.errorString();
        } else {
            issue(r, shown, 0, SitemapFault::PartUnreadable, device.errorString());
        }
        return;
    }
    if (follow)
        r.read.found = true;
    // Never more than a sitemap may hold, and one byte to tell.
    QList<QUrl> parts;
    readBytes(r, device.read(r.limits.bytes + 1), shown, follow ? &parts : nullptr);
    // No part is read once a file so far is not a sitemap.
    if (!r.read.wellFormed)
        return;
    // Each part the index names below the site root, read in turn.
    for (const QUrl &part : std::as_const(parts)) {
        const std::optional<QString> below = pages::pathBelowBase(part, r.base);
        // An empty path is the base itself; a cleaned path starting with .. or / would leave the
        // folder.
        if (!below || below->isEmpty())
            continue;
        const QString clean = QDir::cleanPath(*below);
        if (clean.startsWith(u"..") || clean.startsWith(u'/'))
            continue;
        // Shown beside the file that named it: root/sitemap.xml naming sitemap-1.xml shows
        // root/sitemap-1.xml.
        readFile(r, folder, clean, QDir(QFileInfo(shown).path()).filePath(clean), false);
    }
}

} // namespace

SitemapRead readSitemaps(const QString &folder, const QString &root, const QUrl &base, const SitemapLimits &limits)
{
    SitemapRead read;
    Reading reading{base, limits, read};
    const QString name = QLatin1String(kSitemapName);
    // Read from folder, but named in issues by root, the path as the user gave it.
    readFile(reading, folder, name, QDir(root).filePath(name), true);
    return read;
}

SitemapRead readSitemapBytes(const QByteArray &bytes, const QString &shown, const QUrl &base,
                             const SitemapLimits &limits, QList<QUrl> *parts)
{
    SitemapRead read;
    // The bytes given count as a sitemap found.
    read.found = true;
    Reading reading{base, limits, read};
    readBytes(reading, bytes, shown, parts);
    return read;
}

} // namespace larkspire::site
