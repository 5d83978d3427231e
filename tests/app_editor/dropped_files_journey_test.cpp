// Files dropped onto the window open as the open dialogs' picked files do: a ride imports as
// Import Telemetry's, videos join the timeline as Open Video's, and a file that is no video is
// refused with the import's own reason while the project keeps what it had.
#include <gtest/gtest.h>

#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

constexpr const char* kDropHint = "Drop a video file or click Open Video";

// What a save would write, without the times it stamps.
std::string written(const AppState& s) {
    project::Project p = project_io::build_project(s);
    p.created_at = p.modified_at = {};
    auto text = project::project_to_text(p);
    return text ? *text : std::string("<not written>");
}

bool notice_is(const AppState& s, const std::string& text) {
    return s.editor.status_notice && s.editor.status_notice->text == text;
}

class DroppedFilesJourney : public ::testing::Test {
protected:
    void SetUp() override {
        opener->duration = 10;
        d = std::make_unique<JourneyDriver>(journey_editor(opener));
    }
    FakeZenity zenity;
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    std::unique_ptr<JourneyDriver> d;

    // A point on the timeline's video row at time `t`, in window coordinates.
    ui::Point on_video_row(double t) {
        ui::Node* widget = d->find("timeline.widget");
        EXPECT_TRUE(widget);
        if (!widget) return {};
        const auto chain = ui::locate(d->runtime().tree(), widget->path, d->runtime().widgets(), {0, 0, 1e6f, 1e6f});
        EXPECT_FALSE(chain.empty());
        if (chain.empty()) return {};
        const ui::Rect r = chain.back().rect;
        return {r.x + d->state().editor.timeline_canvas.x_of(t), r.y + 48};
    }
};

// A first start: the welcome tour says a video may be dropped; two clips dropped at once join the
// timeline as the dialog's multiple choice would, the first previewed. With its clips deleted the
// preview asks for a drop again, and a clip dropped then shows; a ride dropped imports.
TEST_F(DroppedFilesJourney, DroppedClipsAndARideOpenInTheEditor) {
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) { p.ui.welcome_tour_completed = false; };
    d.reset();  // the window of a returning user goes first: one window at a time
    d = std::make_unique<JourneyDriver>(journey_editor(opener, start));
    ASSERT_TRUE(d->find("Welcome to Corvanta"));
    ASSERT_TRUE(d->click("Next"));
    ASSERT_TRUE(d->find("Drop a cycling video here or click to browse. Most formats work — MP4, MOV, MKV."));

    const fs::path first = make_clip("dropped_first.mp4", 1), second = make_clip("dropped_second.mp4", 1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    d->drop({first.string(), second.string()});
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    {
        const AppState& s = d->state();
        EXPECT_EQ(s.screen, Screen::Editor);
        EXPECT_TRUE(s.playback.player);
        ASSERT_TRUE(s.document.active_clip);
        EXPECT_EQ(s.find_clip(*s.document.active_clip)->path, first);
        EXPECT_EQ(d->find(kDropHint), nullptr) << "the preview shows the clip";
    }

    // Both clips deleted through the timeline's menu: nothing to show, the preview asks for a drop.
    if (d->find("Skip tour")) {
        ASSERT_TRUE(d->click("Skip tour"));
    }
    while (!d->state().document.timeline.clips.empty()) {
        const auto& c = d->state().document.timeline.clips.front();
        d->click(on_video_row(c.timeline_start + c.duration / 2), ui::MouseButton::Right);
        ASSERT_TRUE(d->click("Delete Clip"));
        ASSERT_TRUE(d->click("Remove"));
        d->advance(100ms, 10ms);
    }
    ASSERT_FALSE(d->state().playback.player);
    ASSERT_NE(d->find(kDropHint), nullptr);
    d->drop({second.string()});
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.document.timeline.clips.size() == 1 && s.playback.player; }));
    EXPECT_EQ(d->find(kDropHint), nullptr);

    // A ride file, as Import Telemetry's answer.
    d->drop({make_gpx("dropped_ride.gpx", 60).string()});
    ASSERT_TRUE(run_until(*d, [](const AppState& s) {
        const auto& rides = s.document.track_manager.entries;
        return rides.size() == 1 && rides[0].name == "dropped_ride.gpx";
    }));
    EXPECT_EQ(d->state().document.timeline.clips.size(), 1u);
}

