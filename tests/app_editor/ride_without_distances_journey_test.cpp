// A real FIT ride whose device wrote no distance (a Garmin Oregon 700's), picked in File > Import
// Telemetry: its distances come from its fixes, so the preview's elevation profile draws, the map's
// dot moves along the route and the grade reads a value, as for a GPX ride.
#include <gtest/gtest.h>

#include "common/source_paths.h"
#include "drawn_texts.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

class RideWithoutDistancesJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(RideWithoutDistancesJourney, TheProfileMapAndGradeFollowTheRide) {
    const fs::path ride = fs::path(corvanta::testing::real_rides_dir()) / "garmin-oregon-700.fit";
    if (!fs::exists(ride)) GTEST_SKIP() << "no real recordings beside the checkout";
    zenity.answer_telemetry(ride);
    compositor::renders::register_readout_renders();  // as the program's start does
    Driver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    const auto& track = d.state().document.track_manager.entries[0].track;
    EXPECT_GT(track.total_distance_m.value_or(0), 10'000.0);

    const auto map_at = [&](double t) -> std::optional<Picture> {
        set_playhead(d, t);
        if (::testing::Test::HasFatalFailure()) return std::nullopt;
        return preview_picture(d);
    };
    std::optional<Region> map;
    for (const auto& e : shown_elements(d.state()))
        if (e.name == compositor::layout::display_name(OverlayType::MiniMap)) map = e.box;
    ASSERT_TRUE(map) << "the layout shows no route map";

    const auto early = map_at(600);
    ASSERT_TRUE(early);
    const auto profile = drawn_texts(d.state(), OverlayType::ElevationGraph);
    EXPECT_FALSE(holds(profile, "No elevation data") || holds(profile, "NO DATA")) << ::testing::PrintToString(profile);
    const auto grade = drawn_texts(d.state(), OverlayType::Gradient);
    EXPECT_FALSE(holds(grade, "--")) << ::testing::PrintToString(grade);
    EXPECT_TRUE(std::any_of(grade.begin(), grade.end(), [](const std::string& t) { return t.find('%') != std::string::npos; }))
        << ::testing::PrintToString(grade);

    const auto late = map_at(3000);
    ASSERT_TRUE(late);
    EXPECT_GT(unmatched(*early, *late, *map), 20) << "the map's dot stayed where it was";
}

}  // namespace
}  // namespace corvanta::app
