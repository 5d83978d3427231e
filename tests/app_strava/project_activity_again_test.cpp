// The project's Strava ride fetched again (Retry after a failed load, a sign-in again) keeps what
// the user set on it; another activity asks before it replaces the ride.
#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "strava_flow_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;

std::string offset_text(Driver& d) {
    d.pump();
    const ui::Node* n = d.find("timeline.offset");
    return n ? n->text.content : std::string("(not shown)");
}

bool press_ruler(Driver& d, double t) {
    const auto at = editor_testing::ruler_point(d, t);
    if (!at) return false;
    d.click(*at);
    return true;
}

class ProjectActivityAgain : public StravaFlow {
protected:
    // Signed in, Morning Ride (activity 100) loaded from the Strava tab, its sync offset nudged
    // to +1.0 s on the timeline and a drift correction set on its inspector between 10 and 90 s.
    void load_and_set_the_ride(JourneyDriver& d) {
        ASSERT_TRUE(poll_until(d, [](const AppState& s) {
            return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty();
        }));
        ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 2; }));
        ASSERT_TRUE(d.click("timeline.nudge.+1.0"));
        ASSERT_EQ(offset_text(d), "+1.0s");
        ASSERT_TRUE(click_ride_row(d));
        if (!d.find("Set Start Drift")) {
            ASSERT_TRUE(editor_testing::scroll_into_view(d, "DRIFT CORRECTION"));
            ASSERT_TRUE(d.click("DRIFT CORRECTION"));
        }
        ASSERT_TRUE(press_ruler(d, 10));
        ASSERT_TRUE(editor_testing::scroll_into_view(d, "Set Start Drift"));
        ASSERT_TRUE(d.click("Set Start Drift"));
        ASSERT_TRUE(press_ruler(d, 90));
        ASSERT_TRUE(editor_testing::scroll_into_view(d, "Set End Drift"));
        ASSERT_TRUE(d.click("Set End Drift"));
        const auto& ride = d.state().document.track_manager.entries.at(0);
        ASSERT_TRUE(ride.drift_correction);
        ASSERT_NEAR(ride.drift_correction->start_timeline_seconds, 10, 0.5);
        ASSERT_NEAR(ride.drift_correction->end_timeline_seconds, 90, 0.5);
    }
    // A press on the timeline's segment row header, which folds or unfolds the row.
    static bool click_segments_header(JourneyDriver& d) {
        const auto widget = editor_testing::placed(d, "timeline.widget");
        if (!widget) return false;
        const auto& tc = d.state().editor.timeline_canvas;
        d.click({widget->x + tc.x_of(5), widget->y + tc.bands().S + 14});
        return true;
    }
    // The PR Ghost Bar switched off in the inspector of the Segment Progress overlay.
    static void switch_ghost_bar_off(JourneyDriver& d) {
        std::optional<compositor::layout::ElementId> progress;
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == compositor::layout::OverlayType::SegmentProgress) progress = e.id;
        ASSERT_TRUE(progress);
        ASSERT_TRUE(d.click("rail_Overlays"));
        const std::string row = "overlay_row." + progress->to_string();
        ASSERT_TRUE(editor_testing::scroll_into_view(d, row));
        ASSERT_TRUE(d.click(row));
        ASSERT_TRUE(editor_testing::scroll_into_view(d, "PR Ghost Bar"));
        ASSERT_TRUE(d.state().document.segment_theme.progress.show_ghost_bar);
        ASSERT_TRUE(d.click("PR Ghost Bar"));
        ASSERT_FALSE(d.state().document.segment_theme.progress.show_ghost_bar);
    }
    std::size_t fetches_of(std::string_view activity) const {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            if (r.path == fmt::format("/activities/{}", activity)) ++n;
        return n;
    }
};

// Both ways the editor fetches the project's own ride again: the ride that comes back is the one
// the user set up, with its sync offset, drift, id (the segments' source) and place in the list.
TEST_F(ProjectActivityAgain, FetchedAgainTheRideKeepsItsSyncDriftAndPlace) {
    enum class Way { RetryAfterAFailedLoad, LogOutThenConnect };
    for (const Way way : {Way::RetryAfterAFailedLoad, Way::LogOutThenConnect}) {
        SCOPED_TRACE(way == Way::RetryAfterAFailedLoad ? "Retry after a failed load" : "Log out then Connect");
        cs::clear_all_caches();
        JourneyDriver d(application(connected_with(real_service())));
        ASSERT_NO_FATAL_FAILURE(load_and_set_the_ride(d));
        const auto before = d.state().document.track_manager.entries.at(0);
        const auto fetched = fetches_of("100");

        if (way == Way::RetryAfterAFailedLoad) detail_failure = test::LoopbackServer::Reply{503, R"({"message": "busy"})", {}};
        ASSERT_TRUE(click_in_strava_tab(d, "Log out"));
        ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) {
            return s.strava.connection.connected() && !s.strava.loading && !s.strava.connection.loading_activities;
        }));
        if (way == Way::RetryAfterAFailedLoad) {
            d.pump();
            ASSERT_TRUE(d.find("Couldn't load the activity"));
            detail_failure.reset();
            ASSERT_TRUE(d.click("strava_retry_activity"));
            ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
        }
        ASSERT_GT(fetches_of("100"), fetched) << "the ride was not fetched again";
        EXPECT_FALSE(d.find("replace_ride.card")) << "the project's own ride asks before it comes back";

        const auto& s = d.state();
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        const auto& ride = s.document.track_manager.entries[0];
        EXPECT_EQ(offset_text(d), "+1.0s");
        EXPECT_DOUBLE_EQ(ride.offset_seconds, before.offset_seconds);
        EXPECT_EQ(ride.drift_correction, before.drift_correction);
        EXPECT_EQ(ride.id, before.id);
        ASSERT_EQ(s.document.segments.size(), 2u);
        EXPECT_EQ(s.document.segments[0].source_track_id, ride.id);
        EXPECT_EQ(s.document.telemetry_source.strava_activity_id, 100);
    }
}