// A ride dropped on the welcome screen opens the editor with it.
TEST_F(DroppedFilesJourney, ARideDroppedOnTheWelcomeScreenOpensTheEditor) {
    ASSERT_EQ(d->state().screen, Screen::Welcome);
    d->drop({make_gpx("welcome_ride.gpx", 60).string()});
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    EXPECT_EQ(d->state().screen, Screen::Editor);
    EXPECT_TRUE(d->state().document.timeline.clips.empty());
}

// A ride dropped on a project that has one joins it as Add Telemetry's would: the first ride stays
// and stays the one shown.
TEST_F(DroppedFilesJourney, ARideDroppedBesideAnotherIsAddedNotSwappedIn) {
    d->drop({make_gpx("kept_ride.gpx", 60).string()});
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.document.track_manager.entries.size() == 1; }));
    const auto kept = d->state().document.track_manager.entries[0].id;
    d->drop({make_gpx("second_ride.gpx", 60).string()});
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.document.track_manager.entries.size() == 2; }, 5s));
    const auto& tm = d->state().document.track_manager;
    EXPECT_EQ(tm.entries[0].id, kept);
    EXPECT_EQ(tm.entries[0].name, "kept_ride.gpx");
    EXPECT_EQ(tm.entries[1].name, "second_ride.gpx");
    EXPECT_EQ(d->state().document.telemetry_source.display_name, "kept_ride.gpx");
    if (d->find("Skip tour")) {
        ASSERT_TRUE(d->click("Skip tour"));
    }
    ASSERT_TRUE(d->click("rail_Files"));
    EXPECT_TRUE(d->find("kept_ride.gpx"));
    EXPECT_TRUE(d->find("second_ride.gpx"));
}

// A dialog over the window takes no drop, as it takes no click on what it covers.
TEST_F(DroppedFilesJourney, ADropUnderADialogIsNotTaken) {
    const fs::path clip = make_clip("dropped_under_dialog.mp4", 1);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(click_menu(*d, "Help", "About Corvanta"));
    ASSERT_TRUE(d->state().editor.show_about_dialog);
    d->drop({clip.string()});
    EXPECT_TRUE(d->state().document.timeline.clips.empty());
    EXPECT_EQ(d->state().screen, Screen::Welcome);
    EXPECT_EQ(opener->opened, 0);
}

// Each refused drop's notice differs from the one before it, so each wait ends on its own answer.
TEST_F(DroppedFilesJourney, ADroppedFileThatIsNoVideoIsRefusedWithItsReason) {
    struct Case {
        fs::path file;
        std::string reason;
    };
    const std::vector<Case> cases{
        {write_text("dropped_notes.txt", "a shopping list"), "\"dropped_notes.txt\" is not a video file the editor can read."},
        {write_text("dropped_noise.mp4", "these bytes are no container"),
         "\"dropped_noise.mp4\" is not a video file the editor can read."},
    };
    const auto refused = [&](const Case& c, const std::string& prefix) {
        SCOPED_TRACE(c.file.filename().string());
        const std::string before = written(d->state());
        const bool could_undo = d->state().lifecycle.undo_manager.can_undo();
        d->drop({c.file.string()});
        ASSERT_TRUE(run_until(*d, [&](const AppState& s) { return notice_is(s, prefix + c.reason); }, 10s));
        EXPECT_EQ(d->state().editor.status_notice->kind, NoticeKind::Error);
        EXPECT_EQ(written(d->state()), before);
        EXPECT_EQ(d->state().lifecycle.undo_manager.can_undo(), could_undo);
    };

    // On the welcome screen, as the first clip: the screen stays.
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(refused(c, "Failed to open video: "));
        EXPECT_EQ(d->state().screen, Screen::Welcome);
        EXPECT_TRUE(d->state().document.timeline.clips.empty());
    }
    EXPECT_EQ(opener->opened, 0) << "no player was opened for a file that is no video";

    // Beside a clip: the clip opens, the other file is refused (as the first clip or a further one,
    // by the order the files were recorded in).
    const fs::path clip = make_clip("dropped_beside.mp4", 1);
    ASSERT_FALSE(clip.empty());
    d->drop({clip.string(), cases[0].file.string()});
    ASSERT_TRUE(run_until(*d, [&](const AppState& s) {
        return s.document.timeline.clips.size() == 1 && s.editor.status_notice &&
               s.editor.status_notice->text.ends_with(cases[0].reason);
    }));

    // As a further clip: the timeline keeps its one clip.
    ASSERT_NO_FATAL_FAILURE(refused(cases[1], "Failed to import clip: "));
    EXPECT_EQ(d->state().document.timeline.clips.size(), 1u);
}

}  // namespace
}  // namespace corvanta::app
