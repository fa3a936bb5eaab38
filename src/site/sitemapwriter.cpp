/*
 * Writes a sitemap's bytes in memory with QXmlStreamWriter: document builds a whole file around a
 * per-entry callback, and writeEntry emits one url. sitemapFiles measures each entry with
 * entrySize, using the same writer set-up, to split the entries into parts that keep within both
 * limits, then writes an index naming those parts.
 */
#include "sitemapwriter.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace larkspire::site {

namespace {

const QString kNamespace = QLatin1String(kSitemapNamespace);

// The writer every file and every measured entry is written with, so that
// an entry measured alone takes exactly as many bytes in its file.
void setUp(QXmlStreamWriter &writer)
{
    // Without auto-formatting the only whitespace is the newlines written explicitly, so an
    // entry's size does not depend on its depth.
    writer.setAutoFormatting(false);
}

void writeEntry(QXmlStreamWriter &writer, const SitemapEntry &entry)
{
    // Each entry starts with its own newline, so the newline is part of what entrySize counts.
    writer.writeCharacters(QStringLiteral("\n"));
    writer.writeStartElement(kNamespace, QStringLiteral("url"));
    writer.writeTextElement(kNamespace, QStringLiteral("loc"), entry.loc);
    if (!entry.lastmod.isEmpty())
        writer.writeTextElement(kNamespace, QStringLiteral("lastmod"), entry.lastmod);
    writer.writeEndElement();
}

// A whole file: the root in the sitemaps namespace, one entry a line.
template<typename WriteEach> QByteArray document(const QString &root, qsizetype count, const WriteEach &writeEach)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    setUp(writer);
    writer.writeStartDocument();
    writer.writeCharacters(QStringLiteral("\n"));
    writer.writeDefaultNamespace(kNamespace);
    writer.writeStartElement(kNamespace, root);
    for (qsizetype i = 0; i < count; ++i)
        writeEach(writer, i);
    writer.writeCharacters(QStringLiteral("\n"));
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

// The bytes one entry adds to its file.
qint64 entrySize(const SitemapEntry &entry)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    setUp(writer);
    // Inside a root that declares the namespace, as in the file.
    writer.writeDefaultNamespace(kNamespace);
    writer.writeStartElement(kNamespace, QStringLiteral("urlset"));
    // Empty text closes the pending start tag, so its '>' is written before the measure begins and
    // is not counted in the entry.
    writer.writeCharacters(QString());
    const qint64 before = buffer.pos();
    writeEntry(writer, entry);
    return buffer.pos() - before;
}

QByteArray urlset(const QList<SitemapEntry> &entries, qsizetype from, qsizetype count)
{
    return document(QStringLiteral("urlset"), count,
                    [&](QXmlStreamWriter &writer, qsizetype i) { writeEntry(writer, entries[from + i]); });
}

} // namespace

std::optional<QString> sitemapLoc(const QUrl &address)
{
    const QString loc = address.toString(QUrl::FullyEncoded);
    // Measured on the encoded form; exactly 2048 characters is still accepted.
    if (loc.size() > kSitemapMaxAddressLength)
        return std::nullopt;
    return loc;
}

QString sitemapPartName(int n)
{
    return QStringLiteral("sitemap-%1.xml").arg(n);
}

int sitemapPartNumber(const QString &name)
{
    // One to nine digits without a leading zero, which always fits in an int; any other name gives
    // 0.
    static const QRegularExpression part(QStringLiteral(R"(^sitemap-([1-9][0-9]{0,8})\.xml$)"));
    const QRegularExpressionMatch match = part.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QList<SitemapFile> sitemapFiles(const QList<SitemapEntry> &entries, const QUrl &sitemapUrl, const SitemapLimits &limits)
{
    // The fixed bytes of a file with no entries, added to the entries' sizes to judge each part.
    const qint64 empty = urlset(entries, 0, 0).size();
    // Each part as many entries as both limits allow, in order.
    QList<std::pair<qsizetype, qsizetype>> parts; // first, count
    qsizetype first = 0;
    qint64 size = empty;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qint64 add = entrySize(entries[i]);
        const qsizetype count = i - first;
        // count > 0 gives an entry too large to fit alone a part of its own instead of an empty
        // part. With a urls limit of 2, five entries give parts (0,2), (2,2) and (4,1).
        if (count > 0 && (count >= limits.urls || size + add > limits.bytes)) {
            parts.append({first, count});
            first = i;
            size = empty;
        }
        size += add;
    }
    // Everything fitting one file, even no entries, gives a lone sitemap.xml with no index.
    if (parts.isEmpty())
        return {{QLatin1String(kSitemapName), urlset(entries, 0, entries.size())}};
    parts.append({first, entries.size() - first});

    QList<SitemapFile> files{{QLatin1String(kSitemapName), {}}};
    QStringList locs;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QString name = sitemapPartName(int(p) + 1);
        files.append({name, urlset(entries, parts[p].first, parts[p].second)});
        locs << sitemapUrl.resolved(QUrl(name)).toString(QUrl::FullyEncoded);
    }
    files[0].bytes = document(QStringLiteral("sitemapindex"), locs.size(), [&](QXmlStreamWriter &writer, qsizetype i) {
        writer.writeCharacters(QStringLiteral("\n"));
        writer.writeStartElement(kNamespace, QStringLiteral("sitemap"));
        writer.writeTextElement(kNamespace, QStringLiteral("loc"), locs[i]);
        writer.writeEndElement();
    });
    return files;
}

} // namespace larkspire::site
