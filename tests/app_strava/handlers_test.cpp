// The Strava handlers against a service whose channels the test holds: month rules, stale
// answers, sends that cannot go out, failure reports and the athlete profile.
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "strava_handlers_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;

// Ids run from 1 to n and the other fields keep their default values. Tests pick n for its size
// alone: 200 and 199 fall on either side of the full-page limit.
std::vector<cs::ActivityResponse> page_of(std::size_t n) {
    std::vector<cs::ActivityResponse> page(n);
    for (std::size_t i = 0; i < n; ++i) page[i].id = static_cast<std::int64_t>(i + 1);
    return page;
}

// Today is March 2024.
TEST_F(StravaHandlers, MonthsMoveWithinThePastAndRequestOnlyOnAChange) {
    // One step from a shown month: the month expected afterwards, and whether that step must send
    // a request. The act takes the whole state, so one table can hold handlers with different
    // arguments.
    struct Case {
        const char* what;
        std::pair<std::int32_t, std::uint32_t> shown;
        std::function<void(AppState&)> act;
        std::pair<std::int32_t, std::uint32_t> after;
        bool requested;
    };
    const Case cases[] = {
        {"previous from January", {2024, 1}, [](AppState& st) { hs::activities::previous_month(st.strava); }, {2023, 12}, true},
        {"next from December", {2023, 12}, [](AppState& st) { hs::activities::next_month(st.strava); }, {2024, 1}, true},
        {"next on the current month", {2024, 3}, [](AppState& st) { hs::activities::next_month(st.strava); }, {2024, 3}, false},
        {"a future month shows the current one",
         {2024, 1},
         [](AppState& st) { hs::activities::show_month(st.strava, 2025, 6); },
         {2024, 3},
         true},
        {"the shown month again",
         {2024, 2},
         [](AppState& st) { hs::activities::show_month(st.strava, 2024, 2); },
         {2024, 2},
         false},
    };
    // All cases share one state, so each sets every field it depends on. The loading flag matters
    // most: a case that sends a request leaves it true, and a request made while it is true is
    // ignored, so the next case would send nothing.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        s.strava.connection.year = k.shown.first;
        s.strava.connection.month = k.shown.second;
        s.strava.connection.activities = page_of(3);
        // Id 9 is not among the listed ids 1 to 3. It is a marker that only the month change can
        // remove.
        s.strava.connection.selected_activity = 9;
        s.strava.connection.loading_activities = false;
        k.act(s);
        const auto& c = s.strava.connection;
        EXPECT_EQ(std::pair(c.year, c.month), k.after);
        // The count is for this case alone, so the helper has to return only the months requested
        // since its last call.
        const auto sent = requested_months();
        EXPECT_EQ(sent.size(), k.requested ? 1u : 0u);
        if (k.requested) {
            // The request must name the month moved to, after the year has wrapped: previous from
            // 2024/1 asks for 2023/12, and 2025/6 is cut back to 2024/3 before it is sent.
            EXPECT_EQ(sent[0], k.after);
            EXPECT_TRUE(c.activities.empty());
            EXPECT_FALSE(c.selected_activity);  // a month change drops the pick
            EXPECT_TRUE(c.loading_activities);
        } else {
            // With no month change there is no answer to wait for, so the three rides must stay;
            // an emptied list would not be filled again.
            EXPECT_EQ(c.activities.size(), 3u);
        }
    }
}

// With today in March 2024, May is a month that cannot have rides. Both calls turn the request
// down, but they treat the list differently: loading more keeps what is shown and only withdraws
// the offer of further pages, while loading the month starts from an empty list.
TEST_F(StravaHandlers, AFutureMonthEmptiesOnLoadButKeepsTheListOnLoadMore) {
    auto& c = s.strava.connection;
    c.year = 2024;
    c.month = 5;
    c.activities = page_of(2);
    c.has_more = true;
    hs::activities::load_more_activities(s.strava);
    EXPECT_EQ(c.activities.size(), 2u);
    EXPECT_FALSE(c.has_more);
    EXPECT_EQ(c.page, 1u);
    hs::activities::load_activities_for_month(s.strava);
    EXPECT_TRUE(c.activities.empty());
    EXPECT_TRUE(requested_months().empty());
    EXPECT_EQ(logs.with_message("[STRAVA] Skipping future activity month 2024/5").size(), 1u);
}

