// The ride inspector's summary names its figures for what they are: a ride over several hills
// shows its highest minus its lowest point as the elevation range, not as the climbing it did.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "menu_driving.h"
#include "telemetry/importers/export.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Three climbs from 100 m to 300 m and down again, one point a second: 1200 m of climbing.
fs::path hilly_gpx() {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i <= 240; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        const int phase = i % 80;  // 40 s up, 40 s down
        p.elevation_m = 100.0 + 5.0 * (phase < 40 ? phase : 80 - phase);
        points.push_back(p);
    }
    const fs::path out = test_home() / "hills.gpx";
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    EXPECT_TRUE(text);
    std::ofstream(out) << (text ? *text : std::string());
    return out;
}

// The value shown beside the row's label in the inspector, or empty without that row.
std::string row_value(Driver& d, std::string_view label) {
    ui::Node* inspector = d.find("tour_right_sidebar");
    if (!inspector) return {};
    std::vector<ui::Node*> texts;
    ui::visit(*inspector, [&](ui::Node& n) {
        if (n.kind == ui::Kind::Text) texts.push_back(&n);
        return true;
    });
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i]->text.content == label) return texts[i + 1]->text.content;
    return {};
}

TEST(RideSummaryJourney, AHillyRideShowsItsElevationRangeUnderThatName) {
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    zenity.answer_telemetry(hilly_gpx());
    Driver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));

    // The ride's row on the timeline, where a click shows the ride in the inspector.
    ui::Node* widget = d.find("timeline.widget");
    ASSERT_TRUE(widget);
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    const auto& canvas = d.state().editor.timeline_canvas;
    d.click({chain.back().rect.x + canvas.x_of(60), chain.back().rect.y + canvas.bands().T + 12});
    ASSERT_TRUE(d.find("RIDE SUMMARY")) << "the ride's inspector is not shown";

    const bool imperial = d.state().document.overlay.unit_system == 1;
    EXPECT_EQ(row_value(d, "Elevation Range"), imperial ? "656 ft" : "200 m");
    EXPECT_FALSE(d.find("Elevation Gain")) << "the range is not the climbing of three hills";

    // The other units name it the same way.
    ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
    EXPECT_EQ(row_value(d, "Elevation Range"), imperial ? "200 m" : "656 ft");
}

}  // namespace
}  // namespace corvanta::app
