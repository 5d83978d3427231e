#pragma once
// What the Strava panel commands, the service events and the activity import share.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/state/app_state.h"
#include "app/state/strava_month.h"
#include "strava/service/messages.h"

namespace corvanta::app::handlers::strava {

inline constexpr std::string_view kTarget = "corvanta::app::handlers::strava";

// Which request failed, as the failure report names it.
enum class StravaEndpoint : std::uint8_t { Activities, ActivityDetail, Segment, Athlete, OAuthRefresh, OAuth, Unknown };
[[nodiscard]] std::string_view endpoint_text(StravaEndpoint endpoint);

// Counts the failure (saturating) and, with analytics on, sends "strava_api_error".
void report_api_error(StravaSessionState& strava, const ExportSessionState& export_session, StravaEndpoint endpoint,
                      std::string_view message, std::optional<std::uint16_t> status);

// The service handle, started when absent; false when it cannot be started (logged).
[[nodiscard]] bool ensure_service(StravaSessionState& strava);

// Midnight of the first day of the month and of the next; none outside 1..12 or the calendar.
[[nodiscard]] std::optional<std::pair<::corvanta::strava::UtcSeconds, ::corvanta::strava::UtcSeconds>> month_bounds(
    std::int32_t year, std::uint32_t month);

// A fresh connected panel for the signed-in athlete, on the current UTC month.
[[nodiscard]] StravaConnection connected_panel(const ::corvanta::strava::TokenResponse& tokens);

// Drops a selected segment element once no segment is left.
void clear_segment_selection(AppState& state);

namespace activities {
void show_month(StravaSessionState& strava, std::int32_t year, std::uint32_t month);
// The project's activity asked again with the panel's tokens (after a sign-in, or a Retry of that
// fetch); false when nothing was sent.
bool fetch_project_activity_again(AppState& state, std::uint64_t activity_id);
// Whether loading the activity would replace a ride that is not this activity's.
bool replaces_the_ride(const AppState& state, std::uint64_t activity_id);
// The project's activity fetched again, unless that replaces a ride of another source: asked then.
void fetch_again_or_ask(AppState& state, std::uint64_t activity_id);
}  // namespace activities
namespace progress {
void handle_strava_event(AppState& state, ::corvanta::strava::StravaEvent event);
}

// The activity and its segments into the project.
namespace import {
void activity_loaded(AppState& state, const ::corvanta::strava::ActivityResponse& activity,
                     const ::corvanta::strava::ActivityStreams& streams);
void segments_loaded(AppState& state, const ::corvanta::strava::event::SegmentsFound& found);
void segment_efforts_loaded(Document& document, const ::corvanta::strava::event::SegmentEffortsLoaded& loaded);
void segment_gradient_loaded(AppState& state, const ::corvanta::strava::event::SegmentGradientLoaded& loaded);
void segment_ghost_loaded(Document& document, const ::corvanta::strava::event::SegmentGhostLoaded& loaded);
// The error notice after a fault while the overlays were set up.
[[nodiscard]] std::string activity_fault_notice(const AppShellState& shell);
}  // namespace import

}  // namespace corvanta::app::handlers::strava
