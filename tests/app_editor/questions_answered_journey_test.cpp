// The window's questions: File > Import Telemetry... over a ride asks before it replaces it, as a
// Strava activity picked in its place does; Escape answers every question with its Cancel; and the
// ride's inspector names the ride it shows after a reopen and an Undo.
#include <functional>
#include <gtest/gtest.h>

#include "app/project_io/document.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class QuestionsAnswered : public ::testing::Test {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        opener->duration = 20;
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

public:
    // A clip and the ride "first.gpx", opened through their dialogs.
    void open_clip_and_first_ride(JourneyDriver& d) {
        ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(d, zenity, make_clip("questions.mp4", 20), make_gpx("first.gpx", 60)));
        ASSERT_EQ(ride_name(d.state()), "first.gpx");
    }
    // File > Import Telemetry... answered with "second.gpx".
    void import_second_ride(JourneyDriver& d) {
        zenity.answer_telemetry(make_gpx("second.gpx", 90));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.strava.replace_question || ride_name(s) != "first.gpx"; }));
        d.pump();
    }
    static std::string ride_name(const AppState& s) {
        const auto& rides = s.document.track_manager.entries;
        return rides.size() == 1 ? rides[0].name : fmt::format("{} rides", rides.size());
    }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(QuestionsAnswered, ImportTelemetryOverARideAsksBeforeItReplacesIt) {
    JourneyDriver d(journey_editor(opener));
    ASSERT_NO_FATAL_FAILURE(open_clip_and_first_ride(d));

    // Cancel keeps the ride; so does Escape.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        ASSERT_NO_FATAL_FAILURE(import_second_ride(d));
        ASSERT_TRUE(d.find("replace_ride.card")) << "the ride is replaced unasked";
        EXPECT_TRUE(d.find("Load \"second.gpx\" in place of \"first.gpx\"?"));
        if (escape)
            press(d, ui::keys::Escape);
        else
            ASSERT_TRUE(d.click("Cancel"));
        d.advance(300ms, 10ms);
        EXPECT_FALSE(d.find("replace_ride.card"));
        EXPECT_EQ(ride_name(d.state()), "first.gpx");
    }

    // Replace imports it, as one step that Undo takes back.
    ASSERT_NO_FATAL_FAILURE(import_second_ride(d));
    ASSERT_TRUE(d.click("Replace"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return ride_name(s) == "second.gpx"; }));
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Import Telemetry"));
    EXPECT_EQ(ride_name(d.state()), "first.gpx");
}

// Each question, asked where the user asks it, is answered by Escape as by its Cancel: the
// question goes and nothing it asked about happens.
TEST_F(QuestionsAnswered, EscapeAnswersEveryQuestionWithItsCancel) {
    struct Question {
        const char* name;
        std::function<void(JourneyDriver&, QuestionsAnswered&)> ask;
        const char* card;
    };
    const Question questions[] = {
        {"Remove Clip",
         [](JourneyDriver& d, QuestionsAnswered&) {
             const auto at = clip_bar_point(d, 0);
             ASSERT_TRUE(at);
             d.click(*at, ui::MouseButton::Right);
             ASSERT_TRUE(d.click("Delete Clip"));
         },
         "remove_clip.card"},
        {"Replace Ride", [](JourneyDriver& d, QuestionsAnswered& t) { ASSERT_NO_FATAL_FAILURE(t.import_second_ride(d)); },
         "replace_ride.card"},
        {"unsaved changes before a new project",
         [](JourneyDriver& d, QuestionsAnswered&) { ASSERT_TRUE(click_menu(d, "File", "New Project")); }, "unsaved.card"},
    };
    for (const auto& q : questions) {
        SCOPED_TRACE(q.name);
        JourneyDriver d(journey_editor(opener));
        ASSERT_NO_FATAL_FAILURE(open_clip_and_first_ride(d));
        press(d, 'o');  // an edit, so that the project has unsaved changes
        ASSERT_TRUE(d.state().lifecycle.has_unsaved_changes);
        ASSERT_NO_FATAL_FAILURE(q.ask(d, *this));
        d.pump();
        ASSERT_TRUE(d.find(q.card)) << "the question is not asked";
        press(d, ui::keys::Escape);
        d.advance(300ms, 10ms);
        EXPECT_FALSE(d.find(q.card)) << "Escape left the question open";
        EXPECT_EQ(d.state().screen, Screen::Editor);
        EXPECT_EQ(d.state().document.timeline.clips.size(), 1u);
        EXPECT_EQ(ride_name(d.state()), "first.gpx");
        EXPECT_TRUE(d.state().lifecycle.has_unsaved_changes);
    }
}

