/*
 * Loads one activity with its segments, or refreshes the segments of a project, and reports the
 * progress as events. Both entry points obtain the activity's streams first and then hand their
 * efforts to run_batches, which checks the flags and the request quota, loads a batch and reports
 * its results in order. Inside a batch, load_segment runs on one thread per segment; the ghost
 * tracks follow once those threads are joined, since they need the previous records found there. A
 * segment that fails becomes a warning and does not end the load. The threads share the client,
 * the activity's streams and the cache singletons.
 */
#include "strava/service/background.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <future>

#include "core/log.h"
#include "strava/cache/caches.h"
#include "strava/client/activities.h"
#include "strava/client/rate_limit.h"

namespace corvanta::strava::service::background {
namespace {

constexpr std::string_view kTarget = "corvanta::strava::service::background";

// An expired token gets an outcome kind of its own, so the caller can tell it from other failures.
bool is_token_expired(const StravaError& e) { return e.kind == StravaError::Kind::TokenExpired; }

// The segment names as one log text, such as ["Hill", "Sprint"]; the formatting of a vector comes
// from fmt/ranges.h.
std::string names_of(std::span<const BatchItem> batch) {
    std::vector<std::string> names;
    for (const auto& [i, e] : batch) names.push_back(e->segment.name);
    return fmt::format("{}", names);
}

// Before each batch: at least 60 requests of the short window and 300 of the day in hand, else
// pause to the next quarter hour. False when the load must end (cancel or shut-down).
bool pace(const LoadContext& ctx) {
    const RateSnapshot s = StravaRateLimit::shared().snapshot();
    // Both figures must hold: 200 requests left in the window but 299 for the day still pauses.
    // With each request sent once, a batch of 8 segments needs at most 8 streams, 8 efforts lists
    // and 8 ghost rides, 24 in all, so it fits in the 60.
    if (s.remaining_15min() >= 60 && s.remaining_daily() >= 300) return true;
    const std::uint32_t wait = seconds_until_rate_limit_reset();
    ctx.send(event::SegmentWarning{
        fmt::format("Pausing {} seconds to avoid Strava rate limit ({}/{} requests used)", wait, s.usage_15min, s.limit_15min),
        std::nullopt});
    ctx.pause(std::chrono::seconds(wait));
    // Cancel or shut-down may have cut the pause short, so the flags are read again before the
    // batch sends its requests.
    return !ctx.stopping();
}

// The events of one segment's result, in the fixed order.
void report(const LoadContext& ctx, SegmentLoadResult r) {
    // Efforts give either their event or a warning. The payloads are moved out of `r`, while name,
    // index and segment id stay readable for the events that follow.
    if (r.efforts)
        ctx.send(event::SegmentEffortsLoaded{std::move(*r.efforts), r.index, r.segment_id});
    else
        ctx.send(event::SegmentWarning{
            fmt::format("Failed to load efforts for segment {}: {}", r.name, r.efforts_error.value_or("")), r.efforts_status});
    // Gradient and error can both be absent, when the segment's streams hold neither grade nor
    // altitude; then nothing is sent.
    if (r.gradient)
        ctx.send(event::SegmentGradientLoaded{std::move(*r.gradient), r.index, r.segment_id});
    else if (r.gradient_error)
        ctx.send(event::SegmentWarning{fmt::format("Failed to load gradient for segment {}: {}", r.name, *r.gradient_error),
                                       r.gradient_status});
    // Likewise silent when the segment has no previous record to race against.
    if (r.ghost)
        ctx.send(event::SegmentGhostLoaded{std::move(*r.ghost), r.index, r.segment_id});
    else if (r.ghost_error)
        ctx.send(event::SegmentWarning{fmt::format("Failed to load ghost track for segment {}: {}", r.name, *r.ghost_error),
                                       r.ghost_status});
    // Sent even after warnings: it closes the segment's events and does not mean that all its
    // parts arrived.
    ctx.send(event::SegmentLoaded{r.name, r.index});
}

// Runs the batches of `size` segments over `efforts`. False when the load was cancelled.
bool run_batches(const LoadContext& ctx, const StravaClient& client, std::int64_t activity_id,
                 const std::vector<activities::EffortResponse>& efforts, std::size_t size, const ActivityStreams* streams,
                 bool activity_load) {
    const std::size_t n = efforts.size();
    // `size` must not be 0, or `s` would never advance. With 19 efforts and a size of 8 the
    // batches start at 0, 8 and 16 and hold 8, 8 and 3 segments. An empty list ends at once with
    // true.
    for (std::size_t s = 0; s < n; s += size) {
        // pace reads the flags only after a pause, so this check is what stops a load that still
        // has quota in hand.
        if (ctx.stopping()) return false;
        if (!pace(ctx)) return false;
        std::vector<BatchItem> batch;
        // Each item keeps the position in the whole list, not in the batch, because the events
        // identify segments by it. The pointers lead into `efforts`, which must stay unchanged
        // until the batch has returned.
        for (std::size_t i = s; i < std::min(s + size, n); ++i) batch.emplace_back(i, &efforts[i]);
        const std::size_t b = batch.size();
        if (activity_load)
            log::event(log::Level::Info, kTarget,
                       fmt::format("[STRAVA LOAD] Loading segment batch ({} API calls for {} segments)", 2 * b, b),
                       {{"batch_start", s}, {"batch_size", b}, {"segments", names_of(batch)}, {"api_calls", 2 * b}});
        else
            log::event(log::Level::Info, kTarget, "[PROJECT LOAD] Enriching segment batch",
                       {{"batch_start", s}, {"batch_size", b}, {"segments", names_of(batch)}});
        // The whole batch is announced before its first request, since its segments load at the
        // same time.
        for (const auto& [i, e] : batch) ctx.send(event::SegmentLoading{e->segment.name, i});
        // Results arrive only when the whole batch is done. A cancel during this call is therefore
        // not seen until the next batch is about to start.
        for (auto& r : load_segment_batch_parallel(client, activity_id, batch, streams)) report(ctx, std::move(r));
    }
    return true;
}

// What one segment task has gathered so far.
struct Task {
    // Borrowed from the caller's efforts list, which has to outlive the task.
    const activities::EffortResponse* effort = nullptr;
    std::size_t index = 0;
    // The gradient profile cut from the activity's own streams; when it is set, `streams` stays
    // empty because nobody looks for them.
    std::optional<std::vector<float>> derived;
    std::optional<SegmentStreams> streams;
    // True for a cache hit only, not for streams just fetched; it decides on the request and on
    // the count of saved calls.
    bool streams_cached = false;
    std::optional<std::vector<SegmentEffortSummary>> efforts;
    bool efforts_cached = false;
    // Set only when the streams request was made and failed, so a derived or cached gradient
    // leaves it empty.
    std::optional<std::string> streams_error;
    std::optional<std::uint16_t> streams_status;
    std::optional<std::string> efforts_error;
    std::optional<std::uint16_t> efforts_status;
};

// One segment's task: the gradient from the activity when it can, the caches, then whatever is
// still missing from the service, the streams and the efforts in flight together.
Task load_segment(const StravaClient& client, std::size_t index, const activities::EffortResponse& effort,
                  const ActivityStreams* streams) {
    const auto& streams_cache = SegmentStreamsCache::instance();
    const auto& efforts_cache = SegmentEffortsCache::instance();
    Task t;
    t.effort = &effort;
    t.index = index;
    const std::int64_t id = effort.segment.id;
    log::event(log::Level::Info, kTarget, "[SERVICE] Processing segment in load_segment_batch_parallel",
               {{"segment_id", id}, {"segment_name", effort.segment.name}});
    // The effort's index range is cut out of the activity's streams and reduced to a profile,
    // which spares a request. `streams` may be null, and either step may yield nothing; the cache
    // and the service then take over.
    if (streams) {
        if (auto cut = segment_streams_from_activity(*streams, effort.start_index, effort.end_index))
            t.derived = gradient_profile_from_streams(*cut);
        if (t.derived)
            log::event(log::Level::Info, kTarget, "[GRADIENT] Derived from activity streams (0 API calls)",
                       {{"segment_id", id},
                        {"segment_name", effort.segment.name},
                        {"start_index", effort.start_index},
                        {"end_index", effort.end_index}});
    }
    // The segment's own streams serve only the gradient, so a derived profile makes even the cache
    // lookup needless.
    if (!t.derived) {
        t.streams = streams_cache.get(id);
        t.streams_cached = t.streams.has_value();
    }
    // Efforts cannot be derived from the activity, so they are looked up in every case.
    t.efforts = efforts_cache.get(id);
    t.efforts_cached = t.efforts.has_value();
    if (!t.derived)
        log::event(log::Level::Info, kTarget, "[SERVICE] Cache check complete (gradient not derived)",
                   {{"segment_id", id}, {"streams_cached", t.streams_cached}, {"efforts_cached", t.efforts_cached}});

    std::future<StravaResult<SegmentStreams>> fetched_streams;
    // Started before the efforts request below, which runs on this thread, so the two overlap.
    // With both missing, the task waits about as long as the slower one rather than for their sum.
    if (!t.derived && !t.streams_cached) {
        log::event(log::Level::Info, kTarget, "[GRADIENT] Fetching from Strava API (cache miss)", {{"segment_id", id}});
        fetched_streams =
            std::async(std::launch::async, [&client, id] { return client::segments::get_segment_streams(client, id); });
    }
    if (!t.efforts_cached) {
        auto e = client::segments::get_segment_efforts(client, id);
        if (e) {
            // Stored before the move, which would leave nothing to store. Only a success is
            // cached, so a failed request is made again on the next load.
            efforts_cache.store(id, *e);
            t.efforts = std::move(*e);
        } else {
            t.efforts_error = e.error().display();
            t.efforts_status = e.error().status;
        }
    }
    // The future is valid only if the request was started above; calling get on an empty one is
    // undefined.
    if (fetched_streams.valid()) {
        auto s = fetched_streams.get();
        if (s) {
            // The same order as for the efforts: cache first, then move.
            streams_cache.store(id, *s);
            t.streams = std::move(*s);
        } else {
            t.streams_error = s.error().display();
            t.streams_status = s.error().status;
        }
    }

    if (t.streams_cached || t.efforts_cached) {
        // A derived gradient with cached efforts saves 2 calls, cached streams alone save 1.
        // Cached streams and a derived gradient exclude each other, so the sum never passes 2.
        const int saved = (t.streams_cached ? 1 : 0) + (t.derived ? 1 : 0) + (t.efforts_cached ? 1 : 0);
        log::event(log::Level::Info, kTarget, fmt::format("[STRAVA LOAD] Segment data loaded (saved {} API call(s))", saved),
                   {{"segment_id", id},
                    {"segment_name", effort.segment.name},
                    {"streams_cached", t.streams_cached},
                    {"efforts_cached", t.efforts_cached},
                    {"gradient_derived", t.derived.has_value()}});
    }
    return t;
}

}  // namespace

void LoadContext::pause(std::chrono::seconds s) const {
    // A given `sleep` replaces the wait entirely, and then it alone decides whether a cancel can
    // shorten the pause.
    if (sleep) {
        sleep(s);
        return;
    }
    // The predicate is what lets the wait end before its time, once cancel is set or running is
    // cleared.
    waker.wait_for(s, [this] { return stopping(); });
}

// Splits the athlete's efforts on a segment into the one of this activity and the best one before
// it. The list may come in any order, since both are found by a full scan.
SegmentEffortsSummary summarize_segment_efforts(const std::vector<SegmentEffortSummary>& efforts, std::int64_t activity_id,
                                                json::DateTime current_start) {
    SegmentEffortsSummary out;
    for (const auto& e : efforts) {
        // Only the first match counts: if the activity crosses the segment twice, the later entry
        // in the list is ignored here.
        if (e.activity_id == activity_id) {
            out.current = CurrentEffortFigures{e.average_watts, e.average_heartrate, e.max_heartrate, e.average_cadence};
            break;
        }
    }
    // The fastest effort that started strictly before the current one, so neither the current
    // effort nor later rides can become its record. With earlier efforts of 300, 280 and 280
    // seconds and a later one of 270, the first 280 wins, because a tie does not replace it.
    const SegmentEffortSummary* best = nullptr;
    for (const auto& e : efforts)
        if (e.start_date < current_start && (!best || e.elapsed_time < best->elapsed_time)) best = &e;
    // Record and time are set together; on a first ride of the segment both stay absent.
    if (best) {
        out.previous_record =
            PreviousRecord{best->activity_id,     best->average_watts, best->average_heartrate, best->max_heartrate,
                           best->average_cadence, best->distance,      best->elapsed_time,      best->moving_time,
                           best->start_index,     best->end_index,     best->start_date};
        out.pr_elapsed_time = best->elapsed_time;
    }
    return out;
}

std::optional<std::vector<float>> gradient_profile_from_streams(const SegmentStreams& s) {
    // Points into `s`, so the series is not copied. An empty series counts as missing, hence a
    // returned profile has at least one value.
    const std::vector<double>* source = nullptr;
    if (s.grade_smooth && !s.grade_smooth->empty())
        source = &*s.grade_smooth;
    else if (s.altitude && !s.altitude->empty())
        source = &*s.altitude;
    else
        return std::nullopt;
    const std::size_t n = source->size();
    // Thins the series by taking every step-th sample: 1000 samples give a step of 40 and 25
    // values, 60 give a step of 2 and 30 values, and up to 49 are kept whole. Below 25 samples the
    // division yields 0; without the minimum of 1, the line after next would divide by zero and
    // the loop would never end.
    const std::size_t step = std::max<std::size_t>(n / 25, 1);
    std::vector<float> out;
    // Rounded up, since the loop also takes the sample at 0: 51 samples at a step of 2 make 26
    // values.
    out.reserve((n + step - 1) / step);
    for (std::size_t i = 0; i < n; i += step) out.push_back(static_cast<float>((*source)[i]));
    return out;
}

// Works in three passes: the segment tasks in parallel, then one result per task with a list of
// the rides its ghost needs, then those rides and the ghosts. The last two passes stay on the
// calling thread, so their lists need no lock.
std::vector<SegmentLoadResult> load_segment_batch_parallel(const StravaClient& client, std::int64_t activity_id,
                                                           std::span<const BatchItem> batch, const ActivityStreams* streams) {
    const auto& activity_cache = ActivityStreamsCache::instance();

    // One task per segment, all at once; each runs its own missing requests side by side.
    std::vector<std::future<Task>> running;
    running.reserve(batch.size());
    // `index` and `effort` are copied into the task, while the client is shared by reference and
    // used from all the tasks at once. It must outlive them, as must the efforts and `streams`.
    for (const auto& [index, effort] : batch)
        running.push_back(std::async(std::launch::async, [&client, streams, index = index, effort = effort] {
            return load_segment(client, index, *effort, streams);
        }));
    std::vector<Task> tasks;
    tasks.reserve(running.size());
    // Joined in the order of launch, not of completion, so the tasks line up with the batch.
    for (auto& f : running) tasks.push_back(f.get());

    std::vector<SegmentLoadResult> results;
    struct GhostFetch {
        // A position rather than a pointer, because `results` still grows while these entries are
        // made and may move its elements.
        std::size_t result = 0;
        std::int64_t ride = 0;
        // Empty when the ride has to be fetched; the last pass fills it in.
        std::optional<ActivityStreams> cached;
    };
    std::vector<GhostFetch> ghost_fetches;
    // Grows in step with `ghost_rides`: the same position in both, and later in the bodies, stands
    // for the same ride.
    std::vector<std::string> ghost_endpoints;
    std::vector<std::int64_t> ghost_rides;  // the ride of each endpoint: one request a ride
    for (Task& t : tasks) {
        const auto& seg = t.effort->segment;
        SegmentLoadResult r;
        r.name = seg.name;
        r.index = t.index;
        r.segment_id = seg.id;
        if (t.efforts)
            r.efforts = summarize_segment_efforts(*t.efforts, activity_id, t.effort->start_date);
        else {
            r.efforts_error = t.efforts_error.value_or("");
            r.efforts_status = t.efforts_status;
        }
        // A derived profile goes first; otherwise the streams are used, cached or fetched. The
        // error is passed on only when there were none.
        if (t.derived)
            r.gradient = std::move(t.derived);
        else if (t.streams)
            r.gradient = gradient_profile_from_streams(*t.streams);
        else {
            r.gradient_error = t.streams_error;
            r.gradient_status = t.streams_status;
        }
        // Points into `r`, which is moved into `results` at the end of the round, so it must not
        // be used after that.
        const PreviousRecord* pr = r.efforts && r.efforts->previous_record ? &*r.efforts->previous_record : nullptr;
        // A ghost needs the record's ride and its range there. If one of them is absent, the
        // segment gets neither a ghost nor an error.
        if (pr && pr->activity_id && pr->start_index && pr->end_index) {
            const std::int64_t ride = *pr->activity_id;
            std::optional<ActivityStreams> cached = activity_cache.get(ride);
            if (cached) {
                log::event(log::Level::Info, kTarget, "[GHOST TRACK] Activity streams loaded from cache",
                           {{"activity_id", ride}});
            } else if (std::find(ghost_rides.begin(), ghost_rides.end(), ride) == ghost_rides.end()) {
                log::event(log::Level::Info, kTarget, "[GHOST TRACK] Fetching activity streams from API",
                           {{"activity_id", ride}});
                // Reached once per ride: if two segments have their records on ride 7 and a third
                // on ride 9, there are two endpoints but three entries in `ghost_fetches`.
                ghost_endpoints.push_back(client::activities::streams_endpoint(ride));
                ghost_rides.push_back(ride);
            }
            // `results.size()` is the place this result is about to take, so the entry has to be
            // made before the push below.
            ghost_fetches.push_back({results.size(), ride, std::move(cached)});
        }
        results.push_back(std::move(r));
    }

    // The previous records' rides that no cache holds, fetched together, each once: several
    // segments often share the ride of their records.
    auto ghost_bodies = client.get_bodies(ghost_endpoints, client::activities::kStreamsBudget);
    // One slot per ride, parsed at first use. The outer optional says whether that has happened,
    // the inner result whether it worked, so a failure is also kept and shared by every segment of
    // that ride.
    std::vector<std::optional<StravaResult<ActivityStreams>>> ghost_streams(ghost_bodies.size());
    for (auto& [ri, ride, ride_streams] : ghost_fetches) {
        SegmentLoadResult& r = results[ri];
        if (!ride_streams) {
            // The ride is found for sure: a ride without cached streams was put on the list when
            // its entry was made.
            const auto k =
                static_cast<std::size_t>(std::find(ghost_rides.begin(), ghost_rides.end(), ride) - ghost_rides.begin());
            auto& parsed = ghost_streams[k];
            if (!parsed) {
                const auto& body = ghost_bodies[k];
                parsed = body ? client::activities::read_activity_streams_body(*body, ride) : tl::unexpected(body.error());
                // `*parsed` tests the result, not the slot; only streams that were read well go
                // into the cache.
                if (*parsed) activity_cache.store(ride, **parsed);
            }
            if (!*parsed) {
                r.ghost_error = parsed->error().display();
                r.ghost_status = parsed->error().status;
                continue;
            }
            // Copied, not moved, because another segment may need the same ride.
            ride_streams = **parsed;
        }
        // The ghost needs both series. This failure is a local one, so it carries no HTTP status.
        if (!ride_streams->time || ride_streams->time->empty() || !ride_streams->distance || ride_streams->distance->empty()) {
            r.ghost_error = "Empty time/distance streams";
            continue;
        }
        std::vector<double> times(ride_streams->time->begin(), ride_streams->time->end());
        // Read without a check, since an entry exists only for a result whose record has a ride
        // and both indices. These indices count samples of the record's ride, not of the activity
        // being loaded.
        const PreviousRecord& pr = *r.efforts->previous_record;
        r.ghost =
            compositor::segment_overlay::ghost::delta_series(times, *ride_streams->distance, *pr.start_index, *pr.end_index);
    }
    return results;
}

// Failures are returned as the outcome, not sent as events, so the caller has to announce them.
// The flags are read after each request, and a cancel wins over the data that has just arrived.
LoadOutcome load_activity_with_efforts(std::int64_t activity_id, const TokenResponse& tokens, const LoadContext& ctx) {
    const StravaClient client(tokens.access_token);
    if (ctx.stopping()) return {LoadOutcome::Kind::Cancelled, {}, {}};
    log::event(log::Level::Info, kTarget, "[STRAVA LOAD] Starting activity load", {{"activity_id", activity_id}});
    auto detail = client::activities::get_activity_with_efforts(client, activity_id);
    if (!detail) {
        log::event(
            log::Level::Error, kTarget,
            "[STRAVA LOAD] get_activity_with_efforts failed. A 404 here typically means the activity belongs to a "
            "different Strava account, was deleted, or was made private.",
            {{"activity_id", activity_id}, {"connected_athlete_id", tokens.athlete.id}, {"error", detail.error().display()}});
        // The message stays empty here; the kind and the attached error say enough.
        if (is_token_expired(detail.error())) return {LoadOutcome::Kind::TokenExpired, {}, detail.error()};
        return {LoadOutcome::Kind::Failed, "Failed to load activity: " + detail.error().display(), detail.error()};
    }
    // Needs the activity's name, so a load whose first request fails sends no events at all.
    ctx.send(event::ActivityLoadStarted{detail->name, activity_id});
    if (ctx.stopping()) return {LoadOutcome::Kind::Cancelled, {}, {}};
    auto streams = client::activities::get_activity_streams(client, activity_id);
    // Here the streams are required, unlike in enrich_project_segments, which goes on without
    // them.
    if (!streams) {
        if (is_token_expired(streams.error())) return {LoadOutcome::Kind::TokenExpired, {}, streams.error()};
        return {LoadOutcome::Kind::Failed, "Failed to load streams: " + streams.error().display(), streams.error()};
    }
    const ActivityResponse summary{detail->id,       detail->name,        detail->sport_type,          detail->start_date,
                                   detail->distance, detail->moving_time, detail->total_elevation_gain};
    ctx.send(event::ActivityLoaded{summary, *streams});
    if (ctx.stopping()) return {LoadOutcome::Kind::Cancelled, {}, {}};

    // A missing list is treated like an empty one: the load still sends SegmentsFound with 0 and
    // completes. The copy has to live until run_batches returns, as the batches point into it.
    const std::vector<activities::EffortResponse> efforts =
        detail->segment_efforts.value_or(std::vector<activities::EffortResponse>{});
    const std::size_t n = efforts.size();
    // Counts two calls per segment plus the activity and its streams, so 12 segments give 26.
    // Derived gradients and cache hits lower the real number, while rides fetched for ghosts add
    // to it.
    log::event(log::Level::Info, kTarget,
               fmt::format("[STRAVA LOAD] Activity loaded - {} segments found, will make {} total API calls", n, 2 * n + 2),
               {{"activity_id", activity_id},
                {"activity_name", detail->name},
                {"segment_count", n},
                {"segment_api_calls", 2 * n},
                {"total_api_calls", 2 * n + 2}});
    ctx.send(event::SegmentsFound{efforts, streams->time, streams->distance, n});
    // Batches of 8, with the streams lent by pointer for deriving the gradients. False can only
    // mean a stop, since failed segments are reported as warnings.
    if (!run_batches(ctx, client, activity_id, efforts, 8, &*streams, true)) return {LoadOutcome::Kind::Cancelled, {}, {}};
    const RateSnapshot s = StravaRateLimit::shared().snapshot();
    log::event(log::Level::Info, kTarget, "[STRAVA LOAD] Activity load complete",
               {{"activity_id", activity_id}, {"segment_count", n}, {"rate_15m", s.short_window()}, {"rate_daily", s.daily()}});
    ctx.send(event::SegmentsComplete{activity_id, n});
    return {LoadOutcome::Kind::Completed, {}, {}};
}

// Takes the segments as given and does not ask for the activity itself. Failed requests do not end
// it, so its outcome is either Completed or Cancelled.
LoadOutcome enrich_project_segments(std::int64_t activity_id, const std::vector<activities::EffortResponse>& segments,
                                    const TokenResponse& tokens, const LoadContext& ctx) {
    const StravaClient client(tokens.access_token);
    if (ctx.stopping()) return {LoadOutcome::Kind::Cancelled, {}, {}};
    const std::size_t n = segments.size();
    log::event(log::Level::Info, kTarget, fmt::format("[PROJECT LOAD] Starting segment enrichment for {} segments", n),
               {{"activity_id", activity_id}, {"segment_count", n}});
    // There is no activity name at hand, so the label is built from the count, as in "Project
    // segments (5)".
    ctx.send(event::ActivityLoadStarted{fmt::format("Project segments ({})", n), activity_id});
    const auto& cache = ActivityStreamsCache::instance();
    std::optional<ActivityStreams> streams = cache.get(activity_id);
    if (streams) {
        log::event(log::Level::Info, kTarget, "[PROJECT LOAD] Activity streams loaded from cache for gradient derivation",
                   {{"activity_id", activity_id}});
    } else {
        log::event(log::Level::Info, kTarget, "[PROJECT LOAD] Fetching activity streams from API for gradient derivation",
                   {{"activity_id", activity_id}});
        auto fetched = client::activities::get_activity_streams(client, activity_id);
        if (fetched) {
            // Cached before the move empties it, so the next refresh of this project can skip the
            // request.
            cache.store(activity_id, *fetched);
            streams = std::move(*fetched);
        } else {
            log::event(log::Level::Warn, kTarget,
                       "[PROJECT LOAD] Failed to fetch activity streams, will use segment stream fallback",
                       {{"activity_id", activity_id}, {"error", fetched.error().display()}});
        }
    }
    // Smaller batches than for an activity. A null pointer makes each segment fall back on its own
    // streams, from the cache or by a request.
    if (!run_batches(ctx, client, activity_id, segments, 4, streams ? &*streams : nullptr, false))
        return {LoadOutcome::Kind::Cancelled, {}, {}};
    const RateSnapshot s = StravaRateLimit::shared().snapshot();
    log::event(log::Level::Info, kTarget, "[PROJECT LOAD] Segment enrichment complete",
               {{"activity_id", activity_id}, {"segment_count", n}, {"rate_15m", s.short_window()}, {"rate_daily", s.daily()}});
    ctx.send(event::SegmentsComplete{activity_id, n});
    return {LoadOutcome::Kind::Completed, {}, {}};
}

}  // namespace corvanta::strava::service::background
