#pragma once
// File form of overlay elements, layouts and layout presets (.cvlayout files).
//
// An element is read from a parsed value: a missing "id" gets a fresh random id, a missing height
// is no height, "style" is written only when something is set. A layout reads its "elements" as
// values first and drops those of retired kinds ("gap_tower", ...) before reading the rest; any
// key a layout lacks comes from the No Telemetry layout.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/layout/layout_preset.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/style_records/instance_style.h"
#include "compositor/style_records/overlay_styles.h"
#include "compositor/style_records/style_override.h"
#include "core/json/record.h"
#include "core/result.h"

namespace corvanta::compositor::layout {

const json::RecordSpec<NormalizedPosition>& record_spec(const NormalizedPosition*);
const json::RecordSpec<VisibilityWindow>& record_spec(const VisibilityWindow*);
const json::RecordSpec<LottieConfig>& record_spec(const LottieConfig*);
const json::RecordSpec<OverlayLayout>& record_spec(const OverlayLayout*);
const json::RecordSpec<LayoutPreset>& record_spec(const LayoutPreset*);

}  // namespace corvanta::compositor::layout

namespace corvanta::compositor::overlay_records {

// A field row that is always written. For members whose type has a static `empty()` (such as
// OverlayLayout) the generic row would mistake it for a container test.
template <auto Member, typename C = json::Codec<typename json::detail::member_traits<decltype(Member)>::value>>
json::FieldSpec<typename json::detail::member_traits<decltype(Member)>::owner> always_field(
    std::string_view key, json::Missing missing = json::Missing::required) {
    using O = typename json::detail::member_traits<decltype(Member)>::owner;
    json::FieldSpec<O> f;
    f.key = key;
    f.missing = missing;
    f.read = &json::detail::field_read<Member, C>;
    f.read_tree = &json::detail::field_read_tree<Member, C>;
    f.write = &json::detail::field_write<Member, C>;
    f.omit = [](const O&, json::Written) { return false; };
    return f;
}

// "width" required; "height" missing or null is no height (written as null).
struct NormalizedSizeCodec {
    static bool read(json::Reader& r, layout::NormalizedSize& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, layout::NormalizedSize& out);
    static void write(json::Writer& w, const layout::NormalizedSize& v);
};

struct OverlayElementCodec {
    static bool read(json::Reader& r, layout::OverlayElement& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, layout::OverlayElement& out);
    static void write(json::Writer& w, const layout::OverlayElement& v);
};

// The "elements" of a layout: read as values, retired kinds dropped, then each read as an element;
// an element that fails fails the list, its error placed after the list.
struct ElementListCodec {
    static bool read(json::Reader& r, std::vector<layout::OverlayElement>& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, std::vector<layout::OverlayElement>& out);
    static void write(json::Writer& w, const std::vector<layout::OverlayElement>& v);
};

// Reads a whole preset file's text (only whitespace may follow the record).
[[nodiscard]] json::ReadResult<layout::LayoutPreset> parse_layout_preset(std::string_view text);
// The preset file's text.
[[nodiscard]] Result<std::string> write_layout_preset(const layout::LayoutPreset& preset);

}  // namespace corvanta::compositor::overlay_records
