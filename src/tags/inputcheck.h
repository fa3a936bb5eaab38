#pragma once

#include "fieldlimits.h"

#include <QString>

#include <array>

namespace larkspire {

// The three inputs. The window maps them to its boxes, the command line to
// its options.
enum class Field { Company, Description, Keywords };

// The three inputs in the order they are checked, with what the user is told
// when one is missing.
struct RequiredField
{
    Field field;
    const char *prompt;
    const char *title;
    int maxLength; // as its box counts; 0: no limit
};

inline constexpr std::array<RequiredField, 3> kRequiredFields{{
    {Field::Company, "Please enter your company's name.", "Enter Company Name", kCompanyMaxLength},
    {Field::Description, "Please enter a description of your web site.", "Enter Description", kDescriptionMaxLength},
    {Field::Keywords, "Please enter keywords to describe your web site.", "Enter Keywords", 0},
}};

constexpr const RequiredField &requiredField(Field field)
{
    for (const RequiredField &required : kRequiredFields) {
        if (required.field == field)
            return required;
    }
    return kRequiredFields[0]; // never: every field is in the list
}

// The one length rule: longer than its box takes (a field without a limit
// never is). Lengths as the boxes count them (fieldlimits.h).
constexpr bool isTooLong(const RequiredField &field, qsizetype length)
{
    return field.maxLength > 0 && length > field.maxLength;
}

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
