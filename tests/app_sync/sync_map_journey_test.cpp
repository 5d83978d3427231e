// Sync to Map as a user does it for a clip that does not start at 0:00, with no map service: the
// route is drawn alone and says why, a click on it picks the ride time, the video is moved with
// the modal's own buttons, and "Sync" gives the clip the ride time of its first frame.
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/sync_view_state.h"
#include "app/views/sync_modal/map_column.h"
#include "app/views/sync_modal/scrub_bar.h"
#include "app/views/sync_modal/sync_modal.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "common/run_until.h"
#include "common/scripted_player.h"
#include "compositor/drawing/recording_frame.h"
#include "ui/timeline/canvas.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"
#include "app_editor/sync_map_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The element showing `text` inside the region with id `region` (both panes have "+1s").
ui::Node* text_in(Driver& d, std::string_view region, std::string_view text) {
    ui::Node* root = ui::find_by_id(d.runtime().tree(), region);
    return root ? ui::find_by_text(*root, text) : nullptr;
}

bool click_in(Driver& d, std::string_view region, std::string_view text) {
    const auto r = rect_of(d, text_in(d, region, text));
    if (r) d.click(r->center());
    return r.has_value();
}

// The middle of the video row of the timeline at timeline time t.
std::optional<ui::Point> on_video_row(Driver& d, double t) {
    const auto widget = rect_of(d, d.find("timeline.widget"));
    if (!widget) return std::nullopt;
    return ui::Point{widget->x + d.state().editor.timeline_canvas.x_of(t), widget->y + 48};
}

// A click on the timeline's ruler, as a user puts the playhead somewhere.
void go_to(Driver& d, double t) {
    const auto widget = rect_of(d, d.find("timeline.widget"));
    ASSERT_TRUE(widget);
    const auto& tc = d.state().editor.timeline_canvas;
    d.click({widget->x + ui::timeline::content_origin + static_cast<float>((t - tc.scroll_offset) * tc.pixels_per_second),
             widget->y + 10});
}

bool open_sync_to_map(Driver& d, double at) {
    const auto p = on_video_row(d, at);
    if (!p) return false;
    d.click(*p, ui::MouseButton::Right);
    return d.state().editor.timeline_context_menu && d.click("Sync to Map") && d.state().sync_view.modal_open;
}

class SyncMapJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    const char* key = nullptr;
    std::string saved_key;

    void SetUp() override {
        // No map key: the tile service has nothing to ask for.
        if ((key = std::getenv("MAPBOX_API_KEY"))) saved_key = key;
        ::unsetenv("MAPBOX_API_KEY");
        opener->duration = 120;  // each clip plays two minutes: the second starts at 2:00
    }
    void TearDown() override {
        if (key) ::setenv("MAPBOX_API_KEY", saved_key.c_str(), 1);
    }
};

