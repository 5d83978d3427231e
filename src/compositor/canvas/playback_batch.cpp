/*
 * Takes the values of one playhead position into the canvas and clears its drawing caches once,
 * only when something drawn has changed. A given value is compared with the canvas's own through
 * the same() overloads, stored when it differs and noted in a single flag. The telemetry and lap
 * times are stored without being compared. An update that changes nothing leaves the caches alone
 * and is counted. A new lap state also remeasures the lap-times element, because its size depends
 * on the laps.
 */
#include "compositor/canvas/playback_batch.h"

#include <atomic>
#include <tuple>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/canvas/render_pass.h"
#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::compositor::overlay {

namespace {

// Relaxed ordering is enough, since no other data is published through this count.
std::atomic<std::uint64_t> g_skipped{0};

// Field-by-field equality; floating-point fields compare by value, so NaN is always a change.
auto fields(const telemetry::TrainingStressReading& r) {
    // The tuple holds references into the reading, so it must not outlive it; same() compares both
    // tuples within one expression.
    return std::tie(r.tss, r.intensity_factor, r.normalized_power, r.average_power, r.work_kj, r.np_pending);
}
auto fields(const telemetry::WbalReading& r) {
    return std::tie(r.time_to_empty_s, r.wbal_j, r.w_prime_j, r.wbal_fraction, r.depleting, r.low);
}
auto fields(const telemetry::ZoneReading& r) { return std::tie(r.zone_seconds, r.total_seconds, r.current_zone); }
auto fields(const telemetry::PaceReading& r) {
    return std::tie(r.has_current, r.current_speed_mps, r.has_average, r.average_speed_mps);
}
auto fields(const telemetry::SectionStats& r) {
    return std::tie(r.average_speed_mps, r.average_grade, r.section_start_m, r.section_end_m, r.section_unit);
}
auto fields(const telemetry::GradeReading& r) { return std::tie(r.has_speed, r.grade_adjusted_speed_mps, r.grade); }
auto fields(const telemetry::ElevationSummaryReading& r) { return std::tie(r.gain_m, r.loss_m); }
auto fields(const telemetry::Split& s) {
    return std::tie(s.end_distance_m, s.end_elapsed_s, s.split_time_s, s.speed_mps, s.delta_s, s.number, s.partial);
}
auto fields(const telemetry::SectorProgress& s) { return std::tie(s.completed, s.sector_time, s.delta_or_elapsed); }

// Declared ahead of the templates: argument-dependent lookup does not search this unnamed
// namespace, so without these lines the optional form would take the generic template for a
// LapState.
bool same(const telemetry::LapState& a, const telemetry::LapState& b);
bool same(const std::shared_ptr<const telemetry::SplitsProfile>& a, const std::shared_ptr<const telemetry::SplitsProfile>& b);
bool same(const TrainingValue& a, const TrainingValue& b);

// Prefers a fields() overload and falls back to the type's own ==. For the same lookup reason, a
// new fields() overload has to stand above this template.
template <class T>
bool same(const T& a, const T& b) {
    if constexpr (requires { fields(a); })
        return fields(a) == fields(b);
    else
        return a == b;
}

template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
    // Two empty optionals are equal; an empty one against a value is a change.
    if (a.has_value() != b.has_value()) return false;
    return !a || same(*a, *b);
}

template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

bool same(const telemetry::LapState& a, const telemetry::LapState& b) {
    return a.current_sector == b.current_sector && a.previous_lap_time == b.previous_lap_time &&
           a.best_lap_time == b.best_lap_time && a.optimal_lap_time == b.optimal_lap_time && a.sector_delta == b.sector_delta &&
           same(a.sectors, b.sectors) && a.best_sector_times == b.best_sector_times &&
           a.previous_lap_sector_times == b.previous_lap_sector_times && a.completed_laps == b.completed_laps &&
           a.elapsed_in_lap == b.elapsed_in_lap && a.lap_number == b.lap_number && a.best_lap_number == b.best_lap_number &&
           a.valid_lap_count == b.valid_lap_count;
}

