#pragma once

#include <QString>

namespace larkspire {

struct TagInput
{
    QString company;
    QString description;
    QString keywords;
    int year = 0;
};

// The eight lines of META tags and comments, joined by CR LF, with no line
// end after the last. The three field values are escaped for a double-quoted
// HTML attribute (& " < >) so that no input can end the attribute early or
// add markup to the user's page; every other character passes unchanged.
QString buildMetaTags(const TagInput &in);

} // namespace larkspire