// The first call raises the loading flag and the next two stop at it. The page staying at 1
// matters as much as the single command: counting up for a request that was never sent would skip
// a page later.
TEST_F(StravaHandlers, ASecondPageRequestWhileOneIsInFlightIsIgnored) {
    hs::activities::load_activities_for_month(s.strava);
    hs::activities::load_activities_for_month(s.strava);
    hs::activities::load_more_activities(s.strava);
    EXPECT_EQ(fake.commands().size(), 1u);
    EXPECT_EQ(s.strava.connection.page, 1u);
}

// Four commands fill the queue; the fifth is not sent and nothing waits for it.
TEST_F(StravaHandlers, AFullCommandQueueLeavesNoRequestHanging) {
    // Nothing in this test takes commands off the queue, so every handler below meets a full
    // channel. Each has to undo its waiting state itself, because no answer will ever arrive to do
    // it.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(fake.service->send(cs::command::Cancel{}));
    s.strava.connection.has_more = true;
    // The page must end at 1, so that the next attempt asks for page 2 and not page 3.
    hs::activities::load_more_activities(s.strava);
    EXPECT_FALSE(s.strava.connection.loading_activities);
    EXPECT_EQ(s.strava.connection.page, 1u);
    const auto failed = logs.with_message("[STRAVA] Failed to start pagination loading");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].field("error"), "Failed to send command: channel full");

    // The same holds for a first page. A loading flag left true here would block all later list
    // requests.
    hs::activities::load_activities_for_month(s.strava);
    EXPECT_FALSE(s.strava.connection.loading_activities);

    hs::sync::sync_ftp_from_strava(s);
    EXPECT_EQ(s.editor.ftp_sync_status, "Failed to sync from Strava");

    // Loading a ride is the step that turns the connection itself to Error, where a failed list
    // request only clears its flag. It also drops the busy flag and the pending segment
    // visibility.
    hs::activities::load_activity(s, 100);
    EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Error);
    EXPECT_EQ(s.strava.connection.error, "API error: Failed to send command: channel full");
    EXPECT_FALSE(s.strava.loading);
    EXPECT_FALSE(s.pending_segment_visibility);
}

TEST_F(StravaHandlers, ConnectOnAClosedServiceShowsTheWholeText) {
    // Closing the channel gives a different cause from filling it: the send reports "channel
    // closed". The expected text joins the handler's prefix, the error kind and that cause, and
    // none of the three may be lost.
    fake.shared->commands.close();
    hs::oauth::connect(s.strava);
    EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Error);
    EXPECT_EQ(s.strava.connection.error, "Failed to start OAuth: API error: Failed to send OAuth command: channel closed");
}

// Answers carry the year and month they were asked for, and these are compared with the month on
// screen. The steps build on each other, so the list size at one step is the starting point for
// the next.
TEST_F(StravaHandlers, OnlyAnswersForTheShownMonthCount) {
    auto& c = s.strava.connection;
    c.month = 2;
    c.loading_activities = true;
    handle(ev::ActivitiesLoaded{page_of(5), 2024, 1});
    EXPECT_TRUE(c.activities.empty());
    EXPECT_TRUE(c.loading_activities);  // February's request is still out
    EXPECT_EQ(logs.with_message("[STRAVA] Discarding stale activities (requested 2024/1, now viewing 2024/2)").size(), 1u);
    // A stale failure is ignored just like a stale list: it neither ends February's wait nor adds
    // to the error count.
    handle(ev::ActivitiesLoadFailed{"API error (500)", 2024, 1, 500, std::nullopt});
    EXPECT_TRUE(c.loading_activities);
    EXPECT_EQ(s.strava.api_error_count, 0u);

    // Whether more rides exist is judged from the page size alone: 200 is a full page, so another
    // may follow, and 199 is not. A first page replaces the list, so the second pass ends with 199
    // rides, not 399.
    for (const auto& [size, more] : {std::pair{200u, true}, std::pair{199u, false}}) {
        c.loading_activities = true;
        handle(ev::ActivitiesLoaded{page_of(size), 2024, 2});
        EXPECT_EQ(c.activities.size(), size);
        EXPECT_EQ(c.has_more, more);
        EXPECT_FALSE(c.loading_activities);
    }
    // A further page is appended instead: 199 + 3 = 202. January's page 3 then changes nothing,
    // although its number would follow on.
    c.page = 2;
    c.loading_activities = true;
    handle(ev::ActivitiesPageLoaded{page_of(3), 2, 2024, 2});
    EXPECT_EQ(c.activities.size(), 202u);
    EXPECT_EQ(logs.with_message("[STRAVA] Page 2 loaded: 3 activities (total: 202)").size(), 1u);
    handle(ev::ActivitiesPageLoaded{page_of(3), 3, 2024, 1});
    EXPECT_EQ(c.activities.size(), 202u);

    // A failed first page leaves page 1; a failed further page goes back one.
    for (const auto& [page, after] : {std::pair{1u, 1u}, std::pair{3u, 2u}}) {
        // Going back from 3 to 2 lets a retry ask for page 3 again. Page 1 is the floor. A network
        // failure also keeps the athlete signed in.
        c.page = page;
        c.loading_activities = true;
        handle(ev::ActivitiesLoadFailed{"connection refused", 2024, 2, std::nullopt, std::nullopt});
        EXPECT_EQ(c.page, after);
        EXPECT_FALSE(c.loading_activities);
        EXPECT_EQ(c.kind, StravaConnectionKind::Connected);
    }
}