// A project holding a Strava ride named "Standin Loop 8001", whose samples the project keeps.
fs::path project_with_a_strava_ride() {
    const fs::path file = test_home() / "Standin Loop.cvproj";
    AppState s = editor_state();
    s.screen = Screen::Editor;
    const fs::path clip = make_clip("standin_loop.mp4", 20);
    s.document.timeline.clips.push_back(timeline::Clip{.id = 1, .path = clip.string(), .duration = 20, .timeline_start = 0});
    s.document.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(telemetry::TelemetryTrack::from_points(northward_points(60)),
                                               {telemetry::ProjectTelemetryTrackSource::Strava{8001, "Standin Loop 8001"}}));
    s.document.track_manager.entries[0].name = "Standin Loop 8001";
    s.document.telemetry_track = s.document.track_manager.entries[0].track;
    s.document.telemetry_source.strava_activity_id = 8001;
    EXPECT_TRUE(project_io::build_project(s).save(file));
    return file;
}

// The question names the ride it would replace after a reopen too, as after an import: a ride
// file saved and reopened, and a Strava ride opened from a project.
TEST_F(QuestionsAnswered, ReplaceRideNamesTheRideOfAReopenedProject) {
    script_project_players(opener);
    struct Restore {
        ~Restore() { restore_project_players(); }
    } restore;
    {
        JourneyDriver d(journey_editor(opener));
        ASSERT_NO_FATAL_FAILURE(open_clip_and_first_ride(d));
        save_as_and_reopen(d, zenity, test_home() / "Named Ride.cvproj");
        ASSERT_NO_FATAL_FAILURE(import_second_ride(d));
        ASSERT_TRUE(d.find("replace_ride.card"));
        EXPECT_TRUE(d.find("Load \"second.gpx\" in place of \"first.gpx\"?")) << "reopened ride file";
    }
    JourneyDriver d(journey_editor(opener));
    zenity.answer_project(project_with_a_strava_ride());
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.track_manager.entries.empty(); }));
    zenity.answer_telemetry(make_gpx("second.gpx", 90));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.strava.replace_question || ride_name(s) == "second.gpx"; }));
    d.pump();
    ASSERT_TRUE(d.find("replace_ride.card"));
    EXPECT_TRUE(d.find("Load \"second.gpx\" in place of \"Standin Loop 8001\"?")) << "Strava ride of a project";
}

// The ride's inspector, opened from its ride's row on the timeline, is titled by the ride: a ride
// file imported and one reopened, and a Strava ride opened from a project (which keeps no source
// text with its samples), before and after an Undo.
TEST_F(QuestionsAnswered, TheRidesInspectorNamesTheRideAfterAReopenAndAnUndo) {
    script_project_players(opener);
    struct Restore {
        ~Restore() { restore_project_players(); }
    } restore;
    const auto titled = [](JourneyDriver& d, const char* title, const char* caption, const char* when) {
        const auto widget = placed_and_shown(d, "timeline.widget");
        ASSERT_TRUE(widget) << when;
        const auto& tc = d.state().editor.timeline_canvas;
        ASSERT_FALSE(tc.telemetry_tracks.empty()) << when;
        const auto& row = tc.telemetry_tracks.front();
        d.click({widget->first.x + tc.x_of(row.offset + row.trim_start) + 30, widget->first.y + tc.bands().T + 20});
        d.pump();
        ASSERT_TRUE(d.find(caption)) << when << ": the ride's inspector is not shown";
        EXPECT_FALSE(d.find("Unknown")) << when;
        EXPECT_TRUE(d.find(title)) << when;
    };
    {
        JourneyDriver d(journey_editor(opener));
        ASSERT_NO_FATAL_FAILURE(open_clip_and_first_ride(d));
        titled(d, "first.gpx", "Telemetry \xE2\x80\xA2 File", "imported");
        save_as_and_reopen(d, zenity, test_home() / "Titled Ride.cvproj");
        titled(d, "first.gpx", "Telemetry \xE2\x80\xA2 File", "reopened");
    }
    JourneyDriver d(journey_editor(opener));
    zenity.answer_project(project_with_a_strava_ride());
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.track_manager.entries.empty(); }));
    titled(d, "Standin Loop 8001", "Telemetry \xE2\x80\xA2 Strava Activity", "opened");
    press(d, 'o');
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Set Out Point"));
    titled(d, "Standin Loop 8001", "Telemetry \xE2\x80\xA2 Strava Activity", "after an Undo");
}

}  // namespace
}  // namespace corvanta::app
