#include "platform.h"

#include "larkspire_version.h"
#include "texts.h"

namespace larkspire {

VersionRecord releaseVersionRecord(const QString &programFolder)
{
    VersionRecord record;
    record.major = LARKSPIRE_VERSION_MAJOR;
    record.minor = LARKSPIRE_VERSION_MINOR;
    record.revision = LARKSPIRE_VERSION_PATCH;
    record.comments = QLatin1String(texts::kMakerHost);
    record.companyName = QString::fromUtf8(texts::kMakerCompany);
    record.path = programFolder;
    return record;
}

} // namespace larkspire
