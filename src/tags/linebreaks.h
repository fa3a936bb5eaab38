#pragma once

#include <QString>

namespace larkspire {

// "\r\n", a lone "\r" or a lone "\n" all become one "\n".
QString toLineFeeds(const QString &text);
// Every line break, of whatever kind, becomes CR LF: the program's own form.
QString toCrLf(const QString &text);

} // namespace larkspire