TEST_F(SyncMapJourney, AClipAtTwoMinutesIsPlacedByItsOwnVideoTimeOnTheRouteDrawnWithoutTiles) {
    const fs::path a = make_clip("sync_journey_a.mp4", 1), b = make_clip("sync_journey_b.mp4", 1);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    zenity.answer_videos({a, b});
    zenity.answer_telemetry(make_gpx("sync_journey_ride.gpx", 900));
    JourneyDriver d(journey_editor(opener));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    // The whole ride in view, so that the clip stays in reach where the sync puts it.
    d.pump();
    ASSERT_TRUE(d.click("zoom.fit"));
    const timeline::Clip second = d.state().document.timeline.clips[1];
    ASSERT_DOUBLE_EQ(second.timeline_start, 120.0);
    ASSERT_FALSE(second.telemetry_sync_time);

    // The playhead about ten seconds into the clip, then Sync to Map from its menu.
    go_to(d, 130.0);
    const double start_in_clip = d.state().playhead_time - 120.0;
    ASSERT_NEAR(start_in_clip, 10.0, 0.5);
    ASSERT_TRUE(open_sync_to_map(d, 130.0));
    EXPECT_EQ(d.state().sync_view.clip, second.id);
    // The video counts from the clip's own first frame, not from the timeline's 2:00.
    EXPECT_NEAR(d.state().sync_view.video_time, start_in_clip, 1e-9);
    EXPECT_NEAR(d.state().playhead_time, 120.0 + start_in_clip, 1e-9);
    EXPECT_DOUBLE_EQ(d.state().sync_view.ride_time, 0.0);

    // Offline: the map says why it has no tiles instead of loading for ever.
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.sync_view.map_unavailable.has_value(); }));
    d.pump();
    const ui::Node* reason = d.find("sync_modal.no_map");
    ASSERT_TRUE(reason);
    EXPECT_FALSE(d.state().sync_view.map_loading);
    std::string shown;
    ui::visit(*const_cast<ui::Node*>(reason), [&](ui::Node& n) {
        if (n.kind == ui::Kind::Text) shown += n.text.content;
        return true;
    });
    EXPECT_NE(shown.find("No map: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("MAPBOX_API_KEY"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The route is shown without tiles."), std::string::npos) << shown;

    // The landmark: 4.2 s further with the modal's nudges.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(click_in(d, "tour_sync_video", "+1s"));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(click_in(d, "tour_sync_video", "+0.1s"));
    const double landmark = start_in_clip + 4.2;
    EXPECT_NEAR(d.state().sync_view.video_time, landmark, 1e-9);
    ASSERT_FALSE(opener->log->seeks.empty());
    EXPECT_NEAR(opener->log->seeks.back(), landmark, 1e-9);  // the file's own time: the clip starts at its first frame
    EXPECT_TRUE(text_in(d, "tour_sync_video", views::sync_modal::scrub_time_text(landmark)));

    // The same place on the route: its point 500, 500 s into the ride.
    const auto at = route_point(d, 500);
    ASSERT_TRUE(at);
    d.click(*at);
    ASSERT_TRUE(d.state().sync_view.picked_point);
    EXPECT_EQ(d.state().sync_view.picked_point->first, 500u);
    EXPECT_DOUBLE_EQ(d.state().sync_view.ride_time, 500.0);
    EXPECT_TRUE(text_in(d, "tour_sync_map", "8:20"));

    ASSERT_TRUE(d.click("sync_modal.sync"));
    // The other clips are matched to this one on the worker pool; the answer moves the modal on.
    ASSERT_TRUE(corvanta::testing::run_until(d, [](const AppState& s) { return s.auto_sync.idle(); }));
    const timeline::Clip* placed = d.state().find_clip(second.id);
    ASSERT_TRUE(placed);
    const double sync = 500.0 - landmark;  // the ride time of the clip's first frame
    EXPECT_NEAR(placed->telemetry_sync_time.value_or(-1), sync, 1e-9);
    EXPECT_NEAR(placed->timeline_start, sync, 1e-9);
    EXPECT_EQ(d.state().document.clip_sync_status.at(second.id), timeline::SyncConfidence::Manual);
    // The first clip has no ride time yet: the modal goes on with it.
    ASSERT_TRUE(d.state().sync_view.modal_open);
    EXPECT_EQ(d.state().sync_view.clip, d.state().document.timeline.clips[0].id);
    ASSERT_TRUE(d.click("sync_modal.cancel"));
    EXPECT_FALSE(d.state().sync_view.modal_open);

    // Opened again for the placed clip with the playhead in it, the ride starts where the clip's
    // sync puts the playhead's frame.
    go_to(d, placed->timeline_start + 10.0);
    const double in_clip = d.state().playhead_time - placed->timeline_start;
    ASSERT_NEAR(in_clip, 10.0, 0.5);
    ASSERT_TRUE(open_sync_to_map(d, placed->timeline_start + 10.0));
    EXPECT_NEAR(d.state().sync_view.video_time, in_clip, 1e-6);
    EXPECT_NEAR(d.state().sync_view.ride_time, sync + in_clip, 1e-6);
    EXPECT_TRUE(text_in(d, "tour_sync_map", views::sync_modal::scrub_time_text(sync + in_clip)));
    const auto marker = views::sync_modal::ride_sample(d.state());
    ASSERT_TRUE(marker);
    EXPECT_NEAR(*marker->latitude, 46.0 + (sync + in_clip) * 0.00009, 1e-6);
    // Confirmed as it stands, the clip keeps its place.
    ASSERT_TRUE(d.click("sync_modal.sync"));
    EXPECT_NEAR(d.state().find_clip(second.id)->telemetry_sync_time.value_or(-1), sync, 1e-6);
}

// While the modal's clip plays, its video time runs with the picture: "Sync" after pausing on the
// landmark uses the paused frame's time.
TEST_F(SyncMapJourney, PlayingTheClipInTheModalMovesItsVideoTime) {
    const fs::path a = make_clip("sync_journey_a.mp4", 1), b = make_clip("sync_journey_b.mp4", 1);
    zenity.answer_videos({a, b});
    zenity.answer_telemetry(make_gpx("sync_journey_ride.gpx", 900));
    // The players stand still; the test moves their clocks as playing ones would move.
    auto players = std::make_shared<std::vector<testing::ScriptedPlayer*>>();
    JourneyStart start;
    start.seed = [players](AppState& s) {
        s.playback.open_player = [players](const PlayerOpenRequest&) -> Result<VideoPlayer> {
            auto p = std::make_unique<testing::ScriptedPlayer>(120, 1920, 1080, 30);
            players->push_back(p.get());
            return VideoPlayer(std::move(p));
        };
    };
    JourneyDriver d(journey_editor(opener, start));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    const ClipId second = d.state().document.timeline.clips[1].id;
    ASSERT_TRUE(open_sync_to_map(d, 130.0));
    EXPECT_NEAR(d.state().sync_view.video_time, 0.0, 1e-6);

    ui::Node* video = d.find("tour_sync_video");
    ASSERT_TRUE(video);
    // The play button is the pane's only button without a text.
    std::optional<ui::Rect> play;
    ui::visit(*video, [&](ui::Node& n) {
        if (play || n.kind != ui::Kind::Button) return !play;
        bool has_text = false;
        ui::visit(n, [&](ui::Node& c) { return !(has_text = has_text || c.kind == ui::Kind::Text); });
        if (!has_text) play = rect_of(d, &n);
        return !play;
    });
    ASSERT_TRUE(play);
    d.click(play->center());
    ASSERT_TRUE(d.state().is_playing());
    ASSERT_FALSE(players->empty());
    players->back()->pos = 17.5;
    d.advance(std::chrono::milliseconds(50));
    EXPECT_NEAR(d.state().playhead_time, 137.5, 1e-6);
    EXPECT_NEAR(d.state().sync_view.video_time, 17.5, 1e-6);
    EXPECT_TRUE(text_in(d, "tour_sync_video", "0:17"));
    d.click(play->center());
    EXPECT_FALSE(d.state().is_playing());

    const auto route_at = route_point(d, 300);
    ASSERT_TRUE(route_at);
    d.click(*route_at);
    ASSERT_TRUE(d.click("sync_modal.sync"));
    EXPECT_NEAR(d.state().find_clip(second)->telemetry_sync_time.value_or(-1), 282.5, 1e-6);
}

