// The inspector column in a window. The first argument picks what is selected: "generic" (a
// flight altitude readout), "elevation" (an elevation gain readout, timed), "speed3d" (a speed
// gauge in 3D Digital), "powerzone" (a power zone readout), "route_map", "segment_banner" or
// "rider_board" (an element of that kind), "all" (nothing, the Overlays tab), "video" (a video
// clip), "360" (a 360 clip with a Stop and its keyframe selected, the Moves tab at the left),
// "telemetry" (the telemetry clip with a drift correction). Closing the panel, the snap toggle
// and the visibility choice work.
#include <cstdio>
#include <string_view>

#include "app/message/message.h"
#include "app/message/style_message.h"
#include "app/state/app_shell_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/kit/rows.h"
#include "app/views/look/info_rows.h"
#include "app/views/sidebars/left_sidebar.h"
#include "app/views/sidebars/right_sidebar.h"
#include "ui/window.h"

namespace {

using namespace corvanta;
using app::Message;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// Puts clips or telemetry into the state for "video", "360" and "telemetry"; with another name it
// changes nothing. It has to run after the panel and selection defaults are set, because the "360"
// case replaces the left panel tab that fixture() chose.
void add_clips(app::AppState& s, std::string_view what) {
    timeline::Clip clip;
    clip.id = 1;
    clip.filename = "ride.mp4";
    clip.path = "/home/rider/videos/2026/summer/ride-to-the-coast.mp4";
    clip.resolution = {1920, 1080};
    clip.duration = 754.2;
    clip.telemetry_sync_time = 59.96;
    // Copied before the "360" branch edits the first clip, so the second keeps the ride's path,
    // size, length and sync time, and differs only in the fields set below.
    timeline::Clip second = clip;
    second.id = 2;
    second.filename = "descent.mp4";
    // Starts at 754.2 s, exactly where the first clip ends, so the two neither overlap nor leave a
    // gap.
    second.timeline_start = clip.duration;
    second.flip_horizontal = true;
    if (what == "video") {
        s.document.timeline.clips = {clip, second};
        s.editor.selected_clip = app::SelectedClip{app::SelectedClip::Kind::Video, 1};
    }
    if (what == "360") {
        clip.filename = "ride.insv";
        // Takes away the sync time set above, so this clip shows the inspector without one.
        clip.telemetry_sync_time.reset();
        clip.reframe = timeline::ClipReframe{};
        clip.reframe->base = {0, -10, 0, 170, 1};
        timeline::CameraShot shot;
        shot.name = "Harbour pan";
        shot.at = 30, shot.hold = 8, shot.swing_in = 1.5, shot.swing_out = 1.5;
        shot.view = {90, 0, 0, 100, 0};
        // The first stop leaves its curve unset and the second names Linear, so both forms of the
        // optional curve are present.
        shot.stops = {{2.5, {-45, 0, 0, 90, 0}, std::nullopt}, {5, {150, 5, 0, 110, 0}, timeline::ShotCurve::Linear}};
        shot.made_from =
            timeline::MadeFrom{timeline::NamedMove::TakeInTheView, timeline::MoveSide::Right, timeline::MovePace::Normal};
        clip.reframe->shots = {shot};
        s.document.timeline.clips = {clip};
        // The same number as clip.id, as are the clip numbers in the two selections that follow;
        // change them together.
        s.document.active_clip = 1;
        s.editor.selected_clip = app::SelectedClip{app::SelectedClip::Kind::Video, 1};
        // The zeros point at the only shot in the list and at the first of its two stops, so both
        // must exist before anything draws this selection.
        s.editor.timeline_canvas.selected_shot = std::pair{timeline::camera::ShotRef{1, 0}, std::optional<std::size_t>(0)};
        s.editor.timeline_canvas.selected_key = timeline::ShotKey::Stop;
        // The view in main() adds the left sidebar only when a clip is selected and this tab is
        // open.
        s.editor.left_panel = static_cast<std::uint8_t>(app::views::RailTab::Moves);
        // Every built-in move gets a generated picture under its own key, so the Moves tab has
        // images to draw without rendering any.
        for (auto kind : app::camera_moves::all_move_kinds()) {
            std::vector<std::uint8_t> rgba(144 * 80 * 4);
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                // Four bytes a pixel and 144 pixels a row make 576 bytes a row, so byte 576 gives
                // y = 1 and the last row gives 79. Green therefore runs from 60 to 139 and fits in
                // a byte.
                const auto y = static_cast<std::uint8_t>(i / (144 * 4));
                // Red depends on the kind alone, so neighbouring kinds differ by 10 and their
                // pictures can be told apart.
                rgba[i] = static_cast<std::uint8_t>(40 + 10 * static_cast<int>(kind)),
                rgba[i + 1] = static_cast<std::uint8_t>(60 + y), rgba[i + 2] = 120, rgba[i + 3] = 255;
            }
            s.camera.move_pictures[app::camera_moves::MoveKey::builtin(kind)] =
                ui::ImageHandle::from_rgba(144, 80, std::move(rgba));
        }
    }
    if (what == "telemetry") {
        std::vector<telemetry::TelemetryPoint> points(600);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // One point a second, counted from the clock's epoch: the track covers 0 to 599 s, and
            // the times rise strictly.
            points[i].timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
            points[i].latitude = 45.0 + 1e-4 * static_cast<double>(i), points[i].longitude = 7.0;
            // Elevation is a sawtooth: it climbs 1 m a second from 200 to 249, then falls back to
            // 200 at every fiftieth point, which gives the track repeated climbs.
            points[i].speed_mps = 8.0, points[i].elevation_m = 200.0 + static_cast<double>(i % 50);
            points[i].heart_rate_bpm = 140;
        }
        s.document.telemetry_track = telemetry::TelemetryTrack::from_points(std::move(points));
        // Named before the entry below is created from this track.
        s.document.telemetry_track->source_name = "Morning ride.fit";
        auto entry = telemetry::TelemetryTrackEntry::create(
            *s.document.telemetry_track,
            telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{"ride.fit", "fit"}});
        // Set while the entry is still a local: push_back stores a copy, so a later change to the
        // local would not reach the document.
        entry.drift_correction = telemetry::TelemetryDriftCorrection{100, 700, 3.1};
        s.editor.selected_telemetry_track = entry.id;
        s.document.track_manager.entries.push_back(entry);
        // The default sets are assigned first and "drift" is added to them; in the other order the
        // assignment would drop it and the section would start closed.
        s.editor.inspector_open_sections = app::state::default_inspector_section_sets();
        s.editor.inspector_open_sections.telemetry_clip.insert("drift");
        s.editor.selected_clip = app::SelectedClip{app::SelectedClip::Kind::Telemetry, 0};
    }
}

