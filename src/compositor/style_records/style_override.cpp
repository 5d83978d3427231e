/*
 * Reads and writes a style override as a kind plus a payload whose type depends on that kind. Text
 * is first parsed into a value, and read_tree then sends it to the object or the array reader.
 * Both end in read_payload, which picks the variant alternative for the kind. The writer produces
 * only the object form.
 */
#include "compositor/style_records/style_override.h"

#include <optional>

#include "core/json/value.h"

namespace corvanta::compositor::style {

namespace {

constexpr std::string_view kEnumName = "adjacently tagged enum StyleOverride";

template <std::size_t I>
bool read_alternative(json::TreeReader& t, const json::Value& v, bool buffered, StyleOverride& out) {
    using E = std::variant_alternative_t<I, StyleOverride::Payload>;
    // Reads into a local first, so a payload that fails to parse leaves out as it was.
    E e{};
    // buffered is true when "style" stood before "type" in the object, so the look had to wait for
    // its kind. The codec has a separate entry for that case.
    const bool ok = buffered ? json::Codec<E>::read_buffered(t, v, e) : json::Codec<E>::read_tree(t, v, e);
    if (!ok) return false;
    out.payload.template emplace<I>(e);
    return true;
}

// The numbers passed to read_alternative are variant indexes and must follow the order of
// StyleOverrideKind, because kind() casts the index back to the enum.
bool read_payload(json::TreeReader& t, StyleOverrideKind kind, const json::Value& v, bool buffered, StyleOverride& out) {
    switch (kind) {
        case StyleOverrideKind::AngularSideGauge:
            // The gauge has no look, so only null is accepted as its content, as in
            // ["AngularSideGauge", null].
            if (!v.is_null()) return t.fail(json::invalid_type(v.describe(), "unit variant StyleOverride::AngularSideGauge"));
            out.payload.emplace<0>();
            return true;
        case StyleOverrideKind::Speedometer: return read_alternative<1>(t, v, buffered, out);
        case StyleOverrideKind::Metric: return read_alternative<2>(t, v, buffered, out);
        case StyleOverrideKind::Splits: return read_alternative<3>(t, v, buffered, out);
        case StyleOverrideKind::ElevationGraph: return read_alternative<4>(t, v, buffered, out);
        case StyleOverrideKind::MiniMap: return read_alternative<5>(t, v, buffered, out);
        case StyleOverrideKind::SegmentTheme: return read_alternative<6>(t, v, buffered, out);
    }
    return false;
}

// Accepts the two keys in either order and skips other keys. Whichever key comes second triggers
// the reading of the payload.
bool read_object(json::TreeReader& t, const json::Value& v, StyleOverride& out) {
    std::optional<StyleOverrideKind> kind;
    bool seen_type = false;
    // Points into v, which outlives the loop, so an early "style" is remembered without a copy. It
    // also serves as the mark for a repeated key.
    const json::Value* style = nullptr;
    bool style_read = false;
    for (const auto& m : v.as_object()) {
        if (m.key == "type") {
            if (seen_type) return t.fail(json::duplicate_field("type"));
            seen_type = true;
            StyleOverrideKind k{};
            if (!json::Codec<StyleOverrideKind>::read_tree(t, m.value, k)) return false;
            kind = k;
            if (style) {
                if (!read_payload(t, k, *style, true, out)) return false;
                style_read = true;
            }
        } else if (m.key == "style") {
            if (style) return t.fail(json::duplicate_field("style"));
            style = &m.value;
            if (kind) {
                if (!read_payload(t, *kind, m.value, false, out)) return false;
                style_read = true;
            }
        }
    }
    if (!kind) return t.fail(json::missing_field("type"));
    // {"type": "AngularSideGauge"} is complete at this point, while {"type": "Metric"} fails with
    // the missing "style".
    if (!style_read) {
        if (*kind != StyleOverrideKind::AngularSideGauge) return t.fail(json::missing_field("style"));
        out.payload.emplace<0>();
    }
    return true;
}

// The array form holds the kind's text and then the payload, exactly two elements.
bool read_array(json::TreeReader& t, const json::Value& v, StyleOverride& out) {
    const auto& a = v.as_array();
    if (a.size() < 2) return t.fail(json::invalid_length(a.size(), kEnumName));
    if (!a[0].is_string()) return t.fail(json::invalid_type(a[0].describe(), "variant identifier"));
    auto kind = json::from_text<StyleOverrideKind>(a[0].as_string());
    if (!kind) return t.fail(json::unknown_variant(a[0].as_string(), enum_table(StyleOverrideKind{}).expected()));
    if (!read_payload(t, *kind, a[1], false, out)) return false;
    // Checked after the payload, so a bad payload is reported before a surplus element. By now out
    // already holds the new payload, even though the call fails.
    if (a.size() > 2) return t.fail(json::invalid_length(a.size(), "fewer elements in array"));
    return true;
}

}  // namespace

bool StyleOverrideCodec::read_tree(json::TreeReader& t, const json::Value& v, StyleOverride& out) {
    if (v.is_object()) return read_object(t, v, out);
    if (v.is_array()) return read_array(t, v, out);
    return t.fail(json::invalid_type(v.describe(), kEnumName));
}

bool StyleOverrideCodec::read(json::Reader& r, StyleOverride& out) {
    json::Value v;
    if (!json::read_value(r, v)) return false;
    json::TreeReader t;
    // The tree reader knows no text position, so only its message is carried over to the text
    // reader.
    if (!read_tree(t, v, out)) return r.fail_here(t.take_error().message);
    return true;
}

void StyleOverrideCodec::write(json::Writer& w, const StyleOverride& v) {
    w.begin_object();
    w.key("type");
    w.string(json::to_text(v.kind()));
    std::visit(
        [&](const auto& look) {
            using L = std::decay_t<decltype(look)>;
            // The gauge is written with "type" alone, which read_object accepts back.
            if constexpr (!std::is_same_v<L, AngularSideGaugeLook>) {
                w.key("style");
                json::Codec<L>::write(w, look);
            }
        },
        v.payload);
    w.end_object();
}

}  // namespace corvanta::compositor::style