// Every way the editor fetches the project's own ride again, against every choice the user made on
// it: the segments shown and hidden from the ride's list (each the other way from how the load
// gave them, with the preference for new imports on and off), the folded segment row of a ride of
// nine segments unfolded on the timeline, the PR ghost bar switched off in the progress card's
// inspector, and the sync offset. After the fetch each choice is as the user left it.
TEST_F(ProjectActivityAgain, EveryFetchOfTheRideKeepsEveryChoiceMadeOnIt) {
    enum class Way { RetryAfterAFailedPick, PickAgain, LogOutThenConnect, RetryAfterAFailedReconnect, Reopen };
    const std::pair<Way, const char*> ways[] = {
        {Way::RetryAfterAFailedPick, "Retry after a failed pick of the ride"},
        {Way::PickAgain, "the ride picked again in the list"},
        {Way::LogOutThenConnect, "Log out then Connect"},
        {Way::RetryAfterAFailedReconnect, "Retry after a failed Connect"},
        {Way::Reopen, "the saved project opened again"},
    };
    more_efforts = 7;  // nine segments: the row starts folded
    for (const auto& [way, way_name] : ways)
        for (const bool shown_on_import : {true, false}) {
            SCOPED_TRACE(way_name);
            SCOPED_TRACE(shown_on_import ? "new segments shown" : "new segments hidden");
            cs::clear_all_caches();
            detail_failure.reset();
            editor_testing::FakeZenity zenity;
            AppState start = connected_with(real_service());
            start.preferences.ui.auto_enable_strava_segments_on_import = shown_on_import;
            JourneyDriver d(application(std::move(start)));
            ASSERT_TRUE(poll_until(d, [](const AppState& s) {
                return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty();
            }));
            ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
            ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 9; }));
            ASSERT_TRUE(d.state().document.segments_collapsed);

            // The choices.
            ASSERT_TRUE(d.click("timeline.nudge.+1.0"));
            ASSERT_TRUE(click_segments_header(d));
            ASSERT_FALSE(d.state().document.segments_collapsed) << "the segment row did not unfold";
            ASSERT_TRUE(click_ride_row(d));
            for (const char* name : {"Early Sprint", "Late Climb"}) {
                const auto visible = [&] {
                    for (const auto& seg : d.state().document.segments)
                        if (seg.name == name) return seg.visible;
                    return false;
                };
                const bool was = visible();
                ASSERT_TRUE(editor_testing::scroll_into_view(d, name));
                ASSERT_TRUE(d.click(name));
                ASSERT_NE(visible(), was) << name;
            }
            ASSERT_NO_FATAL_FAILURE(switch_ghost_bar_off(d));
            const auto chosen = [](const AppState& s) {
                std::vector<std::pair<std::string, bool>> shown;
                for (const auto& seg : s.document.segments) shown.emplace_back(seg.name, seg.visible);
                return std::tuple{shown, s.document.segments_collapsed, s.document.segment_theme.progress.show_ghost_bar,
                                  s.document.track_manager.entries.at(0).offset_seconds};
            };
            const auto before = chosen(d.state());
            const auto fetched = fetches_of("100");

            switch (way) {
                case Way::RetryAfterAFailedPick:
                    detail_failure = test::LoopbackServer::Reply{503, R"({"message": "busy"})", {}};
                    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
                    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
                    d.pump();
                    ASSERT_TRUE(d.find("Couldn't load the activity"));
                    detail_failure.reset();
                    ASSERT_TRUE(d.click("strava_retry_activity"));
                    break;
                case Way::PickAgain: ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride")); break;
                case Way::LogOutThenConnect:
                case Way::RetryAfterAFailedReconnect:
                    if (way == Way::RetryAfterAFailedReconnect)
                        detail_failure = test::LoopbackServer::Reply{503, R"({"message": "busy"})", {}};
                    ASSERT_TRUE(click_in_strava_tab(d, "Log out"));
                    ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
                    ASSERT_TRUE(poll_until(d, [](const AppState& s) {
                        return s.strava.connection.connected() && !s.strava.loading && !s.strava.connection.loading_activities;
                    }));
                    if (way == Way::RetryAfterAFailedReconnect) {
                        d.pump();
                        ASSERT_TRUE(d.find("Couldn't load the activity"));
                        detail_failure.reset();
                        ASSERT_TRUE(d.click("strava_retry_activity"));
                    }
                    break;
                case Way::Reopen:
                    ASSERT_NO_FATAL_FAILURE(
                        editor_testing::save_as_and_reopen(d, zenity, editor_testing::test_home() / "again.cvproj"));
                    break;
            }
            // A reopened project refreshes its segments from Strava; the others fetch the ride itself.
            ASSERT_TRUE(poll_until(
                d, [&](const AppState& s) { return !s.strava.loading && (way == Way::Reopen || fetches_of("100") > fetched); }));
            ASSERT_TRUE(poll_until(d, [](const AppState& s) { return s.document.segments.size() == 9; }));
            EXPECT_FALSE(d.find("replace_ride.card")) << "the project's own ride asks before it comes back";
            auto after = chosen(d.state());
            if (way == Way::Reopen) std::get<2>(after) = std::get<2>(before);  // no project file holds the ghost bar
            EXPECT_EQ(after, before);
        }
}

