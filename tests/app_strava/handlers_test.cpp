// The Strava handlers against a service whose channels the test holds: month rules, stale
// answers, sends that cannot go out, failure reports, the athlete profile and the segment list.
#include "strava_app_fixture.h"

#include <limits>

#include "app/handlers/strava.h"
#include "app/handlers/strava/strava_internal.h"
#include "app/project_io/apply_project.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
namespace hs = handlers::strava;
namespace ev = cs::event;

class StravaHandlers : public StravaAppTest {
protected:
    FakeService fake;
    AppState s = connected_with(fake.service);

    // The (year, month) of every page request sent, in order.
    std::vector<std::pair<std::int32_t, std::uint32_t>> requested_months() {
        std::vector<std::pair<std::int32_t, std::uint32_t>> out;
        for (const auto& c : fake.commands())
            if (const auto* l = std::get_if<cs::command::LoadActivities>(&c)) out.emplace_back(l->year, l->month);
        return out;
    }
    void handle(cs::StravaEvent e) { hs::progress::handle_strava_event(s, std::move(e)); }
};

std::vector<cs::ActivityResponse> page_of(std::size_t n) {
    std::vector<cs::ActivityResponse> page(n);
    for (std::size_t i = 0; i < n; ++i) page[i].id = static_cast<std::int64_t>(i + 1);
    return page;
}

// Today is March 2024.
TEST_F(StravaHandlers, MonthsMoveWithinThePastAndRequestOnlyOnAChange) {
    struct Case {
        const char* what;
        std::pair<std::int32_t, std::uint32_t> shown;
        std::function<void(AppState&)> act;
        std::pair<std::int32_t, std::uint32_t> after;
        bool requested;
    };
    const Case cases[] = {
        {"previous from January", {2024, 1}, hs::activities::previous_month, {2023, 12}, true},
        {"next from December", {2023, 12}, hs::activities::next_month, {2024, 1}, true},
        {"next on the current month", {2024, 3}, hs::activities::next_month, {2024, 3}, false},
        {"a future month shows the current one", {2024, 1}, [](AppState& st) { hs::activities::show_month(st, 2025, 6); }, {2024, 3}, true},
        {"the shown month again", {2024, 2}, [](AppState& st) { hs::activities::show_month(st, 2024, 2); }, {2024, 2}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        s.strava_connection.year = k.shown.first;
        s.strava_connection.month = k.shown.second;
        s.strava_connection.activities = page_of(3);
        s.strava_connection.selected_activity = 9;
        s.strava_connection.loading_activities = false;
        k.act(s);
        const auto& c = s.strava_connection;
        EXPECT_EQ(std::pair(c.year, c.month), k.after);
        const auto sent = requested_months();
        EXPECT_EQ(sent.size(), k.requested ? 1u : 0u);
        if (k.requested) {
            EXPECT_EQ(sent[0], k.after);
            EXPECT_TRUE(c.activities.empty());
            EXPECT_FALSE(c.selected_activity);  // a month change drops the pick
            EXPECT_TRUE(c.loading_activities);
        } else {
            EXPECT_EQ(c.activities.size(), 3u);
        }
    }
}

TEST_F(StravaHandlers, AFutureMonthEmptiesOnLoadButKeepsTheListOnLoadMore) {
    auto& c = s.strava_connection;
    c.year = 2024;
    c.month = 5;
    c.activities = page_of(2);
    c.has_more = true;
    hs::activities::load_more_activities(s);
    EXPECT_EQ(c.activities.size(), 2u);
    EXPECT_FALSE(c.has_more);
    EXPECT_EQ(c.page, 1u);
    hs::activities::load_activities_for_month(s);
    EXPECT_TRUE(c.activities.empty());
    EXPECT_TRUE(requested_months().empty());
    EXPECT_EQ(logs.with_message("[STRAVA] Skipping future activity month 2024/5").size(), 1u);
}

TEST_F(StravaHandlers, ASecondPageRequestWhileOneIsInFlightIsIgnored) {
    hs::activities::load_activities_for_month(s);
    hs::activities::load_activities_for_month(s);
    hs::activities::load_more_activities(s);
    EXPECT_EQ(fake.commands().size(), 1u);
    EXPECT_EQ(s.strava_connection.page, 1u);
}

// Four commands fill the queue; the fifth is not sent and nothing waits for it.
TEST_F(StravaHandlers, AFullCommandQueueLeavesNoRequestHanging) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(fake.service->send(cs::command::Cancel{}));
    s.strava_connection.has_more = true;
    hs::activities::load_more_activities(s);
    EXPECT_FALSE(s.strava_connection.loading_activities);
    EXPECT_EQ(s.strava_connection.page, 1u);
    const auto failed = logs.with_message("[STRAVA] Failed to start pagination loading");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].field("error"), "Failed to send command: channel full");

    hs::activities::load_activities_for_month(s);
    EXPECT_FALSE(s.strava_connection.loading_activities);

    hs::sync::sync_ftp_from_strava(s);
    EXPECT_EQ(s.ftp_sync_status, "Failed to sync from Strava");

    hs::activities::load_activity(s, 100);
    EXPECT_EQ(s.strava_connection.kind, StravaConnectionKind::Error);
    EXPECT_EQ(s.strava_connection.error, "API error: Failed to send command: channel full");
    EXPECT_FALSE(s.strava_loading);
    EXPECT_FALSE(s.pending_segment_visibility);
}

