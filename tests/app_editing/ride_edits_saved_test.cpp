// Every edit of a ride is in the saved project and comes back on reopen, while the rides are
// auto-merged and while they are not. A merge saves the tracks as they were before it and is
// made again on load, so the edits made on the merged ride since must come back over it.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/menu_driving.h"
#include "common/import_ride.h"
#include "ui/timeline/canvas.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using TelemetryTrackId = telemetry::TelemetryTrackId;

// Presses the button of the shown views that sends `T` for `track`.
template <class T>
bool press_track_button(Driver& d, const TelemetryTrackId& track) {
    ui::Node* found = nullptr;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (found || n.kind != ui::Kind::Button || !n.on_press) return !found;
        if (const auto* m = std::any_cast<Message>(&*n.on_press))
            if (const auto* w = get_if<Message::Track>(m))
                if (const auto* a = get_if<T>(&w->message); a && a->track_id == track) found = &n;
        return !found;
    });
    if (!found) return false;
    const auto chain = ui::locate(d.runtime().tree(), found->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return false;
    d.click(chain.back().rect.center());
    return true;
}

class RideEdits : public ScriptedPlayersJourney {
protected:
    // The editor as the program starts it, given a clip and, through the Files tab's Add
    // Telemetry, two rides of one outing (the second two seconds later) and a spare ride that the
    // user switches off, which a merge leaves beside the merged one.
    void open_clip_and_rides(Driver& d) {
        zenity.answer_video(make_clip("rides.mp4", 1));
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(
            run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
        zenity.answer_telemetry(make_gpx("rides.gpx", 120));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 1; }));
        const std::pair<const char*, int> more[] = {{"second_ride.gpx", 2}, {"spare_ride.gpx", 2}};
        for (std::size_t i = 0; i < std::size(more); ++i) {
            zenity.answer_telemetry(make_gpx(more[i].first, 120, more[i].second));
            ASSERT_TRUE(d.click("Add Telemetry"));
            ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.document.track_manager.entries.size() == i + 2; }));
        }
        const auto spare = d.state().document.track_manager.entries.back().id;
        ASSERT_TRUE(press_track_button<TrackMessage::ToggleTrack>(d, spare));
        ASSERT_FALSE(d.state().document.track_manager.find(spare)->enabled);
    }

    // Saves under `name` with File > Save As..., starts a new project and reopens the saved one
    // from the welcome screen's recent list.
    // Several rides need the multi-track option.
    ui::Application<AppState, Message> application() {
        JourneyStart start;
        start.preferences = [](preferences::AppPreferences& p) { p.labs.multi_track_telemetry = true; };
        return journey_editor(opener, std::move(start));
    }

    void save_and_reopen(Driver& d, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(save_as_and_reopen(d, zenity, test_home() / (name + ".cvproj")));
    }
};

// What a save writes of the rides.
std::optional<project::ProjectTelemetryV2> saved_rides(const AppState& s) { return project_io::build_project(s).telemetry_v2; }

const telemetry::TelemetryTrackEntry& merged_ride(const AppState& s) {
    for (const auto& e : s.document.track_manager.entries)
        if (e.name == "Merged ride") return e;
    throw std::runtime_error("no merged ride");
}

// The timeline widget's place on screen.
ui::Rect timeline_rect(Driver& d) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) throw std::runtime_error("no timeline");
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) throw std::runtime_error("timeline not placed");
    return chain.back().rect;
}

// Drags the start edge of `track`'s timeline row `seconds` later.
void drag_row_start(Driver& d, const TelemetryTrackId& track, double seconds) {
    const ui::Rect r = timeline_rect(d);
    const auto& tc = d.state().editor.timeline_canvas;
    const auto& rows = tc.telemetry_tracks;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.id == track; });
    ASSERT_NE(it, rows.end());
    const float x = r.x + tc.x_of(it->offset + it->trim_start) + 1;
    const float y = r.y + tc.bands().T + 40.0f * static_cast<float>(it - rows.begin()) + 20;
    const float to = x + static_cast<float>(seconds) * tc.pixels_per_second;
    d.move({x, y});
    d.input(ui::PointerPressed{{x, y}, ui::MouseButton::Left});
    for (int i = 1; i <= 6; ++i) d.move({x + (to - x) * i / 6, y});
    d.input(ui::PointerReleased{{to, y}, ui::MouseButton::Left});
}

// A click on the body of `track`'s timeline row, which selects the ride.
void click_row(Driver& d, const TelemetryTrackId& track) {
    const ui::Rect r = timeline_rect(d);
    const auto& tc = d.state().editor.timeline_canvas;
    const auto& rows = tc.telemetry_tracks;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.id == track; });
    ASSERT_NE(it, rows.end());
    d.click({r.x + tc.x_of(it->offset + it->trim_start) + 30,
             r.y + tc.bands().T + 40.0f * static_cast<float>(it - rows.begin()) + 20});
    ASSERT_EQ(d.state().editor.selected_telemetry_track, track);
}