// Builds the whole starting state for one argument. All seven elements are present whatever is
// picked; the name decides only what is selected and which clips or telemetry are added.
app::AppState fixture(std::string_view what) {
    app::AppState s;
    auto& elements = s.document.overlay.layout.elements;
    elements.clear();
    auto generic = OverlayElement::create(OverlayType::FlightAltitude);
    generic.position = {0.1f, 0.85f};
    generic.size.width = 0.25f;
    auto gain = OverlayElement::create(OverlayType::ElevationGain);
    gain.position = {0.125f, 0.5f};
    gain.size.width = 0.3333f;
    gain.visibility_mode = compositor::layout::VisibilityMode::Timed;
    gain.visibility_window = compositor::layout::VisibilityWindow{65.37, 3600.0, 0.4f, 0.75f};
    auto speed = OverlayElement::create(OverlayType::SpeedGauge);
    speed.style.speedometer_style = compositor::style::SpeedometerStyle::VoxelLuxe;
    speed.style.voxel_luxe_wind_enabled = true;
    auto zones = OverlayElement::create(OverlayType::PowerZones);
    auto route = OverlayElement::create(OverlayType::MiniMap);
    route.style.minimap_base_color = "#FF6B35";
    auto banner = OverlayElement::create(OverlayType::SegmentBanner);
    auto board = OverlayElement::create(OverlayType::RiderBoard);
    // The list holds copies, so every change to an element has to come before this line. The ids
    // are copied too, which lets the locals' ids select elements below. Order matters: the view in
    // main() takes the speed gauge from index 2.
    elements = {generic, gain, speed, zones, route, banner, board};
    s.editor.right_sidebar_width = 320;
    s.editor.left_panel = static_cast<std::uint8_t>(app::views::RailTab::Overlays);
    // At most one of these comparisons matches. "all", the clip names and an unknown name match
    // none and leave no overlay selected.
    if (what == "generic") s.editor.selected_overlay = generic.id;
    if (what == "elevation") s.editor.selected_overlay = gain.id;
    if (what == "speed3d") s.editor.selected_overlay = speed.id;
    if (what == "powerzone") s.editor.selected_overlay = zones.id;
    if (what == "route_map") s.editor.selected_overlay = route.id;
    if (what == "segment_banner") s.editor.selected_overlay = banner.id;
    if (what == "rider_board") s.editor.selected_overlay = board.id;
    // An empty list rather than a null pointer, so the shown fonts do not depend on what the
    // machine has installed.
    s.shell.system_font_families = std::make_shared<const std::vector<compositor::font_discovery::FontFamilyEntry>>();
    add_clips(s, what);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // The view points into argv, which lives as long as the program, so the callbacks below can
    // keep it by value.
    const std::string_view what = argc > 1 ? std::string_view(argv[1]) : std::string_view("generic");
    ui::Application<app::AppState, Message> host;
    host.boot = [what] { return std::pair{fixture(what), ui::Task<Message>::none()}; };
    host.update = [](app::AppState& s, Message m) {
        // Null when no overlay is selected, which the handlers below check. Otherwise it starts at
        // the first element, which fixture() guarantees, and the loop moves it to the one with the
        // selected id.
        auto* e = s.editor.selected_overlay ? &s.document.overlay.layout.elements[0] : nullptr;
        for (auto& el : s.document.overlay.layout.elements)
            if (s.editor.selected_overlay && el.id == *s.editor.selected_overlay) e = &el;
        if (const auto* side = get_if<Message::Sidebar>(&m))
            if (holds<app::SidebarMessage::SelectOverlay>(side->message)) s.editor.selected_overlay.reset();
        if (const auto* v = get_if<app::StyleMessage::ChangeVisibility>(&m); v && e) e->visibility_mode = v->mode;
        // Any canvas message flips the snap setting, whatever action it carries.
        if (get_if<Message::Canvas>(&m) && e) e->snap_disabled = !e->snap_disabled;
        return ui::Task<Message>::none();
    };
    host.view = [what](const app::AppState& s) {
        auto middle = ui::container(ui::space(ui::Length::fill(), ui::Length::fill()));
        // The speed gauge's effects sit below the fold of the column: shown beside it as well.
        if (what == "speed3d")
            middle = ui::container(app::views::titled_section(
                "3D DIGITAL", app::views::inspector::voxel_luxe_section(s, s.document.overlay.layout.elements[2])));
        middle.width(ui::Length::fill()).height(ui::Length::fill()).padding(ui::Padding(24, 24));
        // Of the arguments, only "360" meets both conditions. "video" and "telemetry" also select
        // a clip but stay on the Overlays tab, so they get the inspector column alone.
        auto r = s.editor.selected_clip && s.editor.left_panel == static_cast<std::uint8_t>(app::views::RailTab::Moves)
                     ? ui::row({app::views::left_sidebar(s), middle, app::views::right_sidebar(s)})
                     : ui::row({middle, app::views::right_sidebar(s)});
        r.width(ui::Length::fill()).height(ui::Length::fill());
        return r;
    };
    host.title = [](const app::AppState&) { return std::string("Inspector"); };
    host.theme = [](const app::AppState&) { return app::app_theme(); };
    ui::AppSettings settings;
    settings.title = "Inspector";
    settings.window_size = {1200, 1000};
    auto status = ui::run(std::move(host), settings);
    // A window that fails to run prints its reason to stderr and exits with 1.
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
