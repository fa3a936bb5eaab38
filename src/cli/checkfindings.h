#pragma once

// --check: what may be improved in the three values, without changing them.

#include "fieldvalues.h"
#include "valuerules.h"

#include <QStringList>

namespace larkspire {

// One finding per line, "field: finding", in the order of the fields.
// Lengths count as the window's boxes count.
QStringList checkFindings(const FieldValues &values);

} // namespace larkspire
