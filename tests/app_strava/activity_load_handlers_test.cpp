// The Strava handlers against a service whose channels the test holds: loading an activity, its
// ends and faults, and an opened project's activity.
#include "app/state/app_shell_state.h"
#include "app/state/strava_session_state.h"
#include "strava_handlers_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;

TEST_F(StravaHandlers, AnActivityWithoutTimesChangesNothingButTheLoadingState) {
    s.strava.connection.kind = StravaConnectionKind::LoadingActivity;
    s.keep_project_layout = true;
    s.pending_segment_visibility = true;
    cs::ActivityStreams streams;
    streams.time = std::vector<std::int32_t>{};
    streams.distance = std::vector<double>{0.0};
    handle(ev::ActivityLoaded{cs::ActivityResponse{100, "Empty", "Ride", {}, 0, 0, 0}, streams});
    EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Connected);
    EXPECT_TRUE(s.document.track_manager.entries.empty());
    EXPECT_FALSE(s.document.primary_telemetry_name);
    EXPECT_FALSE(s.keep_project_layout);
    EXPECT_FALSE(s.pending_segment_visibility);
}

TEST_F(StravaHandlers, EndsOfALoadLowerTheBusyFlag) {
    for (cs::StravaEvent end :
         {cs::StravaEvent{ev::SegmentsComplete{100, 2}}, cs::StravaEvent{ev::ActivityLoadCancelled{}},
          cs::StravaEvent{ev::ActivityLoadFailed{"Token expired. Please reconnect Strava.", std::nullopt, 100, std::nullopt}}}) {
        s.strava.connection.kind = StravaConnectionKind::LoadingActivity;
        handle(ev::ActivityLoadStarted{"Morning Ride", 100});
        handle(ev::SegmentLoading{"Climb", 3});
        ASSERT_TRUE(s.strava.loading);
        EXPECT_EQ(s.strava.segment_progress, (std::pair<std::uint64_t, std::string>{3, "Climb"}));
        const bool failed = std::holds_alternative<ev::ActivityLoadFailed>(end);
        handle(std::move(end));
        EXPECT_FALSE(s.strava.loading);
        EXPECT_FALSE(s.strava.segment_progress);
        if (failed) {
            EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Error);
            EXPECT_EQ(s.strava.connection.error, "Token expired. Please reconnect Strava.");
        }
    }
}

TEST_F(StravaHandlers, TheFaultNoticeOnlyPromisesWhatIsSetUp) {
    s.shell.support_email = "";
    EXPECT_EQ(hs::import::activity_fault_notice(s.shell),
              "Couldn't load this activity's telemetry. Please try a different activity.");
    s.shell.support_email = "help@example.invalid";
    EXPECT_EQ(hs::import::activity_fault_notice(s.shell),
              "Couldn't load this activity's telemetry. Please try a different activity or email help@example.invalid.");
}

TEST_F(StravaHandlers, AnActivityIdBeyondTheServicesRangeIsNotRequested) {
    hs::activities::load_activity(s, std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(fake.commands().empty());
    EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Connected);
    EXPECT_FALSE(s.strava.loading);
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
        if (const auto* l = std::get_if<cs::command::LoadActivity>(&c)) {
            EXPECT_EQ(l->activity_id, 9);
        }
    }
    EXPECT_EQ(kinds, (std::vector<std::size_t>{5, 4}));  // LoadActivity, SyncAthleteProfile
    EXPECT_TRUE(s.strava.loading);
}

}  // namespace
}  // namespace corvanta::app
