// The Exported Range scopes count from the In point: an In point set with its key gives the
// canvas the ride's elapsed time and distance there, which the preview's readouts and the export
// subtract; Undo takes the In point and its values back.
#include <gtest/gtest.h>

#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class ExportedRangeJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(ExportedRangeJourney, TheInPointKeyGivesTheCanvasTheRidesValuesThere) {
    zenity.answer_telemetry(make_gpx("exported_range_ride.gpx", 60));
    JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    const auto& canvas = d.state().overlay_canvas;
    ASSERT_TRUE(canvas.export_range_start);
    EXPECT_EQ(canvas.export_range_start->elapsed_s, 0.0);
    EXPECT_EQ(canvas.export_range_start->distance_m, 0.0);

    for (int i = 0; i < 5; ++i) press(d, ui::keys::Right);
    press(d, 'i');
    const double in = d.state().document.in_point;
    ASSERT_GT(in, 0.0);
    const auto& entry = d.state().document.track_manager.entries.front();
    const auto there = entry.track.sample_at(entry.track_time(in));
    ASSERT_TRUE(there && there->distance_m && *there->distance_m > 0);
    ASSERT_TRUE(canvas.export_range_start);
    EXPECT_NEAR(canvas.export_range_start->elapsed_s, in, 1e-3);
    EXPECT_DOUBLE_EQ(canvas.export_range_start->distance_m, *there->distance_m);

    press(d, 'z', true);
    EXPECT_EQ(d.state().document.in_point, 0.0);
    ASSERT_TRUE(canvas.export_range_start);
    EXPECT_EQ(canvas.export_range_start->distance_m, 0.0);
}

}  // namespace
}  // namespace corvanta::app
