// File > Open of a large project through the menu bar: the file is read on a worker, the editor
// shows the project at once and keeps answering while the ride's profiles are built on the
// workers, and once they are in, every panel and the preview show what a project applied with all
// its profiles built on the spot shows. The late profiles change neither the unsaved mark nor the
// undo history.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/handlers/project_lifecycle.h"
#include "app/project_io/document.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "bench/project/big_ride.h"
#include "compositor/renders/canvas_registration.h"
#include "drawn_window.h"
#include "menu_driving.h"
#include "ui/canvas.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Two ten-hour rides stored in the project, with the rider's thresholds, so that every profile,
// the athletes' sets and the riders' routes are built.
fs::path large_project() {
    const fs::path file = test_home() / "Two Long Rides.cvproj";
    if (fs::exists(file)) return file;
    AppState s = editor_state();
    for (int i = 0; i < 2; ++i) {
        auto e = telemetry::TelemetryTrackEntry::create(bench::ride(i),
                                                        {telemetry::ProjectTelemetryTrackSource::Strava{100 + i, "Ride"}});
        e.name = i == 0 ? "Anna" : "Ben";
        s.document.track_manager.add_track(std::move(e));
    }
    s.document.telemetry_track = s.document.track_manager.entries[0].track;
    // Readouts of every kind of profile, laid out across the picture.
    auto& elements = s.document.overlay.layout.elements;
    elements.clear();
    using compositor::layout::OverlayType;
    const OverlayType kinds[] = {OverlayType::PowerZones,    OverlayType::TrainingStress, OverlayType::WbalGauge,
                                 OverlayType::GradeProfile,  OverlayType::ElevationGraph, OverlayType::SectionAvgGrade,
                                 OverlayType::Splits,        OverlayType::AveragePower,   OverlayType::MiniMap,
                                 OverlayType::HeartRateZone, OverlayType::ElevationGain,  OverlayType::Pace};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        auto e = compositor::layout::OverlayElement::create(kinds[i]);
        e.position = {0.05f + 0.3f * static_cast<float>(i % 3), 0.05f + 0.22f * static_cast<float>(i / 3)};
        e.visible = true;
        elements.push_back(std::move(e));
    }
    s.document.overlay.ftp = 250;
    s.document.overlay.cp = 240;
    s.document.overlay.w_prime = 20000;
    s.document.overlay.max_hr = 185;
    s.playhead_time = 5000;
    auto record = project_io::build_project(s);
    record.timeline.last_position = 5000;
    EXPECT_TRUE(record.save(file));
    return file;
}

bool profiles_pending(const AppState& s) {
    const auto& b = s.derived_profiles.builds;
    return b.deferring || !b.wanted.empty() || !b.unanswered.empty();
}

TEST(OpenProjectJourney, ALargeProjectShowsAtOnceAndFillsItsPanelsAsTheirProfilesArrive) {
    compositor::renders::register_readout_renders();
    const fs::path file = large_project();
    FakeZenity zenity;
    zenity.answer_project(file);

    // The answers of the builds are held back until the user has done something in the window,
    // as on a machine where the builds take longer than that.
    auto held = std::make_shared<std::vector<Message>>();
    auto hold = std::make_shared<bool>(true);
    auto app = menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {});
    app.update = [held, hold](AppState& s, Message m) {
        if (*hold && holds<Message::ProfileBuilt>(m)) {
            held->push_back(std::move(m));
            return Task::none();
        }
        return update_dispatch(s, std::move(m));
    };
    JourneyDriver d(std::move(app));
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file; }));

    // Shown at once: the editor with both rides, the profiles still on their way.
    const AppState& s = d.state();
    EXPECT_EQ(s.screen, Screen::Editor);
    EXPECT_EQ(s.document.track_manager.entries.size(), 2u);
    EXPECT_TRUE(profiles_pending(s));
    EXPECT_FALSE(s.derived_profiles.grade);
    EXPECT_FALSE(s.overlay_canvas.route_series);
    const std::uint64_t open_batch = s.derived_profiles.builds.batch;

    // The window keeps answering meanwhile: a menu item acts and the view follows it.
    const bool left_collapsed = s.editor.left_sidebar_collapsed;
    ASSERT_TRUE(click_menu(d, "View", "Toggle Left Sidebar"));
    EXPECT_NE(s.editor.left_sidebar_collapsed, left_collapsed);
    ASSERT_TRUE(click_menu(d, "View", "Toggle Left Sidebar"));
    EXPECT_EQ(s.editor.left_sidebar_collapsed, left_collapsed);
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return !held->empty(); }));

    // The profiles arrive and fill their slots.
    *hold = false;
    for (auto& m : *held) d.send(std::move(m));
    ASSERT_TRUE(run_until(
        d, [](const AppState& st) { return !profiles_pending(st); }, std::chrono::seconds(30)));
    EXPECT_TRUE(s.derived_profiles.grade);
    EXPECT_TRUE(s.derived_profiles.zones);
    EXPECT_TRUE(s.overlay_canvas.route_series);
    EXPECT_EQ(s.derived_profiles.athletes.size(), 2u);
    // One round of builds: the rider's own set is built with the open's batch, not after it.
    EXPECT_EQ(s.derived_profiles.builds.batch, open_batch);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 0u);
    EXPECT_NEAR(s.playhead_time, 5000, 1e-6);

    // The same project applied with every profile built on the spot draws the same editor.
    auto loaded = project::Project::load(file);
    ASSERT_TRUE(loaded);
    auto full_app = menu_application(std::make_shared<ScriptedOpener>(), [&](AppState& st) {
        project_io::apply_project(st, std::move(loaded->project));
        st.lifecycle.project_path = file;
        project_io::mark_document_saved(st);
    });
    JourneyDriver full(std::move(full_app));
    ASSERT_FALSE(profiles_pending(full.state()));
    if (full.state().editor.left_sidebar_collapsed != s.editor.left_sidebar_collapsed) {
        ASSERT_TRUE(click_menu(full, "View", "Toggle Left Sidebar"));
    }
    const Drawn expected = drawn(full), shown = drawn(d);
    EXPECT_EQ(shown.texts, expected.texts);
    ASSERT_EQ(shown.canvases.size(), expected.canvases.size());
    for (const auto& [path, pixels] : expected.canvases) {
        ASSERT_TRUE(shown.canvases.contains(path)) << path;
        EXPECT_TRUE(shown.canvases.at(path) == pixels) << "the canvas at " << path << " draws otherwise";
    }
}

}  // namespace
}  // namespace corvanta::app
