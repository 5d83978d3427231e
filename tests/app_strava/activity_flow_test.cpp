// The Strava panel driven through the editor's views against a loopback Strava: loading an
// activity, further pages, cancel and disconnect.
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_steps.h"
#include "project/project.h"
#include "strava_flow_fixture.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;

TEST_F(StravaFlow, AnActivityReplacesEveryTrackAndBringsItsSegmentsInTimeOrder) {
    AppState start = connected_with(real_service());
    start.document.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(small_track(), Source{Source::File{"/rides/old.gpx", "gpx"}}));
    start.preferences.ui.auto_enable_strava_segments_on_import = true;
    JourneyDriver d(application(std::move(start)));
    // Signed in, the start lists the month; its ride is chosen in the Strava tab.
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    // It would replace the file's ride: asked first.
    ASSERT_TRUE(d.find("replace_ride.card"));
    ASSERT_TRUE(d.click("Replace"));
    EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::LoadingActivity);
    EXPECT_EQ(d.state().strava.connection.selected_activity, 100u);
    EXPECT_TRUE(d.state().strava.loading);
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));

    const auto& s = d.state();
    EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Connected);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    const auto* source = std::get_if<Source::Strava>(&s.document.track_manager.entries[0].source.kind);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->activity_id, 100);
    EXPECT_EQ(source->activity_name, "Morning Ride");
    EXPECT_EQ(s.document.primary_telemetry_name, "Strava: Morning Ride");
    EXPECT_EQ(s.strava.last_activity_id, 100u);
    EXPECT_NEAR(s.duration_seconds, 99.0, 1e-9);  // no video: the timeline takes the ride's length
    EXPECT_TRUE(s.overlay_canvas.route_series);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Load Strava Activity");

    ASSERT_EQ(s.document.segments.size(), 2u);
    EXPECT_EQ(s.document.segments[0].name, "Early Sprint");
    EXPECT_EQ(s.document.segments[1].name, "Late Climb");
    EXPECT_DOUBLE_EQ(s.document.segments[0].start_time_seconds, 10.0);
    EXPECT_EQ(s.document.segments[0].source_track_id, s.document.track_manager.entries[0].id);
    EXPECT_TRUE(s.document.segments[1].visible);  // a categorised climb shows by default
    EXPECT_TRUE(s.document.segments[0].gradient_profile);
    EXPECT_FALSE(s.pending_segment_visibility);
    EXPECT_FALSE(s.strava.segment_progress);
    d.pump();
    EXPECT_FALSE(d.find("Select an activity to load telemetry")) << "the hint stays after the load";

    // Taking it back brings the file track again.
    editor_testing::press(d, 'z', /*ctrl=*/true);
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Source::File>(d.state().document.track_manager.entries[0].source.kind));
}

// An activity without samples (entered by hand, or recorded without a sensor) says so where the
// user picked it, and the project's ride stays as it was.
TEST_F(StravaFlow, AnActivityWithoutSamplesIsToldAndTheRideStays) {
    stream_samples = 0;
    AppState start = connected_with(real_service());
    start.document.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(small_track(), Source{Source::File{"/rides/old.gpx", "gpx"}}));
    JourneyDriver d(application(std::move(start)));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(d.click("Replace"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    d.pump();

    const auto& s = d.state();
    EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Connected);
    EXPECT_TRUE(d.find("Morning Ride holds no recorded point, so there is no ride in it."));
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Source::File>(s.document.track_manager.entries[0].source.kind));
    EXPECT_EQ(s.document.track_manager.entries[0].track.points.size(), 30u);
    EXPECT_TRUE(s.document.segments.empty());
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
}

