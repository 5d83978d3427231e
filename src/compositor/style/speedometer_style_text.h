#pragma once
// The reading half of SpeedometerStyle's text form, for callers holding a document value.
#include "compositor/style/style_enums.h"
#include "core/json/error.h"

namespace corvanta::json {
class Value;
}  // namespace corvanta::json

namespace corvanta::compositor::drawing {

// The eleven names and the three aliases of modern, matched exactly (case-sensitive, untrimmed).
// Anything else fails with the reader's unknown-variant error, which lists the eleven names and no
// alias; a value that is not a text fails with its invalid-type error. A plain text converts to
// a value.
[[nodiscard]] json::ReadResult<style::SpeedometerStyle> speedometer_style_from_str(const json::Value& value);

}  // namespace corvanta::compositor::drawing