TEST_F(StravaHandlers, TokensRefreshedAfterADisconnectAreDropped) {
    handle(ev::TokensRefreshed{tokens("acc-2")});
    EXPECT_EQ(s.strava.connection.tokens->access_token, "acc-2");
    // The reset stands for a disconnect while a refresh is still under way. Storing the late
    // tokens would bring back a sign-in the user has ended.
    s.strava.connection = StravaConnection{};
    handle(ev::TokensRefreshed{tokens("acc-2")});
    EXPECT_FALSE(s.strava.connection.tokens);
}

TEST_F(StravaHandlers, ASignInWithARememberedActivityLoadsItAgainThenTheMonthAndTheAthlete) {
    s.strava.connection = StravaConnection{};
    s.strava.connection.kind = StravaConnectionKind::Connecting;
    // The remembered ride lives outside the connection, so it survives the connection being
    // replaced and can be loaded again after the sign-in.
    s.strava.last_activity_id = 100;
    handle(ev::OAuthCompleted{tokens(), std::nullopt});
    EXPECT_TRUE(s.strava.connection.connected());
    EXPECT_TRUE(s.segment_overlay.theme.progress.show_ghost_bar);
    EXPECT_TRUE(s.strava.loading);
    EXPECT_TRUE(s.strava.zones_pending);
    std::vector<std::size_t> kinds;
    for (const auto& c : fake.commands()) kinds.push_back(c.index());
    // The numbers are positions in the command variant, so reordering its alternatives changes
    // them. Their sequence is checked too: the ride goes first, then the month, then the athlete.
    EXPECT_EQ(kinds, (std::vector<std::size_t>{5, 1, 4}));  // LoadActivity, LoadActivities, SyncAthleteProfile
    EXPECT_EQ(logs.with_message("[OAUTH] Connection complete").at(0).field("pending_activity_id"), "100");

    // The same event carries either tokens or an error text. The text replaces even a live
    // connection with the Error state.
    handle(ev::OAuthCompleted{std::string("Authentication failed: access denied"), std::nullopt});
    EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Error);
    EXPECT_EQ(s.strava.connection.error, "Authentication failed: access denied");
}

