/*
 * Makes the state the editor starts with, and the fresh document and overlay settings a new
 * project begins with. build_initial_state reads the preferences and passes them to
 * build_initial_state_from, which fills the document, canvas, recovery, updater, playback and tour
 * state. The saved Strava sign-in goes on last, because build_initial_state_from leaves the
 * connection disconnected. The document is made before its overlay settings, and the overlay
 * canvas is shown those settings once the preferences are in them.
 */
#include "app/state/defaults.h"

#include "project/autosave.h"

#include <algorithm>

#include "app/export_state/analytics_session.h"
#include "app/handlers/legal.h"
#include "app/handlers/project_lifecycle.h"
#include "app/project_io/autosave.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app/tour/onboarding_tours.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/overlay_records/kelvo_records.h"  // a document is made here
#include "core/log.h"
#include "preferences/preferences_file.h"
#include "strava/oauth/config.h"
#include "strava/token_store.h"
#include "text_format/value_text.h"
#include "timeline/operations.h"

namespace corvanta::app::state {

namespace {
constexpr std::string_view kTarget = "corvanta::app::state::defaults";

std::string optional_text(const auto& v) { return v ? fmt::format("{}", *v) : std::string("none"); }
}  // namespace

// The float divisor keeps the division from truncating to 0 or 1: "#FF8000" gives about (1.0,
// 0.502, 0.0, 1.0).
std::optional<Color> parse_hex_color(std::string_view text) {
    const auto rgb = text_format::parse_hex_rgb_strict(text);
    if (!rgb) return std::nullopt;
    return Color{(*rgb)[0] / 255.0f, (*rgb)[1] / 255.0f, (*rgb)[2] / 255.0f, 1.0f};
}

// The first list fills video_clip and the second telemetry_clip, by the order of the struct's
// fields. The strings are the keys is_open looks up, so renaming one here alone leaves that
// section closed at start.
InspectorSectionSets default_inspector_section_sets() {
    return {{"sync", "timing", "transform", "media", "actions"}, {"summary", "metrics", "segments"}};
}

}  // namespace corvanta::app::state