// An activity taken in a ride's place leaves the timeline as the clip's import fitted it: the clip
// stays as wide as the track, not a sliver beside the whole activity.
TEST_F(StravaFlow, AnActivityInARidesPlaceKeepsTheClipAsWideAsTheImportShowedIt) {
    using namespace editor_testing;
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 20;
    FakeZenity zenity;
    AppState start = connected_with(real_service());
    AppState scripted = editor_state(opener);
    ::corvanta::testing::player_opener(start) = std::move(::corvanta::testing::player_opener(scripted));
    JourneyDriver d(application(std::move(start), Screen::Welcome));
    zenity.answer_video(make_clip("activity_kept_zoom.mp4", 1));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    // A file's ride no longer than the clip, then the 99 s Morning Ride in its place.
    zenity.answer_telemetry(make_gpx("activity_kept_zoom.gpx", 5));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    d.advance(300ms, 10ms);
    const int fitted = drawn_clip_width(d);
    const auto widget = placed_and_shown(d, "timeline.widget");
    ASSERT_TRUE(widget);
    ASSERT_GT(fitted, 0.9f * (widget->first.width - ui::timeline::content_origin)) << "the clip should fill the track";

    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(d.find("replace_ride.card"));
    ASSERT_TRUE(d.click("Replace"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    ASSERT_TRUE(std::holds_alternative<Source::Strava>(d.state().document.track_manager.entries.at(0).source.kind));
    d.advance(300ms, 10ms);
    EXPECT_NEAR(drawn_clip_width(d), fitted, 2);
}

// Failed page requests end the loading state, bring the page number back and leave the list.
TEST_F(StravaFlow, AFailedFurtherPageRestoresThePageAndKeepsTheList) {
    struct Case {
        int status;
        std::string_view error_starts;
    };
    for (const Case& k : {Case{401, "Token expired"}, Case{429, "Rate limit exceeded"}, Case{500, "API error: API error (500"}}) {
        SCOPED_TRACE(k.status);
        const auto failures_before = logs.with_message("[STRAVA] Activity load failed").size();
        // Signed in, the start lists the month: a full page, so more may follow.
        listing_size = 200;
        JourneyDriver d(application(connected_with(real_service())));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.connection.loading_activities; }));
        ASSERT_EQ(d.state().strava.connection.activities.size(), 200u);
        ASSERT_TRUE(d.state().strava.connection.has_more);
        listing_status = k.status;

        // The button is under the list: the list is scrolled to its end first.
        ASSERT_TRUE(d.click("rail_Strava"));
        const auto list = d.centre("Ride 0");
        ASSERT_TRUE(list);
        for (int i = 0; i < 40; ++i) d.input(ui::WheelScrolled{*list, 0, -10});
        ASSERT_TRUE(d.click("Load More"));
        EXPECT_EQ(d.state().strava.connection.page, 2u);
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.connection.loading_activities; }));
        const auto& after = d.state().strava.connection;
        EXPECT_EQ(after.kind, StravaConnectionKind::Connected);
        EXPECT_EQ(after.page, 1u);
        EXPECT_EQ(after.activities.size(), 200u);
        const auto failed = logs.with_message("[STRAVA] Activity load failed");
        ASSERT_EQ(failed.size(), failures_before + 1);
        EXPECT_TRUE(failed.back().field("error").starts_with(k.error_starts)) << failed.back().field("error");
        EXPECT_EQ(d.state().strava.api_error_count, 1u);
        if (k.status == 401) {
            EXPECT_EQ(after.tokens->access_token, "acc-2");  // refreshed once on the way
        }
        listing_status = 200;
    }
}

// The segments panel offers Cancel while a load runs, once the project has segments: a second
// ride's load, cancelled there, installs nothing of it.
TEST_F(StravaFlow, CancelEndsARunningLoadWithoutInstallingIt) {
    JourneyDriver d(application(connected_with(real_service())));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 2; }));
    const auto track = d.state().document.track_manager.entries.at(0).id;
    // A click on the ride's row in the timeline opens its inspector, with its segments.
    ASSERT_TRUE(click_ride_row(d));
    ASSERT_EQ(d.state().editor.selected_telemetry_track, track);
    ASSERT_TRUE(d.find("SEGMENTS"));

    detail_delay = 300ms;
    ASSERT_TRUE(click_in_strava_tab(d, "Lunch Run"));
    ASSERT_TRUE(d.click("Replace"));
    ASSERT_TRUE(d.state().strava.loading);
    std::this_thread::sleep_for(50ms);  // the load is waiting for the activity's details
    ASSERT_TRUE(d.click("Cancel"));
    EXPECT_FALSE(d.state().strava.loading);
    EXPECT_FALSE(d.state().strava.segment_progress);
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return s.strava.connection.kind == StravaConnectionKind::Connected; }));
    d.advance(500ms, 50ms);  // what the service had under way has come in
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    EXPECT_EQ(d.state().document.track_manager.entries[0].id, track);
    ASSERT_EQ(d.state().document.segments.size(), 2u);
    EXPECT_EQ(d.state().document.segments[0].name, "Early Sprint");
}

