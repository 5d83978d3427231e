/*
 * Pins the wording, targets and order of the three guided tours, then checks when they run.
 * Completion flags travel from the preferences through build_initial_state_from into the tour
 * manager, which decides whether a tour may start. Building the state starts none: the welcome
 * tour begins with the first message sent through update_dispatch, and the editor tour with
 * start_editor_tour.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/tour/onboarding_tours.h"
#include "app/update.h"
#include "menu/native_menu.h"
#include "test_env.h"

namespace corvanta::app {
namespace {

using ui::TourPlacement;

// The expected content of one step. A step without a target has nothing to point at, and in these
// tables such steps are the centred ones.
struct Row {
    const char* title;
    std::optional<std::string> target;
    TourPlacement placement;
    const char* text;
};

// Compares steps by position, so swapping two steps fails even if their contents are unchanged.
void expect_steps(const std::vector<ui::TourStep>& steps, const std::vector<Row>& rows) {
    // Stops before the loop when the counts differ, since indexing the shorter list would run past
    // its end. ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(steps.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(steps[i].title, rows[i].title) << i;
        EXPECT_EQ(steps[i].target, rows[i].target) << i;
        EXPECT_EQ(steps[i].placement, rows[i].placement) << i;
        EXPECT_EQ(steps[i].text, rows[i].text) << i;
    }
}

// The four steps here are also what the first-message test expects from step_count(), so adding or
// removing one means changing both.
TEST(Tours, WelcomeSteps) {
    expect_steps(tour::welcome_tour_steps(),
                 {{"Welcome to Corvanta", std::nullopt, TourPlacement::Centred,
                   "Let's take a quick tour to get you started. You can skip at any time."},
                  {"Open a Video", "tour_open_video", TourPlacement::Right,
                   "Drop a cycling video here or click to browse. Most formats work — MP4, MOV, MKV."},
                  {"Import Telemetry", "tour_import_telemetry", TourPlacement::Right,
                   "Import your GPX or FIT file to sync speed, power, heart rate, and GPS data with your video."},
                  {"Connect Strava", "tour_strava", TourPlacement::Right,
                   "Or connect Strava to pull your ride data automatically. No file downloads needed."}});
}

// Several steps share the target "tour_left_sidebar", so title and text are what tell them apart.
// The number of steps, nine, is repeated in the last test. Neighbouring string literals are joined
// into one text, so the space at each break has to be inside the quotes.
TEST(Tours, EditorSteps) {
    expect_steps(
        tour::editor_tour_steps(),
        {{"Video Preview", std::nullopt, TourPlacement::Centred,
          "This is where your cycling video plays. Your data overlays will appear on top."},
         {"Files & Clips", "tour_left_sidebar", TourPlacement::Right,
          "Your video clips and telemetry files are managed here. You can add more clips, adjust sync offsets, and see "
          "file details."},
         {"Overlay List", "tour_left_sidebar", TourPlacement::Right,
          "Switch to Overlays to see all your data visualizations — speed, power, heart rate, and more. Click any "
          "overlay to customize it."},
         {"Animations", "tour_left_sidebar", TourPlacement::Right,
          "Add animated overlays to make your video stand out. Drag them onto the timeline to control when they appear."},
         {"Strava", "tour_left_sidebar", TourPlacement::Right,
          "Connect your Strava account to import ride data and show live segment comparisons in your video."},
         {"Inspector", "tour_right_sidebar", TourPlacement::Left,
          "When you select an overlay, this panel lets you change its style, font, colors, units, and more."},
         {"Timeline", "tour_timeline", TourPlacement::Above,
          "Arrange your video clips and see your telemetry tracks at the bottom. Use I and O keys or drag the range bar "
          "to set an export range. Press B to split a clip at the playhead. Hold Shift and scroll the mouse wheel to "
          "zoom in and out."},
         {"Sync clips to your ride", "tour_timeline", TourPlacement::Above,
          "To line a clip up with your ride, right-click it and choose Auto Sync This Clip, or use Sync to Map to "
          "match a landmark. To sync every clip on import, turn on Auto-sync clips to telemetry in Settings."},
         {"Export", std::nullopt, TourPlacement::Centred,
          "When you're happy with your overlays, hit Export to render your final video with all your data "
          "visualizations baked in."}});
}

// The first step is centred; the other four each point at a different part of the sync window.
TEST(Tours, SyncSteps) {
    expect_steps(tour::sync_tour_steps(),
                 {{"Sync Video to Map", std::nullopt, TourPlacement::Centred,
                   "This tool helps you precisely align your video with your GPS data. Find a recognizable landmark in both the "
                   "video and the map, then sync them."},
                  {"Find a Landmark", "tour_sync_video", TourPlacement::Right,
                   "Scrub through the video to find a spot you can recognize — a street sign, intersection, or building. Use "
                   "the slider below the video."},
                  {"Match it on the Map", "tour_sync_map", TourPlacement::Left,
                   "Now find the same landmark on the map. You can drag to pan, scroll to zoom, and click on the route to mark "
                   "the matching point."},
                  {"Elevation, Speed & Power", "tour_sync_graph", TourPlacement::Above,
                   "The graph below the map shows your ride profile. Toggle between Elevation, Speed, and Power to see "
                   "different data. A dot tracks your current position as you scrub along the route."},
                  {"Press Sync", "tour_sync_confirm", TourPlacement::Above,
                   "Once you've matched the landmark in both the video and the map, press Sync to align your telemetry. Your "
                   "clip will be positioned on the timeline to match your ride."}});
}

// Builds preferences in which just the four flags vary; both version strings are fixed so that
// they do not differ between cases. The last three arguments follow the order welcome, editor,
// sync.
preferences::AppPreferences prefs(bool legal_accepted, bool welcome, bool editor, bool sync) {
    preferences::AppPreferences p;
    p.legal.accepted = legal_accepted;
    p.legal.accepted_version = "1.0";
    p.last_seen_version = "1.7.12";
    p.ui.welcome_tour_completed = welcome;
    p.ui.editor_tour_completed = editor;
    p.ui.sync_tour_completed = sync;
    return p;
}

TEST(Tours, BootMarksTheCompletedToursFromThePreferences) {
    // Covers all eight combinations of the three flags, one bit each. Mask 5, for example, marks
    // welcome and sync as completed and leaves editor open, which would expose two flags being
    // swapped.
    for (int mask = 0; mask < 8; ++mask) {
        const bool w = mask & 1, e = mask & 2, s = mask & 4;
        AppState st = state::defaults::build_initial_state_from(prefs(true, w, e, s), false);
        EXPECT_EQ(st.editor.tour_manager.is_completed("welcome"), w) << mask;
        EXPECT_EQ(st.editor.tour_manager.is_completed("editor"), e) << mask;
        EXPECT_EQ(st.editor.tour_manager.is_completed("sync"), s) << mask;
        // Holds for mask 0 as well: with no tour completed, building the state still leaves every
        // tour waiting.
        EXPECT_FALSE(st.editor.tour_manager.active()) << mask;
    }
}

TEST(Tours, FirstMessageStartsTheWelcomeTourUnlessCompletedOrTermsPending) {
    // Must come before the state is built and messages are dispatched, because it points the XDG
    // folder variables at a temporary directory for this process.
    testing::test_home();
    // Accepted terms and an unfinished welcome tour are both needed; each of the last two cases
    // takes away one of them.
    struct Case {
        const char* name;
        bool legal, welcome_done, starts;
    } cases[] = {{"fresh", true, false, true}, {"completed", true, true, false}, {"terms pending", false, false, false}};
    for (const auto& c : cases) {
        // The menu slots outlive a single AppState, so they are reset before each case to give
        // each new state the same start.
        menu::reset_menu_slots_for_test();
        AppState s = state::defaults::build_initial_state_from(prefs(c.legal, c.welcome_done, false, false), false);
        // Noop asks for nothing itself, so a tour that is active afterwards was started by the
        // dispatch.
        update_dispatch(s, Message::Noop{});
        EXPECT_EQ(s.editor.tour_manager.active_tour() == "welcome", c.starts) << c.name;
        // current() is dereferenced below, which needs an active tour, so the step checks run just
        // for the case that starts one.
        if (c.starts) {
            EXPECT_EQ(s.editor.tour_manager.step_count(), 4u);
            EXPECT_EQ(s.editor.tour_manager.current()->title, "Welcome to Corvanta");
            EXPECT_EQ(s.editor.tour_manager.current()->placement, TourPlacement::Centred);
        }
    }
    // Leaves the shared menu slots reset for whichever test runs next in this process.
    menu::reset_menu_slots_for_test();
}

TEST(Tours, StartEditorTourDoesNothingWhileEditorIsCompleted) {
    // The third flag marks the editor tour as completed; it is the only difference from the second
    // state below.
    AppState s = state::defaults::build_initial_state_from(prefs(true, true, true, false), false);
    start_editor_tour(s.editor);
    EXPECT_FALSE(s.editor.tour_manager.active());
    // Asking the manager directly comes back empty, which shows that start_editor_tour stopped
    // before handing over any steps and did not merely fail to activate them.
    EXPECT_TRUE(s.editor.tour_manager.start("editor").empty()) << "no steps were registered";

    // The counterpart with the editor flag cleared: the same call now registers the steps and
    // makes the tour active.
    AppState fresh = state::defaults::build_initial_state_from(prefs(true, true, false, false), false);
    start_editor_tour(fresh.editor);
    EXPECT_EQ(fresh.editor.tour_manager.active_tour(), "editor");
    EXPECT_EQ(fresh.editor.tour_manager.step_count(), 9u);
}

}  // namespace
}  // namespace corvanta::app
