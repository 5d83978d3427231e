// The Compare tab's main-athlete choice, made with the mouse: the chosen rider feeds the regular
// overlays, Undo takes the choice back, and a saved project reopens with it.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/refresh.h"
#include "app/views/sidebars/compare_panel.h"
#include "app_editor/menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class MainAthlete : public ScriptedPlayersJourney {
protected:
    ui::Application<AppState, Message> application() {
        JourneyStart start;
        start.preferences = [](preferences::AppPreferences& p) { p.labs.multi_track_telemetry = true; };
        return journey_editor(opener, std::move(start));
    }

    // A clip and two riders' files, the second through the Files tab's Add Telemetry.
    void open_clip_and_riders(Driver& d) {
        zenity.answer_video(make_clip("riders.mp4", 1));
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(
            run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
        zenity.answer_telemetry(make_gpx("replaced_rider.gpx", 120));
        ASSERT_TRUE(d.click("Add Telemetry"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 1; }));
        zenity.answer_telemetry(make_gpx("first_rider.gpx", 120));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(answer_replace_ride(d));
        ASSERT_TRUE(run_until(d, [](const AppState& s) {
            return s.document.track_manager.entries.size() == 1 && s.document.track_manager.entries[0].name == "first_rider.gpx";
        }));
        zenity.answer_telemetry(make_gpx("second_rider.gpx", 120, 30));
        ASSERT_TRUE(d.click("Add Telemetry"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 2; }));
    }
};

std::optional<telemetry::TelemetryTrackId> primary(const AppState& s) {
    const auto* e = handlers::effective_primary_entry(s.document);
    return e ? std::optional(e->id) : std::nullopt;
}

// The rider the Compare tab marks as the main athlete ("Current").
std::optional<telemetry::TelemetryTrackId> shown_main(const AppState& s) {
    const auto* e = views::main_athlete(s.document);
    return e ? std::optional(e->id) : std::nullopt;
}

// The chosen rider feeds the overlays and is the one the tab marks, as is the one the Files tab
// chooses; Undo and Redo move both, and a save keeps the choice.
TEST_F(MainAthlete, UseMakesTheRiderTheMainOneUndoTakesItBackAndItIsSaved) {
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_riders(d));
    const auto first = d.state().document.track_manager.entries[0].id;
    const auto second = d.state().document.track_manager.entries[1].id;
    ASSERT_EQ(primary(d.state()), first);
    ASSERT_EQ(shown_main(d.state()), first);

    ASSERT_TRUE(d.click("rail_Compare"));
    ASSERT_TRUE(d.click("compare.advanced"));
    ASSERT_TRUE(d.click("Use"));
    EXPECT_EQ(primary(d.state()), second);
    EXPECT_EQ(shown_main(d.state()), second);
    EXPECT_TRUE(d.find("Main athlete updated \u00b7 manual offsets unchanged") != nullptr);

    ASSERT_TRUE(click_menu(d, "Edit", "Undo Set Primary Track"));
    EXPECT_EQ(primary(d.state()), first);
    EXPECT_EQ(shown_main(d.state()), first);
    ASSERT_TRUE(click_menu(d, "Edit", "Redo Set Primary Track"));
    EXPECT_EQ(primary(d.state()), second);
    EXPECT_EQ(shown_main(d.state()), second);

    // The Files tab's row name makes the first rider primary and active: the Compare tab marks
    // it as the main one too.
    ASSERT_TRUE(d.click("rail_Files"));
    ASSERT_TRUE(d.click("first_rider.gpx"));
    EXPECT_EQ(primary(d.state()), first);
    ASSERT_TRUE(d.click("rail_Compare"));
    EXPECT_EQ(shown_main(d.state()), first);

    ASSERT_NO_FATAL_FAILURE(save_as_and_reopen(d, zenity, test_home() / "Main Athlete.cvproj"));
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 2u);
    const auto* main = handlers::effective_primary_entry(d.state().document);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->name, "first_rider.gpx");
    const auto* shown = views::main_athlete(d.state().document);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name, "first_rider.gpx");
}

}  // namespace
}  // namespace corvanta::app