TEST_F(StravaFlow, DisconnectForgetsTheSignInButKeepsTheLoadedSegments) {
    ASSERT_TRUE(cs::token_store::save_tokens(tokens()));
    AppState start = connected_with(nullptr);
    start.document.segments.emplace_back().name = "Kept";
    start.strava.last_activity_id = 100;
    JourneyDriver d(application(std::move(start)));
    ASSERT_TRUE(click_in_strava_tab(d, "Log out"));
    EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Disconnected);
    EXPECT_FALSE(d.state().strava.connection.tokens);
    EXPECT_FALSE(cs::token_store::load_tokens().value_or(std::nullopt));
    ASSERT_EQ(d.state().document.segments.size(), 1u);
    EXPECT_EQ(d.state().strava.last_activity_id, 100u);  // fetched again after the next sign-in
}

// A month whose listing fails is not a month without rides: the panel says the listing failed and
// why, as an activity's failure does, and its Retry asks again, which lists the month once the
// server answers.
TEST_F(StravaFlow, AFailedMonthListingSaysWhyAndRetryListsTheMonth) {
    const std::pair<int, const char*> cases[] = {
        {500, "Couldn't load this month's activities: Strava did not answer (server error 500); try again"},
        {503, "Couldn't load this month's activities: Strava did not answer (server error 503); try again"},
        {404,
         "Couldn't load this month's activities: Strava has no activities for this account (error 404); log out and "
         "connect again"},
    };
    for (const auto& [status, said] : cases) {
        SCOPED_TRACE(status);
        listing_size = 3;
        listing_status = status;
        JourneyDriver d(application(connected_with(real_service())));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.connection.loading_activities; }));
        ASSERT_TRUE(d.click("rail_Strava"));
        d.pump();
        EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Connected);
        EXPECT_FALSE(d.find("No activities this month")) << "a failed listing reads as an empty month";
        EXPECT_TRUE(d.find(said));

        listing_status = 200;
        ASSERT_TRUE(d.click("strava_retry_activities"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.connection.loading_activities; }));
        d.pump();
        EXPECT_EQ(d.state().strava.connection.activities.size(), 3u);
        EXPECT_TRUE(d.find("Ride 0"));
        EXPECT_FALSE(d.find(said));
    }
}

// Signed in again, the editor fetches the project's activity again: what the user chose of the
// overlays since it was first loaded stays as it is.
TEST_F(StravaFlow, AReconnectFetchesTheActivityAgainAndKeepsTheUsersOverlays) {
    JourneyDriver d(application(connected_with(real_service())));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    const auto shown = [](const AppState& s) {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& e : s.document.overlay.layout.elements)
            out.emplace_back(std::string(compositor::layout::display_name(e.overlay_type)), e.visible);
        return out;
    };
    // The user hides the speed gauge with the inspector's switch.
    if (!d.find("Edit layout")) {
        ASSERT_TRUE(d.click("rail_Overlays"));
    }
    ASSERT_TRUE(d.click("Edit layout"));
    compositor::layout::ElementId gauge;
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.overlay_type == compositor::layout::OverlayType::SpeedGauge && e.visible) gauge = e.id;
    // Its row's menu, opened with a right press, hides it.
    ASSERT_TRUE(editor_testing::scroll_into_view(d, "overlay_row." + gauge.to_string()));
    const auto row = editor_testing::placed(d, "overlay_row." + gauge.to_string());
    ASSERT_TRUE(row);
    d.click(row->center(), ui::MouseButton::Right);
    ASSERT_TRUE(editor_testing::scroll_into_view(d, "overlay_menu.hide"));
    ASSERT_TRUE(d.click("overlay_menu.hide"));
    ASSERT_FALSE(editor_testing::element_of(d.state(), gauge)->visible);
    const auto chosen = shown(d.state());

    ASSERT_TRUE(click_in_strava_tab(d, "Log out"));
    ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return s.strava.connection.connected() && !s.strava.loading; }));
    EXPECT_EQ(logs.starting_with("[OAUTH] Refetching previously-loaded activity after connect").size(), 1u);
    EXPECT_EQ(shown(d.state()), chosen) << "the fetch again put the overlays back as the first load had them";
}

}  // namespace
}  // namespace corvanta::app

