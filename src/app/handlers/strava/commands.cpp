// The Strava panel's commands: they turn panel messages into service commands and never wait for
// an answer; the answers come back as service events on the poll tick.
#include <limits>

#include "app/handlers/menu_legal.h"
#include "app/handlers/refresh.h"
#include "app/handlers/strava.h"
#include "app/handlers/strava/strava_internal.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/undo.h"
#include "app/segments/segment_tracking.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/strava_session_state.h"
#include "core/log.h"
#include "strava/analytics.h"
#include "strava/cache/caches.h"
#include "strava/clock.h"
#include "strava/oauth/config.h"
#include "strava/service/service.h"
#include "strava/token_store.h"

namespace corvanta::app::handlers::strava {

namespace cs = ::corvanta::strava;

namespace {

// Both the first listing and the later pages are asked for with this size. It has to be the same
// for all pages of a month, or they would overlap or leave gaps: at 200, page 3 begins with the
// 401st activity.
constexpr std::uint32_t kPerPage = 200;
// Used in both directions: channel_error takes it off a send error's text and the log lines below
// put it back, so it stands there once whether or not the error carried it.
constexpr std::string_view kSendPrefix = "Failed to send command: ";

// The channel's own words ("channel full", "channel closed") of a failed send.
std::string channel_error(const cs::StravaError& e) {
    // A view into the error's text, so trimming copies nothing; the copy is made on return.
    // "Failed to send command: channel full" gives "channel full", and a text without the prefix
    // comes back whole.
    std::string_view t = e.text;
    if (t.starts_with(kSendPrefix)) t.remove_prefix(kSendPrefix.size());
    return std::string(t);
}

// Strictly later, and by the UTC month, not the user's local one: while UTC is still in May, May
// may be listed and June is refused.
bool after_current_month(std::int32_t year, std::uint32_t month) { return YearMonth{year, month} > current_utc_month(); }

// Needs c.tokens to be set, since it is dereferenced unchecked; both callers return early without
// it. The panel is only read, so page, year and month must be final before the call.
cs::command::LoadActivities page_request(const StravaConnection& c) {
    cs::command::LoadActivities r;
    r.page = c.page;
    r.per_page = kPerPage;
    // For a year or month without bounds, after and before keep their defaults; the year and month
    // still go out with the request.
    if (auto b = month_bounds(c.year, c.month)) std::tie(r.after, r.before) = *b;
    r.year = c.year;
    r.month = c.month;
    r.tokens = *c.tokens;
    return r;
}

// The sign-in and the sign-out switch the ghost bar with no step of their own: an undo of another
// edit keeps it as they left it.
void keep_ghost_bar_through_history(AppState& state) {
    // Read now and captured by value, so the step applied to an undone document writes the setting
    // of this moment. Callers therefore change show_ghost_bar first and call this afterwards.
    const bool on = state.document.segment_theme.progress.show_ghost_bar;
    undo::keep_through_history(state, [on](DocumentUndone& d, auto&) { d.segment_theme.progress.show_ghost_bar = on; });
}

}  // namespace

// ---- shared -----------------------------------------------------------------------------------

std::string_view endpoint_text(StravaEndpoint endpoint) {
    switch (endpoint) {
        case StravaEndpoint::Activities: return "activities";
        case StravaEndpoint::ActivityDetail: return "activity_detail";
        case StravaEndpoint::Segment: return "segment";
        case StravaEndpoint::Athlete: return "athlete";
        case StravaEndpoint::OAuthRefresh: return "oauth_refresh";
        case StravaEndpoint::OAuth: return "oauth";
        case StravaEndpoint::Unknown: return "unknown";
    }
    // Reached only by a value that is no named enumerator. The switch has no default, which lets a
    // compiler warn when a new endpoint has no text here.
    return "unknown";
}

// Counts the failure for the session and, where analytics exist, sends one event for it. An
// answered 429 gives http_status 429 and is_rate_limit true, with the network and auth flags
// false.
void report_api_error(StravaSessionState& strava, const ExportSessionState& export_session, StravaEndpoint endpoint,
                      std::string_view message, std::optional<std::uint16_t> answered) {
    // The refused answer's own status where the failure carries it; else the status its text names.
    const auto status = answered ? answered : cs::analytics::api_error_status(message);
    // Stops at the largest value instead of wrapping to 0. It comes before the analytics check, so
    // failures are counted even when no event is sent.
    if (strava.api_error_count < std::numeric_limits<std::uint32_t>::max()) ++strava.api_error_count;
    if (!export_session.analytics) return;
    json::Value props = json::Value::object();
    props.set("endpoint", std::string(endpoint_text(endpoint)));
    props.set("http_status", status ? json::Value(static_cast<std::uint64_t>(*status)) : json::Value());
    props.set("is_rate_limit", status && *status == 429);
    // The text is classed as a network error only when there is no status: a status means that a
    // server did answer.
    props.set("is_network_error", !status && cs::analytics::classify_network_error(message));
    props.set("is_auth_error", status && (*status == 401 || *status == 403));
    props.set("retry_count", static_cast<std::uint64_t>(0));
    props.set("session_error_count", static_cast<std::uint64_t>(strava.api_error_count));
    export_session.analytics->track("strava_api_error", std::move(props));
}

// Starts the service on first need and keeps it for later commands. A failed start leaves the
// pointer empty, so the next command tries again; callers must undo their own busy flags when this
// returns false.
bool ensure_service(StravaSessionState& strava) {
    if (strava.service) return true;
    auto spawned = cs::spawn_strava_service();
    if (!spawned) {
        log::event(log::Level::Error, kTarget, "[STRAVA] Failed to start Strava service", {{"error", spawned.error().display()}});
        return false;
    }
    strava.service = std::shared_ptr<cs::StravaService>(std::move(*spawned));
    return true;
}

std::optional<std::pair<cs::UtcSeconds, cs::UtcSeconds>> month_bounds(std::int32_t year, std::uint32_t month) {
    using namespace std::chrono;
    if (month < 1 || month > 12) return std::nullopt;
    const std::chrono::year y{year};
    // The last year chrono can hold is refused too, because its December would need a first day in
    // the year after it: 32767 is out, 32766 is in. The plain integer is compared since chrono's
    // year stores a narrower one.
    if (!y.ok() || year >= static_cast<int>(std::chrono::year::max())) return std::nullopt;
    const year_month first = y / std::chrono::month{month};
    const year_month next = first + months{1};
    // From the first midnight of the month to the first midnight of the next, in UTC. For 2024 and
    // 2 that is 1706745600 to 1709251200, 29 days; adding months{1} also carries December into the
    // next year.
    return std::pair{cs::UtcSeconds{sys_days{first / 1}.time_since_epoch()},
                     cs::UtcSeconds{sys_days{next / 1}.time_since_epoch()}};
}

// Builds a fresh panel instead of changing the old one, so no activity, selection or error of an
// earlier connection carries over. The browser opens on page 1 of the current UTC month.
StravaConnection connected_panel(const cs::TokenResponse& tokens) {
    StravaConnection c;
    c.kind = StravaConnectionKind::Connected;
    c.athlete_firstname = tokens.athlete.firstname;
    c.athlete_lastname = tokens.athlete.lastname;
    // Read once, so that year and month belong to the same moment even if the month turns in
    // between.
    const auto now = current_utc_month();
    c.year = now.year;
    c.month = now.month;
    c.page = 1;
    c.tokens = tokens;
    return c;
}

void clear_segment_selection(AppState& state) {
    // Remembered before the call below, which may drop the selection. The expanded entry is closed
    // only if a selection existed and is now gone; one that survives keeps its entry open.
    const bool had = state.editor.selected_overlay.has_value();
    segment_tracking::after_segments_changed(state);
    if (had && !state.editor.selected_overlay) state.editor.expanded_overlay_entry.reset();
}

// ---- sign-in ----------------------------------------------------------------------------------

namespace oauth {

// Goes through settings, service and request in that order, and the first failure ends in the
// Error state with a text for the panel. After a successful send the panel stays at Connecting.
// Replacing the panel at the start drops its tokens and listing.
void connect(StravaSessionState& strava) {
    auto& panel = strava.connection;
    panel = StravaConnection{};
    panel.kind = StravaConnectionKind::Connecting;

    // Settings once read are kept for later sign-ins. A failed read stores nothing, so the next
    // attempt reads them again and can succeed after the user has corrected them.
    if (!strava.oauth_config) {
        // No client id or broker is built in: without the settings nothing is sent anywhere.
        auto config = cs::oauth_config();
        if (!config) {
            panel.kind = StravaConnectionKind::Error;
            panel.error = config.error().kind == cs::StravaConfigError::Kind::MissingEnvVar
                              ? "Missing Strava credentials. Please check your .env file: " + config.error().display()
                              : "Strava settings are not usable: " + config.error().display();
            log::event(log::Level::Warn, kTarget, "[OAUTH] Sign-in not configured", {{"error", config.error().display()}});
            return;
        }
        strava.oauth_config = std::move(*config);
    }
    if (!strava.service) {
        // Not done through ensure_service, which logs the error and returns only false: the panel
        // needs the error's text.
        auto spawned = cs::spawn_strava_service();
        if (!spawned) {
            panel.kind = StravaConnectionKind::Error;
            panel.error = "Failed to start Strava service: " + spawned.error().display();
            return;
        }
        strava.service = std::shared_ptr<cs::StravaService>(std::move(*spawned));
    }
    if (auto sent = strava.service->send(cs::command::StartOAuth{*strava.oauth_config}); !sent) {
        panel.kind = StravaConnectionKind::Error;
        panel.error = "Failed to start OAuth: " +
                      cs::StravaError::api("Failed to send OAuth command: " + channel_error(sent.error())).display();
    }
}

// Whole state: the ghost bar leaves the document and a segment element the selection.
void disconnect(AppState& state) {
    (void)cs::token_store::delete_tokens();  // a refusing store does not keep the user signed in here
    cs::clear_all_caches();
    // The tokens go with the panel, so the commands that test for them send nothing until the next
    // sign-in.
    state.strava.connection = StravaConnection{};
    // The flag is set only when the bar was showing. That lets fetch_project_activity_again bring
    // back a bar hidden here and leave alone one the user had switched off.
    if (state.document.segment_theme.progress.show_ghost_bar) {
        state.document.segment_theme.progress.show_ghost_bar = false;
        state.strava.ghost_bar_hidden_by_sign_out = true;
        keep_ghost_bar_through_history(state);
    }
    clear_segment_selection(state);
    // The preview's segment cards go with the sign-in, where the playhead stands.
    refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace oauth

// ---- the activity browser ---------------------------------------------------------------------

namespace activities {

// Raises loading_activities before the send and lowers it here only when nothing went out. After a
// successful send it stays up, and until it is lowered further calls do nothing.
void load_activities_for_month(StravaSessionState& strava) {
    auto& c = strava.connection;
    if (!c.connected() || c.loading_activities || !c.tokens) return;
    if (after_current_month(c.year, c.month)) {
        log::event(log::Level::Info, kTarget, fmt::format("[STRAVA] Skipping future activity month {}/{}", c.year, c.month),
                   {{"year", c.year}, {"month", c.month}});
        // A month that has not begun gets an empty list with no further pages and no request, and
        // the loading flag is never raised.
        c.activities.clear();
        c.has_more = false;
        return;
    }
    c.loading_activities = true;
    strava.activities_error.reset();
    log::event(log::Level::Info, kTarget, fmt::format("[STRAVA] Loading activities for {}/{}", c.year, c.month),
               {{"year", c.year}, {"month", c.month}});
    if (!ensure_service(strava)) {
        c.loading_activities = false;
        return;
    }
    if (auto sent = strava.service->send(page_request(c)); !sent) {
        log::event(log::Level::Error, kTarget, "[STRAVA] Failed to start activity loading",
                   {{"error", std::string(kSendPrefix) + channel_error(sent.error())}});
        c.loading_activities = false;
    }
}

// The listing asked again after it failed: the page that failed, the first or a later one.
void retry_activities(StravaSessionState& strava) {
    // The stored error is the sign that there is something to retry. The loader called below
    // clears it as it starts, so a second retry finds nothing to do unless the new attempt fails
    // too.
    if (!strava.activities_error) return;
    if (strava.connection.activities.empty())
        load_activities_for_month(strava);
    else
        load_more_activities(strava);
}

void show_month(StravaSessionState& strava, std::int32_t year, std::uint32_t month) {
    const auto now = current_utc_month();
    // Clamped before the comparison below: with May 2024 current, a request for September 2024
    // becomes May 2024, and does nothing if May is already shown.
    if (YearMonth{year, month} > now) std::tie(year, month) = std::pair{now.year, now.month};
    auto& c = strava.connection;
    if (!c.connected() || (c.year == year && c.month == month)) return;
    c.year = year;
    c.month = month;
    c.activities.clear();
    // Lowered even if the former month is still loading, because load_activities_for_month returns
    // at once while it is up: the list would be cleared and the new month never asked for.
    c.loading_activities = false;
    strava.activities_error.reset();
    // Without this the new month would be asked for at the page the former one had reached.
    c.page = 1;
    c.selected_activity.reset();
    load_activities_for_month(strava);
}

void previous_month(StravaSessionState& strava) {
    const auto& c = strava.connection;
    if (!c.connected()) return;
    // January steps back into the year before: 2024/1 goes to 2023/12.
    if (c.month <= 1)
        show_month(strava, c.year - 1, 12);
    else
        show_month(strava, c.year, c.month - 1);
}

void next_month(StravaSessionState& strava) {
    const auto& c = strava.connection;
    // The current UTC month is the last one that can be reached; from there this does nothing.
    if (!c.connected() || YearMonth{c.year, c.month} >= current_utc_month()) return;
    if (c.month >= 12)
        show_month(strava, c.year + 1, 1);
    else
        show_month(strava, c.year, c.month + 1);
}

void load_more_activities(StravaSessionState& strava) {
    auto& c = strava.connection;
    if (!c.connected() || c.loading_activities || !c.tokens) return;
    if (after_current_month(c.year, c.month)) {
        log::event(log::Level::Info, kTarget,
                   fmt::format("[STRAVA] Skipping future activity pagination month {}/{}", c.year, c.month),
                   {{"year", c.year}, {"month", c.month}});
        c.has_more = false;
        return;
    }
    c.loading_activities = true;
    strava.activities_error.reset();
    // Raised before the request is built, because page_request reads c.page.
    ++c.page;
    log::event(log::Level::Info, kTarget, fmt::format("[STRAVA] Loading more activities (page {})", c.page), {{"page", c.page}});
    // Takes back both changes when nothing was sent, so the next try asks for the same page: from
    // page 2 the counter goes to 3, the send fails, and it returns to 2.
    const auto undo = [&c] {
        --c.page;
        c.loading_activities = false;
    };
    if (!ensure_service(strava)) return undo();
    if (auto sent = strava.service->send(cs::command::LoadMoreActivities{page_request(c)}); !sent) {
        log::event(log::Level::Error, kTarget, "[STRAVA] Failed to start pagination loading",
                   {{"error", std::string(kSendPrefix) + channel_error(sent.error())}});
        undo();
    }
}

// Whole state: the import's segment choice comes from the preferences and waits in the state.
void load_activity(AppState& state, std::uint64_t activity_id) {
    state.keep_project_layout = false;
    state.strava.project_load = false;
    state.pending_segment_visibility = state.preferences.ui.auto_enable_strava_segments_on_import;
    auto& c = state.strava.connection;
    if (!c.connected() || !c.tokens) {
        state.pending_segment_visibility.reset();
        return;
    }
    // Ids are plain numbers; one that does not fit the service's id is no activity of Strava's.
    if (activity_id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        state.pending_segment_visibility.reset();
        return;
    }
    // From here on the panel shows a load in progress, so each way out that sends nothing has to
    // go through fail below to leave that state.
    c.selected_activity = activity_id;
    c.failed_load.reset();
    c.kind = StravaConnectionKind::LoadingActivity;
    // The activity counts as loaded once it arrives: a reconnect after a failed pick fetches the
    // project's own ride again, not the one that failed.
    const auto fail = [&](std::optional<std::string> error) {
        // Without an error text the panel simply returns to Connected; with one it ends in Error.
        // Either way the waiting segment choice is dropped, so it cannot be applied to a later
        // load.
        c.kind = StravaConnectionKind::Connected;
        state.pending_segment_visibility.reset();
        if (error) {
            c.kind = StravaConnectionKind::Error;
            c.error = std::move(*error);
        }
    };
    // ensure_service has already logged the reason, so no text is passed on.
    if (!ensure_service(state.strava)) return fail(std::nullopt);
    if (auto sent = state.strava.service->load_activity(static_cast<std::int64_t>(activity_id), *c.tokens); !sent)
        return fail(sent.error().display());
    state.strava.loading = true;
}

// Asks for the project's own ride and returns whether the request was sent. Unlike load_activity
// it starts no service, leaves the panel's kind and selection alone and sets no segment choice.
bool fetch_project_activity_again(AppState& state, std::uint64_t activity_id) {
    auto& c = state.strava.connection;
    if (!c.connected() || !c.tokens || !state.strava.service) return false;
    if (activity_id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    if (!state.strava.service->load_activity(static_cast<std::int64_t>(activity_id), *c.tokens)) return false;
    c.failed_load.reset();
    state.strava.loading = true;
    // The exchange stands first so that the flag is used up even when the bar is already showing.
    // A later fetch then finds it false and does not switch on a bar the user has since hidden.
    if (std::exchange(state.strava.ghost_bar_hidden_by_sign_out, false) &&
        !state.document.segment_theme.progress.show_ghost_bar) {
        state.document.segment_theme.progress.show_ghost_bar = true;
        keep_ghost_bar_through_history(state);
    }
    return true;
}

// True when loading this activity would displace another ride. A project without track entries has
// none to lose. With entries, own id 42 and pick 42 give false; pick 43, or a project without a
// Strava id, gives true.
bool replaces_the_ride(const AppState& state, std::uint64_t activity_id) {
    const auto& document = state.document;
    if (document.track_manager.entries.empty()) return false;
    const auto& own = document.telemetry_source.strava_activity_id;
    return !own || static_cast<std::uint64_t>(*own) != activity_id;
}

void ask_to_replace(AppState& state, std::uint64_t activity_id) {
    std::string name;
    // The name stays empty when the activity is not in the panel's current listing, for example
    // because another month is shown.
    for (const auto& a : state.strava.connection.activities)
        if (static_cast<std::uint64_t>(a.id) == activity_id) name = a.name;
    state.strava.replace_question = ReplaceRideQuestion{activity_id, std::move(name), std::nullopt};
}

void pick_activity(AppState& state, std::uint64_t activity_id) {
    const auto& c = state.strava.connection;
    // The question is asked only when a load could start at all. Without a connection or tokens
    // the pick goes straight to load_activity, which turns it down.
    if (c.connected() && c.tokens && replaces_the_ride(state, activity_id)) return ask_to_replace(state, activity_id);
    load_activity(state, activity_id);
}

void fetch_again_or_ask(AppState& state, std::uint64_t activity_id) {
    if (replaces_the_ride(state, activity_id)) return ask_to_replace(state, activity_id);
    (void)fetch_project_activity_again(state, activity_id);
}

Task answer_replace(AppState& state, bool replace) {
    // Taken out of the state before anything else, so the question closes with either answer and a
    // second answer finds none and does nothing.
    const auto question = std::exchange(state.strava.replace_question, std::nullopt);
    // A refused file has already been parsed, so it has to be dropped here; a refused activity has
    // not been fetched yet and leaves nothing behind.
    if (question && question->file && !replace) telemetry::load::drop_parsed_file(*question->file);
    if (!question || !replace) return Task::none();
    if (question->file) return telemetry::load::handle_telemetry_file_selected(state, question->file, true);
    load_activity(state, question->activity_id);
    return Task::none();
}

void retry_activity(AppState& state) {
    // A copy, not a reference: load_activity resets failed_load on its way, while the id is still
    // needed.
    const auto failed = state.strava.connection.failed_load;
    if (!failed || state.strava.loading) return;
    // A pick was asked about when it was made.
    if (failed->picked)
        load_activity(state, failed->activity_id);
    else
        fetch_again_or_ask(state, failed->activity_id);
}

}  // namespace activities

// ---- cancel, FTP, athlete sync ----------------------------------------------------------------

void cancel_strava_operation(StravaSessionState& strava) {
    if (strava.service) strava.service->cancel();  // raises the flag and sends Cancel
    // Lowered at once, without waiting for the service to confirm, and also when no service was
    // ever started.
    strava.loading = false;
    strava.segment_progress.reset();
}

namespace sync {

// Whole state: the request is the session's, its status line the editor's.
void sync_ftp_from_strava(AppState& state) {
    state.editor.ftp_sync_status.reset();
    const auto& c = state.strava.connection;
    if (!c.connected() || !c.tokens) {
        state.editor.ftp_sync_status = "Not connected to Strava";
        return;
    }
    state.editor.ftp_sync_status = "Syncing from Strava...";
    if (!ensure_service(state.strava)) return;
    // After a successful send the "Syncing" line stays up, since nothing here waits for the
    // answer; a refused send replaces it below.
    if (auto sent = state.strava.service->send(cs::command::SyncAthleteFtp{*c.tokens}); !sent) {
        log::event(log::Level::Error, kTarget, "[STRAVA] Failed to start FTP sync",
                   {{"error", std::string(kSendPrefix) + channel_error(sent.error())}});
        state.editor.ftp_sync_status = "Failed to sync from Strava";
    }
}

void request_athlete_sync(StravaSessionState& strava) {
    const auto& c = strava.connection;
    // The service check stands last, so a signed-out session does not start a service for nothing.
    // A failed send is passed over silently and leaves zones_pending as it was.
    if (!c.connected() || !c.tokens || !ensure_service(strava)) return;
    // Only the zones flag: its answer lowers nothing else, so the busy flag would stay up for good
    // (and with it the segment list's loading line).
    if (strava.service->send(cs::command::SyncAthleteProfile{*c.tokens})) strava.zones_pending = true;
}

}  // namespace sync

// ---- an opened project's requests --------------------------------------------------------------

Status load_project_activity(StravaSessionState& strava, std::int64_t activity_id) {
    // Only sends the request and reports whether that worked. The panel's kind, its selection and
    // the loading flag are not touched, so the caller has to act on the returned Status.
    const auto& c = strava.connection;
    if (!c.connected() || !c.tokens) return fail("Strava is not connected");
    // Zero and negative ids are turned away before a service would be started for them.
    if (activity_id <= 0) return fail("no Strava activity");
    if (!ensure_service(strava)) return fail("Failed to start Strava service");
    if (auto sent = strava.service->load_activity(activity_id, *c.tokens); !sent) return fail(sent.error().display());
    return ok();
}

// Turns the project's stored segments back into the effort form the service works on, one effort
// per segment in the same order, and sends them with the activity's id. Ok means the request was
// sent, not that it was answered.
Status enrich_project_segments(StravaSessionState& strava, std::span<const strava_types::StravaSegment> segments,
                               std::int64_t activity_id) {
    const auto& c = strava.connection;
    if (!c.connected() || !c.tokens) return fail("Strava is not connected");
    if (!ensure_service(strava)) return fail("Failed to start Strava service");
    std::vector<cs::activities::EffortResponse> efforts;
    efforts.reserve(segments.size());
    for (const auto& s : segments) {
        cs::activities::EffortResponse e;
        e.segment.id = s.segment_id;
        e.segment.name = s.name;
        e.segment.distance = s.distance;
        e.segment.average_grade = s.average_grade;
        e.segment.maximum_grade = s.max_grade;
        // Copied only when the segment has one; otherwise the effort keeps its default.
        if (s.climb_category) e.segment.climb_category = s.climb_category;
        e.start_index = s.start_index;
        e.end_index = s.end_index;
        e.elapsed_time = s.elapsed_time;
        e.start_date = strava_types::effort_start_time(s);
        e.pr_rank = s.pr_rank;
        e.kom_rank = s.kom_rank;
        efforts.push_back(std::move(e));
    }
    if (auto sent = strava.service->enrich_project_segments(activity_id, std::move(efforts), *c.tokens); !sent)
        return fail(sent.error().display());
    return ok();
}

// ---- the welcome screen's entry ---------------------------------------------------------------

// Whole state: shows the editor (screen, menu, tour) on the Strava panel, then signs in or lists.
void import_from_strava(AppState& state) {
    state.screen = Screen::Editor;
    state.editor.left_panel = 3;  // the rail's Strava tab
    state.editor.left_sidebar_collapsed = false;
    refresh_project_menu(state);
    start_editor_tour(state.editor);
    // A sign-in already under way is left alone: calling connect again would reset the panel and
    // send a second StartOAuth.
    if (state.strava.connection.connected())
        activities::load_activities_for_month(state.strava);
    else if (state.strava.connection.kind != StravaConnectionKind::Connecting)
        oauth::connect(state.strava);
}

}  // namespace corvanta::app::handlers::strava
