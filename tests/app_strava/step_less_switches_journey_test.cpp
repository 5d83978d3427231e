// The switches that change the project without an undo step of their own (the units, the
// project's sport, the ghost bar a sign-out turns off): an Undo or Redo of another edit, pressed
// afterwards, takes back or brings back exactly that edit and leaves the switch as it was set.
#include <gtest/gtest.h>

#include "app/state/project_lifecycle_state.h"
#include "app_editor/journey_steps.h"
#include "common/saved_record.h"
#include "strava_flow_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using corvanta::testing::document_of;
using editor_testing::choose;
using editor_testing::click_menu;
using editor_testing::FakeZenity;
using editor_testing::press;

struct StepLessSwitch {
    const char* name;
    std::function<void(JourneyDriver&)> act;
    // The switch's value in the editor, and its part of the saved record copied from one record
    // into another (none for the ghost bar, which no save writes).
    std::function<std::string(const AppState&)> value;
    std::function<void(project::Project& into, const project::Project& from)> copy;
};

class StepLessSwitches : public StravaFlow {};

TEST_F(StepLessSwitches, AnUndoOfAnotherEditKeepsEachSwitchAsItWasSet) {
    const auto units = [](const AppState& s) { return std::to_string(s.document.overlay.unit_system); };
    const auto saved_units = [](project::Project& into, const project::Project& from) {
        into.display.unit_system = from.display.unit_system;
    };
    const std::vector<StepLessSwitch> rows{
        {"All Overlays > Metric",
         [](JourneyDriver& d) {
             if (!d.find("All Overlays")) {
                 ASSERT_TRUE(d.click("rail_Overlays"));
             }
             ASSERT_TRUE(d.find("All Overlays"));
             ASSERT_TRUE(d.click("Metric"));
         },
         units, saved_units},
        {"View > Toggle Units (Metric/Imperial)",
         [](JourneyDriver& d) { ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)")); }, units, saved_units},
        {"the header's sport picker", [](JourneyDriver& d) { ASSERT_TRUE(choose(d, "header.sport", "Motorsport")); },
         [](const AppState& s) { return std::to_string(telemetry::sport_byte(s.document.project_sport_type)); },
         [](project::Project& into, const project::Project& from) { into.sport = from.sport; }},
        {"Strava > Log out",
         [](JourneyDriver& d) {
             ASSERT_TRUE(click_in_strava_tab(d, "Log out"));
             ASSERT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Disconnected);
         },
         [](const AppState& s) { return std::to_string(s.document.segment_theme.progress.show_ghost_bar); },
         [](project::Project&, const project::Project&) {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeZenity zenity;
        JourneyDriver d(application(connected_with(nullptr), Screen::Welcome));
        editor_testing::open_clip_and_ride(d, zenity, editor_testing::make_clip("step_less.mp4", 2),
                                           editor_testing::make_gpx("step_less.gpx", 120));
        ASSERT_EQ(d.state().document.overlay.unit_system, 1);  // imperial, the default
        ASSERT_TRUE(d.state().document.segment_theme.progress.show_ghost_bar);

        const auto before_edit = document_of(d.state());
        ASSERT_TRUE(choose(d, "header.aspect", "9:16 Portrait"));
        ASSERT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Change Aspect Ratio");
        const std::string value_before = row.value(d.state());

        row.act(d);
        if (::testing::Test::HasFatalFailure()) return;
        const auto switched = document_of(d.state());
        const std::string value = row.value(d.state());
        ASSERT_NE(value, value_before) << "the switch changed nothing";
        EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Change Aspect Ratio") << "the switch is no step";
        EXPECT_FALSE(d.state().lifecycle.undo_manager.can_redo());

        // Undo takes back the aspect alone: the document before it with the switch as now.
        press(d, 'z', true);
        auto expected = before_edit;
        row.copy(expected.record, switched.record);
        const auto undone = document_of(d.state());
        EXPECT_EQ(d.state().document.overlay.aspect_ratio, 0);
        EXPECT_EQ(row.value(d.state()), value) << "the undo took the switch back";
        EXPECT_TRUE(undone == expected) << "the undo took back more than \"Change Aspect Ratio\"";

        // Redo brings the aspect back, and again only that.
        press(d, 'z', true, true);
        EXPECT_EQ(d.state().document.overlay.aspect_ratio, 2);
        EXPECT_EQ(row.value(d.state()), value) << "the redo took the switch back";
        EXPECT_TRUE(document_of(d.state()) == switched) << "the redo did not give back the document as switched";
    }
}

}  // namespace
}  // namespace corvanta::app