// A ride that speeds up: half its time covers far less than half its route. The chart under the
// map is drawn over distance, so its marker and label must follow the ride's distance too.
fs::path make_accelerating_gpx(const std::string& name, int seconds) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < seconds; ++i) {
        const double d = 2.0 * i + 0.01 * i * i;  // 2 m/s rising to 14 m/s
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + d / 111'195.0;
        p.longitude = 7.0;
        p.elevation_m = 500.0 + d / 10.0;
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

TEST_F(SyncMapJourney, TheRideChartsMarkerAndLabelStandAtTheScrubbedPointOfTheRide) {
    const fs::path a = make_clip("sync_chart_a.mp4", 1);
    ASSERT_FALSE(a.empty());
    JourneyDriver d(journey_editor(opener));
    ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(d, zenity, a, make_accelerating_gpx("sync_chart_ride.gpx", 600)));
    go_to(d, 5.0);
    ASSERT_TRUE(open_sync_to_map(d, 5.0));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.sync_view.map_unavailable.has_value(); }));
    d.pump();

    const auto& track = d.state().document.track_manager.active_entry()->track;
    const double route = *track.points.back().distance_m;
    for (const std::size_t index : {150u, 300u, 450u}) {
        const auto at = route_point(d, index);
        ASSERT_TRUE(at);
        d.click(*at);
        ASSERT_DOUBLE_EQ(d.state().sync_view.ride_time, static_cast<double>(index));
        const auto ride = views::sync_modal::ride_sample(d.state());
        ASSERT_TRUE(ride && ride->distance_m && ride->elevation_m);

        const auto chart = views::sync_modal::ride_chart(d.state());
        EXPECT_NEAR(chart.progress, *ride->distance_m / route, 1e-3) << index;
        compositor::drawing::RecordingFrame frame;
        chart.draw(frame, {600, 120});
        const auto labels = frame.ops_of<compositor::drawing::TextOp>();
        ASSERT_FALSE(labels.empty());
        const double factor = chart.unit == "ft" ? 3.28084 : 1.0;
        EXPECT_EQ(labels.front().run.content, fmt::format("{:.0f}{}", std::round(*ride->elevation_m * factor), chart.unit))
            << "at ride time " << index;
    }
}

// The texts the chart under the map draws, as the modal shows it now.
std::vector<std::string> chart_texts(Driver& d) {
    compositor::drawing::RecordingFrame frame;
    views::sync_modal::ride_chart(d.state()).draw(frame, {600, 120});
    std::vector<std::string> out;
    for (const auto& t : frame.ops_of<compositor::drawing::TextOp>()) out.push_back(t.run.content);
    return out;
}

TEST_F(SyncMapJourney, AMetricTheRideDidNotRecordIsChartedAsNoDataNotAsZero) {
    const fs::path a = make_clip("sync_no_power.mp4", 1);
    ASSERT_FALSE(a.empty());
    JourneyDriver d(journey_editor(opener));
    // heart rate, no power
    ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(d, zenity, a, make_gpx("sync_no_power.gpx", 300)));
    go_to(d, 5.0);
    ASSERT_TRUE(open_sync_to_map(d, 5.0));

    ASSERT_TRUE(click_in(d, "tour_sync_graph", "Power"));
    ASSERT_EQ(d.state().sync_view.graph_metric, SyncGraphMetric::Power);
    EXPECT_EQ(chart_texts(d), (std::vector<std::string>{"Power", "No data"}));

    // A metric the ride has keeps its range.
    ASSERT_TRUE(click_in(d, "tour_sync_graph", "Elevation"));
    const auto shown = chart_texts(d);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Elevation");
    EXPECT_NE(shown[1], shown[2]) << "the ride climbs: its range has two ends";
}

}  // namespace
}  // namespace corvanta::app
