/*
 * Holds the field tables that map layout records to JSON, and the codecs for sizes, elements and
 * element lists. A layout's elements key goes to ElementListCodec, which takes the entries as
 * values, drops those of retired overlay types and reads the rest with OverlayElementCodec. The
 * size and element codecs prepare the output before applying their table, because a missing key
 * leaves the member as it was; reading with element_spec or size_spec directly would skip that.
 * Writing uses the same tables in the other direction.
 */
#include "compositor/overlay_records/layout_records.h"

#include <cstring>
#include <fmt/format.h>

#include "compositor/style_records/value_codecs.h"

namespace corvanta::compositor::layout {

using json::field;
using style::LenientF32;
using style::LenientF64;
using enum json::Missing;
using enum json::Written;

// The pointer argument serves overload choice only, and the static table is built once, on first
// use. Both coordinates have to be present.
const json::RecordSpec<NormalizedPosition>& record_spec(const NormalizedPosition*) {
    static const json::RecordSpec<NormalizedPosition> spec{"NormalizedPosition",
                                                           {
                                                               field<&NormalizedPosition::x, LenientF32>("x"),
                                                               field<&NormalizedPosition::y, LenientF32>("y"),
                                                           }};
    return spec;
}

const json::RecordSpec<VisibilityWindow>& record_spec(const VisibilityWindow*) {
    static const json::RecordSpec<VisibilityWindow> spec{
        "VisibilityWindow",
        {
            field<&VisibilityWindow::start, LenientF64>("start"),
            field<&VisibilityWindow::end, LenientF64>("end"),
            field<&VisibilityWindow::fade_in, LenientF32>("fade_in", defaulted),
            field<&VisibilityWindow::fade_out, LenientF32>("fade_out", defaulted),
        }};
    return spec;
}

const json::RecordSpec<LottieConfig>& record_spec(const LottieConfig*) {
    static const json::RecordSpec<LottieConfig> spec{"LottieConfig",
                                                     {
                                                         field<&LottieConfig::animation_id>("animation_id"),
                                                         field<&LottieConfig::playback_mode>("playback_mode", defaulted),
                                                         field<&LottieConfig::speed, LenientF32>("speed", defaulted),
                                                         field<&LottieConfig::time_offset, LenientF64>("time_offset", defaulted),
                                                     }};
    return spec;
}

// Each key may be missing, so even an empty object reads as a layout. elements names its codec
// explicitly, because that codec is what drops retired types.
const json::RecordSpec<OverlayLayout>& record_spec(const OverlayLayout*) {
    static const json::RecordSpec<OverlayLayout> spec{
        "OverlayLayout",
        {
            field<&OverlayLayout::name>("name", defaulted),
            field<&OverlayLayout::description>("description", defaulted),
            field<&OverlayLayout::author>("author", defaulted),
            field<&OverlayLayout::version>("version", defaulted),
            field<&OverlayLayout::elements, overlay_records::ElementListCodec>("elements", defaulted),
        }};
    return spec;
}

// Both timestamps are required, unlike description, source and styles, so a preset without them
// does not read. styles is left out of the file when absent.
const json::RecordSpec<LayoutPreset>& record_spec(const LayoutPreset*) {
    static const json::RecordSpec<LayoutPreset> spec{"LayoutPreset",
                                                     {
                                                         field<&LayoutPreset::id>("id"),
                                                         field<&LayoutPreset::name>("name"),
                                                         field<&LayoutPreset::description>("description", defaulted),
                                                         field<&LayoutPreset::source>("source", defaulted),
                                                         field<&LayoutPreset::created_at>("created_at"),
                                                         field<&LayoutPreset::modified_at>("modified_at"),
                                                         overlay_records::always_field<&LayoutPreset::layout>("layout"),
                                                         field<&LayoutPreset::styles>("styles", defaulted, omit_when_absent),
                                                     }};
    return spec;
}

}  // namespace corvanta::compositor::layout