TEST_F(StravaHandlers, ConnectOnAClosedServiceShowsTheWholeText) {
    fake.shared->commands.close();
    hs::oauth::connect(s);
    EXPECT_EQ(s.strava_connection.kind, StravaConnectionKind::Error);
    EXPECT_EQ(s.strava_connection.error,
              "Failed to start OAuth: API error: Failed to send OAuth command: channel closed");
}

TEST_F(StravaHandlers, OnlyAnswersForTheShownMonthCount) {
    auto& c = s.strava_connection;
    c.month = 2;
    c.loading_activities = true;
    handle(ev::ActivitiesLoaded{page_of(5), 2024, 1});
    EXPECT_TRUE(c.activities.empty());
    EXPECT_TRUE(c.loading_activities);  // February's request is still out
    EXPECT_EQ(logs.with_message("[STRAVA] Discarding stale activities (requested 2024/1, now viewing 2024/2)").size(), 1u);
    handle(ev::ActivitiesLoadFailed{"API error (500)", 2024, 1});
    EXPECT_TRUE(c.loading_activities);
    EXPECT_EQ(s.strava_api_error_count, 0u);

    for (const auto& [size, more] : {std::pair{200u, true}, std::pair{199u, false}}) {
        c.loading_activities = true;
        handle(ev::ActivitiesLoaded{page_of(size), 2024, 2});
        EXPECT_EQ(c.activities.size(), size);
        EXPECT_EQ(c.has_more, more);
        EXPECT_FALSE(c.loading_activities);
    }
    c.page = 2;
    c.loading_activities = true;
    handle(ev::ActivitiesPageLoaded{page_of(3), 2, 2024, 2});
    EXPECT_EQ(c.activities.size(), 202u);
    EXPECT_EQ(logs.with_message("[STRAVA] Page 2 loaded: 3 activities (total: 202)").size(), 1u);
    handle(ev::ActivitiesPageLoaded{page_of(3), 3, 2024, 1});
    EXPECT_EQ(c.activities.size(), 202u);

    // A failed first page leaves page 1; a failed further page goes back one.
    for (const auto& [page, after] : {std::pair{1u, 1u}, std::pair{3u, 2u}}) {
        c.page = page;
        c.loading_activities = true;
        handle(ev::ActivitiesLoadFailed{"connection refused", 2024, 2});
        EXPECT_EQ(c.page, after);
        EXPECT_FALSE(c.loading_activities);
        EXPECT_EQ(c.kind, StravaConnectionKind::Connected);
    }
}

TEST_F(StravaHandlers, TokensRefreshedAfterADisconnectAreDropped) {
    handle(ev::TokensRefreshed{tokens("acc-2")});
    EXPECT_EQ(s.strava_connection.tokens->access_token, "acc-2");
    s.strava_connection = StravaConnection{};
    handle(ev::TokensRefreshed{tokens("acc-2")});
    EXPECT_FALSE(s.strava_connection.tokens);
}