TEST_F(StravaHandlers, FailureReportsCarryTheStatusAndTheNetworkFlag) {
    struct Case {
        std::string text;
        std::optional<std::uint16_t> carried;
        json::Value status;
        bool rate, network, auth;
    };
    const Case cases[] = {
        {"API error (429): slow down", 429, json::Value(std::uint64_t{429}), true, false, false},
        {"Token expired: API error (401)", 401, json::Value(std::uint64_t{401}), false, false, true},
        {"API error (403)", 403, json::Value(std::uint64_t{403}), false, false, true},
        // The answer's own status counts, not a number its text quotes.
        {"Segment API error (401) Wall: API error (500)", 500, json::Value(std::uint64_t{500}), false, false, false},
        {"API error (404): timeout in body", 404, json::Value(std::uint64_t{404}), false, false, false},
        {"Request failed: Connection refused", std::nullopt, json::Value(), false, true, false},
        {"Segment 12 has no streams", std::nullopt, json::Value(), false, false, false},
    };
    // The carried status decides first. The text quoting 401 with a carried 500 is no auth error,
    // and "timeout" beside a 404 is no network error; network phrases count only when there is no
    // status, as in "Connection refused".
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        analytics->events.clear();
        hs::report_api_error(s.strava, s.export_session, hs::StravaEndpoint::Activities, k.text, k.carried);
        ASSERT_EQ(analytics->events.size(), 1u);
        const auto& [name, p] = analytics->events[0];
        EXPECT_EQ(name, "strava_api_error");
        EXPECT_EQ(*p.find("endpoint"), json::Value(std::string("activities")));
        // The property must be present even without a status, where it holds an empty value; a
        // missing key would make this dereference invalid.
        EXPECT_EQ(*p.find("http_status"), k.status);
        EXPECT_EQ(*p.find("is_rate_limit"), json::Value(k.rate));
        EXPECT_EQ(*p.find("is_network_error"), json::Value(k.network));
        EXPECT_EQ(*p.find("is_auth_error"), json::Value(k.auth));
    }
    // At its maximum the counter stays at 4'294'967'295. One more error must not wrap it to 0,
    // which would report a session full of errors as a clean one.
    s.strava.api_error_count = std::numeric_limits<std::uint32_t>::max();
    analytics->events.clear();
    hs::report_api_error(s.strava, s.export_session, hs::StravaEndpoint::Segment, "x", std::nullopt);
    EXPECT_EQ(s.strava.api_error_count, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(*analytics->events[0].properties.find("session_error_count"), json::Value(std::uint64_t{4'294'967'295}));

    // A segment warning without a status or a network phrase is only logged.
    analytics->events.clear();
    handle(ev::SegmentWarning{"Segment 12 has no streams", std::nullopt});
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_EQ(logs.with_message("[STRAVA] Segment warning suppressed from PostHog").size(), 1u);
}

TEST_F(StravaHandlers, TheAthleteProfileSetsFtpAndOnlyAMissingWeight) {
    // Signed out, the sync answers through its status text and sends no command.
    s.strava.connection = StravaConnection{};
    hs::sync::sync_ftp_from_strava(s);
    EXPECT_EQ(s.editor.ftp_sync_status, "Not connected to Strava");
    EXPECT_TRUE(fake.commands().empty());

    s.document.overlay.rider_weight_kg = 70.0f;
    // The rider's own 70 kg wins over the profile's 61.5, while the FTP is taken and can be undone
    // under its own label.
    handle(ev::AthleteFtpLoaded{61.5f, 250});
    EXPECT_EQ(s.editor.ftp_sync_status, "FTP set to 250W");
    EXPECT_EQ(s.document.overlay.ftp, 250);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Set FTP");
    EXPECT_EQ(s.document.overlay.rider_weight_kg, 70.0f);

    s.document.overlay.rider_weight_kg.reset();
    // Weight and FTP are handled separately: with no weight set, 61.5 is taken although the
    // profile has no FTP.
    handle(ev::AthleteFtpLoaded{61.5f, std::nullopt});
    EXPECT_EQ(s.editor.ftp_sync_status, "No FTP set in Strava profile");
    EXPECT_EQ(s.document.overlay.rider_weight_kg, 61.5f);

    // A failure may only replace the text of a sync in progress. A finished result stays, so a
    // background profile fetch that fails does not overwrite it.
    s.editor.ftp_sync_status = "FTP set to 240W";
    handle(ev::AthleteFtpFailed{"API error (500)", 500});
    EXPECT_EQ(s.editor.ftp_sync_status, "FTP set to 240W");
    s.editor.ftp_sync_status = "Syncing from Strava...";
    handle(ev::AthleteFtpFailed{"API error (500)", 500});
    EXPECT_EQ(s.editor.ftp_sync_status, "Failed to fetch from Strava");
}

TEST_F(StravaHandlers, AStravaMaximumHeartRateNeverReplacesAManualOne) {
    // The pending flag has to clear even when the value is turned down, or whoever waits for the
    // zones would wait forever.
    s.strava.zones_pending = true;
    s.document.overlay.max_hr = 175;
    s.document.overlay.max_hr_source = 2;
    handle(ev::MaxHeartRateLoaded{190});
    EXPECT_FALSE(s.strava.zones_pending);
    EXPECT_EQ(s.document.overlay.max_hr, 175);
    // Source 2 kept its 175; source 1 gives way. The new value 190 arrives together with source 0,
    // so the number and its origin stay in step.
    s.document.overlay.max_hr_source = 1;
    handle(ev::MaxHeartRateLoaded{190});
    EXPECT_EQ(s.document.overlay.max_hr, 190);
    EXPECT_EQ(s.document.overlay.max_hr_source, 0);
}

}  // namespace
}  // namespace corvanta::app
