// A project whose ride file has gone since it was saved says so once when it is opened again.
#include <filesystem>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(MissingRideJourney, AGoneRideIsNamedOnceWhenTheProjectOpens) {
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    const fs::path ride = make_gpx("missing_ride.gpx", 30);
    open_clip_and_ride(d, zenity, make_clip("missing_ride.mp4", 1), ride);
    const fs::path file = test_home() / "Missing Ride.cvproj";
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(d, "File", "Save As..."));
    // Both conditions matter: the file can exist while the project still counts as unsaved, and
    // New Project should start from a saved one.
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return fs::exists(file) && !s.lifecycle.has_unsaved_changes; }));
    ASSERT_TRUE(click_menu(d, "File", "New Project"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Welcome; }));

    // The ride goes only after the project is saved and closed, so the reopening is what finds it
    // gone; the clip stays in place.
    fs::remove(ride);
    // The welcome screen offers the saved project under its file name without the extension,
    // "Missing Ride", so no file dialog needs an answer here.
    ASSERT_TRUE(d.click(file.stem().string()));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && s.editor.status_notice; }));
    const std::string& text = d.state().editor.status_notice->text;
    const auto first = text.find("missing_ride.gpx");
    ASSERT_NE(first, std::string::npos) << text;
    // Searching from one past the first match finds any repeat within this notice's text.
    EXPECT_EQ(text.find("missing_ride.gpx", first + 1), std::string::npos) << text;
}

}  // namespace
}  // namespace corvanta::app
