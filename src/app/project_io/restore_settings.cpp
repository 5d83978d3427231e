// Steps 2 to 5 of applying a project: sport and display settings, styles, layout, segment theme.
#include <cmath>

#include "app/edits/graph_map_options.h"
#include "app/handlers/overlay_rows.h"
#include "app/project_io/apply_steps.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::app::project_io::steps {

namespace {

using compositor::drawing::Rgba;

Rgba rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The project's text, else the preference's, else none.
std::optional<Rgba> resolve_colour(const std::optional<std::string>& project_text,
                                   const std::optional<std::string>& preference_text) {
    if (project_text)
        if (auto c = parse_hex_color(*project_text)) return rgba(*c);
    if (preference_text)
        if (auto c = parse_hex_color(*preference_text)) return rgba(*c);
    return std::nullopt;
}

// A width that is not a number keeps the editor's width: the panels could not be laid out.
float sidebar_width(float stored, float current) {
    if (std::isnan(stored)) return current;
    return clamp_to(stored, 200.0f, 450.0f);
}

void restore_display(AppState& state, const project::Project& project) {
    auto& overlay = state.document.overlay;
    const auto& display = project.display;
    const auto& prefs = state.preferences.ui;

    state.document.project_sport_type = project.sport;
    overlay.unit_system = static_cast<std::uint8_t>(display.unit_system);
    state.editor.left_sidebar_width = sidebar_width(display.sidebar_widths.left, state.editor.left_sidebar_width);
    state.editor.right_sidebar_width = sidebar_width(display.sidebar_widths.right, state.editor.right_sidebar_width);

    overlay.ftp = display.ftp ? display.ftp : prefs.ftp;
    overlay.cp = display.cp ? display.cp : prefs.cp;
    overlay.w_prime = display.w_prime ? display.w_prime : prefs.w_prime;
    overlay.max_hr = display.max_hr ? display.max_hr : prefs.max_hr;
    overlay.max_hr_offset = display.max_hr_offset ? display.max_hr_offset : prefs.max_hr_offset;
    overlay.rider_weight_kg = display.rider_weight_kg ? display.rider_weight_kg : prefs.rider_weight_kg;
    overlay.max_hr_source.reset();
    if (display.max_hr_source) overlay.max_hr_source = static_cast<std::uint8_t>(*display.max_hr_source);
    overlay.target_finish_seconds = display.target_finish_seconds;
    overlay.target_distance_m = display.target_distance_m;
}

void restore_styles(AppState& state, const compositor::overlay_records::ProjectOverlay& overlay) {
    auto& settings = state.document.overlay;
    const auto& styles = overlay.styles;
    const auto& prefs = state.preferences.ui;

    state.document.kelvo_overlays = overlay.kelvo_overlays;
    state.document.kelvo_timeline_clips = overlay.kelvo_timeline_clips;
    handlers::rebuild_kelvo_overlays(state);

    // Every style member, the minimap colours and the per-kind accents; the snap threshold too,
    // so that a save writes back what was read.
    namespace ov = compositor::overlay;
    auto& saved = settings.styles;
    ov::apply_styles(saved, styles);
    saved.snap_config.threshold = styles.snap_config.threshold;
    handlers::preset::apply_font_family(state, styles.custom_font_family, styles.custom_font_weight);

    // A colour the project leaves out is the preferences' one.
    ov::set_accent_color(saved, resolve_colour(styles.accent_color, prefs.accent_color_hex).value_or(ov::kDefaultAccent));
    saved.custom_accent_color = ov::colour_text(resolve_colour(styles.custom_accent_color, prefs.custom_accent_color_hex));
    ov::set_gradient_accent_color(
        saved,
        resolve_colour(styles.gradient_accent_color, prefs.gradient_accent_color_hex).value_or(ov::kDefaultGradientAccent));
    saved.custom_gradient_accent_color =
        ov::colour_text(resolve_colour(styles.custom_gradient_accent_color, prefs.custom_gradient_accent_color_hex));
}

// A stored size that no edit makes (none, zero, negative, past the resize handles' reach) drew the
// element nowhere or past the frame. Settled here, the preview and the export draw it alike: a width
// that is no size at all is a new element's, a height that is none follows the width and the kind's
// shape, and either is held at the handles' largest.
void settle_size(compositor::layout::OverlayElement& e) {
    constexpr float largest = 1.2f;
    auto& size = e.size;
    const compositor::layout::NormalizedSize stored = size;
    if (!(size.width > 0)) size.width = compositor::layout::NormalizedSize{}.width;
    size.width = std::fmin(size.width, largest);
    if (size.height && !(*size.height > 0)) size.height.reset();
    if (size.height) size.height = std::fmin(*size.height, largest);
    if (size == stored) return;
    log::event(log::Level::Warn, "overlay_visibility_debug", "overlay element with an impossible size: settled",
               {{"overlay", compositor::layout::stored_name(e.overlay_type)},
                {"stored_width", stored.width},
                {"width", size.width}});
}

void restore_layout(AppState& state, const compositor::overlay_records::ProjectOverlay& overlay) {
    namespace ol = compositor::layout::overlay_layout;
    auto& settings = state.document.overlay;
    settings.layout = overlay.layout;
    for (auto& e : settings.layout.elements) settle_size(e);
    ol::fill_project_layout(settings.layout);
    settings.aspect_ratio = static_cast<std::uint8_t>(overlay.active_aspect);
    handlers::rebuild_overlay_bars(state.editor, state.document);  // the timed overlays' lanes
    state.document.project_carry_over.aspect_layouts = overlay.aspect_layouts;

    for (const auto& e : settings.layout.elements) {
        const bool renders = e.visible && e.opacity > 0.0f && e.visibility_mode != project::VisibilityMode::Hidden;
        log::event(log::Level::Info, "overlay_visibility_debug", "loaded overlay element state",
                   {{"overlay", compositor::layout::stored_name(e.overlay_type)},
                    {"visible", e.visible},
                    {"opacity", e.opacity},
                    {"visibility_mode", json::to_text(e.visibility_mode)},
                    {"has_visibility_window", e.visibility_window.has_value()},
                    {"will_render_at_always_on", renders}});
    }
}

void restore_segment_theme(AppState& state, const compositor::segment_overlay::ProjectSegmentOverlay& section) {
    // The loaded styles stay as they were: only the segment elements follow the theme. The stored
    // theme is not used: the editor takes the built-in look of the type.
    compositor::overlay::apply_segment_theme_type(state.document.overlay.layout, &state.document.segment_theme,
                                                  section.theme_type);
    // A loaded hold is kept, so that a save writes it back.
    if (section.result_hold_duration) state.document.segment_theme.result.duration_hold = *section.result_hold_duration;
}

}  // namespace

void restore_settings(AppState& state, const project::Project& project) {
    restore_display(state, project);
    restore_styles(state, project.overlay);
    restore_layout(state, project.overlay);
    // The rotation field starts over at the angle the opened layout's map stands at, whatever was typed.
    const float rotation = edits::mini_map_rotation_of(state.document, state.editor.selected_overlay);
    state.editor.mini_map_rotation_text = rotation_input_text(rotation);
    state.editor.mini_map_rotation_shown = rotation;
    if (project.segment_overlay) restore_segment_theme(state, *project.segment_overlay);
    state.strava.project_load = true;
}

}  // namespace corvanta::app::project_io::steps