TEST_F(StravaHandlers, ASignInWithARememberedActivityLoadsItAgainThenTheMonthAndTheAthlete) {
    s.strava_connection = StravaConnection{};
    s.strava_connection.kind = StravaConnectionKind::Connecting;
    s.last_strava_activity_id = 100;
    handle(ev::OAuthCompleted{tokens()});
    EXPECT_TRUE(s.strava_connection.connected());
    EXPECT_TRUE(s.segment_overlay.theme.progress.show_ghost_bar);
    EXPECT_TRUE(s.strava_loading);
    EXPECT_TRUE(s.strava_zones_pending);
    std::vector<std::size_t> kinds;
    for (const auto& c : fake.commands()) kinds.push_back(c.index());
    EXPECT_EQ(kinds, (std::vector<std::size_t>{5, 1, 4}));  // LoadActivity, LoadActivities, SyncAthleteProfile
    EXPECT_EQ(logs.with_message("[OAUTH] Connection complete").at(0).field("pending_activity_id"), "100");

    handle(ev::OAuthCompleted{std::string("Authentication failed: access denied")});
    EXPECT_EQ(s.strava_connection.kind, StravaConnectionKind::Error);
    EXPECT_EQ(s.strava_connection.error, "Authentication failed: access denied");
}

TEST_F(StravaHandlers, FailureReportsCarryTheStatusAndTheNetworkFlag) {
    struct Case {
        std::string text;
        json::Value status;
        bool rate, network, auth;
    };
    const Case cases[] = {
        {"API error (429): slow down", json::Value(std::uint64_t{429}), true, false, false},
        {"Token expired: API error (401)", json::Value(std::uint64_t{401}), false, false, true},
        {"API error (403)", json::Value(std::uint64_t{403}), false, false, true},
        {"Request failed: Connection refused", json::Value(), false, true, false},
        {"Segment 12 has no streams", json::Value(), false, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        analytics->events.clear();
        hs::report_api_error(s, hs::StravaEndpoint::Activities, k.text);
        ASSERT_EQ(analytics->events.size(), 1u);
        const auto& [name, p] = analytics->events[0];
        EXPECT_EQ(name, "strava_api_error");
        EXPECT_EQ(*p.find("endpoint"), json::Value(std::string("activities")));
        EXPECT_EQ(*p.find("http_status"), k.status);
        EXPECT_EQ(*p.find("is_rate_limit"), json::Value(k.rate));
        EXPECT_EQ(*p.find("is_network_error"), json::Value(k.network));
        EXPECT_EQ(*p.find("is_auth_error"), json::Value(k.auth));
    }
    s.strava_api_error_count = std::numeric_limits<std::uint32_t>::max();
    analytics->events.clear();
    hs::report_api_error(s, hs::StravaEndpoint::Segment, "x");
    EXPECT_EQ(s.strava_api_error_count, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(*analytics->events[0].properties.find("session_error_count"), json::Value(std::uint64_t{4'294'967'295}));

    // A segment warning without a status or a network phrase is only logged.
    analytics->events.clear();
    handle(ev::SegmentWarning{"Segment 12 has no streams"});
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_EQ(logs.with_message("[STRAVA] Segment warning suppressed from PostHog").size(), 1u);
}

TEST_F(StravaHandlers, TheAthleteProfileSetsFtpAndOnlyAMissingWeight) {
    s.strava_connection = StravaConnection{};
    hs::sync::sync_ftp_from_strava(s);
    EXPECT_EQ(s.ftp_sync_status, "Not connected to Strava");
    EXPECT_TRUE(fake.commands().empty());

    s.overlay_canvas.rider_weight_kg = 70.0f;
    handle(ev::AthleteFtpLoaded{61.5f, 250});
    EXPECT_EQ(s.ftp_sync_status, "FTP set to 250W");
    EXPECT_EQ(s.overlay_canvas.ftp, 250);
    EXPECT_EQ(s.undo_manager.undo_label(), "Set FTP");
    EXPECT_EQ(s.overlay_canvas.rider_weight_kg, 70.0f);

    s.overlay_canvas.rider_weight_kg.reset();
    handle(ev::AthleteFtpLoaded{61.5f, std::nullopt});
    EXPECT_EQ(s.ftp_sync_status, "No FTP set in Strava profile");
    EXPECT_EQ(s.overlay_canvas.rider_weight_kg, 61.5f);

    s.ftp_sync_status = "FTP set to 240W";
    handle(ev::AthleteFtpFailed{"API error (500)"});
    EXPECT_EQ(s.ftp_sync_status, "FTP set to 240W");
    s.ftp_sync_status = "Syncing from Strava...";
    handle(ev::AthleteFtpFailed{"API error (500)"});
    EXPECT_EQ(s.ftp_sync_status, "Failed to fetch from Strava");
}

TEST_F(StravaHandlers, AStravaMaximumHeartRateNeverReplacesAManualOne) {
    s.strava_zones_pending = true;
    s.overlay_canvas.max_hr = 175;
    s.overlay_canvas.max_hr_source = 2;
    handle(ev::MaxHeartRateLoaded{190});
    EXPECT_FALSE(s.strava_zones_pending);
    EXPECT_EQ(s.overlay_canvas.max_hr, 175);
    s.overlay_canvas.max_hr_source = 1;
    handle(ev::MaxHeartRateLoaded{190});
    EXPECT_EQ(s.overlay_canvas.max_hr, 190);
    EXPECT_EQ(s.overlay_canvas.max_hr_source, 0);
}

// ---- the activity and its segments ----

cs::activities::EffortResponse effort(std::int64_t id, std::uint32_t start, std::uint8_t climb = 0) {
    cs::activities::EffortResponse e;
    e.segment.id = id;
    e.segment.name = fmt::format("S{}", id);
    e.segment.climb_category = climb;
    e.start_index = start;
    e.end_index = start + 5;
    e.elapsed_time = 5;
    return e;
}

ev::SegmentsFound found(std::vector<cs::activities::EffortResponse> efforts) {
    std::vector<std::int32_t> time(200);
    for (std::size_t i = 0; i < time.size(); ++i) time[i] = static_cast<std::int32_t>(i);
    const auto n = efforts.size();
    return ev::SegmentsFound{std::move(efforts), time, std::nullopt, n};
}

TEST_F(StravaHandlers, SegmentListsSortStablyAndFoldFromNine) {
    for (const auto& [count, folded] : {std::pair{8u, false}, std::pair{9u, true}}) {
        s.segments_collapsed = false;
        std::vector<cs::activities::EffortResponse> efforts;
        for (std::uint32_t i = 0; i < count; ++i) efforts.push_back(effort(i + 1, i < 2 ? 50 : 10 * i));
        handle(found(efforts));
        ASSERT_EQ(s.segments.size(), count);
        EXPECT_EQ(s.segments_collapsed, folded);
        EXPECT_EQ(s.strava_segment_total, count);
    }
    // Ids 1 and 2 both start at 50 s: they keep the order they were sent in.
    std::vector<std::int64_t> order;
    for (const auto& seg : s.segments) order.push_back(seg.segment_id);
    EXPECT_LT(std::find(order.begin(), order.end(), 1) - order.begin(), std::find(order.begin(), order.end(), 2) - order.begin());
}

TEST_F(StravaHandlers, SegmentVisibilityFollowsTheImportChoiceOrWhatTheUserChose) {
    const std::vector efforts{effort(1, 10, 2), effort(2, 30)};
    s.pending_segment_visibility = false;
    handle(found(efforts));
    EXPECT_FALSE(s.segments[0].visible);
    EXPECT_FALSE(s.segments[1].visible);

    s.pending_segment_visibility = true;
    handle(found(efforts));
    EXPECT_TRUE(s.segments[0].visible);  // the categorised climb shows by default
    EXPECT_FALSE(s.segments[1].visible);

    // A reload without a choice keeps what the user set.
    s.segments[0].visible = false;
    s.segments[1].visible = true;
    handle(found(efforts));
    EXPECT_FALSE(s.segments[0].visible);
    EXPECT_TRUE(s.segments[1].visible);
}

TEST_F(StravaHandlers, PerSegmentResultsFillTheirSegmentAndDropOutOfRangeIndices) {
    handle(found({effort(1, 10), effort(2, 30), effort(3, 60)}));
    ev::SegmentEffortsLoaded efforts;
    efforts.index = 1;
    efforts.summary.pr_elapsed_time = 290;
    efforts.summary.current = cs::CurrentEffortFigures{240.0f, std::nullopt, std::nullopt, std::nullopt};
    handle(efforts);
    EXPECT_EQ(s.segments[1].pr_elapsed_time, 290u);
    EXPECT_EQ(s.segments[1].current_effort_stats->average_watts, 240.0f);
    efforts.index = 7;
    handle(efforts);  // dropped

    handle(ev::SegmentGradientLoaded{{1.0f, 2.0f}, 2});
    EXPECT_EQ(s.segments[2].gradient_profile, (std::vector<float>{1.0f, 2.0f}));
    handle(ev::SegmentGradientLoaded{{3.0f}, 5});  // no segment 5; the overlay state still hears of it
    EXPECT_EQ(s.segments.size(), 3u);

    cs::GhostTrack ghost;
    ghost.points = {{0.0f, 0.0f}, {100.0f, 10.0f}};
    ghost.total_time = 10.0f;
    ghost.total_distance = 100.0f;
    handle(ev::SegmentGhostLoaded{ghost, 0, 1});
    ASSERT_TRUE(s.segments[0].ghost_track);
    EXPECT_EQ(s.segments[0].ghost_track->points[1].elapsed_s, 10.0f);
    EXPECT_EQ(s.segments[0].ghost_track->points[1].distance_m, 100.0f);
}

// Results count in the order the efforts were sent; the list is sorted by time.
TEST_F(StravaHandlers, ResultsNamingTheirSegmentReachItAfterTheSort) {
    handle(found({effort(7001, 60), effort(7002, 10)}));
    ASSERT_EQ(s.segments[0].segment_id, 7002);
    ev::SegmentEffortsLoaded efforts;
    efforts.index = 0;  // the first effort sent: 7001
    efforts.segment_id = 7001;
    efforts.summary.pr_elapsed_time = 42;
    handle(efforts);
    EXPECT_EQ(s.segments[1].pr_elapsed_time, 42u);
    EXPECT_FALSE(s.segments[0].pr_elapsed_time);
    cs::GhostTrack ghost;
    ghost.total_time = 7.0f;
    handle(ev::SegmentGhostLoaded{ghost, 1, 7002});
    ASSERT_TRUE(s.segments[0].ghost_track);
    EXPECT_EQ(s.segments[0].ghost_track->total_time, 7.0f);
}

// A result names the effort by the place the service sent it in. The list is sorted by time and
// holds segment 7001 twice, so only that place, checked against the named segment, decides; the
// overlay state hears of a gradient under the segment's place in the list.
TEST_F(StravaHandlers, ResultsFindTheirEffortByThePlaceItWasSentIn) {
    // Sent: 7001 at 60 s, 7002 at 10 s, 7001 again at 120 s. Listed: 7002, 7001, 7001.
    handle(found({effort(7001, 60), effort(7002, 10), effort(7001, 120)}));
    ASSERT_EQ(s.segments[0].segment_id, 7002);
    compositor::segment_overlay::state::SegmentOverlayEntry on_screen;  // the first 7001 effort
    on_screen.segment_index = 1;
    s.segment_overlay.start_segment(on_screen, 0.0);

    struct Case {
        std::size_t index;
        std::int64_t segment_id;
        std::optional<std::size_t> listed;  // the segment that takes the results
    };
    const Case cases[] = {
        {0, 7001, 1}, {1, 7002, 0}, {2, 7001, 2}, {2, 0, 2},  // an unnamed result goes by place alone
        {1, 7001, std::nullopt},                              // the place holds another segment
        {3, 7001, std::nullopt},                              // no such effort
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index << ", segment " << c.segment_id);
        for (auto& seg : s.segments) {
            seg.gradient_profile.reset();
            seg.ghost_track.reset();
            seg.pr_elapsed_time.reset();
            seg.efforts_loaded = seg.gradient_loaded = seg.ghost_loaded = false;
        }
        s.segment_overlay.active.at(0).gradient_profile.reset();
        const std::vector<float> profile{static_cast<float>(c.index), 2.0f};
        ev::SegmentEffortsLoaded efforts;
        efforts.index = c.index;
        efforts.segment_id = c.segment_id;
        efforts.summary.pr_elapsed_time = 42;
        handle(efforts);
        handle(ev::SegmentGradientLoaded{profile, c.index, c.segment_id});
        handle(ev::SegmentGhostLoaded{cs::GhostTrack{}, c.index, c.segment_id});
        for (std::size_t i = 0; i < s.segments.size(); ++i) {
            const auto& seg = s.segments[i];
            const bool hit = c.listed == i;
            EXPECT_EQ(seg.efforts_loaded, hit) << i;
            EXPECT_EQ(seg.pr_elapsed_time.has_value(), hit) << i;
            EXPECT_EQ(seg.gradient_loaded, hit) << i;
            EXPECT_EQ(seg.gradient_profile, hit ? std::optional(profile) : std::nullopt) << i;
            EXPECT_EQ(seg.ghost_loaded, hit) << i;
            EXPECT_EQ(seg.ghost_track.has_value(), hit) << i;
        }
        EXPECT_EQ(s.segment_overlay.active.at(0).gradient_profile.has_value(), c.listed == 1u);
    }

    // Once the load has ended, a late answer finds no segment.
    s.segments[1].gradient_profile.reset();
    handle(ev::SegmentsComplete{100, 3});
    handle(ev::SegmentGradientLoaded{{9.0f}, 0, 7001});
    EXPECT_FALSE(s.segments[1].gradient_profile);
}

TEST_F(StravaHandlers, AnActivityWithoutTimesChangesNothingButTheLoadingState) {
    s.strava_connection.kind = StravaConnectionKind::LoadingActivity;
    s.keep_project_layout = true;
    s.pending_segment_visibility = true;
    cs::ActivityStreams streams;
    streams.time = std::vector<std::int32_t>{};
    streams.distance = std::vector<double>{0.0};
    handle(ev::ActivityLoaded{cs::ActivityResponse{100, "Empty", "Ride", {}, 0, 0, 0}, streams});
    EXPECT_EQ(s.strava_connection.kind, StravaConnectionKind::Connected);
    EXPECT_TRUE(s.track_manager.entries.empty());
    EXPECT_FALSE(s.primary_telemetry_name);
    EXPECT_FALSE(s.keep_project_layout);
    EXPECT_FALSE(s.pending_segment_visibility);
}

TEST_F(StravaHandlers, EndsOfALoadLowerTheBusyFlag) {
    for (cs::StravaEvent end : {cs::StravaEvent{ev::SegmentsComplete{100, 2}}, cs::StravaEvent{ev::ActivityLoadCancelled{}},
                                cs::StravaEvent{ev::ActivityLoadFailed{"Token expired. Please reconnect Strava."}}}) {
        s.strava_connection.kind = StravaConnectionKind::LoadingActivity;
        handle(ev::ActivityLoadStarted{"Morning Ride", 100});
        handle(ev::SegmentLoading{"Climb", 3});
        ASSERT_TRUE(s.strava_loading);
        EXPECT_EQ(s.strava_segment_progress, (std::pair<std::uint64_t, std::string>{3, "Climb"}));
        const bool failed = std::holds_alternative<ev::ActivityLoadFailed>(end);
        handle(std::move(end));
        EXPECT_FALSE(s.strava_loading);
        EXPECT_FALSE(s.strava_segment_progress);
        if (failed) {
            EXPECT_EQ(s.strava_connection.kind, StravaConnectionKind::Error);
            EXPECT_EQ(s.strava_connection.error, "Token expired. Please reconnect Strava.");
        }
    }
}

TEST_F(StravaHandlers, TheFaultNoticeOnlyPromisesWhatIsSetUp) {
    s.support_email = "";
    EXPECT_EQ(hs::import::activity_fault_notice(s),
              "Couldn't load this activity's telemetry. Please try a different activity.");
    s.support_email = "help@example.invalid";
    EXPECT_EQ(hs::import::activity_fault_notice(s),
              "Couldn't load this activity's telemetry. Please try a different activity or email help@example.invalid.");
}

TEST_F(StravaHandlers, AnActivityIdBeyondTheServicesRangeIsNotRequested) {
    hs::activities::load_activity(s, std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(fake.commands().empty());
    EXPECT_EQ(s.strava_connection.kind, StravaConnectionKind::Connected);
    EXPECT_FALSE(s.strava_loading);
}

// An opened older project asks this editor's service for its activity again, then for the athlete.
TEST_F(StravaHandlers, AnOpenedOlderProjectLoadsItsActivityThroughTheService) {
    auto p = project::Project::create();
    p.telemetry = project::ProjectTelemetry{};
    p.telemetry->source = project::ProjectTelemetrySource::Strava;
    project::EmbeddedTelemetry data;
    data.name = "Imported";
    data.strava_activity_id = 9;
    p.telemetry->embedded_data = data;
    project_io::apply_project(s, p);
    std::vector<std::size_t> kinds;
    for (const auto& c : fake.commands()) {
        kinds.push_back(c.index());
        if (const auto* l = std::get_if<cs::command::LoadActivity>(&c)) EXPECT_EQ(l->activity_id, 9);
    }
    EXPECT_EQ(kinds, (std::vector<std::size_t>{5, 4}));  // LoadActivity, SyncAthleteProfile
    EXPECT_TRUE(s.strava_loading);
}

}  // namespace
}  // namespace corvanta::app