namespace corvanta::compositor::overlay_records {

namespace {

using json::field;
using layout::OverlayElement;
using style::LenientF32;
using enum json::Missing;
using enum json::Written;

// height may be missing from the file, so a reader must clear the member first; both
// NormalizedSizeCodec readers do.
const json::RecordSpec<layout::NormalizedSize>& size_spec() {
    using S = layout::NormalizedSize;
    static const json::RecordSpec<S> spec{"NormalizedSize",
                                          {
                                              field<&S::width, LenientF32>("width"),
                                              field<&S::height>("height", defaulted),
                                          }};
    return spec;
}

bool style_is_empty(const OverlayElement& e, json::Written) { return e.style.is_empty(); }

// Omission here depends on what the style holds, so the hook is replaced by hand after the field
// is built. defaulted has to stay with it: a file written without the style must read back.
json::FieldSpec<OverlayElement> style_field() {
    auto f = field<&OverlayElement::style>("style", defaulted);
    f.omit = style_is_empty;
    return f;
}

// Elements are read through OverlayElementCodec, which fills the output from blank_element before
// using this table. A key added as defaulted needs its missing-key value set there or by the
// struct itself.
const json::RecordSpec<OverlayElement>& element_spec() {
    using E = OverlayElement;
    static const json::RecordSpec<E> spec{
        "OverlayElement",
        {
            field<&E::id, style::UuidText>("id", defaulted),
            field<&E::overlay_type>("overlay_type"),
            field<&E::visible>("visible"),
            field<&E::locked>("locked"),
            field<&E::position>("position"),
            field<&E::anchor>("anchor"),
            field<&E::size, NormalizedSizeCodec>("size"),
            field<&E::opacity, LenientF32>("opacity"),
            field<&E::lottie_config>("lottie_config", defaulted, omit_when_absent),
            field<&E::visibility_mode>("visibility_mode", defaulted),
            field<&E::visibility_window>("visibility_window", defaulted, omit_when_absent),
            field<&E::snap_disabled>("snap_disabled", defaulted),
            field<&E::style_override, style::OptionalOf<style::StyleOverrideCodec, style::StyleOverride>>(
                "style_override", defaulted, omit_when_absent),
            field<&E::bold_labels>("bold_labels", defaulted, omit_when_absent),
            field<&E::icon_labels>("icon_labels", defaulted, omit_when_absent),
            field<&E::aspect_ratio_override>("aspect_ratio_override", defaulted, omit_when_absent),
            style_field(),
        }};
    return spec;
}

// What a freshly read element starts from: the fields the file may leave out hold what a
// missing key means.
OverlayElement blank_element() {
    OverlayElement e;
    // A missing id keeps this random one, so reading the same file twice gives such an element a
    // different id each time until it has been saved with one.
    e.id = layout::ElementId::new_v4();
    e.size.height.reset();
    return e;
}

// True only for an object whose overlay_type is a string naming a retired type. Anything else goes
// on to the full reader, which reports what is wrong with it.
bool is_retired(const json::Value& v) {
    if (!v.is_object()) return false;
    const json::Value* kind = v.find("overlay_type");
    return kind && kind->is_string() && layout::is_retired_overlay_type_name(kind->as_string());
}

// One unreadable element fails the whole list, and `out` then holds only the elements before it.
// Retired entries are skipped before their other fields are looked at and are not kept anywhere:
// of three entries with the second retired, two come out, and a later save writes two.
bool elements_from_values(json::TreeReader& t, const json::Value::Array& values, std::vector<OverlayElement>& out) {
    out.clear();
    out.reserve(values.size());
    for (const auto& v : values) {
        if (is_retired(v)) continue;
        OverlayElement e;
        if (!OverlayElementCodec::read_tree(t, v, e)) return false;
        out.push_back(std::move(e));
    }
    return true;
}

}  // namespace

// Clears any height already in `out`, so that a missing key means no height instead of the
// previous value.
bool NormalizedSizeCodec::read(json::Reader& r, layout::NormalizedSize& out) {
    out.height.reset();
    return json::read_record(r, size_spec(), out);
}

bool NormalizedSizeCodec::read_tree(json::TreeReader& t, const json::Value& v, layout::NormalizedSize& out) {
    out.height.reset();
    return json::read_record_tree(t, v, size_spec(), out);
}

void NormalizedSizeCodec::write(json::Writer& w, const layout::NormalizedSize& v) { json::write_record(w, size_spec(), v); }

bool OverlayElementCodec::read(json::Reader& r, OverlayElement& out) {
    out = blank_element();
    return json::read_record(r, element_spec(), out);
}

bool OverlayElementCodec::read_tree(json::TreeReader& t, const json::Value& v, OverlayElement& out) {
    out = blank_element();
    return json::read_record_tree(t, v, element_spec(), out);
}

void OverlayElementCodec::write(json::Writer& w, const OverlayElement& v) { json::write_record(w, element_spec(), v); }

bool ElementListCodec::read(json::Reader& r, std::vector<OverlayElement>& out) {
    // The list is gathered as values first because overlay_type can stand anywhere in an entry, so
    // a retired one is recognised only after the entry has been read whole.
    std::vector<json::Value> values;
    if (!json::Codec<std::vector<json::Value>>::read(r, values)) return false;
    json::TreeReader t;
    // The tree reader is local, so its message is handed to `r`; otherwise the caller would see a
    // failure without its reason.
    if (!elements_from_values(t, values, out)) return r.fail_here(t.take_error().message);
    return true;
}

bool ElementListCodec::read_tree(json::TreeReader& t, const json::Value& v, std::vector<OverlayElement>& out) {
    if (!v.is_array()) return t.fail(json::invalid_type(v.describe(), "a sequence"));
    return elements_from_values(t, v.as_array(), out);
}

void ElementListCodec::write(json::Writer& w, const std::vector<OverlayElement>& v) {
    w.begin_array();
    for (const auto& e : v) OverlayElementCodec::write(w, e);
    w.end_array();
}

// Retired elements are missing from the result without an error, while one malformed element makes
// the whole preset unreadable.
json::ReadResult<layout::LayoutPreset> parse_layout_preset(std::string_view text) {
    return json::read_document<layout::LayoutPreset>(text);
}

Result<std::string> write_layout_preset(const layout::LayoutPreset& preset) { return json::write_document(preset); }

}  // namespace corvanta::compositor::overlay_records