// A click on the timeline's ruler at `seconds`.
void click_ruler(Driver& d, double seconds) {
    const ui::Rect r = timeline_rect(d);
    const auto& tc = d.state().editor.timeline_canvas;
    d.click({r.x + tc.x_of(seconds), r.y + 12});
}

TEST_F(RideEdits, ATrimOfTheMergedRowIsSavedAndReopened) {
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_rides(d));
    ASSERT_TRUE(d.click("Merge Telemetry"));
    ASSERT_TRUE(d.state().document.tracks_merged);
    const auto untouched = saved_rides(d.state());

    drag_row_start(d, merged_ride(d.state()).id, 10);
    const auto trim = merged_ride(d.state()).trim;
    ASSERT_TRUE(trim);
    EXPECT_NEAR(trim->start, 10, 0.5);
    const auto trimmed = saved_rides(d.state());
    EXPECT_NE(trimmed, untouched);  // the save sees the trim

    ASSERT_NO_FATAL_FAILURE(save_and_reopen(d, "Merged Trim"));
    ASSERT_TRUE(d.state().document.tracks_merged);
    ASSERT_EQ(d.state().document.pre_merge_snapshot->entries.size(), 3u);  // still the rides before the merge
    ASSERT_TRUE(merged_ride(d.state()).trim);
    EXPECT_DOUBLE_EQ(merged_ride(d.state()).trim->start, trim->start);
    ASSERT_EQ(d.state().editor.timeline_canvas.telemetry_tracks.size(), 2u);
    EXPECT_DOUBLE_EQ(d.state().editor.timeline_canvas.telemetry_tracks.back().trim_start, trim->start);
    EXPECT_EQ(saved_rides(d.state()), trimmed);
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
}

// The eye of the merged ride hides it and the merge stays: the save still holds both rides, and
// the reopened merged ride is hidden and covers both.
TEST_F(RideEdits, HidingTheMergedRideKeepsBothRidesInTheSave) {
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_rides(d));
    ASSERT_TRUE(d.click("Merge Telemetry"));
    const auto merged_points = merged_ride(d.state()).track.points.size();
    ASSERT_TRUE(press_track_button<TrackMessage::ToggleTrack>(d, merged_ride(d.state()).id));
    EXPECT_FALSE(merged_ride(d.state()).enabled);
    ASSERT_TRUE(d.state().document.tracks_merged);
    const auto hidden = saved_rides(d.state());

    ASSERT_NO_FATAL_FAILURE(save_and_reopen(d, "Merged Hidden"));
    ASSERT_TRUE(d.state().document.tracks_merged);
    EXPECT_FALSE(merged_ride(d.state()).enabled);
    EXPECT_EQ(merged_ride(d.state()).track.points.size(), merged_points);
    EXPECT_EQ(saved_rides(d.state()), hidden);
}

// One edit each of a ride: of the merged ride or of the ride beside it, or of a ride of an
// unmerged project.
struct EditCase {
    const char* name;
    bool merge;
    bool beside;  // the spare ride, not the merged one
    void (*edit)(Driver&, const TelemetryTrackId&);
    void (*prepare)(Driver&) = nullptr;  // before the edit, not part of it
};

void nudge_later(Driver& d, const TelemetryTrackId& ride) {
    click_row(d, ride);
    for (int i = 0; i < 3; ++i) press(d, ']');
}
void trim_start(Driver& d, const TelemetryTrackId& ride) { drag_row_start(d, ride, 8); }
void toggle(Driver& d, const TelemetryTrackId& ride) { ASSERT_TRUE(press_track_button<TrackMessage::ToggleTrack>(d, ride)); }
void mark_drift(Driver& d, const TelemetryTrackId& ride) {
    click_row(d, ride);
    if (!d.find("Set Start Drift")) {
        ASSERT_TRUE(d.click("DRIFT CORRECTION"));
    }
    click_ruler(d, 5.0);
    ASSERT_TRUE(d.click("Set Start Drift"));
    click_ruler(d, 40.0);
    ASSERT_TRUE(d.click("Set End Drift"));
    ASSERT_TRUE(d.state().document.track_manager.find(ride)->drift_correction);
}
// The speed gauge selected, and another ride than the one speed comes from chosen in its
// inspector's SPEED FROM list.
void speed_from(Driver& d, const TelemetryTrackId&) {
    const compositor::layout::OverlayElement* gauge = nullptr;
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.overlay_type == compositor::layout::OverlayType::SpeedGauge) gauge = &e;
    ASSERT_TRUE(gauge);
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("overlay_row." + gauge->id.to_string()));
    const ui::Node* list = d.find("speed-source");
    ASSERT_TRUE(list);
    const auto from = d.state().document.track_manager.resolved_speed_source_track_id();
    const auto options = list->options;
    for (const auto& option : options) {
        ASSERT_TRUE(choose(d, "speed-source", option));
        if (d.state().document.track_manager.resolved_speed_source_track_id() != from) return;
    }
    FAIL() << "no other ride to take speed from";
}
// The spare ride switched on beside the merged one, so that there are two to take speed from.
void show_spare(Driver& d) {
    const auto& entries = d.state().document.track_manager.entries;
    ASSERT_FALSE(entries.front().enabled);
    ASSERT_TRUE(press_track_button<TrackMessage::ToggleTrack>(d, entries.front().id));
}

