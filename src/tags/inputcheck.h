#pragma once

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
};

inline constexpr std::array<RequiredField, 3> kRequiredFields{{
    {"txtCompany", "Please enter your company's name.", "Enter Company Name"},
    {"txtDescription", "Please enter a description of your web site.", "Enter Description"},
    {"txtKeywords", "Please enter keywords to describe your web site.", "Enter Keywords"},
}};

// A field is missing only when it is exactly empty: a single space counts as
// filled in.
inline bool isMissing(const QString &fieldText)
{
    return fieldText.isEmpty();
}

} // namespace larkspire
