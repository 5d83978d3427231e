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

}  // namespace
}  // namespace corvanta::app