namespace corvanta::app {
namespace {

using namespace strava_testing;

// A failed activity load keeps the sign-in unless the refresh was refused: the panel says in words
// what failed, and Retry asks for the activity again, with no new browser sign-in.
TEST_F(StravaFlow, AFailedActivityLoadSaysWhatFailedAndRetryLoadsItWithoutSigningInAgain) {
    using Reply = test::LoopbackServer::Reply;
    struct Case {
        const char* name;
        Reply failure;
        std::string_view words;
    };
    const Case cases[] = {
        {"server error", {500, R"({"message": "oops"})", {}}, "Strava did not answer (server error 500); try again"},
        {"rate limit",
         {429, R"({"message": "Rate Limit Exceeded"})", {{"Retry-After", "30"}}},
         "Strava is taking no more requests for now (rate limit); try again in 30 seconds"},
        {"malformed answer", {200, R"({"id": 100, "name": )", {}}, "Strava's answer could not be read; try again"},
        {"an unreadable answer quoting a refusal",
         {200, R"j({"id": "API error (401 Unauthorized)"})j", {}},
         "Strava's answer could not be read; try again"},
        {"401 after a refresh that worked",
         {401, R"({"message": "Authorization Error"})", {}},
         "Strava turned the request away (error 401) although the sign-in was just renewed; try again, or log out and "
         "connect again"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cs::clear_all_caches();
        JourneyDriver d(application(connected_with(real_service())));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) {
            return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty();
        }));
        detail_failure = k.failure;
        ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
        d.pump();
        EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Connected);
        EXPECT_FALSE(d.find("Connection Error"));
        EXPECT_TRUE(d.find("Couldn't load the activity"));
        EXPECT_TRUE(d.find(k.words)) << d.state().strava.connection.error;
        EXPECT_TRUE(d.find("Morning Ride")) << "the month's list stays";
        EXPECT_TRUE(d.state().document.track_manager.entries.empty());

        detail_failure.reset();
        ASSERT_TRUE(d.click("strava_retry_activity"));
        EXPECT_NE(d.state().strava.connection.kind, StravaConnectionKind::Connecting) << "Retry asked for a new sign-in";
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
        d.pump();
        ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
        EXPECT_EQ(d.state().document.telemetry_source.strava_activity_id, 100);
        EXPECT_FALSE(d.find("Couldn't load the activity"));
        EXPECT_FALSE(d.find(k.words));
    }
}

// The project's activity fetched again after a sign-in fails the same way: Retry fetches it again.
TEST_F(StravaFlow, AFailedFetchAfterSignInIsAskedAgainByRetry) {
    AppState start = state_with(real_service());
    start.strava.last_activity_id = 100;
    detail_failure = test::LoopbackServer::Reply{503, R"({"message": "busy"})", {}};
    JourneyDriver d(application(std::move(start)));
    ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) {
        return s.strava.connection.connected() && !s.strava.loading && !s.strava.connection.loading_activities;
    }));
    d.pump();
    EXPECT_TRUE(d.find("Strava did not answer (server error 503); try again"));
    detail_failure.reset();
    ASSERT_TRUE(d.click("strava_retry_activity"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Connected);
    EXPECT_EQ(d.state().document.telemetry_source.strava_activity_id, 100);
    EXPECT_EQ(logs.with_message("[OAUTH] Connection complete").size(), 1u) << "Retry signed in again";
}

// A refresh the broker refuses is the one failure that ends the sign-in: Retry signs in anew.
TEST_F(StravaFlow, ARefusedRefreshEndsTheSignInAndRetrySignsInAgain) {
    JourneyDriver d(application(connected_with(real_service())));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    detail_failure = test::LoopbackServer::Reply{401, R"({"message": "Authorization Error"})", {}};
    broker_status = 401;
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    d.pump();
    EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Error);
    EXPECT_TRUE(d.find("Connection Error"));
    EXPECT_TRUE(d.state().strava.connection.error.starts_with("Token refresh failed: "));
    ASSERT_TRUE(d.click("Retry"));
    EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Connecting);
}

// Both segments' records were ridden on one earlier ride: its streams, which draw both ghosts,
// are asked for once.
TEST_F(StravaFlow, SegmentsWhoseRecordsShareARideFetchItsStreamsOnce) {
    efforts_body = R"([{"id": 1, "activity": {"id": 100}, "elapsed_time": 20, "start_date": "2024-03-05T07:13:00Z"},
                       {"id": 2, "activity": {"id": 200}, "elapsed_time": 15, "start_date": "2024-02-01T07:20:00Z",
                        "start_index": 5, "end_index": 15}])";
    JourneyDriver d(application(connected_with(real_service())));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    const auto& segments = d.state().document.segments;
    ASSERT_EQ(segments.size(), 2u);
    for (const auto& s : segments) EXPECT_TRUE(s.ghost_track) << s.name;
    std::size_t asked = 0;
    for (const auto& r : server.requests()) asked += r.path == "/activities/200/streams";
    EXPECT_EQ(asked, 1u);
}

