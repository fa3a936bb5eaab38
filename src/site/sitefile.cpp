/*
 * Names a path relative to the working folder, unless that would lead out of it.
 */
#include "sitefile.h"

#include <QDir>

namespace larkspire::site {

QString shownPath(const QString &path)
{
    const QString relative = QDir::current().relativeFilePath(path);
    return relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) ? path : relative;
}

} // namespace larkspire::site