bool same(const std::shared_ptr<const telemetry::SplitsProfile>& a, const std::shared_ptr<const telemetry::SplitsProfile>& b) {
    // The same profile handed over at each tick ends here, without walking its splits.
    if (a == b) return true;
    if (!a || !b) return false;
    // Profiles built separately can still be equal. The series takes part by its length alone, and
    // both profiles must carry one.
    return same(a->metric_splits, b->metric_splits) && same(a->imperial_splits, b->imperial_splits) &&
           same(a->final_metric_split, b->final_metric_split) && same(a->final_imperial_split, b->final_imperial_split) &&
           a->start_time == b->start_time && a->series.size() == b->series.size();
}

bool same(const TrainingValue& a, const TrainingValue& b) {
    return a.present == b.present && a.normalized_power == b.normalized_power && a.average_power == b.average_power;
}

// Stores a given value that differs; true when it did.
template <class T>
bool take_given(GivenOrEmpty<T>& given, std::optional<T>& field) {
    // An empty outer optional keeps the field, while a given but empty inner one clears it. Over a
    // field holding 3.0, a given empty value returns true; over an empty field it returns false.
    if (!given || same(*given, field)) return false;
    field = std::move(*given);
    return true;
}

// A timed element's opacity follows the playhead, so it can need a redraw although no reading
// changed.
bool has_timed_element(const layout::OverlayLayout& l) {
    for (const auto& e : l.elements)
        if (e.visibility_mode == layout::VisibilityMode::Timed) return true;
    return false;
}

}  // namespace

std::uint64_t playback_skip_count() { return g_skipped.load(std::memory_order_relaxed); }

void OverlayCanvas::batch_update_playback(PlaybackBatch batch) {
    bool changed = false;
    // The sample has no "not given" form: an empty one clears the canvas's.
    if (!same(batch.sample, current_sample)) {
        current_sample = std::move(batch.sample);
        changed = true;
    }
    if (batch.averaged_values && !(*batch.averaged_values == averaged_values)) {
        averaged_values = *batch.averaged_values;
        changed = true;
    }
    // These two do not set the flag, so a tick that moves only them keeps the caches.
    if (batch.telemetry_time) telemetry_time = *batch.telemetry_time;
    if (batch.lap_time) lap_time = *batch.lap_time;
    // Joined with |= and not ||, because take_given also stores: a short circuit would drop the
    // values that follow the first change.
    changed |= take_given(batch.in_point_telemetry_time, in_point_telemetry_time);
    // TrainingValue has its own present flag, so a single optional is enough here, and an empty
    // one keeps the canvas's value.
    for (auto [given, field] : {std::pair{&batch.training_stress_value, &training_stress_value},
                                std::pair{&batch.second_training_value, &second_training_value}}) {
        if (*given && !same(**given, *field)) {
            *field = **given;
            changed = true;
        }
    }
    for (std::size_t i = 0; i < training_samples.size(); ++i)
        changed |= take_given(batch.training_samples[i], training_samples[i]);
    changed |= take_given(batch.wbal_sample, wbal_sample);
    changed |= take_given(batch.zone_sample, zone_sample);
    changed |= take_given(batch.pace_sample, pace_sample);
    if (batch.splits) {
        // An empty inner optional and a null pointer both become null, which leaves the canvas one
        // form of "no splits".
        std::shared_ptr<const telemetry::SplitsProfile> given = batch.splits->value_or(nullptr);
        if (!same(given, splits)) {
            splits = std::move(given);
            changed = true;
        }
    }
    changed |= take_given(batch.section_stats, section_stats);
    if (take_given(batch.lap_state, lap_state)) {
        // Runs after the new state is stored, because the fit reads the member and not the batch.
        fit_lap_times_element_height();
        changed = true;
    }
    changed |= take_given(batch.grade_sample, grade_sample);
    changed |= take_given(batch.elevation_summary_sample, elevation_summary_sample);
    if (batch.ride_progress) {
        // Compared after clamping, so 1.2 following 1.0 is no change.
        const float p = clamp_to(*batch.ride_progress, 0.0f, 1.0f);
        if (!(p == ride_progress)) {
            ride_progress = p;
            changed = true;
        }
    }
    if (!same(batch.heading, heading)) {
        heading = batch.heading;
        changed = true;
    }
    // Holds on to the latest heading present: when the heading goes empty, this one stays.
    if (heading && !same(heading, last_known_heading)) {
        last_known_heading = heading;
        changed = true;
    }
    if (batch.segment_frame) {
        const SegmentOverlayState& s = batch.segment_frame->state;
        // With no animation, card or timed element, nothing here moves with time by itself, so a
        // wider step is let through. A step of 0.5 counts as a change with a timed element, but
        // not on a still canvas.
        const bool still = animation_tracks.empty() && s.active.empty() && s.completed.empty() && !has_timed_element(layout);
        const double threshold = still ? 1.0 : 0.1;
        // Written as a negated <= so that a NaN time counts as a change.
        if (!(std::fabs(current_time - batch.segment_frame->time) <= threshold)) changed = true;
        // Cards that came or went at the same moment (a sign-out clears them) are drawn again too.
        if (!segment_state || !(s.active == segment_state->active && s.completed == segment_state->completed)) changed = true;
        // s refers to this state, so the move must come after the comparisons above.
        segment_state = std::move(batch.segment_frame->state);
        current_time = batch.segment_frame->time;
    }
    if (changed) {
        caches.clear_all();
        return;
    }
    // fetch_add returns the count before this skip, so the log line comes at the 61st skip, the
    // 121st and so on.
    const std::uint64_t before = g_skipped.fetch_add(1, std::memory_order_relaxed);
    if (before != 0 && before % 60 == 0)
        log::event(log::Level::Debug, "perf", "batch_update_playback skipped redraws (no change)", {{"skipped", before}});
}