class RideEditCases : public RideEdits, public ::testing::WithParamInterface<EditCase> {};

TEST_P(RideEditCases, TheEditIsSavedAndReopenedAsItWas) {
    const EditCase& c = GetParam();
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_rides(d));
    if (c.merge) {
        ASSERT_TRUE(d.click("Merge Telemetry"));
        ASSERT_TRUE(d.state().document.tracks_merged);
    }
    const auto& entries = d.state().document.track_manager.entries;
    const TelemetryTrackId ride = !c.merge ? entries.at(1).id : c.beside ? entries.front().id : merged_ride(d.state()).id;
    if (c.prepare) {
        ASSERT_NO_FATAL_FAILURE(c.prepare(d));
    }
    const auto before = saved_rides(d.state());
    ASSERT_NO_FATAL_FAILURE(c.edit(d, ride));
    const auto edited = saved_rides(d.state());
    EXPECT_NE(edited, before) << "the save does not see the edit";

    ASSERT_NO_FATAL_FAILURE(save_and_reopen(d, std::string("Ride edit ") + c.name));
    EXPECT_EQ(d.state().document.tracks_merged, c.merge);
    EXPECT_EQ(saved_rides(d.state()), edited);
}

const EditCase kEdits[] = {
    {"merged nudge", true, false, nudge_later},
    {"merged trim", true, false, trim_start},
    {"merged hidden", true, false, toggle},
    {"merged drift", true, false, mark_drift},
    {"merged speed source", true, false, speed_from, show_spare},
    {"beside trim", true, true, trim_start},
    {"beside shown", true, true, toggle},
    {"beside drift", true, true, mark_drift},
    {"unmerged nudge", false, false, nudge_later},
    {"unmerged trim", false, false, trim_start},
    {"unmerged hidden", false, false, toggle},
    {"unmerged drift", false, false, mark_drift},
    {"unmerged speed source", false, false, speed_from},
};

INSTANTIATE_TEST_SUITE_P(Rides, RideEditCases, ::testing::ValuesIn(kEdits), [](const auto& info) {
    std::string name = info.param.name;
    for (auto& ch : name)
        if (ch == ' ') ch = '_';
    return name;
});

// No view switches the active rider, so this one is held at the save and the load: the active
// rider of a merged and of an unmerged project is the one reopened.
TEST(ActiveRiderSaved, TheActiveRiderOfAMergedAndAnUnmergedProjectIsReopened) {
    auto opener = std::make_shared<ScriptedOpener>();
    script_project_players(opener);
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "unmerged");
        AppState s = editor_state(opener);
        video_loading::handle_video_files_selected(s, PathList{make_clip("rider.mp4", 1)});
        corvanta::testing::import_ride(s, make_gpx("rider.gpx", 120));
        auto second = s.document.track_manager.entries.at(0);
        second.id = telemetry::TelemetryTrackId::new_v4();
        second.name = "Second ride";
        auto spare = second;
        spare.id = telemetry::TelemetryTrackId::new_v4();
        spare.name = "Spare ride";
        s.document.track_manager.entries.push_back(std::move(second));
        s.document.track_manager.entries.push_back(std::move(spare));
        s.document.track_manager.entries.back().enabled = false;  // left beside a merge
        handlers::refresh_timeline_rows(s);
        if (merge) handlers::telemetry::tracks::merge_tracks(s, true);
        ASSERT_EQ(s.document.tracks_merged, merge);
        const auto other = s.document.track_manager.entries.at(merge ? 0 : 1).id;
        ASSERT_NE(s.document.track_manager.active_entry()->id, other);
        (void)s.document.track_manager.set_active_track_id(other);

        AppState reopened = editor_state(opener);
        project_io::apply_project(reopened, project_io::build_project(s));
        EXPECT_EQ(reopened.document.tracks_merged, merge);
        ASSERT_TRUE(reopened.document.track_manager.active_entry());
        EXPECT_EQ(reopened.document.track_manager.active_entry()->id, other);
        EXPECT_EQ(project_io::build_project(reopened).telemetry_v2, project_io::build_project(s).telemetry_v2);
    }
    restore_project_players();
}

}  // namespace
}  // namespace corvanta::app
