// The Strava service's answers, drained on the poll tick and applied in the order they were sent.
#include <cmath>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/strava.h"
#include "app/handlers/strava/strava_internal.h"
#include "app/handlers/styles.h"
#include "app/project_io/document.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/strava_session_state.h"
#include "core/log.h"
#include "strava/analytics.h"
#include "strava/failure_words.h"
#include "strava/service/service.h"
#include "strava/token_store.h"

namespace corvanta::app::handlers::strava {

namespace cs = ::corvanta::strava;
namespace ev = ::corvanta::strava::event;

namespace {

// A listing with at least this many entries is taken to have another page behind it. 200 entries
// set has_more and 199 clear it; a month of exactly 200 therefore offers one more page, and an
// empty answer to that one ends the paging.
constexpr std::size_t kFullPage = 200;
// Values of overlay.max_hr_source: the manual one blocks the figure from Strava in on_zones, the
// other is stored together with that figure.
constexpr std::uint8_t kMaxHrFromStrava = 0, kMaxHrManual = 2;

// Answers carry the month they were asked for, and both parts must match the panel. A listing
// asked for 2024/5 that arrives while the panel shows 2024/6 gives false and is dropped by the
// page handlers.
bool shown_month(const StravaConnection& c, std::int32_t year, std::uint32_t month) { return c.year == year && c.month == month; }

// Shared end of a load that completed, failed or was cancelled. It leaves connection.kind to the
// caller, and it leaves activity_not_taken set, so segment results stay refused until the next
// ActivityLoadStarted.
void end_activity_load(AppState& state) {
    // No result of the ended load may arrive after it: later answers find no segment.
    for (auto& s : state.document.segments) s.load_index.reset();
    state.strava.loading = false;
    state.strava.segment_progress.reset();
    state.pending_segment_visibility.reset();
}

// A failed sign-in replaces the whole connection with an error panel. A successful one stores the
// tokens, builds a new connected panel and only then sends requests, because those work from the
// panel's tokens and month.
void on_oauth(AppState& state, ev::OAuthCompleted& e) {
    if (auto* error = std::get_if<std::string>(&e.result)) {
        // Reported first, because the text is moved into the panel below and would no longer be
        // there to report.
        report_api_error(state.strava, state.export_session, StravaEndpoint::OAuth, *error, e.status);
        // Assigning a fresh connection drops the earlier tokens and activity list, so nothing of a
        // previous sign-in remains beside the error.
        state.strava.connection = StravaConnection{};
        state.strava.connection.kind = StravaConnectionKind::Error;
        state.strava.connection.error = std::move(*error);
        return;
    }
    const auto tokens = std::get<cs::TokenResponse>(std::move(e.result));
    // A refusing store, or none at all, keeps the sign-in for this run only: the panel says so.
    const bool kept = cs::token_store::save_tokens(tokens) && !cs::token_store::kept_for_this_run_only();
    if (state.export_session.analytics) state.export_session.analytics->track("strava_connected", json::Value::object());
    const auto pending = state.strava.last_activity_id ? fmt::format("{}", *state.strava.last_activity_id) : "none";
    log::event(log::Level::Info, kTarget, "[OAUTH] Connection complete",
               {{"athlete_id", tokens.athlete.id}, {"pending_activity_id", pending}});
    state.strava.connection = connected_panel(tokens);
    // Set after the assignment above, which replaces the whole connection and would wipe the flag.
    // The store is asked whether it keeps tokens for this run only after the save succeeded;
    // either a failed save or that answer sets the flag.
    state.strava.connection.signed_in_for_this_run_only = !kept;
    clear_segment_selection(state);

    if (const auto id = state.strava.last_activity_id) {
        log::event(log::Level::Info, kTarget,
                   "[OAUTH] Refetching previously-loaded activity after connect. If this 404s, the activity likely "
                   "belongs to a different Strava account or was deleted/privatized.",
                   {{"activity_id", *id}, {"athlete_id", tokens.athlete.id}});
        // May end in a question to the user instead of a request, when the fetch would replace a
        // ride from another source.
        activities::fetch_again_or_ask(state, *id);
    } else {
        log::info(kTarget, "[OAUTH] No previously-loaded activity to refetch");
    }
    // The month listing and the athlete sync go out whether or not there was an activity to fetch
    // again.
    activities::load_activities_for_month(state.strava);
    sync::request_athlete_sync(state.strava);
}

// Only a sign-in that cannot be renewed ends the connection; any other failure keeps it, says
// in words what went wrong and leaves the load to be asked again.
void on_load_failed(AppState& state, const ev::ActivityLoadFailed& e) {
    report_api_error(state.strava, state.export_session, StravaEndpoint::Unknown, e.message, e.status);
    auto& c = state.strava.connection;
    // Read before the kind is overwritten below; failed_load keeps it to tell whether the panel
    // itself was in its loading state when the load failed.
    const bool picked = c.kind == StravaConnectionKind::LoadingActivity;
    end_activity_load(state);
    // All three conditions are needed to keep the connection; otherwise the panel falls through to
    // the Error kind. The test for a positive id also protects the unsigned cast below, where -1
    // would turn into 18446744073709551615.
    if (e.request_error && c.connected() && e.activity_id > 0) {
        log::event(log::Level::Warn, kTarget, "[STRAVA] Activity detail load failed", {{"error", e.message}});
        c.kind = StravaConnectionKind::Connected;
        c.failed_load =
            StravaConnection::FailedLoad{static_cast<std::uint64_t>(e.activity_id), cs::in_words(*e.request_error), picked};
        return;
    }
    c.kind = StravaConnectionKind::Error;
    c.error = e.message;
}

// Replaces the list, whereas on_more_page appends to it. A stale answer returns before
// loading_activities is touched, so it cannot end the wait for the month now shown.
void on_first_page(StravaSessionState& strava, ev::ActivitiesLoaded& e) {
    auto& c = strava.connection;
    if (!c.connected()) return;
    if (!shown_month(c, e.year, e.month)) {
        log::event(
            log::Level::Info, kTarget,
            fmt::format("[STRAVA] Discarding stale activities (requested {}/{}, now viewing {}/{})", e.year, e.month, c.year,
                        c.month),
            {{"requested_year", e.year}, {"requested_month", e.month}, {"current_year", c.year}, {"current_month", c.month}});
        return;
    }
    // Taken before the list is moved into the panel, since the size of e.activities can't be
    // relied on afterwards.
    const bool more = e.activities.size() >= kFullPage;
    log::event(log::Level::Info, kTarget, fmt::format("[STRAVA] Activities loaded: {} activities", e.activities.size()),
               {{"count", e.activities.size()}, {"has_more", more}});
    c.has_more = more;
    c.activities = std::move(e.activities);
    c.loading_activities = false;
}

// Appends a further page under the same month check as the first one. With 200 activities held and
// 37 arriving, the total is 237 and has_more becomes false, because only the size of the new page
// counts.
void on_more_page(StravaSessionState& strava, ev::ActivitiesPageLoaded& e) {
    auto& c = strava.connection;
    if (!c.connected()) return;
    if (!shown_month(c, e.year, e.month)) {
        log::info(kTarget, "[STRAVA] Discarding stale pagination (requested {}/{}, now viewing {}/{})", e.year, e.month, c.year,
                  c.month);
        return;
    }
    const auto total = c.activities.size() + e.activities.size();
    log::event(log::Level::Info, kTarget,
               fmt::format("[STRAVA] Page {} loaded: {} activities (total: {})", e.page, e.activities.size(), total),
               {{"page", e.page}, {"count", e.activities.size()}, {"total", total}});
    c.has_more = e.activities.size() >= kFullPage;
    // Moves the entries one by one behind those already listed, so the earlier pages keep their
    // place and order.
    c.activities.insert(c.activities.end(), std::make_move_iterator(e.activities.begin()),
                        std::make_move_iterator(e.activities.end()));
    c.loading_activities = false;
}

// Without a connection the failure is still logged and reported, but the panel fields stay as they
// are. With one, a failure for a month no longer shown is dropped before it is counted.
void on_page_failed(StravaSessionState& strava, const ExportSessionState& export_session, const ev::ActivitiesLoadFailed& e) {
    auto& c = strava.connection;
    if (c.connected() && !shown_month(c, e.year, e.month)) {
        log::event(
            log::Level::Info, kTarget,
            fmt::format("[STRAVA] Discarding stale activity load failure (requested {}/{}, now viewing {}/{})", e.year, e.month,
                        c.year, c.month),
            {{"requested_year", e.year}, {"requested_month", e.month}, {"current_year", c.year}, {"current_month", c.month}});
        return;
    }
    log::event(log::Level::Error, kTarget, "[STRAVA] Activity load failed", {{"error", e.message}});
    report_api_error(strava, export_session, StravaEndpoint::Activities, e.message, e.status);
    if (!c.connected()) return;
    // Steps back to the page before the failed one: a failure on page 3 leaves 2. Page 1 has none
    // before it and stays 1.
    if (c.page > 1) --c.page;
    c.loading_activities = false;
    // A failure is not an empty month: the panel says so, and why, and offers the listing again.
    const std::string cause = e.request_error ? cs::in_words(*e.request_error, cs::Asked::Listing) : e.message;
    // An empty list means the month's first listing failed; entries already shown mean a later
    // page did, and they are kept beside the message.
    strava.activities_error =
        (c.activities.empty() ? "Couldn't load this month's activities: " : "Couldn't load more activities: ") + cause;
}

// FTP and weight follow different rules: an FTP in the answer is applied over whatever is set,
// while a missing one changes only the status text.
void on_profile(AppState& state, const ev::AthleteFtpLoaded& e) {
    if (e.ftp) {
        handlers::ui::styles::set_ftp(state, *e.ftp);
        state.editor.ftp_sync_status = fmt::format("FTP set to {}W", *e.ftp);
    } else {
        state.editor.ftp_sync_status = "No FTP set in Strava profile";
    }
    // Fills the weight only when the project has none, so a stored value is not overwritten. A NaN
    // or infinite figure is skipped.
    if (!state.document.overlay.rider_weight_kg && e.weight_kg && std::isfinite(*e.weight_kg)) {
        log::event(log::Level::Info, kTarget, "Auto-populated rider weight from Strava athlete profile",
                   {{"weight_kg", *e.weight_kg}});
        handlers::ui::styles::set_rider_weight(state, *e.weight_kg);
    }
}

void on_zones(AppState& state, const ev::MaxHeartRateLoaded& e) {
    // Cleared before the early return, so an answer without a maximum, or one that a manual value
    // overrules, still ends the wait.
    state.strava.zones_pending = false;
    if (!e.max_hr || state.document.overlay.max_hr_source == kMaxHrManual) return;
    // The athlete's own figure, not the user's edit: a sign-in alone leaves the project unchanged.
    project_io::change_outside_edits(state, [&] {
        state.document.overlay.max_hr = *e.max_hr;
        state.document.overlay.max_hr_source = kMaxHrFromStrava;
    });
    // The refreshes come after the change because they have to work from the new maximum.
    refresh_heart_rate_sparkline(state);  // its zone threshold follows max_hr
    refresh_speed_summary(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

// A warning counts as an API failure when it has a status, such as 404, or when its text is
// classified as a network error. Anything else is only logged.
void on_segment_warning(StravaSessionState& strava, const ExportSessionState& export_session, const ev::SegmentWarning& e) {
    if (e.status || cs::analytics::classify_network_error(e.message)) {
        report_api_error(strava, export_session, StravaEndpoint::Segment, e.message, e.status);
        return;
    }
    log::event(log::Level::Warn, kTarget, "[STRAVA] Segment warning suppressed from PostHog", {{"message", e.message}});
}

}  // namespace

namespace progress {

// Takes the event by value and visits it as a non-const reference, so branches can move lists,
// names and tokens out of it. The branch is chosen per type at compile time, and the chain has no
// final else: a type without a branch compiles and does nothing.
void handle_strava_event(AppState& state, cs::StravaEvent event) {
    std::visit(
        [&state](auto& e) {
            using E = std::decay_t<decltype(e)>;
            // The segments of an activity that brought no ride would replace the project's.
            constexpr bool kSegmentResult = std::is_same_v<E, ev::SegmentsFound> || std::is_same_v<E, ev::SegmentEffortsLoaded> ||
                                            std::is_same_v<E, ev::SegmentGradientLoaded> ||
                                            std::is_same_v<E, ev::SegmentGhostLoaded>;
            // Only the four result types are held back. Progress, warnings and SegmentsComplete
            // still pass, so the load of a refused activity ends normally.
            if constexpr (kSegmentResult)
                if (state.strava.activity_not_taken) return;
            if constexpr (std::is_same_v<E, ev::ActivityLoadStarted>) {
                // A new load lifts the refusal left by the previous one; without this its segments
                // would be dropped too.
                state.strava.activity_not_taken = false;
                state.strava.loading = true;
                state.strava.segment_progress.reset();
                state.strava.segment_total = 0;
            } else if constexpr (std::is_same_v<E, ev::ActivityLoaded>) {
                import::activity_loaded(state, e.activity, e.streams);
            } else if constexpr (std::is_same_v<E, ev::SegmentsFound>) {
                state.strava.segment_total = e.count;
                import::segments_loaded(state, e);
            } else if constexpr (std::is_same_v<E, ev::SegmentLoading>) {
                // The index goes with segment_total, which SegmentsFound sets; the name is moved
                // out, as the event is not used again.
                state.strava.segment_progress = std::pair{static_cast<std::uint64_t>(e.index), std::move(e.name)};
            } else if constexpr (std::is_same_v<E, ev::SegmentEffortsLoaded>) {
                import::segment_efforts_loaded(state.document, e);
            } else if constexpr (std::is_same_v<E, ev::SegmentGradientLoaded>) {
                import::segment_gradient_loaded(state, e);
            } else if constexpr (std::is_same_v<E, ev::SegmentGhostLoaded>) {
                import::segment_ghost_loaded(state.document, e);
            } else if constexpr (std::is_same_v<E, ev::SegmentLoaded>) {
                // a finished segment changes nothing here
            } else if constexpr (std::is_same_v<E, ev::SegmentsComplete>) {
                end_activity_load(state);
            } else if constexpr (std::is_same_v<E, ev::SegmentWarning>) {
                on_segment_warning(state.strava, state.export_session, e);
            } else if constexpr (std::is_same_v<E, ev::ActivityLoadFailed>) {
                on_load_failed(state, e);
            } else if constexpr (std::is_same_v<E, ev::ActivityLoadCancelled>) {
                end_activity_load(state);
                // Only the loading state returns to Connected; any other kind, such as Error, is
                // kept.
                if (state.strava.connection.kind == StravaConnectionKind::LoadingActivity)
                    state.strava.connection.kind = StravaConnectionKind::Connected;
            } else if constexpr (std::is_same_v<E, ev::TokensRefreshed>) {
                // Renewed tokens that arrive when the panel is not connected are dropped, so they
                // don't attach to an error or signed-out panel.
                if (state.strava.connection.connected()) state.strava.connection.tokens = std::move(e.tokens);
            } else if constexpr (std::is_same_v<E, ev::OAuthCompleted>) {
                on_oauth(state, e);
            } else if constexpr (std::is_same_v<E, ev::ActivitiesLoaded>) {
                on_first_page(state.strava, e);
            } else if constexpr (std::is_same_v<E, ev::ActivitiesPageLoaded>) {
                on_more_page(state.strava, e);
            } else if constexpr (std::is_same_v<E, ev::AthleteFtpLoaded>) {
                on_profile(state, e);
            } else if constexpr (std::is_same_v<E, ev::MaxHeartRateLoaded>) {
                on_zones(state, e);
            } else if constexpr (std::is_same_v<E, ev::ActivitiesLoadFailed>) {
                on_page_failed(state.strava, state.export_session, e);
            } else if constexpr (std::is_same_v<E, ev::AthleteFtpFailed>) {
                log::event(log::Level::Error, kTarget, "[STRAVA] Athlete FTP load failed", {{"error", e.message}});
                report_api_error(state.strava, state.export_session, StravaEndpoint::Athlete, e.message, e.status);
                // Replaces the status only while it still shows the sync in progress, so a later
                // text survives. The comparison is on the exact wording, which must match what is
                // written when the sync starts.
                if (state.editor.ftp_sync_status == "Syncing from Strava...")
                    state.editor.ftp_sync_status = "Failed to fetch from Strava";
            }
        },
        event);
}

// Whole state: the answers fill the document, the editor and the session.
void poll_strava_events(AppState& state) {
    if (!state.strava.service) return;
    // Everything waiting now is taken first, in arrival order: a handler below may drop the
    // service, and the batch it was part of is still ours.
    std::vector<cs::StravaEvent> events;
    while (auto e = state.strava.service->try_recv_event()) events.push_back(std::move(*e));
    // Works on the local batch only; answers that arrive while it runs wait for the next poll.
    for (auto& e : events) handle_strava_event(state, std::move(e));
}

}  // namespace progress

}  // namespace corvanta::app::handlers::strava