// Unlike the batch, this clears the caches without comparing.
void OverlayCanvas::set_lap_state(std::optional<telemetry::LapState> state) {
    lap_state = std::move(state);
    fit_lap_times_element_height();
    caches.clear_all();
}

void OverlayCanvas::fit_lap_times_element_height() {
    // Measured in the frame the elements are laid out in: at a chosen output aspect that is the
    // file's, not the clip's, or a landscape clip kept at 9:16 sizes the list for a wide frame.
    const float aspect = output_aspect(aspect_ratio).value_or(video_aspect.value_or(kDefaultVideoAspect));
    const std::optional<telemetry::LapState> lap = lap_state;
    for (auto& e : layout.elements) {
        if (e.overlay_type != layout::OverlayType::LapTimes) continue;
        // Emptied first, so the element is left unmeasured when no fitting routine is registered
        // or the size is unknown.
        e.measured_size.value.reset();
        const float element_aspect = e.effective_aspect_ratio(element_speedometer_style(e), layout::override_metric_style(e));
        // Without a height of its own, the element gets one from its width: width 0.2 in a frame
        // of aspect 1.78, with an element aspect of 0.89, gives 0.4 of the frame height.
        const float base = e.size.height ? *e.size.height : e.size.width * aspect / element_aspect;
        // At most 20 rows are asked for; 0 is passed when the style sets no limit.
        const std::uint16_t limit = e.style.lap_times_max_rows ? std::min<std::uint16_t>(*e.style.lap_times_max_rows, 20) : 0;
        if (const auto& fit = overlay_routines().lap_times_fitted_size)
            if (auto size = fit(base, aspect, 1.0f, lap, limit)) e.measured_size.value = *size;
        // The first lap-times element is the one fitted; the loop ends with it.
        return;
    }
}

}  // namespace corvanta::compositor::overlay
