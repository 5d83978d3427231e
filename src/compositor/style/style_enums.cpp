/*
 * Reads a SpeedometerStyle from a JSON value, returning the result or error of json::read_tree
 * unchanged.
 */
#include "compositor/style/style_enums.h"

#include "core/json/json.h"

namespace corvanta::compositor::drawing {

json::ReadResult<style::SpeedometerStyle> speedometer_style_from_str(const json::Value& value) {
    return json::read_tree<style::SpeedometerStyle>(value);
}

}  // namespace corvanta::compositor::drawing
