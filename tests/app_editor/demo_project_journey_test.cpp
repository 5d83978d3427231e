// The welcome screen's demo project: the clip and the ride made at build time come in as picked
// files do and the editor opens on them, the ride in step with the clip. Without the files the
// welcome screen says so and stays.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

struct DemoFolder {
    explicit DemoFolder(const fs::path& dir) { ::setenv("CORVANTA_DEMO_DIR", dir.c_str(), 1); }
    ~DemoFolder() { ::unsetenv("CORVANTA_DEMO_DIR"); }
};

TEST(DemoProjectJourney, TheWelcomeScreensDemoOpensTheGeneratedClipOnItsRide) {
    DemoFolder folder(CORVANTA_TEST_DEMO_DIR);
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 30;
    opener->width = 1280;
    opener->height = 720;
    JourneyDriver d(journey_editor(opener));
    ASSERT_EQ(d.state().screen, Screen::Welcome);
    ASSERT_TRUE(d.click("welcome.demo"));
    ASSERT_TRUE(run_until(
        d,
        [](const AppState& s) {
            return s.screen == Screen::Editor && s.document.timeline.clips.size() == 1 &&
                   s.document.track_manager.entries.size() == 1 && s.auto_sync.idle();
        },
        10s));
    const auto& clip = d.state().document.timeline.clips[0];
    EXPECT_EQ(clip.filename, "demo_ride.mp4");
    EXPECT_NEAR(clip.duration, 30.0, 0.1);
    const auto& ride = d.state().document.track_manager.entries[0];
    EXPECT_EQ(ride.name, "demo_ride.fit");
    EXPECT_EQ(ride.track.points.size(), 45u);
    const auto summary = ride.track.summary();
    EXPECT_TRUE(summary.has_heart_rate);
    EXPECT_TRUE(summary.has_power);
    EXPECT_TRUE(summary.has_cadence);
    // The ride starts with the clip: its first frame shows the ride's first sample.
    ASSERT_TRUE(d.state().overlay_canvas.current_sample);
    const auto at_start = ride.track.sample_at(0.0);
    ASSERT_TRUE(at_start);
    EXPECT_NEAR(*d.state().overlay_canvas.current_sample->latitude, *at_start->latitude, 1e-6);
    EXPECT_EQ(d.state().overlay_canvas.current_sample->power_w, at_start->power_w);
    // That sample carries what the speed, distance and grade gauges show: none of them reads "--"
    // on the frame the demo opens on.
    EXPECT_NEAR(d.state().overlay_canvas.current_sample->speed_mps.value_or(0), 8.3, 0.01);
    EXPECT_TRUE(d.state().overlay_canvas.current_sample->distance_m);
    EXPECT_TRUE(d.state().overlay_canvas.current_sample->gradient_pct);
    EXPECT_EQ(ride.track.sport, SportType::Cycling);
    EXPECT_FALSE(d.state().editor.status_notice && d.state().editor.status_notice->kind == NoticeKind::Error);
    // Nothing was changed yet: the demo as opened is not unsaved work, and New Project asks nothing.
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
    ASSERT_TRUE(click_menu(d, "File", "New Project"));
    EXPECT_FALSE(d.state().lifecycle.show_unsaved_dialog) << "New Project asked to save the untouched demo";
}

TEST(DemoProjectJourney, WithoutItsFilesTheDemoSaysSoAndTheWelcomeScreenStays) {
    const fs::path empty = test_home() / "no_demo_here";
    fs::create_directories(empty);
    DemoFolder folder(empty);
    JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>()));
    ASSERT_TRUE(d.click("welcome.demo"));
    d.advance(100ms, 10ms);
    EXPECT_EQ(d.state().screen, Screen::Welcome);
    ASSERT_TRUE(d.state().editor.status_notice);
    EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Error);
    EXPECT_EQ(d.state().editor.status_notice->text, "The demo project's files are missing from " + empty.string());
    EXPECT_TRUE(d.state().document.timeline.clips.empty());
}

}  // namespace
}  // namespace corvanta::app
