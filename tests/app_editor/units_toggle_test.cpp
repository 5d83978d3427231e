// View > Toggle Units flips the units the whole editor shows, through the real menu bar: the
// preview's canvas and the inspector's rows together, while the preference and its file stay.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/state/editor_view_state.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/renders/canvas_registration.h"
#include "drawn_texts.h"
#include "menu_driving.h"
#include "preferences/preferences_file.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// A file that cannot be opened reads as an empty string. Comparing two readings thus also covers a
// file that is missing both times, and notices one that has been written in between.
std::string file_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Where the timeline widget shows the first telemetry row at time t, in window coordinates.
std::optional<ui::Point> on_ride_row(Driver& d, double t) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    const auto& c = d.state().editor.timeline_canvas;
    // The canvas gives offsets inside the widget, so the widget's corner is added to get a window
    // position that can be clicked.
    return ui::Point{chain.back().rect.x + c.x_of(t), chain.back().rect.y + c.bands().T + 12};
}

class UnitsToggle : public ::testing::Test {
protected:
    // The menu slots are global and outlive the driver, so they are cleared on both sides of each
    // test; otherwise one test's menu would reach into the next.
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(UnitsToggle, TheMenuItemFlipsThePreviewAndTheInspectorRowsButNotThePreference) {
    zenity.answer_telemetry(make_gpx("units_ride.gpx", 601));  // 6 km at 10 m/s
    Driver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    // Second 30 lies well inside the ride, so the click lands on its row and selects it, which
    // opens the summary that holds the distance and speed rows.
    auto row = on_ride_row(d, 30);
    ASSERT_TRUE(row);
    d.click(*row);
    ASSERT_TRUE(d.state().editor.selected_clip);
    ASSERT_TRUE(d.find("RIDE SUMMARY"));

    // The preference and the file's text are taken before the first toggle and compared on every
    // turn, so a toggle that wrote to either would show up at once.
    const auto preference = d.state().preferences.ui.unit_system;
    const fs::path prefs_file = *preferences::preferences_path();
    const std::string prefs_before = file_text(prefs_file);
    struct Shown {
        std::uint8_t canvas;
        const char *distance, *speed;
    };
    // The same ride in both systems: 6.0 km / 1.609 = 3.73, shown as 3.7 mi, and 10 m/s is 36.0
    // km/h, or 22.37 mph, shown as 22.4.
    const Shown metric{0, "6.0 km", "36.0 km/h"}, imperial{1, "3.7 mi", "22.4 mph"};
    const bool starts_imperial = d.state().document.overlay.unit_system == 1;
    // The order follows the unit the editor starts with, so the test holds for either default.
    // Starting in metric it expects metric, imperial, metric: the second toggle must lead back.
    const Shown expected[] = {starts_imperial ? imperial : metric, starts_imperial ? metric : imperial,
                              starts_imperial ? imperial : metric};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // The first turn checks the state before the menu is touched, so three expectations need
        // two clicks.
        if (i > 0) {
            ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
        }
        const Shown& e = expected[i];
        EXPECT_EQ(d.state().document.overlay.unit_system, e.canvas);  // what the preview draws with
        EXPECT_TRUE(d.find(e.distance)) << e.distance;
        EXPECT_TRUE(d.find(e.speed)) << e.speed;
        EXPECT_EQ(d.state().preferences.ui.unit_system, preference);
        EXPECT_EQ(file_text(prefs_file), prefs_before);
    }
}

// A ride without heights: the elevation readout shows no unit beside its "--" in imperial, and the
// elevation profile says there is no elevation rather than asking for a ride.
TEST_F(UnitsToggle, ARideWithoutHeightsShowsNoElevationUnitAndSaysItHasNoElevation) {
    // The points carry a position and a time but no <ele> element, which is what makes the heights
    // unknown rather than zero.
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\"><trk><trkseg>\n";
    // One point per second from 22:10:00 to 22:11:59, each about 10 m north of the last. The
    // minute is 10 + i / 60 and seconds below ten get a leading zero: i = 65 gives 22:11:05.
    for (int i = 0; i < 120; ++i)
        gpx += "<trkpt lat=\"" + std::to_string(46.0 + i * 0.00009) + "\" lon=\"7.0\"><time>2023-11-14T22:" +
               std::to_string(10 + i / 60) + ":" + (i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + "Z</time></trkpt>\n";
    gpx += "</trkseg></trk></gpx>\n";
    zenity.answer_telemetry(write_text("flat_unknown.gpx", gpx));
    compositor::renders::register_readout_renders();  // as the program's start does
    Driver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    ASSERT_FALSE(d.state().document.track_manager.entries.empty());
    // Toggles only when the editor did not start in imperial, since a second flip would lead back
    // to metric.
    if (d.state().document.overlay.unit_system != 1) {
        ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
    }
    ASSERT_EQ(d.state().document.overlay.unit_system, 1);
    d.advance(100ms, 10ms);

    using compositor::layout::OverlayType;
    const auto readout = drawn_texts(d.state(), OverlayType::Elevation);
    // The label proves that the readout was drawn; without it the missing units below could simply
    // come from an empty list.
    ASSERT_TRUE(holds(readout, "ELEV")) << ::testing::PrintToString(readout);
    EXPECT_TRUE(holds(readout, "--")) << ::testing::PrintToString(readout);
    EXPECT_FALSE(holds(readout, "m")) << ::testing::PrintToString(readout);
    EXPECT_FALSE(holds(readout, "ft")) << ::testing::PrintToString(readout);

    const auto profile = drawn_texts(d.state(), OverlayType::ElevationGraph);
    // Either wording is accepted, as both tell the user that the ride lacks elevation.
    EXPECT_TRUE(holds(profile, "No elevation data") || holds(profile, "NO DATA")) << ::testing::PrintToString(profile);
    EXPECT_FALSE(holds(profile, "Load telemetry")) << ::testing::PrintToString(profile);
}

}  // namespace
}  // namespace corvanta::app
