// A project holding a ride's Strava segments, opened with File > Open Project... while Strava is
// not connected: its segment blocks carry the offline mark, a crossed-out cloud, at their right
// ends. They are shown segments whose overlays play and export, so none carries the eye of a
// hidden one.
#include <fstream>
#include <gtest/gtest.h>

#include "app/project_io/document.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "common/review_png.h"
#include "menu_driving.h"
#include "ui/canvas.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

fs::path project_with_segments() {
    const fs::path file = test_home() / "Two Climbs.cvproj";
    AppState s = editor_state();
    s.screen = Screen::Editor;
    const fs::path clip = test_home() / "two_climbs.mp4";
    std::ofstream(clip) << "not looked at: the players are scripted";
    s.document.timeline.clips.push_back(timeline::Clip{.id = 1, .path = clip.string(), .duration = 60, .timeline_start = 0});
    // The Strava ride the segments were ridden on, a minute long.
    auto ride = telemetry::TelemetryTrackEntry::create(telemetry::TelemetryTrack::from_points(northward_points(60, 10)),
                                                       {telemetry::ProjectTelemetryTrackSource::Strava{77, "Two Climbs"}});
    const auto ride_id = ride.id;
    s.document.track_manager.add_track(std::move(ride));
    s.document.telemetry_track = s.document.track_manager.entries[0].track;
    for (int i = 0; i < 2; ++i) {
        strava_types::StravaSegment seg;
        seg.source_track_id = ride_id;
        seg.segment_id = 10 + i;
        seg.name = i == 0 ? "Col du Test" : "Sprint Lane";
        seg.start_time_seconds = 2.0 + 20.0 * i;
        seg.end_time_seconds = 16.0 + 20.0 * i;
        seg.visible = true;
        s.document.segments.push_back(seg);
    }
    auto record = project_io::build_project(s);
    EXPECT_TRUE(record.save(file));
    return file;
}

// The timeline widget's pixels as the window draws them (premultiplied B, G, R, A), and its width.
std::pair<std::vector<std::uint8_t>, int> timeline_pixels(Driver& d) {
    ui::Node* n = d.find("timeline.widget");
    if (!n || !n->canvas) return {};
    const int w = std::max(1, static_cast<int>(n->bounds.width)), h = std::max(1, static_cast<int>(n->bounds.height));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0);
    ui::PixelBuffer buffer{pixels.data(), w, h, w * 4, 1};
    n->canvas->draw(n->canvas->create_state(), buffer, {n->bounds.width, n->bounds.height}, std::nullopt, d.runtime().theme());
    return {std::move(pixels), w};
}

TEST_F(ScriptedPlayersJourney, OfflineSegmentBlocksCarryTheCrossedOutCloudAndNoHiddenEye) {
    const fs::path file = project_with_segments();
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(
        d, [&](const AppState& s) { return s.lifecycle.project_path == file && s.screen == Screen::Editor; },
        std::chrono::seconds(30)));
    ASSERT_FALSE(d.state().strava.connection.connected());
    const auto& tc = d.state().editor.timeline_canvas;
    ASSERT_EQ(tc.segments.size(), 2u);
    ASSERT_FALSE(tc.segments_collapsed);

    const auto [pixels, width] = timeline_pixels(d);
    ASSERT_GT(width, 0);
    std::vector<std::uint8_t> rgba = pixels;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
    corvanta::testing::write_review_png("offline_segment_blocks.png", rgba, width,
                                        static_cast<int>(rgba.size() / 4 / static_cast<std::size_t>(width)));
    const auto light = [&](float x, float y) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
    };
    const float top = tc.bands().S + 30;
    for (const auto& seg : tc.segments) {
        SCOPED_TRACE(seg.name);
        const float right = tc.x_of(seg.end);
        ASSERT_GT(right - tc.x_of(seg.start), 40.0f) << "the block is too narrow to carry the mark";
        ASSERT_LT(right, static_cast<float>(width));
        // The mark's 12 px box: 16 px in from the block's right end, 4 px below its top.
        const float bx = right - 16, by = top + 4;
        const int block = light(right - 30, top + 16);  // the block's own fill, left of the mark
        // Above the middle: the cloud's body is filled where an eye opens its pupil.
        EXPECT_GT(light(bx + 5.5f, by + 4.5f), block + 60) << "no cloud over the middle of the mark";
        // The right tip: an eye's corner, clear of the cloud.
        EXPECT_LT(light(bx + 10.5f, by + 5.5f), block + 50) << "an eye's corner at the mark's right";
    }
}

}  // namespace
}  // namespace corvanta::app
