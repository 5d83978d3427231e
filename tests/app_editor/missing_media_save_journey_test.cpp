// A project saved while its clip and ride are missing keeps what refers to them: put back and
// opened again, it has its In/Out range, its active ride and its playhead as before.
#include <filesystem>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "project/project.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

struct Kept {
    std::optional<project::VideoTrim> trim;
    double last_position = 0.0;
    std::optional<std::string> active_track;
};

Kept kept_in(const fs::path& file) {
    auto loaded = project::Project::load(file);
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().display());
    if (!loaded) return {};
    const auto& p = loaded->project;
    return {p.timeline.video_trim, p.timeline.last_position,
            p.telemetry_v2 ? p.telemetry_v2->active_track_id : std::optional<std::string>{}};
}

// A new project first, then File > Open Project... answered with the file.
void reopen(JourneyDriver& d, FakeZenity& zenity, const fs::path& file) {
    ASSERT_TRUE(click_menu(d, "File", "New Project"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Welcome && !s.lifecycle.project_path; }));
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.opening; }));
}

TEST(MissingMediaSave, ASaveWhileAClipAndTheRideAreMissingKeepsTheRangeTheActiveRideAndThePlayhead) {
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 20;
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    const fs::path kept = make_clip("stays_here.mp4", 20), clip = make_clip("moved_away.mp4", 20);
    const fs::path ride = make_gpx("moved_away.gpx", 120);
    ASSERT_FALSE(kept.empty());
    ASSERT_FALSE(clip.empty());
    zenity.answer_videos({kept, clip});
    zenity.answer_telemetry(ride);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    // In at 0:10, Out at 0:30, the playhead left there, in the second clip.
    press(d, ui::keys::Right);
    press(d, 'i');
    press(d, ui::keys::Right);
    press(d, ui::keys::Right);
    press(d, 'o');
    ASSERT_DOUBLE_EQ(d.state().document.in_point, 10);
    ASSERT_DOUBLE_EQ(d.state().document.out_point, 30);
    ASSERT_NEAR(d.state().playhead_time, 30, 0.05);
    const double playhead = d.state().playhead_time;

    const fs::path file = test_home() / "Moved Away.cvproj";
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(d, "File", "Save As..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return fs::exists(file) && !s.lifecycle.has_unsaved_changes; }));
    const Kept saved = kept_in(file);
    ASSERT_EQ(saved.trim, (project::VideoTrim{10, 30}));
    ASSERT_TRUE(saved.active_track);
    ASSERT_NEAR(saved.last_position, playhead, 1e-9);

    // The second clip and the ride move away; the project opens without them and is saved with
    // Ctrl+S.
    const fs::path clip_away = clip.string() + ".away", ride_away = ride.string() + ".away";
    fs::rename(clip, clip_away);
    fs::rename(ride, ride_away);
    reopen(d, zenity, file);
    ASSERT_TRUE(d.state().editor.status_notice);
    EXPECT_NE(d.state().editor.status_notice->text.find("Missing files"), std::string::npos)
        << d.state().editor.status_notice->text;
    const auto written = fs::last_write_time(file);
    press(d, 's', true);
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return fs::last_write_time(file) != written; }));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.lifecycle.has_unsaved_changes; }));
    const Kept resaved = kept_in(file);
    EXPECT_EQ(resaved.trim, saved.trim);
    EXPECT_EQ(resaved.active_track, saved.active_track);
    EXPECT_NEAR(resaved.last_position, saved.last_position, 1e-9);

    // Back where they were, the clip and the ride open with the range, the ride and the place.
    fs::rename(clip_away, clip);
    fs::rename(ride_away, ride);
    reopen(d, zenity, file);
    ASSERT_TRUE(run_until(d, [](const AppState& s) {
        return s.screen == Screen::Editor && !s.document.timeline.clips.empty() && !s.document.track_manager.entries.empty();
    }));
    EXPECT_DOUBLE_EQ(d.state().document.in_point, 10);
    EXPECT_DOUBLE_EQ(d.state().document.out_point, 30);
    const auto* active = d.state().document.track_manager.active_entry();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->id.to_string(), saved.active_track);
    EXPECT_NEAR(d.state().playhead_time, playhead, 0.05);
}

}  // namespace
}  // namespace corvanta::app
