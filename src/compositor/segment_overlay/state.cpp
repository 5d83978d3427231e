/*
 * Moves segments from entering through active to completed and derives the numbers drawn for them
 * at a given time. Starting and finishing a segment edit the two lists, while advance applies the
 * time-based steps: it ends the banner phase and drops expired results. The progress, ghost and
 * delta queries leave the state unchanged and take the time from their caller. They share only
 * logging throttles, which are process-wide and thus common to every state.
 */
#include "compositor/segment_overlay/state.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "compositor/segment_overlay/easing.h"
#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::compositor::segment_overlay::state {

namespace {
constexpr std::string_view kTarget = "corvanta::compositor::segment_overlay::state";

// Process-wide throttles of the diagnostics; they touch logging only.
std::atomic_flag g_ghost_disabled_warned = ATOMIC_FLAG_INIT;
std::atomic<std::uint32_t> g_track_calls{0};
std::atomic<std::uint32_t> g_pace_calls{0};
std::atomic<std::uint32_t> g_delta_calls{0};

// True on the first call and on each nth after it: with n = 60, calls 1, 61, 121. fetch_add
// returns the old value, so concurrent callers each get a count of their own.
bool every(std::atomic<std::uint32_t>& counter, std::uint32_t n) {
    return counter.fetch_add(1, std::memory_order_relaxed) % n == 0;
}

std::string optional_text(std::optional<float> v) { return v ? fmt::format("{}", *v) : std::string("none"); }

float clamp01(float v) { return clamp_to(v, 0.0f, 1.0f); }
}  // namespace

float duration_or_zero(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

SegmentOverlayState make_state(const SegmentOverlayTheme& theme) {
    SegmentOverlayState s;
    s.theme = theme;
    s.enabled = true;
    return s;
}

// Deltas are this effort minus the reference: 95 s against a previous 100 s gives -5. A missing
// reference leaves its delta empty, and a PR without a previous time is what sets first_pr.
SegmentResult SegmentResult::make(float elapsed, std::optional<float> previous_pr_time, std::optional<float> kom_time, bool is_pr,
                                  bool is_kom, const CelebrationMode& celebration,
                                  std::optional<SegmentResultSummary> comparison) {
    SegmentResult r;
    r.comparison = std::move(comparison);
    r.celebration = celebration;
    // Only Auto is resolved here; an explicit choice passes through with its other data, whatever
    // is_pr and is_kom say.
    if (celebration.kind == CelebrationMode::Kind::Auto)
        r.celebration = {is_pr || is_kom ? CelebrationMode::Kind::Full : CelebrationMode::Kind::None, std::nullopt};
    if (previous_pr_time) r.delta_vs_previous_pr = elapsed - *previous_pr_time;
    if (kom_time) r.delta_vs_kom = elapsed - *kom_time;
    r.elapsed = elapsed;
    r.is_pr = is_pr;
    r.is_kom = is_kom;
    r.first_pr = is_pr && !previous_pr_time;
    return r;
}

void SegmentOverlayState::start_segment(SegmentOverlayEntry entry, double t) {
    const auto index = entry.segment_index;
    // Only the active list is searched, so a segment whose earlier result is still in completed
    // can start again.
    if (std::any_of(active.begin(), active.end(), [&](const auto& a) { return a.segment_index == index; })) return;
    entry.phase = Entering{t};
    active.push_back(std::move(entry));
}

void SegmentOverlayState::finish_segment(std::size_t segment_index, double t, SegmentResult result) {
    const auto it = std::find_if(active.begin(), active.end(), [&](const auto& a) { return a.segment_index == segment_index; });
    if (it == active.end()) return;
    // Moved out before the erase, which invalidates the iterator. The phase isn't checked, so a
    // segment still in its banner can finish too.
    SegmentOverlayEntry entry = std::move(*it);
    active.erase(it);
    entry.phase = Completed{std::move(result), t};
    completed.push_back(std::move(entry));
}

void SegmentOverlayState::clear() {
    active.clear();
    completed.clear();
}

// Call this as time moves on: a phase changes only here or in start and finish, so an entry stays
// Entering until a call finds its banner time used up.
void SegmentOverlayState::advance(double t) {
    const float banner_time = duration_or_zero(theme.banner.duration_in) + duration_or_zero(theme.banner.duration_hold);
    for (auto& e : active)
        if (const auto* entering = std::get_if<Entering>(&e.phase); entering && to_f32(t - entering->at) >= banner_time)
            e.phase = Active{t};
    std::erase_if(completed, [&](const SegmentOverlayEntry& e) {
        const auto* c = e.completed();
        return !c || !result_showing(c->finished_at, t);
    });
}

bool SegmentOverlayState::result_showing(double finished_at, double t) const {
    const float result_time = duration_or_zero(theme.result.duration_in) + duration_or_zero(theme.result.duration_hold) +
                              duration_or_zero(theme.result.duration_out);
    // Strictly greater: with 0.5 + 3 + 0.5 s, a result finished at 10 shows at 13.5 and is gone at
    // 14. If all three durations count as 0, it is gone at the finish time itself.
    return result_time > to_f32(t - finished_at);
}

void SegmentOverlayState::update_gradient_profile(std::size_t segment_index, std::vector<float> profile) {
    // The profile is moved only after a match, so a failed search of active leaves it whole for
    // the search of completed. Its length is read first because the move gives the contents away.
    // Only the first match in a list is updated.
    const auto replace = [&](std::vector<SegmentOverlayEntry>& list, std::string_view message) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.segment_index == segment_index; });
        if (it == list.end()) return false;
        const auto len = profile.size();
        it->gradient_profile = std::move(profile);
        log::event(log::Level::Debug, kTarget, message,
                   {{"segment_index", segment_index}, {"segment_name", it->name}, {"gradient_len", len}});
        return true;
    };
    if (replace(active, "GRADIENT DEBUG: Updated active segment gradient_profile")) return;
    if (replace(completed, "GRADIENT DEBUG: Updated completed segment gradient_profile")) return;
    log::event(log::Level::Debug, kTarget, "GRADIENT DEBUG: Segment not found in active or completed lists",
               {{"segment_index", segment_index}, {"active_count", active.size()}, {"completed_count", completed.size()}});
}

