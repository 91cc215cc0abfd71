#pragma once

#include "core/records/recordlayout.h"
#include "gui/editors/form/formfield.h"

namespace gvt {

// A decimal box whose typing limit fits every value of its field: 3
// characters for a byte, 6 for 2 bytes ("-32768"), 11 for 4 bytes.
FormField numberBox(RecordKind kind, const QString& caption, const QString& name, const std::string& field);

} // namespace gvt
