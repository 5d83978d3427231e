#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "app/handlers/project.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "common/finish_tasks.h"
#include "fixture.h"
#include "project/autosave.h"

namespace corvanta::app {
namespace {

using namespace testing;

// Editor values that went NaN or infinite must not make a save or an autosave that cannot be
// opened again; each comes back as the file's default.
TEST(ProjectNonFinite, SaveAndAutosaveOfNonFiniteEditorValuesOpenAgain) {
    AppState state = fresh_state();
    state.lifecycle.has_unsaved_changes = true;
    state.playback.audio_volume = std::numeric_limits<float>::quiet_NaN();
    state.editor.left_sidebar_width = std::numeric_limits<float>::infinity();
    state.editor.right_sidebar_width = -std::numeric_limits<float>::infinity();

    const auto check = [](const fs::path& file) {
        auto loaded = project::Project::load(file);
        ASSERT_TRUE(loaded) << file << ": " << loaded.error().display();
        const project::Project defaults;
        EXPECT_EQ(loaded->project.audio.volume, defaults.audio.volume);
        EXPECT_EQ(loaded->project.display.sidebar_widths, defaults.display.sidebar_widths);
    };

    const fs::path saved = temp_folder("nan") / "nan.cvproj";
    ASSERT_TRUE(project_io::build_project(state).save(saved));
    check(saved);

    const auto autosave = corvanta::project::autosave_file_path(std::nullopt);
    ASSERT_TRUE(autosave);
    fs::remove(*autosave);
    (void)corvanta::testing::finish_tasks(state, handlers::project::autosave_tick(state));
    ASSERT_TRUE(fs::exists(*autosave));
    check(*autosave);
}

// A number of the editor's rides, clips and overlays that went NaN or infinite (a ride that
// skipped the admission step, a sync time, an offset, an overlay's place) is no number a project
// can hold: the save writes none, and the project opens again whole, every number in it one.
TEST(ProjectNonFinite, RideClipAndOverlayNumbersThatAreNoNumbersOpenAgain) {
    AppState state = applied(make_fixture_project().project);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ASSERT_FALSE(state.document.track_manager.entries.empty());
    for (auto& entry : state.document.track_manager.entries) {
        entry.offset_seconds = nan;
        auto& points = entry.track.points.mut();
        ASSERT_GE(points.size(), 2u);
        points[1].speed_mps = inf;
        points[1].latitude = nan;
        points[1].elevation_m = -inf;
    }
    ASSERT_FALSE(state.document.timeline.clips.empty());
    state.document.timeline.clips[0].telemetry_sync_time = nan;
    ASSERT_FALSE(state.document.overlay.layout.elements.empty());
    state.document.overlay.layout.elements[0].position.x = std::numeric_limits<float>::quiet_NaN();

    const fs::path saved = temp_folder("nan_rides") / "rides.cvproj";
    ASSERT_TRUE(project_io::build_project(state).save(saved));
    auto loaded = project::Project::load(saved);
    ASSERT_TRUE(loaded) << loaded.error().display();
    const auto finite = [](const std::optional<double>& v) { return !v || std::isfinite(*v); };
    ASSERT_TRUE(loaded->project.telemetry_v2);
    bool kept = false;  // a ride kept inside the project, whose points the file holds
    for (const auto& track : loaded->project.telemetry_v2->tracks) {
        EXPECT_TRUE(std::isfinite(track.offset_seconds)) << track.name;
        if (!track.embedded_data) continue;
        kept = kept || !track.embedded_data->points.empty();
        for (const auto& p : track.embedded_data->points)
            EXPECT_TRUE(finite(p.speed_mps) && finite(p.latitude) && finite(p.elevation_m)) << track.name;
    }
    EXPECT_TRUE(kept);
    EXPECT_TRUE(finite(loaded->project.timeline.clips.at(0).telemetry_sync_time));
    EXPECT_TRUE(std::isfinite(loaded->project.overlay.layout.elements.at(0).position.x));
}

}  // namespace
}  // namespace corvanta::app