// Another activity than the project's asks before it replaces the ride: Cancel (or Escape) keeps it and
// sends nothing; Replace loads the other one. A sign-in again after that load failed fetches the
// project's own ride again, never the one that failed.
TEST_F(ProjectActivityAgain, AnotherActivityAsksBeforeItReplacesTheRide) {
    JourneyDriver d(application(connected_with(real_service())));
    ASSERT_NO_FATAL_FAILURE(load_and_set_the_ride(d));
    const auto before = d.state().document.track_manager.entries.at(0);

    ASSERT_TRUE(click_in_strava_tab(d, "Lunch Run"));
    d.pump();
    ASSERT_TRUE(d.find("replace_ride.card")) << "the ride is replaced unasked";
    EXPECT_TRUE(d.find("Load \"Lunch Run\" in place of \"Strava: Morning Ride\"?"));
    EXPECT_FALSE(d.state().strava.loading);
    ASSERT_TRUE(d.click("Cancel"));
    EXPECT_FALSE(d.find("replace_ride.card"));
    // Escape answers it as Cancel does.
    ASSERT_TRUE(click_in_strava_tab(d, "Lunch Run"));
    d.pump();
    ASSERT_TRUE(d.find("replace_ride.card"));
    editor_testing::press(d, ui::keys::Escape);
    d.pump();
    EXPECT_FALSE(d.find("replace_ride.card"));
    d.advance(300ms, 50ms);
    EXPECT_EQ(fetches_of("101"), 0u);
    EXPECT_EQ(d.state().document.track_manager.entries.at(0).id, before.id);

    // Replace, and the load fails: the project keeps its ride; signed in again, the editor
    // fetches the project's ride, not the failed pick.
    detail_failure = test::LoopbackServer::Reply{500, R"({"message": "oops"})", {}};
    ASSERT_TRUE(click_in_strava_tab(d, "Lunch Run"));
    ASSERT_TRUE(d.click("Replace"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    EXPECT_EQ(fetches_of("101"), 1u);
    detail_failure.reset();
    const auto own_fetches = fetches_of("100");
    ASSERT_TRUE(click_in_strava_tab(d, "Log out"));
    ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) {
        return s.strava.connection.connected() && !s.strava.loading && !s.strava.connection.loading_activities;
    }));
    EXPECT_EQ(fetches_of("101"), 1u) << "the failed pick was fetched again";
    EXPECT_GT(fetches_of("100"), own_fetches);
    EXPECT_EQ(d.state().document.telemetry_source.strava_activity_id, 100);
    EXPECT_EQ(d.state().document.track_manager.entries.at(0).id, before.id);
    EXPECT_EQ(offset_text(d), "+1.0s");

    // Replace, and the load comes in: the other ride, which Undo takes back.
    ASSERT_TRUE(click_in_strava_tab(d, "Lunch Run"));
    ASSERT_TRUE(d.click("Replace"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    EXPECT_EQ(d.state().document.telemetry_source.strava_activity_id, 101);
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    EXPECT_NE(d.state().document.track_manager.entries[0].id, before.id);
    ASSERT_TRUE(editor_testing::click_menu(d, "Edit", "Undo Load Strava Activity"));
    EXPECT_EQ(d.state().document.track_manager.entries.at(0).id, before.id);
    EXPECT_EQ(offset_text(d), "+1.0s");
}

}  // namespace
}  // namespace corvanta::app