// A refused segment request is reported with the answer's own status, whatever its text quotes:
// a climb its riders named after an error code is no sign-in failure.
TEST_F(StravaFlow, ARefusedSegmentRequestIsReportedWithTheAnswersStatus) {
    late_segment_name = "API error (401) Wall";
    efforts_status = 500;
    efforts_body = R"({"message": "failed"})";
    JourneyDriver d(application(connected_with(real_service())));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
    ASSERT_EQ(d.state().document.segments.size(), 2u);

    std::size_t reports = 0;
    for (const auto& e : analytics->events) {
        if (e.name != "strava_api_error" || *e.properties.find("endpoint") != json::Value(std::string("segment"))) continue;
        ++reports;
        EXPECT_EQ(*e.properties.find("http_status"), json::Value(std::uint64_t{500}));
        EXPECT_EQ(*e.properties.find("is_auth_error"), json::Value(false));
    }
    EXPECT_EQ(reports, 2u);  // each segment's efforts
    EXPECT_EQ(logs.with_message("[STRAVA] Segment warning suppressed from PostHog").size(), 0u);
}

// A segment chip is lit when its label is drawn bright.
bool chip_lit(JourneyDriver& d, std::string_view chip) {
    ui::Node* n = d.find(chip);
    return n && n->text.color && n->text.color->r > 0.9f;
}

// The segment list's "All" and "Smart" chips are lit while the list shows what they name: "All"
// shows every segment, "Smart" the climb alone, and Undo takes the list and the chips back.
TEST_F(StravaFlow, TheSegmentChipsAreLitForWhatTheListShows) {
    JourneyDriver d(application(connected_with(real_service())));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 2; }));
    ASSERT_TRUE(click_ride_row(d));
    ASSERT_TRUE(d.find("SEGMENTS"));

    struct Step {
        const char* press;
        const char* count;
        bool all, smart;
    };
    for (const Step& step : {Step{"Show All", "2 of 2 visible", true, false},  // the sprint is no climb
                             Step{"Smart", "1 of 2 visible", false, true}, Step{"All", "2 of 2 visible", true, false}}) {
        SCOPED_TRACE(step.press);
        ASSERT_TRUE(scroll_into_view(d, step.press));
        ASSERT_TRUE(d.click(step.press));
        EXPECT_TRUE(d.find(step.count));
        EXPECT_EQ(chip_lit(d, "All"), step.all);
        EXPECT_EQ(chip_lit(d, "Smart"), step.smart);
    }
    editor_testing::press(d, 'z', /*ctrl=*/true);
    EXPECT_TRUE(d.find("1 of 2 visible"));
    EXPECT_FALSE(chip_lit(d, "All"));
    EXPECT_TRUE(chip_lit(d, "Smart"));
}

// "Smart" is the list's filter, kept by a save: the reopened project names it and lights its chip.
TEST_F(StravaFlow, TheSmartFilterIsKeptByASave) {
    JourneyDriver d(application(connected_with(real_service())));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 2; }));
    ASSERT_TRUE(click_ride_row(d));
    ASSERT_TRUE(scroll_into_view(d, "Smart"));
    ASSERT_TRUE(d.click("Smart"));
    ASSERT_TRUE(d.find("1 of 2 visible"));
    ASSERT_TRUE(chip_lit(d, "Smart"));

    editor_testing::FakeZenity zenity;
    const auto file = editor_testing::test_home() / "Smart Filter.cvproj";
    editor_testing::save_as_and_reopen(d, zenity, file);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    auto saved = project::Project::load(file);
    ASSERT_TRUE(saved) << saved.error().display();
    ASSERT_TRUE(saved->project.strava);
    EXPECT_EQ(saved->project.strava->segment_filter, project::SegmentFilter::Smart);
    EXPECT_EQ(d.state().document.segment_filter, project::SegmentFilter::Smart);

    ASSERT_TRUE(click_ride_row(d));
    ASSERT_TRUE(scroll_into_view(d, "Smart"));
    EXPECT_TRUE(d.find("1 of 2 visible"));
    EXPECT_TRUE(chip_lit(d, "Smart"));
    EXPECT_FALSE(chip_lit(d, "All"));
}

}  // namespace
}  // namespace corvanta::app
