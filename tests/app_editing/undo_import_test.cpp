// An Undo of a ride imported over another takes back everything the import changed, in the
// editor and in what a save writes: the ride, its name and source, and the project's sport.
#include <fstream>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/project_io/apply_project.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/menu_driving.h"
#include "telemetry/importers/export.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// A ride of `seconds` at 1 Hz whose file names its sport.
fs::path make_sport_gpx(const std::string& name, int seconds, telemetry::SportType sport) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < seconds; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00003;
        p.longitude = 7.0;
        points.push_back(p);
    }
    auto track = telemetry::TelemetryTrack::from_points(std::move(points));
    track.sport = sport;
    const fs::path out = test_home() / name;
    std::ofstream(out) << *telemetry::export_::write_gpx(track);
    return out;
}

// The editor after a video was opened, with its players scripted.
class UndoImport : public ::testing::Test {
protected:
    void SetUp() override {
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 60;
        script_project_players(opener);
        d = std::make_unique<JourneyDriver>(journey_editor(opener));
        zenity.answer_video(make_clip("undo_import.mp4", 1));
        ASSERT_TRUE(d->click("Open Video"));
        ASSERT_TRUE(run_until(*d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    }
    void TearDown() override {
        d.reset();
        restore_project_players();
    }

    // A ride whose file names `sport`, imported through the File menu.
    void import(const char* name, telemetry::SportType sport) {
        zenity.answer_telemetry(make_sport_gpx(name, 90, sport));
        const bool over_a_ride = !d->state().document.track_manager.entries.empty();
        ASSERT_TRUE(click_menu(*d, "File", "Import Telemetry..."));
        if (over_a_ride) {
            ASSERT_TRUE(answer_replace_ride(*d));
        }
        ASSERT_TRUE(run_until(*d, [&](const AppState& s) { return s.document.project_sport_type == sport; }));
    }

    FakeZenity zenity;
    std::unique_ptr<JourneyDriver> d;
};

TEST_F(UndoImport, ARideImportedOverAnotherIsTakenBackWithItsSport) {
    ASSERT_NO_FATAL_FAILURE(import("undo_import_ride.gpx", telemetry::SportType::Cycling));
    const project::Project before = project_io::build_project(d->state());
    const std::uint8_t track_sport = d->state().overlay_canvas.track_sport;
    ASSERT_NO_FATAL_FAILURE(import("undo_import_run.gpx", telemetry::SportType::Running));
    ASSERT_NE(d->state().overlay_canvas.track_sport, track_sport);

    press(*d, 'z', true);
    const AppState& s = d->state();
    EXPECT_EQ(s.document.project_sport_type, telemetry::SportType::Cycling);
    EXPECT_EQ(s.overlay_canvas.track_sport, track_sport);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(s.document.track_manager.entries[0].name, before.telemetry_v2->tracks.at(0).name);
    const project::Project after = project_io::build_project(s);
    EXPECT_EQ(after.sport, before.sport);
    EXPECT_EQ(after.telemetry, before.telemetry);  // the single ride's file and offset
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
}

// The project's sport is the user's choice, the ride's is its file's: an Undo brings each back
// apart, and the preview's readouts scale by both as the document has them.
TEST_F(UndoImport, AnUndoneImportKeepsTheRidesSportApartFromTheProjects) {
    using telemetry::SportType;
    const auto expect_sports = [&](const char* when, SportType project, SportType ride) {
        SCOPED_TRACE(when);
        const AppState& s = d->state();
        EXPECT_EQ(s.document.project_sport_type, project);
        EXPECT_EQ(s.overlay_canvas.activity_sport, telemetry::sport_byte(project));
        EXPECT_EQ(s.overlay_canvas.track_sport, telemetry::sport_byte(ride));
    };
    ASSERT_NO_FATAL_FAILURE(import("undo_sport_ride.gpx", SportType::Cycling));
    ASSERT_TRUE(choose(*d, "header.sport", "Motorsport"));
    expect_sports("picked", SportType::Motorsport, SportType::Cycling);
    ASSERT_NO_FATAL_FAILURE(import("undo_sport_run.gpx", SportType::Running));
    expect_sports("imported", SportType::Running, SportType::Running);

    press(*d, 'z', true);
    expect_sports("undone", SportType::Motorsport, SportType::Cycling);
    press(*d, 'z', true, true);
    expect_sports("redone", SportType::Running, SportType::Running);
}

}  // namespace
}  // namespace corvanta::app
