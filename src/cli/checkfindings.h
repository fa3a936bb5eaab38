#pragma once

// --check: what may be improved in the three values, without changing them.

#include "fieldvalues.h"

#include <QStringList>

namespace larkspire {

// Search results show about the first 155 to 160 characters of a description.
inline constexpr int kDescriptionShownLength = 160;

// One finding per line, "field: finding", in the order of the fields.
// Lengths count as the window's boxes count.
QStringList checkFindings(const FieldValues &values);

} // namespace larkspire
