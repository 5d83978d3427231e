/*
 * Keeps what the overlay canvas draws in step with the settings it is given and with the
 * selection, playhead and map data set on it, clearing the drawing caches when a drawn value
 * moves. Settings enter through show_settings, which compares them with what is drawn and hands
 * real differences to show_given_settings; that copies plain members and sends the rest through
 * the same setters other callers use. Many setters go through take, which stores and reports a
 * change in one step, so an equal value keeps the caches. Others clear on every call, whether or
 * not the value moved. Tile maps and Lottie animations have stores of their own, kept beside those
 * drawing caches.
 */
#include "compositor/canvas/overlay_canvas.h"

#include <cmath>

#include "compositor/canvas/settings_edits.h"
#include "core/numeric.h"

namespace corvanta::compositor::overlay {

DefaultCanvasContext default_text_context() { return {}; }

OverlayCanvas::OverlayCanvas(layout::OverlayLayout l) {
    // The layout is moved in first and the defaults below touch none of it. No cache is cleared,
    // since nothing has been drawn from this canvas yet.
    layout = std::move(l);
    const DefaultCanvasContext d = default_text_context();
    text_context = d.context;
    styles.snap_config = d.snap;
    overlay_edit_mode = d.overlay_edit_mode;
    animation_edit_mode = d.animation_edit_mode;
}

namespace {

// The pointer leads into the layout's own element list, so it holds until that list is replaced or
// resized. An id that is not there gives null, which show_settings treats as nothing to move.
layout::OverlayElement* find_element(layout::OverlayLayout& l, const ElementId& id) {
    for (auto& e : l.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// Stores `value` when it differs; says whether it did.
template <class T, class U>
bool take(T& field, U&& value) {
    // Returns before the forward, so an equal value is neither moved from nor stored. Callers that
    // limit a value do so before the call, which makes the comparison one between stored forms.
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
}

}  // namespace

void OverlayCanvas::show_settings(const layout::OverlaySettings& settings, bool font_installed) {
    // A live view of the base part of this canvas: the comparisons below see the settings, not the
    // drawn colour fields or the caches. It also reflects whatever show_given_settings stores,
    // which the last line relies on.
    layout::OverlaySettings& drawn = *this;
    // A dragged element's moves reach the interaction layer alone: the cached runs leave it out.
    if (lifted_overlay)
        if (auto* mine = find_element(layout, *lifted_overlay))
            for (const auto& e : settings.layout.elements)
                if (e.id == *lifted_overlay) mine->position = e.position;
    // A missing font matters only when a custom family is named. The flag is not part of the
    // settings, so a change in it has to get past both early returns even when the settings are
    // equal.
    const bool font_missing = settings.styles.custom_font_family && !font_installed;
    if (font_missing == custom_font_missing) {
        // Covers settings that a setter stored in another form. An elevation scale given as 3.0 is
        // drawn as 2.0, so drawn and given never match; the same 3.0 given again returns here. If
        // a setter has since changed the scale to 1.0, drawn no longer equals drawn_after_given
        // and the given settings are applied again.
        if (last_given_settings && *last_given_settings == settings && drawn == drawn_after_given) return;
        if (drawn == settings) return;
    }
    show_given_settings(settings, font_missing);
    // Both records are written after the work is done: drawn_after_given has to hold the limited
    // and refitted values, or the shortcut above would not recognise them on the next call.
    last_given_settings = settings;
    drawn_after_given = drawn;
}

void OverlayCanvas::show_given_settings(const layout::OverlaySettings& settings, bool font_missing) {
    // The style members with a setter of their own, each with it.
    const auto each_setter_member = [](const auto& visit) {
        using S = style::OverlayStyles;
        using C = OverlayCanvas;
        // This table is walked twice, once to hold these members back from the plain copy and once
        // to apply them. A style member that gains a setter with a range or side effect belongs
        // here, or its given value is stored without either. The setter has to accept the member's
        // type.
        visit(&S::compass_style, &C::set_compass_style);
        visit(&S::elevation_scale, &C::set_elevation_scale);
        visit(&S::elevation_view_range, &C::set_elevation_view_range);
        visit(&S::minimap_rotation, &C::set_route_map_rotation);
        visit(&S::minimap_trim_to_clip, &C::set_route_map_trim_to_clip);
        visit(&S::minimap_show_trail, &C::set_route_map_show_trail);
        visit(&S::minimap_route_width, &C::set_route_map_route_width);
        visit(&S::minimap_dot_scale, &C::set_route_map_dot_size);
        visit(&S::tilemap_style, &C::set_tile_map_style);
        visit(&S::tilemap_zoom_offset, &C::set_tile_map_zoom_offset);
        visit(&S::tilemap_marker_scale, &C::set_tile_map_marker_size);
        visit(&S::tilemap_opacity, &C::set_tile_map_opacity);
        visit(&S::max_power_display, &C::set_power_gauge_max);
        visit(&S::normalized_power_gauge_max, &C::set_np_gauge_scale);
        visit(&S::speed_gauge_max_mps, &C::set_max_speed);
        visit(&S::power_display_average_window, &C::set_power_averaging);
        visit(&S::power_display_average_scope, &C::set_power_averaging_scope);
        visit(&S::heart_rate_display_average_window, &C::set_heart_rate_averaging);
        visit(&S::heart_rate_display_average_scope, &C::set_heart_rate_averaging_scope);
        visit(&S::cyberpunk_palette_overrides, &C::show_palettes);
    };

    // Members with a setter of their own go through it (its range, its side effects, a redraw only
    // when the drawn value moves), so they keep their drawn values here; the rest are taken as given.
    style::OverlayStyles given = settings.styles;
    // Puts the drawn values into the copy so that the comparison on the next line sees only the
    // members without a setter. With a scale drawn as 2.0 and given as 3.0, the copy would
    // otherwise differ, store 3.0 and clear the caches, and the setter would then bring it back to
    // 2.0 and clear them again.
    each_setter_member([&](auto member, auto) { given.*member = styles.*member; });
    if (take(styles, std::move(given))) caches.clear_all();
    // Compared first because layout_mut clears the caches as soon as it is called, even if the
    // assigned layout is the same.
    if (!(layout == settings.layout)) layout_mut() = settings.layout;
    // Each take has to run, since it is what stores the field. The |= operator always evaluates
    // its right side, where a short-circuiting || would skip the remaining fields after the first
    // change. The caches are then cleared once for the whole group.
    bool rider_changed = take(ftp, settings.ftp);
    rider_changed |= take(cp, settings.cp);
    rider_changed |= take(w_prime, settings.w_prime);
    rider_changed |= take(max_hr, settings.max_hr);
    rider_changed |= take(max_hr_source, settings.max_hr_source);
    rider_changed |= take(max_hr_offset, settings.max_hr_offset);
    rider_changed |= take(rider_weight_kg, settings.rider_weight_kg);
    rider_changed |= take(target_finish_seconds, settings.target_finish_seconds);
    rider_changed |= take(target_distance_m, settings.target_distance_m);
    if (take(custom_font_missing, font_missing)) rider_changed = true;
    if (rider_changed) caches.clear_all();

    set_aspect_ratio(settings.aspect_ratio);
    set_units(settings.unit_system);
    // Reads the given texts, which the copy above has already placed in styles, and derives the
    // drawn colours from them.
    show_colours(settings.styles);
    // The second walk over the table: the setters now receive the values as given, and each
    // decides what to store and whether to redraw.
    each_setter_member([&](auto member, auto setter) { (this->*setter)(settings.styles.*member); });
    // Runs after the layout has been replaced, because the given layout brings its own height for
    // the lap list and would undo an earlier fit.
    fit_lap_times_element_height();
}

void OverlayCanvas::show_colours(const style::OverlayStyles& in) {
    using canvas::styles_state::optional_colour;
    using canvas::styles_state::parse_hex_color;
    // A picked colour sets the accent in effect too; the accent's own text follows it.
    const auto show_accent = [&](const std::optional<std::string>& custom_text, std::optional<drawing::Rgba>& drawn_custom,
                                 void (OverlayCanvas::*set_override)(drawing::Rgba),
                                 const std::optional<std::string>& accent_text,
                                 void (OverlayCanvas::*set_accent)(drawing::Rgba), drawing::Rgba fallback) {
        // The override setter also overwrites the accent in effect, so it is called only when the
        // picked colour moved. With a red custom colour and a green accent text, calling it each
        // time would turn the accent red, then green again below, clearing the caches twice for no
        // visible change.
        if (const auto custom = optional_colour(custom_text); custom != drawn_custom) {
            // There is no setter that removes a picked colour, so the empty case stores the
            // missing value directly and clears the caches itself.
            if (custom)
                (this->*set_override)(*custom);
            else if (take(drawn_custom, std::optional<drawing::Rgba>{}))
                caches.clear_all();
        }
        (this->*set_accent)(optional_colour(accent_text).value_or(fallback));
    };
    // A missing or unreadable accent text falls back to the default colour, so the accent in
    // effect always has a value, while the custom colour may be none.
    show_accent(in.custom_accent_color, custom_accent_color, &OverlayCanvas::set_accent_color_override,
                in.accent_color, &OverlayCanvas::set_accent_color, kDefaultAccent);
    show_accent(in.custom_gradient_accent_color, custom_gradient_accent_color,
                &OverlayCanvas::set_gradient_accent_color_override, in.gradient_accent_color,
                &OverlayCanvas::set_gradient_accent_color, kDefaultGradientAccent);
    // These three have no fallback: a missing or unreadable text is stored as none.
    set_route_map_dot_color(optional_colour(in.minimap_dot_color));
    set_route_map_base_color(optional_colour(in.minimap_base_color));
    set_route_map_progress_color(optional_colour(in.minimap_progress_color));
    std::map<OverlayType, drawing::Rgba> overrides;
    // An entry whose text does not parse is left out, so that overlay type ends up with no
    // override rather than a wrong colour. The finished map is compared as a whole, which gives at
    // most one clear.
    for (const auto& [kind, text] : in.overlay_gradient_accent_overrides)
        if (const auto c = parse_hex_color(text)) overrides.emplace(kind, *c);
    if (take(overlay_gradient_accent_overrides, std::move(overrides))) caches.clear_all();
}

void OverlayCanvas::show_palettes(const std::map<OverlayType, std::string>& wanted) {
    if (styles.cyberpunk_palette_overrides == wanted) return;
    // The kinds to drop are gathered before any is reset, because erasing an entry from the map
    // while the loop walks it would invalidate the loop's iterator.
    std::vector<OverlayType> dropped;
    for (const auto& [kind, id] : styles.cyberpunk_palette_overrides)
        if (!wanted.contains(kind)) dropped.push_back(kind);
    for (OverlayType kind : dropped) reset_cyberpunk_palette_override(kind);
    // Passes on the kinds already in place as well as the new ones; the resets above deal only
    // with kinds that are no longer wanted.
    for (const auto& [kind, id] : wanted) set_cyberpunk_palette_override(kind, id);
}

layout::OverlayLayout& OverlayCanvas::layout_mut() {
    // The clear comes before the caller's edit, so the edit has to be finished before the next
    // draw. A reference kept and written to later clears nothing; call this again or use
    // invalidate.
    caches.clear_all();
    return layout;
}

void OverlayCanvas::invalidate() { caches.clear_all(); }

layout::OverlayLayout OverlayCanvas::apply_layout_preset(const layout::LayoutPreset& preset) {
    // Copied before the merge, which changes the layout in place, so the caller gets the earlier
    // state back.
    layout::OverlayLayout before = layout;
    layout::overlay_layout::merge_preset_into_layout(layout, preset.layout);
    caches.clear_all();
    return before;
}

// ---- setters -------------------------------------------------------------------------------

void OverlayCanvas::set_animation_tracks(std::span<const project::AnimationTrack> tracks) {
    animation_tracks.assign(tracks.begin(), tracks.end());
    caches.clear_all();
}

void OverlayCanvas::set_selected_animation_track(std::optional<std::uint64_t> id) {
    selected_animation_track = id;
    caches.clear_all();
}

void OverlayCanvas::set_selected_animation_clip(std::optional<std::uint64_t> id) {
    selected_animation_clip = id;
    // Choosing a clip drops the overlay selection, but clearing the clip with an empty id leaves
    // that selection alone.
    if (id) selected_overlay.reset();
    caches.clear_all();
}

void OverlayCanvas::set_selected_overlay(std::optional<ElementId> id) {
    selected_overlay = id;
    // The counterpart of the clip setter: a chosen element ends both animation selections, while
    // an empty id touches neither.
    if (id) {
        selected_animation_clip.reset();
        selected_animation_track.reset();
    }
    caches.clear_all();
}

void OverlayCanvas::set_overlay_edit_mode(bool on) {
    overlay_edit_mode = on;
    caches.clear_all();
}

void OverlayCanvas::set_animation_edit_mode(bool on) {
    animation_edit_mode = on;
    caches.clear_all();
}

void OverlayCanvas::set_video_dimensions(std::uint32_t width, std::uint32_t height) {
    // Divides as floats, so a zero height gives infinity or NaN instead of an integer division
    // fault, and set_video_aspect turns those away. 1920 by 1080 gives about 1.778.
    set_video_aspect(static_cast<float>(width) / static_cast<float>(height));
}

void OverlayCanvas::set_video_aspect(float aspect) {
    if (video_aspect && *video_aspect == aspect) return;
    // A size with no usable aspect (0 x 0, or a zero side) would clamp every element to the
    // frame's edge; keep the layout and the known aspect instead.
    if (!std::isfinite(aspect) || !(aspect > 0.0f)) return;
    video_aspect = aspect;
    clamp_elements_to_aspect(*this, aspect);
    // The lap list was measured for the old frame: a clip of another shape would draw it with the
    // old frame's rows, running past its card or cutting its names.
    fit_lap_times_element_height();
    // Needed here because the lap list fit changes the element without clearing the caches.
    caches.clear_all();
}

void OverlayCanvas::set_current_time(double t) {
    // Clears even when the time is unchanged. For playback, batch_update_playback stores several
    // values with a single clear.
    current_time = t;
    caches.clear_all();
}

void OverlayCanvas::set_current_sample(const std::optional<telemetry::TelemetryPoint>& sample) {
    if (sample)
        current_sample = sample->clone();
    else
        current_sample.reset();
    caches.clear_all();
}

void OverlayCanvas::set_rider_samples(std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> samples) {
    // Replaces the whole map, so a track missing from the new one no longer has a sample.
    rider_samples = std::move(samples);
    caches.clear_all();
}

void OverlayCanvas::set_averaged_values(std::optional<std::uint16_t> power_w, std::optional<std::uint8_t> heart_rate_bpm) {
    averaged_values = {power_w, heart_rate_bpm};
    caches.clear_all();
}

void OverlayCanvas::set_ride_progress(float progress) {
    ride_progress = clamp_to(progress, 0.0f, 1.0f);
    caches.clear_all();
}

void OverlayCanvas::set_total_distance(std::optional<double> metres) {
    total_distance = metres;
    caches.clear_all();
}

void OverlayCanvas::set_export_range_track_span(bool valid, float start, float end) {
    const ExportRangeFraction fraction{valid, start, end};
    if (export_range_fraction == fraction) return;  // asked after every message: the drawings stay
    export_range_fraction = fraction;
    caches.clear_all();
}

void OverlayCanvas::set_export_range_start(std::optional<ExportRangeStart> start) {
    if (export_range_start == start) return;
    export_range_start = start;
    caches.clear_all();
}

void OverlayCanvas::set_has_segments(bool on) {
    if (has_segments == on) return;
    has_segments = on;
    caches.clear_all();
}

void OverlayCanvas::set_training_stress_value(float normalized_power, float average_power, bool present) {
    training_stress_value = {normalized_power, average_power, present};
    caches.clear_all();
}

void OverlayCanvas::set_training_stress_sample(std::optional<telemetry::TrainingStressReading> s) {
    // Writes the first of the six slots, the main series over the whole ride, and leaves the other
    // five as they are.
    training_samples[0] = s;
    caches.clear_all();
}

void OverlayCanvas::set_splits(std::shared_ptr<const telemetry::SplitsProfile> s) {
    splits = std::move(s);
    caches.clear_all();
}

void OverlayCanvas::set_units(std::uint8_t units) {
    if (take(unit_system, units)) caches.clear_all();
}

void OverlayCanvas::set_accent_color(drawing::Rgba colour) {
    // The accent is held twice, here and in the text context, and both copies are checked so that
    // one that has drifted is still brought back. A picked custom colour is left untouched.
    if (accent_color == colour && text_context.accent_color == colour) return;
    accent_color = colour;
    text_context.accent_color = colour;
    caches.clear_all();
}

void OverlayCanvas::set_accent_color_override(drawing::Rgba colour) {
    // All three copies have to match before the call is skipped. After show_colours the custom
    // colour can be red while the accent is green, and setting red again must still change the
    // accent.
    if (custom_accent_color == colour && accent_color == colour && text_context.accent_color == colour) return;
    custom_accent_color = colour;
    accent_color = colour;
    text_context.accent_color = colour;
    caches.clear_all();
}

void OverlayCanvas::set_gradient_accent_color(drawing::Rgba colour) {
    if (gradient_accent_color == colour && text_context.gradient_accent_color == colour) return;
    gradient_accent_color = colour;
    text_context.gradient_accent_color = colour;
    caches.clear_all();
}

void OverlayCanvas::set_gradient_accent_color_override(drawing::Rgba colour) {
    if (custom_gradient_accent_color == colour && gradient_accent_color == colour &&
        text_context.gradient_accent_color == colour)
        return;
    custom_gradient_accent_color = colour;
    gradient_accent_color = colour;
    text_context.gradient_accent_color = colour;
    caches.clear_all();
}

void OverlayCanvas::set_compass_style(style::CompassStyle s) {
    if (styles.compass_style == s) return;
    styles.compass_style = s;
    // Without its last update time the needle's animation starts afresh for the new style. An
    // equal style returns earlier and does not disturb it.
    compass_animation.last_update.reset();
    caches.clear_all();
}

void OverlayCanvas::set_elevation_scale(float scale) {
    // Limited before it is compared: 3.0 becomes 2.0, and a second 3.0 finds 2.0 already stored
    // and keeps the caches.
    if (take(styles.elevation_scale, clamp_to(scale, 0.25f, 2.0f))) caches.clear_all();
}

void OverlayCanvas::set_elevation_view_range(style::ElevationViewRange range) {
    if (take(styles.elevation_view_range, range)) caches.clear_all();
}

void OverlayCanvas::set_route_map_rotation(float degrees) {
    // The remainder keeps the sign of the input: 450 is stored as 90, -450 as -90 and 360 as 0.
    // Negative angles are therefore possible here.
    if (take(styles.minimap_rotation, std::fmod(degrees, 360.0f))) caches.clear_all();
}

void OverlayCanvas::set_route_map_trim_to_clip(bool on) {
    if (take(styles.minimap_trim_to_clip, on)) caches.clear_all();
}

void OverlayCanvas::set_route_map_show_trail(bool on) {
    if (take(styles.minimap_show_trail, on)) caches.clear_all();
}

void OverlayCanvas::set_route_map_route_width(style::MiniMapRouteWidth width) {
    if (take(styles.minimap_route_width, width)) caches.clear_all();
}

void OverlayCanvas::set_route_map_dot_size(float scale) {
    if (take(styles.minimap_dot_scale, scale)) caches.clear_all();
}

void OverlayCanvas::set_route_map_dot_color(std::optional<drawing::Rgba> colour) {
    // Changes the drawn colour alone; the text in styles stays as it was until capture_styles
    // writes the colours back as texts. The base and progress colours work the same way.
    if (take(minimap_dot_color, colour)) caches.clear_all();
}

void OverlayCanvas::set_route_map_base_color(std::optional<drawing::Rgba> colour) {
    if (take(minimap_base_color, colour)) caches.clear_all();
}

void OverlayCanvas::set_route_map_progress_color(std::optional<drawing::Rgba> colour) {
    if (take(minimap_progress_color, colour)) caches.clear_all();
}

void OverlayCanvas::set_tile_map_style(style::TileMapStyle s) {
    if (take(styles.tilemap_style, s)) caches.clear_all();
}

void OverlayCanvas::set_tile_map_zoom_offset(std::int8_t offset) {
    // The type is spelled out because the bounds are int literals while the offset is an int8_t.
    // An offset of 7 is stored as 5.
    if (take(styles.tilemap_zoom_offset, clamp_to<std::int8_t>(offset, -5, 5))) caches.clear_all();
}

void OverlayCanvas::set_tile_map_marker_size(float scale) {
    if (take(styles.tilemap_marker_scale, scale)) caches.clear_all();
}

void OverlayCanvas::set_tile_map_opacity(float opacity) {
    if (take(styles.tilemap_opacity, clamp_to(opacity, 0.0f, 1.0f))) caches.clear_all();
}

void OverlayCanvas::set_tile_map_glide(bool on) {
    if (take(tile_map_glide, on)) caches.clear_all();
}

void OverlayCanvas::set_power_gauge_max(std::uint16_t watts) {
    if (take(styles.max_power_display, watts)) caches.clear_all();
}

void OverlayCanvas::set_np_gauge_scale(std::optional<std::uint16_t> watts) {
    if (take(styles.normalized_power_gauge_max, watts)) caches.clear_all();
}

void OverlayCanvas::set_max_speed(std::optional<double> mps) {
    if (take(styles.speed_gauge_max_mps, mps)) caches.clear_all();
}

void OverlayCanvas::set_power_averaging(telemetry::DisplayAveragingWindow window) {
    if (take(styles.power_display_average_window, window)) caches.clear_all();
}

void OverlayCanvas::set_power_averaging_scope(telemetry::DisplayAveragingScope scope) {
    if (take(styles.power_display_average_scope, scope)) caches.clear_all();
}

void OverlayCanvas::set_heart_rate_averaging(telemetry::DisplayAveragingWindow window) {
    if (take(styles.heart_rate_display_average_window, window)) caches.clear_all();
}

void OverlayCanvas::set_heart_rate_averaging_scope(telemetry::DisplayAveragingScope scope) {
    if (take(styles.heart_rate_display_average_scope, scope)) caches.clear_all();
}

// ---- tile map ------------------------------------------------------------------------------

void OverlayCanvas::store_tile_map_image(const TileKey& key, const ComposedTileMap& picture) {
    // Copying the record copies the pointer to its slots, so when the picture has slots the handle
    // set below is also seen through the caller's picture. A picture without slots gets new ones,
    // which lets the rest of the method use them unchecked.
    ComposedTileMap incoming = picture;
    if (!incoming.slots) incoming.slots = std::make_shared<drawing::tilemap::TileMapSlots>();
    if (const auto it = tile_cache.find(key); it != tile_cache.end() && it->second.slots) {
        // The image handle of the replaced map carries over.
        if (auto handle = it->second.slots->image.get()) incoming.slots->image.set(std::move(*handle));
    }
    // The shown copy has slots of its own; decoded pixels are immutable and shared, so the
    // preview never decodes again what the tile service decoded.
    tile_map_image = drawing::tilemap::fresh_copy_with_empty_buffers(incoming);
    // Has to happen before the next line, which moves incoming into the cache and leaves its slots
    // pointer empty.
    if (auto decoded = incoming.slots->decoded.get()) tile_map_image->slots->decoded.set(std::move(*decoded));
    // Replaces any earlier map under the key; its image handle was taken over above, before the
    // old entry goes.
    tile_cache.insert_or_assign(key, std::move(incoming));
    caches.clear_all();
}

void OverlayCanvas::clear_tile_map() {
    // Drops the shown map along with the stored ones, so a later store finds no image handle to
    // carry over.
    tile_map_image.reset();
    tile_cache.clear();
    caches.clear_all();
}

// ---- Lottie --------------------------------------------------------------------------------

Result<std::string> OverlayCanvas::load_lottie_animation(const std::string& key, const std::string& bytes, std::uint32_t width,
                                                         std::uint32_t height) {
    auto result = lottie::animation::load_from_bytes(lottie_cache, key, bytes, width, height);
    // Done before the result is looked at, so a failed load also leads to a redraw.
    caches.clear_all();
    if (!result) return tl::unexpected(result.error());
    // Makes a string of its own from the loaded value, so the caller does not depend on what the
    // Lottie cache holds.
    return std::string(**result);
}

Result<std::string> OverlayCanvas::load_library_lottie_animation(const std::string& key, const std::string& bytes,
                                                                 std::uint32_t width, std::uint32_t height) {
    // Library animations share one cache and one set of keys with the others, so the two kinds
    // need distinct keys to stay apart.
    return load_lottie_animation(key, bytes, width, height);
}

bool OverlayCanvas::contains_lottie_source(const std::string& key) const { return lottie_cache.contains(key); }

std::optional<double> OverlayCanvas::lottie_duration(const std::string& key) const { return lottie_cache.duration(key); }

void OverlayCanvas::unload_lottie_animation(const std::string& key) { lottie_cache.unload(key); }

// Acts on the Lottie cache alone and leaves the canvas's drawing caches as they are.
void OverlayCanvas::evict_lottie_animation(const std::string& key) { lottie_cache.invalidate_cached_frame(key); }

}  // namespace corvanta::compositor::overlay