namespace corvanta::app::state::defaults {

AppState build_initial_state(bool crashed) {
    auto loaded = preferences::load_preferences();
    if (!loaded)
        log::event(log::Level::Warn, kTarget, "Failed to load preferences, using defaults",
                   {{"error", loaded.error().display()}});
    AppState s = build_initial_state_from(loaded ? std::move(*loaded) : preferences::AppPreferences{}, crashed);
    // The saved sign-in (refreshed when it expires within five minutes) and the sign-in settings.
    apply_saved_strava_tokens(s.strava, strava::load_saved_tokens(), std::chrono::system_clock::now());
    // Start-up goes on without a configuration: oauth_config keeps its default value and the
    // reason is logged at Debug level only.
    if (auto config = strava::oauth_config())
        s.strava.oauth_config = std::move(*config);
    else
        log::event(log::Level::Debug, kTarget, "Strava sign-in not configured", {{"error", config.error().display()}});
    return s;
}

void apply_saved_strava_tokens(StravaSessionState& strava, std::optional<strava::TokenResponse> tokens,
                               std::chrono::system_clock::time_point now) {
    // Replaces the whole connection, so no name, page or token of an earlier sign-in stays behind.
    if (!tokens) {
        strava.connection = StravaConnection{};
        return;
    }
    // Flooring the system clock to days gives the UTC date. At 00:30 on 1 March in a zone two
    // hours ahead of UTC, the month is still February.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(now)};
    StravaConnection c;
    c.kind = StravaConnectionKind::Connected;
    c.athlete_firstname = tokens->athlete.firstname;
    c.athlete_lastname = tokens->athlete.lastname;
    c.year = static_cast<int>(day.year());
    c.month = static_cast<unsigned>(day.month());
    c.page = 1;
    // Moves the tokens away, so the athlete's names have to be read above this line.
    c.tokens = std::move(tokens);
    strava.connection = std::move(c);
}

namespace {
compositor::drawing::Rgba to_rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

Document fresh_document() {
    Document d;
    d.segment_theme = compositor::overlay::segment_theme_preset(compositor::segment_overlay::ThemeType::Modern);
    return d;
}

void renew_document(Document& document) {
    // Taken out first because the assignment of the fresh document overwrites every field, the
    // timeline included.
    auto timeline = std::move(document.timeline);
    timeline::operations::clear_timeline(timeline);
    document = fresh_document();
    document.timeline = std::move(timeline);
}

compositor::layout::OverlaySettings fresh_overlay_settings(const preferences::AppPreferences& prefs) {
    const auto& ui = prefs.ui;
    compositor::layout::OverlaySettings settings;
    settings.layout = compositor::layout::overlay_layout::no_telemetry_default_layout();
    settings.unit_system = static_cast<std::uint8_t>(ui.unit_system);
    // The three values are copied as a group once one of them is set. With only ui.ftp at 250, cp
    // and w_prime are assigned empty and logged as "none"; with none set, the settings keep their
    // own defaults.
    if (ui.ftp || ui.cp || ui.w_prime) {
        settings.ftp = ui.ftp;
        settings.cp = ui.cp;
        settings.w_prime = ui.w_prime;
        log::event(log::Level::Info, kTarget, "Loaded FTP/CP/W' from global preferences",
                   {{"ftp", optional_text(ui.ftp)}, {"cp", optional_text(ui.cp)}, {"w_prime", optional_text(ui.w_prime)}});
    }
    if (ui.rider_weight_kg) {
        settings.rider_weight_kg = ui.rider_weight_kg;
        log::event(log::Level::Info, kTarget, "Loaded rider weight from global preferences",
                   {{"rider_weight_kg", *ui.rider_weight_kg}});
    }
    if (ui.accent_color_hex) {
        // Text that does not parse leaves the style's accent as it was, without a log entry.
        if (auto c = parse_hex_color(*ui.accent_color_hex)) {
            compositor::overlay::set_accent_color(settings.styles, to_rgba(*c));
            log::event(log::Level::Info, kTarget, "Loaded accent color from global preferences",
                       {{"accent", *ui.accent_color_hex}});
        }
    }
    if (ui.custom_accent_color_hex) {
        if (auto c = parse_hex_color(*ui.custom_accent_color_hex)) {
            // Stores text written again from the parsed colour, not the preference's own spelling.
            settings.styles.custom_accent_color = compositor::overlay::colour_text(to_rgba(*c));
            log::event(log::Level::Info, kTarget, "Loaded custom accent color from global preferences",
                       {{"custom_accent", *ui.custom_accent_color_hex}});
        }
    }
    return settings;
}

AppState build_initial_state_from(preferences::AppPreferences prefs, bool crashed) {
    AppState s;
    const auto& ui = prefs.ui;

    // Holds the width between 200 and 450: a saved 120 becomes 200, 300 stays and 600 becomes 450.
    // With 200 as the first argument of max, a NaN also gives 200.
    s.editor.left_sidebar_width = std::min(450.0f, std::max(200.0f, ui.left_sidebar_width));
    s.editor.right_sidebar_width = std::min(450.0f, std::max(200.0f, ui.right_sidebar_width));

    // The fresh document first: the overlay settings the preferences give are its own.
    s.document = fresh_document();
    // The segment overlay keeps its own copy of the theme, so both are set to start out alike.
    s.segment_overlay.theme = s.document.segment_theme;
    s.document.overlay = fresh_overlay_settings(prefs);
    s.overlay_canvas.show_settings(s.document.overlay);

    if (auto found = project_io::find_autosave()) {
        s.lifecycle.pending_autosave_recovery = std::move(found->recovery);
        s.lifecycle.recovery_claim = std::move(found->claim);
    }
    s.lifecycle.show_recovery_prompt = s.lifecycle.pending_autosave_recovery.has_value();
    // At most one of the two shows: a pending recovery brings its prompt whether or not the last
    // run crashed, and the crash notice appears only after a crash that left nothing to recover.
    s.lifecycle.show_crash_notice = crashed && !s.lifecycle.pending_autosave_recovery;

    s.shell.website = handlers::legal::website_from_environment();

    s.export_session.analytics = start_analytics();

    s.editor.timeline_canvas.set_playhead_centiseconds(ui.show_playhead_centiseconds);
    s.editor.timeline_canvas.camera_keyframes = ui.camera_keyframes;
    std::vector<std::string> move_names;
    for (const auto& shot : prefs.my_shots) move_names.push_back(shot.name);
    s.editor.timeline_canvas.set_saved_move_names(std::move(move_names));

    // The channel comes first because the updater is constructed with it; the shell keeps a
    // pointer to the same channel.
    s.shell.updater_events = std::make_shared<updater::EventChannel>();
    s.shell.updater = std::make_unique<updater::Updater>(s.shell.updater_events);
    if (s.shell.updater->has_update_manager())
        log::info(kTarget, "Application updater initialized");
    else
        log::debug(kTarget, "Updater not available in development mode");

    // One clock reading serves both fields, so they count from the same instant.
    const auto now = MonoClock::now();
    s.playback.last_overlay_refresh = now;
    s.playback.decode_error_stats.session_start = now;

    // Disconnected until the full start-up reads the saved sign-in (build_initial_state).
    s.strava.connection = StravaConnection{};

    s.editor.inspector_open_sections = state::default_inspector_section_sets();
    s.editor.tour_manager.register_tour("welcome", tour::welcome_tour_steps());
    s.editor.tour_manager.register_tour("editor", {});  // its steps come with its first start
    s.editor.tour_manager.register_tour("sync", tour::sync_tour_steps());
    if (ui.welcome_tour_completed) s.editor.tour_manager.mark_completed("welcome");
    if (ui.editor_tour_completed) s.editor.tour_manager.mark_completed("editor");
    if (ui.sync_tour_completed) s.editor.tour_manager.mark_completed("sync");

    // ui refers into prefs, so everything that reads it has to stand above this move. The call
    // below needs the preferences already in the state.
    s.preferences = std::move(prefs);
    handlers::project::refresh_recent_existence(s.shell, s.preferences);
    return s;
}

}  // namespace corvanta::app::state::defaults

namespace corvanta::app {

void start_editor_tour(EditorViewState& editor) {
    if (editor.tour_manager.is_completed("editor")) return;
    // Start-up registered this id with an empty step list, so the real steps have to be registered
    // before the tour starts.
    editor.tour_manager.register_tour("editor", tour::editor_tour_steps());
    (void)editor.tour_manager.start("editor");
}

// Searches from the front and returns null when no clip has the id. The pointer leads into the
// timeline's own clip list, so don't hold it while clips are added or removed.
const timeline::Clip* AppState::find_clip(ClipId id) const {
    for (const auto& c : document.timeline.clips)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace corvanta::app
