// The side columns in a window. The first argument picks the start: "collapsed" folds the left
// column; "overlays", "drag", "animations" and "compare" open those tabs with a few overlays, a
// list drag under way, two animation tracks, or three athletes. The rail tabs and chevrons work.
#include <cstdio>
#include <string_view>
#include <variant>

#include "app/message/message.h"
#include "app/state/editor_view_state.h"
#include "app/views/look/info_rows.h"
#include "app/views/sidebars/active_overlays_list.h"
#include "sidebars_host_view.h"
#include "ui/window.h"

namespace {

using namespace corvanta;

// Edits the fixture state in place for one start mode. An empty or unknown mode matches no block
// and leaves the fixture with its left column open.
void start_as(app::AppState& s, std::string_view mode) {
    using compositor::layout::OverlayElement;
    using compositor::layout::OverlayType;
    s.editor.left_sidebar_collapsed = mode == "collapsed";
    if (mode == "overlays" || mode == "drag") {
        // left_panel holds the tab as a plain number: 1 opens the overlays here, 2 the animations
        // and 4 the comparison below.
        s.editor.left_panel = 1;
        auto& els = s.document.overlay.layout.elements;
        // Clearing first makes the indexes 2 and 4 below refer to the elements created here.
        els.clear();
        for (auto kind : {OverlayType::Elevation, OverlayType::Power, OverlayType::HeartRate, OverlayType::SpeedGauge,
                          OverlayType::SpeedGauge})
            els.push_back(OverlayElement::create(kind));
        els[2].style.speed_unit = compositor::style::SpeedUnit::Kmh;
        // Row 2 was created as a heart rate element and is retyped, so the list ends as elevation,
        // power and three speed gauges.
        els[2].overlay_type = OverlayType::SpeedGauge;
        s.editor.selected_overlay = els[4].id;
        s.editor.expanded_overlay_entry = els[4].id;
    }
    if (mode == "drag") {
        // The block above ran for this mode too. It supplied the rows the drag looks up and opened
        // the last one, which is folded again here.
        s.editor.expanded_overlay_entry.reset();
        // Row 2 goes to the top, with the pointer 60 pixels above where it was pressed.
        app::views::sidebars_host::drag_overlay_row(s, 2, 0, -60);
    }
    if (mode == "animations") {
        s.editor.left_panel = 2;
        s.document.animation_tracks.add_track().clips.emplace_back();
        s.document.animation_tracks.add_track();
        s.editor.selected_animation_track = s.document.animation_tracks.tracks[0].id;
    }
    if (mode == "compare") {
        s.editor.left_panel = 4;
        // The Compare tab is on the rail only while this preference is on.
        s.preferences.labs.multi_track_telemetry = true;
        s.editor.athletes_expanded = true;
        // The fixture already holds one track, so these two make three athletes. The offset 0.04
        // is small enough to round to zero at one decimal.
        for (double offset : {-12.0, 0.04}) {
            telemetry::TelemetryTrack track;
            track.points.mut().resize(100);
            auto e = telemetry::TelemetryTrackEntry::create(
                std::move(track),
                telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{"b.fit", "fit"}});
            e.name = offset < 0 ? "Second rider" : "Third rider";
            e.offset_seconds = offset;
            s.document.track_manager.add_track(std::move(e));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    using app::Message;
    using app::SidebarMessage;
    // The view points into argv, which lives as long as main, so the boot lambda can hold it by
    // value.
    const std::string_view mode = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    ui::Application<app::AppState, Message> host;
    host.boot = [mode] {
        auto s = app::views::sidebars_host::fixture_project();
        // start_as adds to what the fixture holds, so it must run after the project is built.
        start_as(s, mode);
        return std::pair{std::move(s), ui::Task<Message>::none()};
    };
    // Only tab selection and the left column's toggle change the state; other messages are
    // dropped, so the remaining controls have no effect in this window.
    host.update = [](app::AppState& s, Message m) {
        if (const auto* side = get_if<Message::Sidebar>(&m)) {
            if (const auto* tab = get_if<SidebarMessage::SelectPanel>(&side->message)) s.editor.left_panel = tab->panel;
            if (holds<SidebarMessage::ToggleLeftSidebar>(side->message))
                s.editor.left_sidebar_collapsed = !s.editor.left_sidebar_collapsed;
        }
        return ui::Task<Message>::none();
    };
    host.view = [](const app::AppState& s) { return app::views::sidebars_host::host_view(s); };
    host.title = [](const app::AppState&) { return std::string("Sidebars"); };
    host.theme = [](const app::AppState&) { return app::app_theme(); };
    ui::AppSettings settings;
    settings.title = "Sidebars";
    settings.window_size = {1400, 900};
    auto status = ui::run(std::move(host), settings);
    // A failed run prints its message to stderr and turns into exit code 1.
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
