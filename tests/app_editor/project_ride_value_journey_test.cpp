// A project file one of whose ride values no number can hold (1e999 overflows every double) is
// no project the editor can read: opening it says why, and the project open before it, its ride
// and both files stay as they were.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// A project keeping one Strava ride of 20 points; `latitude` is the text of the 11th point's.
std::string kept_ride_project(const std::string& latitude) {
    std::string points;
    for (int i = 0; i < 20; ++i)
        points += fmt::format(R"({}{{"timestamp": "2024-05-01T10:00:{:02}+00:00", "lat": {}, "lon": 7.25, "hr": 140}})",
                              i == 0 ? "" : ",\n", i, i == 10 ? latitude : fmt::format("{:.5f}", 45.5 + i * 9e-5));
    return fmt::format(
        R"({{"version": "2.0", "name": "Kept", "created_at": "2024-05-01T10:00:00Z", "modified_at": "2024-05-01T10:00:00Z",
"overlay": {{}}, "display": {{}}, "timeline": {{"last_position": 0, "clips": []}},
"telemetry_v2": {{"tracks": [{{"id": "7f0c6c1e-4b0e-4f7e-9a55-3c1d2b6e8a10", "name": "Morning Ride",
"source": {{"type": "strava", "activity_id": 17, "activity_name": "Morning Ride"}},
"embedded_data": {{"name": "Morning Ride", "points": [{}]}}}}]}}}})",
        points);
}

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProjectRideValueJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
};

TEST_F(ProjectRideValueJourney, AValueNoNumberCanHoldIsRefusedWholeAndTouchesNothing) {
    const fs::path good = write_text("Kept Ride.cvproj", kept_ride_project("45.50090"));
    const fs::path broken = write_text("Broken Ride.cvproj", kept_ride_project("1e999"));
    const std::string good_bytes = bytes_of(good), broken_bytes = bytes_of(broken);
    FakeZenity zenity;
    Driver d(menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {}), {1400, 900});

    zenity.answer_project(good);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == good; }));
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    const auto ride = d.state().document.track_manager.entries[0].track.points;
    ASSERT_EQ(ride.size(), 20u);

    zenity.answer_project(broken);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.editor.status_notice.has_value(); }));
    const std::string told = d.state().editor.status_notice->text;
    EXPECT_EQ(told.rfind("Failed to open project: Failed to parse project: number out of range at line ", 0), 0u) << told;
    EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Error);
    EXPECT_TRUE(d.find(told)) << "the reason shows in the window";

    // The open project is the one it was, ride and all, with nothing to save.
    EXPECT_EQ(d.state().lifecycle.project_path, good);
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    EXPECT_EQ(d.state().document.track_manager.entries[0].track.points.vec(), ride.vec());
    EXPECT_EQ(bytes_of(good), good_bytes);
    EXPECT_EQ(bytes_of(broken), broken_bytes);
}

}  // namespace
}  // namespace corvanta::app
