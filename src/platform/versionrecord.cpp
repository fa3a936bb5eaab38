/*
 * Fills a VersionRecord from a version number, the maker texts and the program folder. Segments
 * missing from the version read as 0, and each segment is cut to 16 bits.
 */
#include "platform.h"

#include "texts.h"

namespace larkspire {

VersionRecord makeVersionRecord(const QVersionNumber &version, const QString &programFolder)
{
    VersionRecord record;
    record.major = quint16(version.majorVersion());
    record.minor = quint16(version.minorVersion());
    record.revision = quint16(version.microVersion());
    record.comments = QLatin1String(texts::kMakerHost);
    record.companyName = QString::fromUtf8(texts::kMakerCompany);
    record.path = programFolder;
    return record;
}

} // namespace larkspire
