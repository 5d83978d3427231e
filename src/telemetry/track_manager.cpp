/*
 * Puts recordings on a shared timeline and works out the telemetry values at a given moment. Each
 * query turns timeline time into track time through the entry's offset and drift, samples one
 * entry as the base, fills its absent channels from other entries in list order, and finally lays
 * the speed source's speed on top. The stored active and speed source ids are looked up again on
 * each query, so a stale id leads to a fallback entry. Entry pointers handed out point into the
 * entries vector and last only until that vector changes.
 */
#include "telemetry/track_manager.h"

#include <cmath>

#include "core/numeric.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/point_fill.h"
#include "telemetry/time_math.h"

namespace corvanta::telemetry {
namespace {

// Channels every filler may complete; position, distance and time always stay the base track's.
void fill_common(TelemetryPoint& into, const TelemetryPoint& from) {
    fill_if_absent(into.elevation_m, from.elevation_m);
    fill_if_absent(into.heading_deg, from.heading_deg);
    fill_if_absent(into.vertical_speed_mps, from.vertical_speed_mps);
    fill_if_absent(into.heart_rate_bpm, from.heart_rate_bpm);
    fill_if_absent(into.power_w, from.power_w);
    fill_if_absent(into.temperature_c, from.temperature_c);
    fill_if_absent(into.gradient_pct, from.gradient_pct);
    // Speed and motion distance move as a pair, so the distance belongs to the same track as the
    // speed. A speed that is already present keeps both.
    if (!into.speed_mps) {
        into.speed_mps = from.speed_mps;
        into.motion_distance_m = from.motion_distance_m;
    }
    // The revolution count goes with the cadence for the same reason.
    if (!into.cadence_rpm) {
        into.cadence_rpm = from.cadence_rpm;
        into.cadence_revolutions = from.cadence_revolutions;
    }
}

// Seconds of track time an entry covers: its duration, or 0 for a single point.
double covered_span(const TelemetryTrack& t) { return t.duration_seconds().value_or(0.0); }

}  // namespace

// For a ramp from 100 to 300 with an adjustment of 2, time 200 gives 2 * 0.5 = 1, and 300 or later
// gives 2.
double TelemetryDriftCorrection::drift_at(double t) const {
    const double s = start_timeline_seconds;
    const double e = end_timeline_seconds;
    const double a = end_adjustment_seconds;
    if (t <= s) return 0.0;
    // An empty or reversed ramp gives no drift at any time. Testing this before the end also keeps
    // the division below away from zero.
    if (e - s <= 0.0) return 0.0;
    if (t >= e) return a;
    return a * clamp_to((t - s) / (e - s), 0.0, 1.0);
}

TelemetryTrackEntry TelemetryTrackEntry::create(TelemetryTrack track, ProjectTelemetryTrackSource source) {
    TelemetryTrackEntry e;
    // The capabilities and the display name must be read before the moves below take the contents
    // of track and source.
    e.capabilities = TelemetryTrackCapabilities::from_track(track);
    e.name = source.display_name();
    e.track = std::move(track);
    e.source = std::move(source);
    e.id = TelemetryTrackId::new_v4();
    return e;
}

// The drift is looked up by timeline time, not track time; code that goes the other way has to
// solve for it. With offset 10 and drift 0.5, timeline 60 becomes track time 50.5.
double TelemetryTrackEntry::track_time(double timeline_seconds) const {
    const double drift = drift_correction ? drift_correction->drift_at(timeline_seconds) : 0.0;
    return timeline_seconds + drift - offset_seconds;
}

std::optional<double> TelemetryTrackEntry::heading_at(double timeline_seconds, double window_seconds) const {
    return track.heading_at(track_time(timeline_seconds), window_seconds);
}

// A 60 second track at offset 10 without drift covers 9.5 to 70.5. The enabled flag and the trim
// play no part here.
bool TelemetryTrackEntry::covers_time(double timeline_seconds) const {
    if (track.points.empty()) return false;
    const double d = track_time(timeline_seconds);
    return d >= -0.5 && d <= covered_span(track) + 0.5;
}

// Ids are expected to be unique, because find stops at the first match. The id is copied out first
// since entry is moved from.
TelemetryTrackId TrackManager::add_track(TelemetryTrackEntry entry) {
    const TelemetryTrackId id = entry.id;
    entries.push_back(std::move(entry));
    // Tested after the append, so the first entry added after a clear also becomes active and
    // primary.
    if (entries.size() == 1) {
        active_track_id = id;
        primary_track_id = id;
    }
    return id;
}

void TrackManager::clear() {
    entries.clear();
    active_track_id.reset();
    primary_track_id.reset();
    speed_source_track_id.reset();
}

const TelemetryTrackEntry* TrackManager::find(const TelemetryTrackId& id) const {
    for (const TelemetryTrackEntry& e : entries) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

// Null only when there are no entries, which lets callers treat null as an empty manager.
const TelemetryTrackEntry* TrackManager::active_entry() const {
    if (active_track_id) {
        if (const TelemetryTrackEntry* e = find(*active_track_id)) return e;
    }
    return entries.empty() ? nullptr : &entries.front();
}

std::optional<TelemetryTrackId> TrackManager::set_active_track_id(std::optional<TelemetryTrackId> id) {
    if (id && !find(*id)) return active_track_id;
    // The effective id is taken before the assignment. With entries A and B and no stored id,
    // choosing B returns A. Passing no id is accepted and makes the first entry effective again.
    std::optional<TelemetryTrackId> previous;
    if (const TelemetryTrackEntry* e = active_entry()) previous = e->id;
    active_track_id = id;
    return previous;
}

// A missing rider id on either side counts as the same rider. The active track may supply speed
// even when disabled; other entries must be enabled.
bool TrackManager::speed_source_eligible(const TelemetryTrackEntry& e, const TelemetryTrackEntry& active) const {
    const bool same_rider = !active.rider_id || !e.rider_id || *e.rider_id == *active.rider_id;
    return same_rider && e.capabilities.has_speed && (&e == &active || e.enabled);
}

std::vector<const TelemetryTrackEntry*> TrackManager::speed_source_candidates() const {
    std::vector<const TelemetryTrackEntry*> out;
    const TelemetryTrackEntry* active = active_entry();
    if (!active) return out;
    for (const TelemetryTrackEntry& e : entries) {
        if (speed_source_eligible(e, *active)) out.push_back(&e);
    }
    return out;
}

std::optional<TelemetryTrackId> TrackManager::resolved_speed_source_track_id() const {
    const TelemetryTrackEntry* active = active_entry();
    if (!active) return std::nullopt;
    if (speed_source_track_id) {
        const TelemetryTrackEntry* chosen = find(*speed_source_track_id);
        if (chosen && speed_source_eligible(*chosen, *active)) return chosen->id;
    }
    // List order decides between several sensor tracks, so an earlier one wins over the active
    // track even if that has a sensor too.
    for (const TelemetryTrackEntry& e : entries) {
        if (speed_source_eligible(e, *active) && e.track.has_speed_sensor) return e.id;
    }
    // This last resort does not require the active track to have speed, so callers must still
    // check the sampled speed.
    return active->id;
}

// The sample stays untouched when the base is itself the source, or when the source has no sample
// or no speed at this time.
void TrackManager::apply_speed_override(TelemetryPoint& sample, const TelemetryTrackId& base_track_id,
                                        double timeline_seconds) const {
    const auto source_id = resolved_speed_source_track_id();
    if (!source_id || *source_id == base_track_id) return;
    const TelemetryTrackEntry* source = find(*source_id);
    if (!source) return;
    const auto s = source->sample_at_timeline(timeline_seconds);
    if (!s || !s->speed_mps) return;
    sample.speed_mps = s->speed_mps;
    sample.motion_distance_m = s->motion_distance_m;
}

std::optional<TelemetryPoint> TrackManager::merged_point_at(double timeline_seconds) const {
    const TelemetryTrackEntry* active = active_entry();
    if (!active) return std::nullopt;
    // Long tracks are sampled at scattered places: start loading all of them at once.
    for (const TelemetryTrackEntry& e : entries) e.track.prefetch_sample(e.track_time(timeline_seconds));

    // The base supplies position, distance and time. If the active track has no sample here, the
    // first enabled entry that has one stands in, while active still decides the rider and the
    // speed source.
    const TelemetryTrackEntry* base = active;
    std::optional<TelemetryPoint> merged = active->sample_at_timeline(timeline_seconds);
    if (!merged) {
        for (const TelemetryTrackEntry& e : entries) {
            if (&e == active || !e.enabled) continue;
            merged = e.sample_at_timeline(timeline_seconds);
            if (merged) {
                base = &e;
                break;
            }
        }
    }
    if (!merged) return std::nullopt;
    // A lone entry has nothing to be completed from, so its sample is returned exactly as taken.
    if (entries.size() == 1) return merged;

    const auto source_id = resolved_speed_source_track_id();
    const TelemetryTrackEntry* source = source_id ? find(*source_id) : nullptr;
    // The base already carries its own speed, so no override is needed.
    if (source == base) source = nullptr;
    std::optional<TelemetryPoint> source_sample;
    // Tells a source that was sampled without result from one the loop never reached.
    bool source_sampled = false;

    const bool base_is_active = base == active;
    for (const TelemetryTrackEntry& e : entries) {
        if (!e.enabled || &e == base) continue;
        if (active->rider_id && e.rider_id && *e.rider_id != *active->rider_id) continue;
        const auto filler = e.sample_at_timeline(timeline_seconds);
        if (&e == source) {
            source_sample = filler;  // the speed override below reuses it
            source_sampled = true;
        }
        if (!filler) continue;
        fill_common(*merged, *filler);
        if (base_is_active) fill_if_absent(merged->distance_home_m, filler->distance_home_m);
        fill_absent_sub_records(*merged, *filler);
    }

    // Speed override (as apply_speed_override, without sampling the source twice).
    if (source) {
        // Only a disabled active track gets here unsampled, since another source must be enabled
        // and pass the same rider test as the loop.
        if (!source_sampled) source_sample = source->sample_at_timeline(timeline_seconds);
        if (source_sample && source_sample->speed_mps) {
            merged->speed_mps = source_sample->speed_mps;
            merged->motion_distance_m = source_sample->motion_distance_m;
        }
    }
    // Heading and speed may now come from other tracks.
    track::fill_drone_components(*merged);
    return merged;
}

// The two times differ when a clip is shifted: with 30 and 90, the named track is sampled at 30
// and the fillers at 90. Both are timeline times and still go through track_time. Enabled entries
// of any rider may fill, and no other track stands in when the named one has no sample.
std::optional<TelemetryPoint> TrackManager::merged_point_for_track(const TelemetryTrackId& track_id,
                                                                   double track_timeline_seconds, double timeline_seconds) const {
    const TelemetryTrackEntry* own = find(track_id);
    if (!own) return std::nullopt;
    std::optional<TelemetryPoint> merged = own->sample_at_timeline(track_timeline_seconds);
    if (!merged) return std::nullopt;
    for (const TelemetryTrackEntry& e : entries) {
        if (!e.enabled || &e == own) continue;
        const auto filler = e.sample_at_timeline(timeline_seconds);
        if (filler) fill_common(*merged, *filler);
    }
    apply_speed_override(*merged, track_id, timeline_seconds);
    return merged;
}

std::optional<SpeedOverrideTrack> TrackManager::active_track_with_speed_override() const {
    const TelemetryTrackEntry* active = active_entry();
    if (!active) return std::nullopt;
    const auto source_id = resolved_speed_source_track_id();
    const TelemetryTrackEntry* source = source_id ? find(*source_id) : nullptr;
    // The borrowed result points at the active entry's track, so it must not outlive that entry or
    // a change to the vector.
    if (!source || source == active) return SpeedOverrideTrack::borrow(active->track);

    const TelemetryTrack& t = active->track;
    if (!t.start_time) return std::nullopt;
    const std::optional<TelemetryDriftCorrection>& drift = active->drift_correction;
    // A ramp without positive length has zero drift everywhere, so there is nothing to invert.
    const bool invert_drift = drift && drift->end_timeline_seconds - drift->start_timeline_seconds > 0.0;

    std::vector<TelemetryPoint> points = t.points;
    for (TelemetryPoint& p : points) {
        if (!p.timestamp) continue;
        // Back from track time to timeline time; the drift ramp is inverted by fixed-point steps.
        const double local = seconds_between_ms(*t.start_time, *p.timestamp) + active->offset_seconds;
        // Since track time is timeline + drift - offset, the timeline time equals local minus the
        // drift at that same unknown time.
        double timeline = local;
        if (invert_drift) {
            // Each step feeds the last estimate back in. For a ramp from 0 to 100 with adjustment
            // 1 and local 50, the estimates are 49.5, 49.505 and 49.50495; the error shrinks by
            // the ramp's slope, here 0.01, each time.
            const double t1 = local - drift->drift_at(local);
            const double t2 = local - drift->drift_at(t1);
            timeline = local - drift->drift_at(t2);
        }
        const auto s = source->sample_at_timeline(timeline);
        // Points where the source has no speed keep the active track's own.
        if (s && s->speed_mps) p.speed_mps = s->speed_mps;
    }
    TelemetryTrack out = TelemetryTrack::from_points(std::move(points));
    out.name = t.name;
    out.source_name = t.source_name;
    out.recording_start = t.recording_start;
    out.start_time_unknown = t.start_time_unknown;
    out.sport = t.sport;
    out.gaps = t.gaps;
    // The gaps are known only now: integrate again so nothing crosses them.
    out.integrate_motion();
    return SpeedOverrideTrack::own(std::move(out));
}

// Disabled entries count too. A 60 second track at offset 10 and a 30 second one at offset 100
// give 130 - 10 = 120.
std::optional<double> TrackManager::combined_duration_seconds() const {
    std::optional<double> end;
    std::optional<double> start;
    for (const TelemetryTrackEntry& e : entries) {
        // Runs before the duration check, so an entry without a duration can still move the start
        // earlier.
        start = start ? std::fmin(*start, e.offset_seconds) : e.offset_seconds;
        const auto d = e.track.duration_seconds();
        if (!d) continue;
        const double tail = *d + e.offset_seconds;
        end = end ? std::fmax(*end, tail) : tail;
    }
    if (!end) return std::nullopt;
    return *end - *start;
}

std::optional<std::pair<double, double>> TrackManager::time_range() const {
    std::optional<double> start;
    std::optional<double> end;
    for (const TelemetryTrackEntry& e : entries) {
        if (!e.enabled) continue;
        const auto d = e.track.duration_seconds();
        if (!d) continue;
        // fmin and fmax pass over a NaN when the other operand is a number, so one NaN offset does
        // not spoil the range; the final check catches what remains.
        start = start ? std::fmin(*start, e.offset_seconds) : e.offset_seconds;
        const double tail = *d + e.offset_seconds;
        end = end ? std::fmax(*end, tail) : tail;
    }
    if (!start || !end || !std::isfinite(*start) || !std::isfinite(*end) || *end < *start) return std::nullopt;
    return std::pair{*start, *end};
}

}  // namespace corvanta::telemetry
