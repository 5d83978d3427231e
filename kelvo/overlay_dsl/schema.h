#pragma once
// The field-table rules of the document's records (shared with the layout records).
#include "kelvo/layout/record_rules.h"

namespace kelvo::overlay_dsl {

namespace json = corvanta::json;
using layout::kMapRecord;
using layout::kRecord;
using layout::kUnitMember;

}  // namespace kelvo::overlay_dsl