std::pair<float, float> SegmentOverlayState::progress(const SegmentOverlayEntry& entry, double now,
                                                      std::optional<double> current_distance) const {
    const auto* phase = std::get_if<Active>(&entry.phase);
    if (!phase) return {0.0f, 0.0f};
    const float fade = theme.progress.fade_in_duration;
    float t = 1.0f;
    // A fade of zero, below zero or NaN skips the division and counts as finished. With a fade of
    // 2 s, one second after `since` gives t = 0.5 before easing.
    if (fade > 0.0f) {
        t = to_f32(now - phase->since) / fade;
        if (!(t < 1.0f)) t = 1.0f;  // NaN too
    }
    const float animation = apply_easing(theme.progress.easing, t);

    const double span = entry.end_distance - entry.start_distance;
    // Distance is preferred over time. For a segment starting at 0 m, a distance beyond 1.5 times
    // its end is not used: with an end at 1000 m, 1400 m clamps to full progress, but 1600 m falls
    // through to the time estimate. A segment that starts later takes any distance, clamped.
    if (current_distance && span > 0.0 && (entry.start_distance > 0.0 || *current_distance <= 1.5 * entry.end_distance)) {
        const float p = to_f32(clamp_to((*current_distance - entry.start_distance) / span, 0.0, 1.0));
        // This narrow band near the start limits the message without a counter.
        if (p > 0.009f && p < 0.02f && log::enabled(log::Level::Info, kTarget))
            log::event(log::Level::Info, kTarget, "PROGRESS: Using DISTANCE-BASED calculation (GPS accurate)",
                       {{"segment", entry.name}});
        return {animation, std::isnan(p) ? 0.0f : p};
    }
    // Time estimate: a segment from 100 s to 200 s is at 0.3 when now is 130. Without a positive
    // duration the progress stays 0.
    const float d = to_f32(entry.end_time - entry.start_time);
    float p = 0.0f;
    if (d > 0.0f) p = clamp01(to_f32(now - entry.start_time) / d);
    if (std::isnan(p)) p = 0.0f;
    if (p > 0.009f && p < 0.02f && log::enabled(log::Level::Warn, kTarget))
        log::event(log::Level::Warn, kTarget, "PROGRESS: Using TIME-BASED estimation (no distance data)",
                   {{"segment", entry.name}});
    return {animation, p};
}

