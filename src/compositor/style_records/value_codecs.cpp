/*
 * Reads UUIDs from JSON text or from a parsed value, with the same checks and the same error
 * wording on both paths.
 */
#include "compositor/style_records/value_codecs.h"

#include <string>

namespace corvanta::compositor::style {

namespace {

std::string bad_uuid(std::string_view text) { return json::invalid_value(json::describe_string(text), UuidText::kExpected); }

}  // namespace

bool UuidText::read(json::Reader& r, telemetry::Uuid& out) {
    json::Scalar s;
    if (!r.read_scalar(s)) return false;
    // Errors are placed at the end of the scalar, since it has been consumed by the time its kind
    // is known.
    if (s.kind != json::Scalar::Kind::String) return r.fail_at(s.end, json::invalid_type(s.describe(), kExpected));
    auto id = parse_uuid(s.s);
    if (!id) return r.fail_at(s.end, bad_uuid(s.s));
    // Assigned only after a successful parse, so a failed read keeps the caller's old id.
    out = *id;
    return true;
}

bool UuidText::read_tree(json::TreeReader& t, const json::Value& v, telemetry::Uuid& out) {
    if (!v.is_string()) return t.fail(json::invalid_type(v.describe(), kExpected));
    auto id = parse_uuid(v.as_string());
    if (!id) return t.fail(bad_uuid(v.as_string()));
    out = *id;
    return true;
}

}  // namespace corvanta::compositor::style
