#pragma once

#include "fieldlimits.h"

#include <QString>

#include <array>

namespace larkspire {

// The three inputs in the order they are checked, with what the user is told
// when one is missing.
struct RequiredField
{
    const char *control;
    const char *prompt;
    const char *title;
    int maxLength; // as its box counts; 0: no limit
};

inline constexpr std::array<RequiredField, 3> kRequiredFields{{
    {"txtCompany", "Please enter your company's name.", "Enter Company Name", kCompanyMaxLength},
    {"txtDescription", "Please enter a description of your web site.", "Enter Description", kDescriptionMaxLength},
    {"txtKeywords", "Please enter keywords to describe your web site.", "Enter Keywords", 0},
}};

// A field is missing only when it is exactly empty: a single space counts as
// filled in. A field may be judged by its length, without its text.
inline bool isMissing(qsizetype fieldLength)
{
    return fieldLength == 0;
}

inline bool isMissing(const QString &fieldText)
{
    return isMissing(fieldText.size());
}

} // namespace larkspire
