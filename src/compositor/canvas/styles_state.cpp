// The canvas's style state: per-element resolution, displayed values, per-kind contexts and
// palettes, segment theme edits, label toggles, and conversion to and from OverlayStyles.
#include <cmath>
#include <fmt/format.h>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/canvas/style_tables.h"
#include "compositor/layout/element_speedometer_style.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/palettes/palette_table.h"
#include "core/numeric.h"

namespace corvanta::compositor::overlay {

using style::MetricStyle;

namespace canvas::styles_state {

// Uses the parser of the minimal text theme, so both read colour texts by the same rules.
std::optional<drawing::Rgba> parse_hex_color(std::string_view text) { return minimal_text::parse_hex_color(text); }

// Channels are clamped before conversion, so (1.0, 0.0, -0.2) becomes "#FF0000". The text carries
// no alpha, so a colour's alpha does not survive being saved and read back.
std::string format_hex_color(const drawing::Rgba& c) {
    const auto channel = [](float v) {
        return saturating_cast<std::uint8_t>(clamp_to(static_cast<double>(v) * 255.0, 0.0, 255.0));
    };
    return fmt::format("#{:02X}{:02X}{:02X}", channel(c.r), channel(c.g), channel(c.b));
}

// An absent text and an unreadable one both give none, so callers apply the same fallback to
// either.
std::optional<drawing::Rgba> optional_colour(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return parse_hex_color(*text);
}

}  // namespace canvas::styles_state

using canvas::styles_state::format_hex_color;
using canvas::styles_state::optional_colour;
using canvas::styles_state::parse_hex_color;

namespace {

// The tolerance is finer than one step of an 8-bit channel (1/255, about 0.0039), so a colour a
// single step away from the default still counts as different. Alpha is not compared.
bool differs_from(const drawing::Rgba& c, const drawing::Rgba& d) {
    return std::fabs(c.r - d.r) > 0.001f || std::fabs(c.g - d.g) > 0.001f || std::fabs(c.b - d.b) > 0.001f;
}

std::optional<std::string> optional_text(const std::optional<drawing::Rgba>& c) {
    if (!c) return std::nullopt;
    return format_hex_color(*c);
}

// Layout order decides which element is found; later elements of the same kind are never reached
// by the edits built on this. The pointer refers into the layout and must not be kept across
// changes to its element list.
layout::OverlayElement* first_of_kind(layout::OverlayLayout& l, OverlayType kind) {
    for (auto& e : l.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

// Sum and count over the trailing window, as the element's window and scope say; none when the
// window is Instant.
struct AveragingChoice {
    telemetry::DisplayAveragingWindow window;
    telemetry::DisplayAveragingScope scope;
};

// None also means that there is no averaging data or that no sample fell in the window. Callers
// then show the canvas's precomputed averaged value.
std::optional<double> windowed_average(const OverlayCanvas& c, AveragingChoice choice,
                                       telemetry::display_averaging::AveragingChannel channel) {
    if (!c.display_averaging) return std::nullopt;
    const auto seconds = telemetry::display_averaging::window_seconds(choice.window);
    if (!seconds) return std::nullopt;
    // The window is cut at the in point only for the ExportLength scope and only when that time is
    // known and finite. Otherwise clamping is off and the 0.0 passed below is a mere placeholder.
    const bool clamp = choice.scope == telemetry::DisplayAveragingScope::ExportLength && c.in_point_telemetry_time &&
                       std::isfinite(*c.in_point_telemetry_time);
    const auto sum = telemetry::display_averaging::window_average(c.display_averaging->samples, c.telemetry_time, *seconds, clamp,
                                                                  clamp ? *c.in_point_telemetry_time : 0.0, channel);
    // The count test keeps an empty window from dividing by zero.
    if (!sum || sum->count == 0) return std::nullopt;
    // Rounded to a whole number before the callers narrow it: a sum of 1001 over 4 samples is
    // 250.25 and shows as 250.
    return std::round(static_cast<double>(sum->sum) / static_cast<double>(sum->count));
}

}  // namespace

// ---- queries -------------------------------------------------------------------------------

style::SpeedometerStyle OverlayCanvas::element_speedometer_style(const layout::OverlayElement& e) const {
    return layout::effective_speedometer_style(e, styles.speedometer_style);
}

// Precedence runs from the most specific to the most general: the 3-D elevation graphs, the
// element's override, the layout-wide field, then Modern. Layout clamping uses the same result as
// drawing, so a change in the order also moves elements.
MetricStyle resolve_element_style(const style::OverlayStyles& styles, const layout::OverlayElement& e) {
    // The 3-D elevation instruments fill the rect laid out for their look, whether the element or
    // the layout picks it: the preview, a click and the neighbours take that rect too.
    if (e.overlay_type == OverlayType::ElevationGraph) {
        // The element's own graph style wins over the layout's. Styles other than Anime and Apex
        // fall through, and since this kind has no metric field, they end as Modern unless an
        // override says otherwise.
        const auto graph = e.style.elevation_graph_style.value_or(styles.elevation_graph_style);
        if (graph == style::ElevationGraphStyle::Anime) return MetricStyle::Anime;
        if (graph == style::ElevationGraphStyle::Apex) return MetricStyle::Apex;
    }
    if (e.style_override) {
        // An override holding some other payload, such as a segment theme, matches neither test
        // and leaves the layout-wide look in effect.
        if (const auto* m = std::get_if<MetricStyle>(&e.style_override->payload)) return *m;
        if (const auto* s = std::get_if<style::SplitsStyle>(&e.style_override->payload)) return splits_as_metric(*s);
    }
    // Must be tested apart, because metric_field_of has no entry for splits and the element would
    // otherwise end as Modern.
    if (e.overlay_type == OverlayType::Splits) return splits_as_metric(styles.splits_style);
    if (const auto field = metric_field_of(e.overlay_type)) return styles.*(*field);
    return MetricStyle::Modern;
}

MetricStyle OverlayCanvas::resolve_element_style(const layout::OverlayElement& e) const {
    return overlay::resolve_element_style(styles, e);
}

void clamp_elements_to_aspect(layout::OverlaySettings& settings, float aspect) {
    for (auto& e : settings.layout.elements) {
        // Both looks in effect go into the clamp, so this has to run after the styles are final;
        // clamping first and changing a look later would leave positions fitted to the old one.
        const auto speedometer = layout::effective_speedometer_style(e, settings.styles.speedometer_style);
        e.position = e.clamp_position(e.position, aspect, speedometer, resolve_element_style(settings.styles, e));
    }
}

std::optional<std::uint16_t> OverlayCanvas::displayed_power(const layout::OverlayElement& e) const {
    // Window and scope are resolved independently: an element may set its own window and still
    // take the layout's scope.
    const AveragingChoice choice{e.style.power_display_average_window.value_or(styles.power_display_average_window),
                                 e.style.power_display_average_scope.value_or(styles.power_display_average_scope)};
    // Instant shows the current sample as it is. A missing reading stays missing here and is not
    // replaced by an average.
    if (choice.window == telemetry::DisplayAveragingWindow::Instant)
        return current_sample ? current_sample->power_w : std::nullopt;
    // The clamp covers the full 16-bit range, so an average of 70000 would show as 65535.
    if (const auto avg = windowed_average(*this, choice, telemetry::display_averaging::AveragingChannel::Power))
        return saturating_cast<std::uint16_t>(clamp_to(*avg, 0.0, 65535.0));
    // Reached when a window is chosen but yields nothing, so the element shows the canvas's
    // averaged value in place of going blank.
    return averaged_values.power_w;
}

// Follows the same steps as displayed_power with its own window, scope and channel; the ceiling
// here is 255, the limit of the 8-bit result.
std::optional<std::uint8_t> OverlayCanvas::displayed_heart_rate(const layout::OverlayElement& e) const {
    const AveragingChoice choice{e.style.heart_rate_display_average_window.value_or(styles.heart_rate_display_average_window),
                                 e.style.heart_rate_display_average_scope.value_or(styles.heart_rate_display_average_scope)};
    if (choice.window == telemetry::DisplayAveragingWindow::Instant)
        return current_sample ? current_sample->heart_rate_bpm : std::nullopt;
    if (const auto avg = windowed_average(*this, choice, telemetry::display_averaging::AveragingChannel::HeartRate))
        return saturating_cast<std::uint8_t>(clamp_to(*avg, 0.0, 255.0));
    return averaged_values.heart_rate_bpm;
}

PowerSideGaugeConfig OverlayCanvas::power_side_gauge_input(const layout::OverlayElement& e, float opacity,
                                                           const drawing::RectF& rect) const {
    PowerSideGaugeInput in;
    in.rect = rect;
    in.element = &e;
    in.opacity = opacity;
    in.gauge_max = styles.max_power_display;
    // The raw reading and the displayed one are passed side by side. They agree under an Instant
    // window and can differ under any other.
    in.instant_power = current_sample ? current_sample->power_w : std::nullopt;
    in.displayed_power = displayed_power(e);
    in.ftp = ftp;
    return headless_power_side_gauge_config(in);
}

// A stored id is checked again on reading, since styles taken whole from a preset or project do
// not pass through set_cyberpunk_palette_override. An unknown id draws as "default".
std::string OverlayCanvas::cyberpunk_palette_for(OverlayType kind) const {
    const auto it = styles.cyberpunk_palette_overrides.find(kind);
    if (it != styles.cyberpunk_palette_overrides.end() && drawing::is_known_palette(it->second)) return it->second;
    return "default";
}

OverlayTextContext OverlayCanvas::kind_text_context(const OverlayTextContext& base, OverlayType kind) const {
    OverlayTextContext out = base;
    const auto it = overlay_gradient_accent_overrides.find(kind);
    // Replaces whatever gradient accent the base context carried: the kind's own colour if it has
    // one, else the canvas-wide colour. The base itself is not changed.
    out.gradient_accent_color = it != overlay_gradient_accent_overrides.end() ? it->second : gradient_accent_color;
    out.palette_id = cyberpunk_palette_for(kind);
    return out;
}

// The counterpart of apply_styles: the canvas keeps its colours in typed fields and blanks the
// texts in its styles, so every colour text has to be rebuilt here. A style colour added to the
// canvas needs a line both here and in draw_colours_of.
style::OverlayStyles OverlayCanvas::capture_styles() const {
    style::OverlayStyles out = styles;
    // A colour close enough to the default is stored as none, and reading none back gives the
    // default again.
    out.accent_color = differs_from(accent_color, kDefaultAccent) ? std::optional(format_hex_color(accent_color)) : std::nullopt;
    out.gradient_accent_color = differs_from(gradient_accent_color, kDefaultGradientAccent)
                                    ? std::optional(format_hex_color(gradient_accent_color))
                                    : std::nullopt;
    out.custom_accent_color = optional_text(custom_accent_color);
    out.custom_gradient_accent_color = optional_text(custom_gradient_accent_color);
    out.minimap_dot_color = optional_text(minimap_dot_color);
    out.minimap_base_color = optional_text(minimap_base_color);
    out.minimap_progress_color = optional_text(minimap_progress_color);
    // Cleared first because emplace does not overwrite: an entry already present for a kind would
    // win over the canvas's current colour.
    out.overlay_gradient_accent_overrides.clear();
    for (const auto& [kind, colour] : overlay_gradient_accent_overrides)
        out.overlay_gradient_accent_overrides.emplace(kind, format_hex_color(colour));
    return out;
}

OverlayCanvas OverlayCanvas::export_preview_copy() const {
    // Copies are deep; the caches and the Lottie cache start empty in a copy.
    OverlayCanvas copy = *this;
    // Set on the copy alone, so the canvas being edited never takes on the export look.
    copy.export_preview = true;
    return copy;
}

// ---- edits of the settings -------------------------------------------------------------------

void remove_first_segment_theme_overrides(layout::OverlayLayout& layout) {
    // Dropping these overrides lets the elements follow the shared segment theme just chosen. Only
    // the first element of each kind is touched, and an override of another sort is kept.
    for (OverlayType kind : {OverlayType::SegmentBanner, OverlayType::SegmentProgress, OverlayType::SegmentResult}) {
        layout::OverlayElement* e = first_of_kind(layout, kind);
        if (e && e->style_override && e->style_override->kind() == style::StyleOverrideKind::SegmentTheme)
            e->style_override.reset();
    }
}

void apply_segment_theme_type(layout::OverlayLayout& layout, segment_overlay::SegmentOverlayTheme* segment_theme,
                              segment_overlay::ThemeType type) {
    // With no segment state there is no theme to replace, yet the overrides below are still
    // removed from the layout.
    if (segment_theme) *segment_theme = segment_theme_preset(type);
    remove_first_segment_theme_overrides(layout);
}

void set_segment_theme_type(layout::OverlaySettings& settings, segment_overlay::SegmentOverlayTheme* segment_theme,
                            segment_overlay::ThemeType type) {
    apply_segment_theme_type(settings.layout, segment_theme, type);
    // The segment theme changes either way; the speedometer, graph, minimap and metric looks
    // follow only while synchronisation is on.
    if (settings.styles.sync_metric_styles) apply_segment_sync_row(settings.styles, type);
}

namespace {

// The first element of the kind takes the flipped value of what it shows (its own, else the
// layout's); none stored without such an element.
bool toggle_label(layout::OverlaySettings& settings, OverlayType kind, std::optional<bool> layout::OverlayElement::*own,
                  bool style::OverlayStyles::*global) {
    layout::OverlayElement* e = first_of_kind(settings.layout, kind);
    // The test asks whether the element has a value of its own, not whether that value is true.
    // With an own value of false under a global true, the element shows false, so the result is
    // true.
    const bool next = !(e && e->*own ? *(e->*own) : settings.styles.*global);
    // Without an element nothing is stored, so repeated calls keep returning the same flipped
    // global value.
    if (e) e->*own = next;
    return next;
}

}  // namespace

bool toggle_bold_labels(layout::OverlaySettings& settings, OverlayType kind) {
    return toggle_label(settings, kind, &layout::OverlayElement::bold_labels, &style::OverlayStyles::overlay_bold_labels);
}

bool toggle_icon_labels(layout::OverlaySettings& settings, OverlayType kind) {
    return toggle_label(settings, kind, &layout::OverlayElement::icon_labels, &style::OverlayStyles::overlay_icon_labels);
}

void set_cyberpunk_palette_override(style::OverlayStyles& styles, OverlayType kind, std::string palette_id) {
    // Erasing for "default" keeps the map down to real overrides, so a kind without an entry and a
    // kind set back to default are the same state.
    if (palette_id == "default" || !drawing::is_known_palette(palette_id))
        styles.cyberpunk_palette_overrides.erase(kind);
    else
        styles.cyberpunk_palette_overrides.insert_or_assign(kind, std::move(palette_id));
}

std::optional<std::string> colour_text(const std::optional<drawing::Rgba>& c) { return optional_text(c); }

void set_accent_color(style::OverlayStyles& styles, drawing::Rgba c) {
    // Storing none for the default means the element of choice is not pinned: whatever the default
    // accent is when the styles are read applies.
    styles.accent_color = differs_from(c, kDefaultAccent) ? std::optional(format_hex_color(c)) : std::nullopt;
}

void set_gradient_accent_color(style::OverlayStyles& styles, drawing::Rgba c) {
    styles.gradient_accent_color = differs_from(c, kDefaultGradientAccent) ? std::optional(format_hex_color(c)) : std::nullopt;
}

// The two texts can differ: picking exactly the default colour records it as the custom colour
// while the accent in effect is stored as none.
void set_accent_color_override(style::OverlayStyles& styles, drawing::Rgba c) {
    styles.custom_accent_color = format_hex_color(c);
    set_accent_color(styles, c);
}

void set_gradient_accent_color_override(style::OverlayStyles& styles, drawing::Rgba c) {
    styles.custom_gradient_accent_color = format_hex_color(c);
    set_gradient_accent_color(styles, c);
}

void apply_styles(style::OverlayStyles& into, const style::OverlayStyles& from) {
    // Taken before the assignment below overwrites it; otherwise the layout's own threshold and
    // guide snapping would be lost. The two members after it are then copied back from the source.
    const style::SnapConfig own_snap = into.snap_config;
    into = from;
    into.snap_config = own_snap;
    into.snap_config.grid_size = from.snap_config.grid_size;
    into.snap_config.enabled = from.snap_config.enabled;
    // An unreadable text falls back to the default accent, which set_accent_color stores as none.
    // Bad input and an explicit default therefore end up the same.
    set_accent_color(into, optional_colour(from.accent_color).value_or(kDefaultAccent));
    set_gradient_accent_color(into, optional_colour(from.gradient_accent_color).value_or(kDefaultGradientAccent));
    // Each text is parsed and written again, so readable colours take the one form that
    // format_hex_color produces and unreadable ones become none.
    for (auto* colour : {&into.custom_accent_color, &into.custom_gradient_accent_color, &into.minimap_dot_color,
                         &into.minimap_base_color, &into.minimap_progress_color})
        *colour = optional_text(optional_colour(*colour));
    // The source must be a different object from the target: this clear would otherwise empty the
    // map that the loop reads.
    into.overlay_gradient_accent_overrides.clear();
    for (const auto& [kind, text] : from.overlay_gradient_accent_overrides)
        if (const auto c = parse_hex_color(text)) into.overlay_gradient_accent_overrides.emplace(kind, format_hex_color(*c));
}

// ---- the canvas's own setters ------------------------------------------------------------------

void OverlayCanvas::apply_segment_theme_type(segment_overlay::ThemeType type) {
    // The shared function knows nothing of the canvas's caches, so each setter here clears them
    // itself after the edit.
    overlay::apply_segment_theme_type(layout, segment_state ? &segment_state->theme : nullptr, type);
    caches.clear_all();
}

void OverlayCanvas::set_segment_theme_type(segment_overlay::ThemeType type) {
    overlay::set_segment_theme_type(*this, segment_state ? &segment_state->theme : nullptr, type);
    caches.clear_all();
}

void OverlayCanvas::set_element_style_override(OverlayType kind, std::optional<style::StyleOverride> value) {
    // An empty value removes the override. If the layout has no element of the kind, the value is
    // dropped.
    if (layout::OverlayElement* e = first_of_kind(layout, kind)) e->style_override = std::move(value);
    caches.clear_all();
}

void OverlayCanvas::set_result_hold_duration(float seconds) {
    // Stored inside the segment theme, so choosing a theme or type later replaces it with the
    // preset's value. Without a segment state the call stores nothing.
    if (segment_state) segment_state->theme.result.duration_hold = seconds;
    caches.clear_all();
}

void OverlayCanvas::set_ghost_bar(bool on) {
    if (segment_state) segment_state->theme.progress.show_ghost_bar = on;
    caches.clear_all();
}

Status OverlayCanvas::enable_result_celebration(const std::string& animation_id, const std::string& lottie_document,
                                                segment_overlay::CelebrationPosition position, float size_fraction) {
    // Loading comes first so that a document that fails to load returns its error with the theme
    // and the caches untouched. The theme itself records only the id, the position and the size.
    auto loaded = load_library_lottie_animation(animation_id, lottie_document, 1024, 1024);
    if (!loaded) return tl::unexpected(loaded.error());
    // Without a segment state a document that loads still reports success, though no celebration
    // is stored.
    if (segment_state) {
        segment_overlay::CelebrationMode mode;
        mode.kind = segment_overlay::CelebrationMode::Kind::Lottie;
        mode.lottie = segment_overlay::LottieCelebrationConfig{animation_id, position, size_fraction};
        segment_state->theme.result.celebration = std::move(mode);
    }
    caches.clear_all();
    return {};
}

void OverlayCanvas::disable_result_celebration() {
    // A default-constructed mode replaces the whole setting, so the animation id, position and
    // size are gone and must be given again to enable it.
    if (segment_state) segment_state->theme.result.celebration = segment_overlay::CelebrationMode{};
    caches.clear_all();
}

bool OverlayCanvas::toggle_bold_labels(OverlayType kind) {
    // The toggle returns a value even when it stored nothing, so the element is looked up
    // separately to decide whether the caches need clearing.
    const bool stored = first_of_kind(layout, kind) != nullptr;
    const bool next = overlay::toggle_bold_labels(*this, kind);
    if (stored) caches.clear_all();
    return next;
}

bool OverlayCanvas::toggle_icon_labels(OverlayType kind) {
    const bool stored = first_of_kind(layout, kind) != nullptr;
    const bool next = overlay::toggle_icon_labels(*this, kind);
    if (stored) caches.clear_all();
    return next;
}

void OverlayCanvas::set_cyberpunk_palette_override(OverlayType kind, std::string palette_id) {
    // The shared edit does not report whether it changed anything, so the map is copied and
    // compared. Choosing the palette already in use keeps the caches.
    const auto before = styles.cyberpunk_palette_overrides;
    overlay::set_cyberpunk_palette_override(styles, kind, std::move(palette_id));
    if (styles.cyberpunk_palette_overrides != before) caches.clear_all();
}

void OverlayCanvas::reset_cyberpunk_palette_override(OverlayType kind) {
    // The number of erased entries shows whether the kind had an override; without one, drawing is
    // unaffected and the caches stay.
    if (styles.cyberpunk_palette_overrides.erase(kind) > 0) caches.clear_all();
}

void OverlayCanvas::draw_colours_of(const style::OverlayStyles& in) {
    accent_color = optional_colour(in.accent_color).value_or(kDefaultAccent);
    gradient_accent_color = optional_colour(in.gradient_accent_color).value_or(kDefaultGradientAccent);
    // The text context holds its own copies of both accents, so they must be set together with the
    // fields above or text would keep drawing in the old colours.
    text_context.accent_color = accent_color;
    text_context.gradient_accent_color = gradient_accent_color;
    custom_accent_color = optional_colour(in.custom_accent_color);
    custom_gradient_accent_color = optional_colour(in.custom_gradient_accent_color);
    minimap_dot_color = optional_colour(in.minimap_dot_color);
    minimap_base_color = optional_colour(in.minimap_base_color);
    minimap_progress_color = optional_colour(in.minimap_progress_color);
    // Unreadable entries are skipped, and those kinds draw with the canvas-wide gradient accent.
    overlay_gradient_accent_overrides.clear();
    for (const auto& [kind, text] : in.overlay_gradient_accent_overrides)
        if (const auto c = parse_hex_color(text)) overlay_gradient_accent_overrides.emplace(kind, *c);
}

// Splits the incoming styles in two: the looks go into `styles`, the colours into the typed
// fields. The texts are then blanked so that no second copy can go stale as colours change;
// capture_styles writes them again from the typed fields.
void OverlayCanvas::apply_styles(const style::OverlayStyles& in) {
    overlay::apply_styles(styles, in);
    // Reads the incoming styles, which must not be the canvas's own: the texts there are blank,
    // and every colour would go back to its default or none.
    draw_colours_of(in);
    custom_font_missing = false;

    // The colour keys live in the typed fields only.
    styles.accent_color.reset();
    styles.gradient_accent_color.reset();
    styles.custom_accent_color.reset();
    styles.custom_gradient_accent_color.reset();
    styles.minimap_dot_color.reset();
    styles.minimap_base_color.reset();
    styles.minimap_progress_color.reset();
    styles.overlay_gradient_accent_overrides.clear();
    caches.clear_all();
}

}  // namespace corvanta::compositor::overlay
