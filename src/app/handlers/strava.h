#pragma once
// Strava panel and service handlers.
#include <cstdint>
#include <span>

#include "app/state/app_state.h"
#include "app/task.h"
#include "core/result.h"

namespace corvanta::app::handlers::strava {
namespace oauth {
void connect(StravaSessionState& strava);
void disconnect(AppState& state);
}  // namespace oauth
namespace activities {
void load_activity(AppState& state, std::uint64_t activity_id);
// An activity picked in the list: loaded, or, when it would replace a ride of another source than
// it, asked about first.
void pick_activity(AppState& state, std::uint64_t activity_id);
// The answer to that question (or to the same question about a ride file): loads the ride asked
// about (a file's parse is the task returned), or leaves the ride as it is.
Task answer_replace(AppState& state, bool replace);
void previous_month(StravaSessionState& strava);
void next_month(StravaSessionState& strava);
void load_more_activities(StravaSessionState& strava);
void load_activities_for_month(StravaSessionState& strava);
void retry_activities(StravaSessionState& strava);
// The activity load that failed while signed in, asked again as it was asked.
void retry_activity(AppState& state);
}  // namespace activities
namespace sync {
void sync_ftp_from_strava(AppState& state);
void request_athlete_sync(StravaSessionState& strava);
}  // namespace sync
namespace progress {
void poll_strava_events(AppState& state);
}
void cancel_strava_operation(StravaSessionState& strava);
// The requests of an opened project: its activity again (older projects) and the missing parts
// of its segments. An error is a request that could not be sent.
Status load_project_activity(StravaSessionState& strava, std::int64_t activity_id);
Status enrich_project_segments(StravaSessionState& strava, std::span<const strava_types::StravaSegment> segments,
                               std::int64_t activity_id);
// The welcome screen's "Import from Strava": the editor on the Strava panel, then sign-in or the activities.
void import_from_strava(AppState& state);
}  // namespace corvanta::app::handlers::strava