std::optional<float> SegmentOverlayState::ghost_progress(const SegmentOverlayEntry& entry, double now) const {
    if (!entry.has_valid_ghost) {
        // A segment without ghost data is ordinary: a diagnostic, not a warning.
        if (!g_ghost_disabled_warned.test_and_set(std::memory_order_relaxed))
            log::event(log::Level::Debug, kTarget, "PR GHOST DEBUG: Ghost bar DISABLED because has_valid_ghost=false",
                       {{"segment_name", entry.name},
                        {"has_valid_ghost", false},
                        {"pr_time_seconds", optional_text(entry.pr_time_seconds)},
                        {"has_ghost_rider", entry.pr_ghost.has_value()}});
        return std::nullopt;
    }
    // Counted from the segment's start time, not from the phase stamp, so the ghost already moves
    // while the banner shows.
    const float elapsed = std::fmax(to_f32(now - entry.start_time), 0.0f);
    // A track takes precedence over the plain PR time. One with no length gives progress 0 and
    // does not fall back to the pace below.
    if (entry.pr_ghost) {
        const auto& track = entry.pr_ghost->track;
        float g = 0.0f;
        if (track.total_distance > 0.0f)
            if (const auto d = track.distance_at_time(elapsed)) g = clamp01(*d / track.total_distance);
        if (std::isnan(g)) g = 0.0f;
        // The counter comes first in the condition, so it advances even while debug logging is
        // off.
        if (every(g_track_calls, 60) && log::enabled(log::Level::Debug, kTarget))
            log::event(log::Level::Debug, kTarget, "PR GHOST DEBUG: Using GhostRider track for progress",
                       {{"segment_name", entry.name},
                        {"is_pr", entry.is_pr},
                        {"elapsed", elapsed},
                        {"ghost_progress", g},
                        {"ghost_total_time", track.total_time},
                        {"ghost_total_distance", track.total_distance}});
        return g;
    }
    // Even pace over the PR time: 30 s into a 120 s PR gives 0.25. The negated comparison also
    // turns away NaN.
    if (!entry.pr_time_seconds || !(*entry.pr_time_seconds > 0.0f)) return std::nullopt;
    float g = clamp01(elapsed / *entry.pr_time_seconds);
    if (std::isnan(g)) g = 0.0f;
    if (every(g_pace_calls, 60) && log::enabled(log::Level::Debug, kTarget)) {
        const float duration = to_f32(entry.end_time - entry.start_time);
        // Despite its name, this is elapsed time over the segment's duration; no distance enters
        // it.
        const float distance_progress = duration > 0.0f ? clamp01(elapsed / duration) : 0.0f;
        log::event(log::Level::Debug, kTarget,
                   "GHOST BAR DEBUG: ghost_progress vs distance_progress - if is_pr=true and ghost_ahead_of_you=true, "
                   "that's a BUG",
                   {{"segment_name", entry.name},
                    {"is_pr", entry.is_pr},
                    {"pr_time_seconds", *entry.pr_time_seconds},
                    {"segment_duration", duration},
                    {"elapsed", elapsed},
                    {"ghost_progress", g},
                    {"distance_progress", distance_progress},
                    {"ghost_ahead_of_you", g > distance_progress}});
    }
    return g;
}

// Turns the gap in progress into seconds at the PR's average pace. With a PR of 200 s, the ghost
// at 0.5 and `progress` at 0.55, the result is about -10: ten seconds ahead. The PR time is needed
// even when the ghost has a track, since it scales the gap.
std::optional<float> SegmentOverlayState::delta_vs_pr(const SegmentOverlayEntry& entry, double now, float progress) const {
    if (!entry.pr_time_seconds || !(*entry.pr_time_seconds > 0.0f)) return std::nullopt;
    const auto g = ghost_progress(entry, now);
    if (!g) return std::nullopt;
    const float position_diff = *g - progress;
    const float time_delta = *entry.pr_time_seconds * position_diff;
    if (every(g_delta_calls, 120) && log::enabled(log::Level::Debug, kTarget))
        log::event(log::Level::Debug, kTarget, "PR GHOST DEBUG: delta_vs_pr calculation (negative=ahead, positive=behind)",
                   {{"segment_name", entry.name},
                    {"is_pr", entry.is_pr},
                    {"pr_time", *entry.pr_time_seconds},
                    {"distance_progress", progress},
                    {"ghost_progress", *g},
                    {"position_diff", position_diff},
                    {"time_delta", time_delta}});
    return time_delta;
}

}  // namespace corvanta::compositor::segment_overlay::state
