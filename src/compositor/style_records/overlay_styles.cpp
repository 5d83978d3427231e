/*
 * Maps the shared overlay settings to and from JSON through one static table, and answers one
 * layout question from the same settings. The table pairs a JSON key with a member, a rule for a
 * missing key and a rule for writing, and the JSON code walks it in both directions. Two settings
 * replace the writing rule with a predicate that looks at the whole record and decides whether the
 * key is left out. The layout question uses only the speed gauge's look, as an index into a list
 * of flags, and is independent of the table.
 */
#include "compositor/style_records/overlay_styles.h"

#include <iterator>

#include "compositor/style_records/value_codecs.h"

namespace corvanta::compositor::style {

namespace {

using json::field;
using enum json::Missing;
using enum json::Written;
using S = OverlayStyles;

// Leaving the key out loses nothing only while is_default() accepts just the theme that the
// member's initializer builds, because that initializer is what a reader gets for the missing key.
// The second parameter is there to fit the omit signature and is ignored, so the field's writing
// rule has no say here.
bool text_theme_is_default(const S& s, json::Written) { return s.minimal_text.is_default(); }
bool elevation_graph_unset(const S& s, json::Written) {
    // Compares against a freshly value-initialized style, so the test follows that type's own
    // initializers: a member set explicitly to its default value still counts as unset, and one
    // differing member is enough to have the whole object written.
    return s.minimal_elevation_graph == minimal_text::MinimalElevationGraphStyle{};
}

// Takes the field by value, changes that copy and hands it back, so it can wrap a field<>() call
// directly inside the initializer list. Use it on defaulted fields: a required key that was
// omitted on writing would make the file unreadable afterwards.
json::FieldSpec<S> with_omit(json::FieldSpec<S> f, bool (*omit)(const S&, json::Written)) {
    // A plain function pointer, so the predicate can't capture state. Whatever it needs has to
    // come from the record it is passed.
    f.omit = omit;
    return f;
}

}  // namespace

// The pointer parameter is unnamed and never read; its type alone picks this overload among the
// record_spec functions, so a null pointer of the right type is enough.
const json::RecordSpec<OverlayStyles>& record_spec(const OverlayStyles*) {
    // Built once on the first call, with initialization that the language makes thread-safe, and
    // then shared by all callers. A new setting needs both a member with an initializer and a row
    // here: without the row it still takes part in operator== but is neither read nor written. The
    // key is a separate string, so renaming a member leaves files readable, while changing the
    // string does not. Marking a new key required would reject the files that lack it; as
    // defaulted, a missing "tilemap_marker_scale", for instance, gives 0.35. The float members all
    // name the LenientF32 codec.
    static const json::RecordSpec<S> spec{
        "OverlayStyles",
        {
            field<&S::speedometer_style>("speedometer_style", required, always),
            field<&S::compass_style>("compass_style", defaulted, always),
            field<&S::hr_style>("hr_style", required, always),
            field<&S::heart_rate_display_average_window>("heart_rate_display_average_window", defaulted, always),
            field<&S::heart_rate_display_average_scope>("heart_rate_display_average_scope", defaulted, always),
            field<&S::power_style>("power_style", required, always),
            field<&S::power_display_average_window>("power_display_average_window", defaulted, always),
            field<&S::power_display_average_scope>("power_display_average_scope", defaulted, always),
            field<&S::cadence_style>("cadence_style", required, always),
            field<&S::elevation_style>("elevation_style", required, always),
            field<&S::gradient_style>("gradient_style", required, always),
            field<&S::temperature_style>("temperature_style", defaulted, always),
            field<&S::sync_metric_styles>("sync_metric_styles", required, always),
            field<&S::elevation_graph_style>("elevation_graph_style", required, always),
            field<&S::elevation_scale, LenientF32>("elevation_scale", defaulted, always),
            field<&S::elevation_view_range>("elevation_view_range", defaulted, always),
            field<&S::power_graph_style>("power_graph_style", defaulted, always),
            field<&S::show_power_graph_watts>("show_power_graph_watts", defaulted, always),
            field<&S::power_graph_watts_position>("power_graph_watts_position", defaulted, always),
            field<&S::show_power_graph_zone>("show_power_graph_zone", defaulted, always),
            field<&S::hr_graph_style>("hr_graph_style", defaulted, always),
            field<&S::show_hr_graph_bpm>("show_hr_graph_bpm", defaulted, always),
            field<&S::hr_graph_bpm_position>("hr_graph_bpm_position", defaulted, always),
            field<&S::show_hr_graph_zone>("show_hr_graph_zone", defaulted, always),
            field<&S::minimap_style>("minimap_style", required, always),
            field<&S::snap_config>("snap_config", defaulted, always),
            field<&S::clock_style>("clock_style", defaulted, always),
            field<&S::use_24h_clock>("use_24h_clock", defaulted, always),
            field<&S::distance_show_remaining>("distance_show_remaining", defaulted, always),
            field<&S::duration_show_remaining>("duration_show_remaining", defaulted, always),
            field<&S::duration_show_millis>("duration_show_millis", defaulted, always),
            field<&S::speed_show_decimal>("speed_show_decimal", defaulted, always),
            field<&S::speed_show_dual_units>("speed_show_dual_units", defaulted, always),
            field<&S::speed_gauge_max_mps>("speed_gauge_max_mps", defaulted, omit_when_absent),
            field<&S::overlay_bold_labels>("overlay_bold_labels", defaulted, always),
            field<&S::overlay_icon_labels>("overlay_icon_labels", defaulted, always),
            field<&S::custom_font_family>("custom_font_family", defaulted, omit_when_absent),
            field<&S::custom_font_weight>("custom_font_weight", defaulted, omit_when_absent),
            field<&S::avg_speed_show_bar>("avg_speed_show_bar", defaulted, always),
            field<&S::avg_speed_show_delta>("avg_speed_show_delta", defaulted, always),
            field<&S::average_speed_scope>("average_speed_scope", defaulted, always),
            field<&S::section_window_unit>("section_window_unit", defaulted, always),
            field<&S::accent_color>("accent_color", defaulted, always),
            field<&S::custom_accent_color>("custom_accent_color", defaulted, always),
            field<&S::gradient_accent_color>("gradient_accent_color", defaulted, always),
            field<&S::custom_gradient_accent_color>("custom_gradient_accent_color", defaulted, always),
            field<&S::minimap_rotation, LenientF32>("minimap_rotation", defaulted, always),
            field<&S::minimap_trim_to_clip>("minimap_trim_to_clip", defaulted, always),
            field<&S::tilemap_zoom_offset>("tilemap_zoom_offset", defaulted, always),
            field<&S::tilemap_marker_scale, LenientF32>("tilemap_marker_scale", defaulted, always),
            field<&S::tilemap_opacity, LenientF32>("tilemap_opacity", defaulted, always),
            field<&S::minimap_dot_color>("minimap_dot_color", defaulted, always),
            field<&S::minimap_dot_scale, LenientF32>("minimap_dot_scale", defaulted, always),
            field<&S::minimap_show_trail>("minimap_show_trail", defaulted, always),
            field<&S::minimap_base_color>("minimap_base_color", defaulted, always),
            field<&S::minimap_progress_color>("minimap_progress_color", defaulted, always),
            field<&S::minimap_route_width>("minimap_route_width", defaulted, always),
            field<&S::max_power_display>("max_power_display", defaulted, always),
            field<&S::tilemap_style>("tilemap_style", defaulted, always),
            field<&S::power_zone_style>("power_zone_style", defaulted, always),
            field<&S::hr_zone_style>("hr_zone_style", defaulted, always),
            field<&S::elevation_summary_style>("elevation_summary_style", defaulted, always),
            field<&S::finish_projection_style>("finish_projection_style", defaulted, always),
            field<&S::pace_vs_target_style>("pace_vs_target_style", defaulted, always),
            field<&S::normalized_power_style>("normalized_power_style", defaulted, always),
            field<&S::normalized_power_gauge_max>("normalized_power_gauge_max", defaulted, omit_when_absent),
            field<&S::show_np_average>("show_np_average", defaulted, always),
            field<&S::normalized_power_include_zeros>("normalized_power_include_zeros", defaulted, always),
            field<&S::average_power_style>("average_power_style", defaulted, always),
            field<&S::average_power_include_zeros>("average_power_include_zeros", defaulted, always),
            field<&S::average_power_scope>("average_power_scope", defaulted, always),
            field<&S::normalized_power_scope>("normalized_power_scope", defaulted, always),
            field<&S::tss_scope>("tss_scope", defaulted, always),
            field<&S::kilojoules_scope>("kilojoules_scope", defaulted, always),
            field<&S::variability_index_scope>("variability_index_scope", defaulted, always),
            field<&S::variability_index_style>("variability_index_style", defaulted, always),
            field<&S::kilojoules_style>("kilojoules_style", defaulted, always),
            field<&S::power_to_weight_style>("power_to_weight_style", defaulted, always),
            field<&S::training_stress_style>("training_stress_style", defaulted, always),
            field<&S::show_if_bar>("show_if_bar", defaulted, always),
            field<&S::wbal_style>("wbal_style", defaulted, always),
            field<&S::time_in_zones_style>("time_in_zones_style", defaulted, always),
            field<&S::distance_left_style>("distance_left_style", defaulted, always),
            field<&S::ride_duration_style>("ride_duration_style", defaulted, always),
            field<&S::pace_style>("pace_style", defaulted, always),
            field<&S::splits_style>("splits_style", defaulted, always),
            field<&S::gap_style>("gap_style", defaulted, always),
            field<&S::theme_bg_visible>("theme_bg_visible", defaulted, always, "gradient_bg_visible"),
            field<&S::overlay_gradient_accent_overrides>("overlay_gradient_accent_overrides", defaulted, always),
            field<&S::cyberpunk_palette_overrides>("cyberpunk_palette_overrides", defaulted, always),
            with_omit(field<&S::minimal_text>("minimal_text", defaulted), text_theme_is_default),
            with_omit(field<&S::minimal_elevation_graph>("minimal_elevation_graph", defaulted), elevation_graph_unset),
        }};
    // The reference stays valid until the program ends, so callers can hold on to it without
    // copying the table.
    return spec;
}

// Works without reading the frame size: the caller has to establish that the file is square and in
// the small range, and this only tells whether the look allows raising. The flags are matched by
// position, so inserting or reordering a SpeedometerStyle value means moving the entries along
// with it, or looks would take each other's flag.
bool raised_on_small_square_file(const OverlayStyles& styles) {
    // Indexed by the speed gauge's look, in the overlay themes' order.
    constexpr bool kRaised[] = {
        true,  // modern
        true,  // gradient ring
        true,  // segmented LED
        true,  // cyberpunk
        true,  // minimal
        true,  // editorial
        true,  // race broadcast
        true,  // voxel luxe
        true,  // retro pixel (pixel glow)
        true,  // apex
        true,  // anime (flight corridor)
    };
    // The cast to an unsigned type lets one comparison cover both ends, since a negative value
    // would turn into a very large index.
    const auto i = static_cast<std::size_t>(styles.speedometer_style);
    // The bounds test must come first, as && then skips the array access. With eleven entries,
    // index 10 is the last one looked up, and a style numbered 11 gives false, so a look added
    // without a flag stays in proportion to the frame.
    return i < std::size(kRaised) && kRaised[i];
}

}  // namespace corvanta::compositor::style
