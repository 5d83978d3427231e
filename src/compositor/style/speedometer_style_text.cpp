/*
 * Turns one JSON document value into a speedometer style by passing it to the generic tree reader.
 */
#include "compositor/style/speedometer_style_text.h"

#include "core/json/json.h"

namespace corvanta::compositor::drawing {

json::ReadResult<style::SpeedometerStyle> speedometer_style_from_str(const json::Value& value) {
    return json::read_tree<style::SpeedometerStyle>(value);
}

}  // namespace corvanta::compositor::drawing
