#include "compositor/style_records/value_codecs.h"

#include <string>

namespace corvanta::compositor::style {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 32 hex digits, with hyphens after digits 8, 12, 16 and 20 when `hyphens`.
std::optional<telemetry::Uuid> parse_plain(std::string_view s, bool hyphens) {
    if (s.size() != (hyphens ? 36u : 32u)) return std::nullopt;
    telemetry::Uuid id;
    std::size_t digit = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
            if (s[i] != '-') return std::nullopt;
            continue;
        }
        const int d = hex_digit(s[i]);
        if (d < 0) return std::nullopt;
        auto& byte = id.bytes[digit / 2];
        byte = static_cast<std::uint8_t>(digit % 2 == 0 ? d << 4 : byte | d);
        ++digit;
    }
    return id;
}

std::optional<telemetry::Uuid> parse_simple_or_hyphenated(std::string_view s) {
    if (s.size() == 36) return parse_plain(s, true);
    if (s.size() == 32) return parse_plain(s, false);
    return std::nullopt;
}

std::string bad_uuid(std::string_view text) { return json::invalid_value(json::describe_string(text), UuidText::kExpected); }

}  // namespace

std::optional<telemetry::Uuid> parse_uuid(std::string_view text) {
    constexpr std::string_view urn = "urn:uuid:";
    if (text.starts_with(urn)) return parse_plain(text.substr(urn.size()), true);
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        return parse_simple_or_hyphenated(text.substr(1, text.size() - 2));
    return parse_simple_or_hyphenated(text);
}

bool UuidText::read(json::Reader& r, telemetry::Uuid& out) {
    json::Scalar s;
    if (!r.read_scalar(s)) return false;
    if (s.kind != json::Scalar::Kind::String) return r.fail_at(s.end, json::invalid_type(s.describe(), kExpected));
    auto id = parse_uuid(s.s);
    if (!id) return r.fail_at(s.end, bad_uuid(s.s));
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
