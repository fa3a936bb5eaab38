#include "textpattern.h"

namespace larkspire::sitewindow {

QString fillPattern(const QString &pattern, const PatternValues &values)
{
    QString result;
    for (qsizetype i = 0; i < pattern.size();) {
        bool replaced = false;
        for (const auto &[name, value] : values) {
            if (QStringView(pattern).sliced(i).startsWith(name)) {
                result += value;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result += pattern[i++];
    }
    return result;
}

} // namespace larkspire::sitewindow
