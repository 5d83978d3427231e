#pragma once
// Field-table rules shared by every record of a Kelvo document: unknown keys are rejected, and a
// float that is not finite is written as null.
#include "core/json/record.h"
#include "core/json/tagged.h"

namespace kelvo::layout {

namespace json = corvanta::json;

inline constexpr json::RecordOptions kRecord{.reject_unknown = true, .map_only = false, .non_finite_as_null = true};
inline constexpr json::RecordOptions kMapRecord{.reject_unknown = true, .map_only = true, .non_finite_as_null = true};
// A tagged member without keys: any further map entries are ignored.
inline constexpr json::RecordOptions kUnitMember{.reject_unknown = false, .map_only = false, .non_finite_as_null = true};

}  // namespace kelvo::layout
