#include "telemetry/merge.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

#include "core/numeric.h"
#include "telemetry/admission.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/geo.h"
#include "telemetry/point_fill.h"
#include "telemetry/time_math.h"

namespace corvanta::telemetry::track::merge {
namespace {

constexpr std::int64_t group_window_ms = 1;
constexpr double fix_gap_s = 5.0;
constexpr double fixless_gap_s = 1.0;
constexpr double settling_s = 10.0;
constexpr double glitch_speed_mps = 100.0;
constexpr double glitch_own_speed_mps = 1.0;
constexpr double climb_limit_mps = 30.0;
constexpr std::size_t none = static_cast<std::size_t>(-1);

// One input sample, where it lands on the merged clock, and its own recording time. The samples
// themselves (hundreds of bytes each) stay where they are until the merged order is known.
struct Source {
    const TelemetryPoint* point;
    UtcTime at;
    UtcTime recorded;
};

// Completes `into` with the channels it lacks from another sample of the same instant.
void fill_absent(TelemetryPoint& into, const TelemetryPoint& from) {
    if (!into.latitude && !into.longitude) {
        into.latitude = from.latitude;
        into.longitude = from.longitude;
    }
    fill_if_absent(into.elevation_m, from.elevation_m);
    if (!into.speed_mps) {
        // The span a speed was worked out over goes with it.
        into.speed_mps = from.speed_mps;
        into.speed_span_s = from.speed_span_s;
    }
    fill_if_absent(into.heading_deg, from.heading_deg);
    fill_if_absent(into.vertical_speed_mps, from.vertical_speed_mps);
    fill_if_absent(into.heart_rate_bpm, from.heart_rate_bpm);
    fill_if_absent(into.cadence_rpm, from.cadence_rpm);
    fill_if_absent(into.power_w, from.power_w);
    fill_if_absent(into.temperature_c, from.temperature_c);
    fill_if_absent(into.distance_m, from.distance_m);
    fill_if_absent(into.motion_distance_m, from.motion_distance_m);
    fill_if_absent(into.cadence_revolutions, from.cadence_revolutions);
    fill_if_absent(into.distance_home_m, from.distance_home_m);
    fill_if_absent(into.gradient_pct, from.gradient_pct);
    fill_absent_sub_records(into, from);
}

// The merged samples in time order with their recording times.
struct Ordered {
    std::vector<TelemetryPoint> points;
    std::vector<UtcTime> recorded;
};

// Sorted, one sample per instant. Samples of the same instant (from different devices) are
// combined channel by channel, the earlier input's present values winning, so no device's
// channels are lost. Only the small source records are sorted; each sample is copied once.
Ordered order_and_combine(std::vector<Source> sources) {
    std::stable_sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.at < b.at; });
    std::size_t instants = 0;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (i == 0 || sources[i].at != sources[i - 1].at) ++instants;
    Ordered out;
    out.points.reserve(instants);
    out.recorded.reserve(instants);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        if (i > 0 && s.at == sources[i - 1].at) {
            fill_absent(out.points.back(), *s.point);
            continue;
        }
        out.points.push_back(*s.point);
        out.points.back().timestamp = s.at;
        out.recorded.push_back(s.recorded);
    }
    return out;
}

struct Position {
    double lat;
    double lon;
};

// Within each group of samples at most 1 ms apart, keeps one fix: the one nearest to the last
// kept position, so two receivers do not make the route zigzag.
void choose_positions(Ordered& sorted) {
    const std::vector<TelemetryPoint>& points = sorted.points;
    std::vector<std::size_t> selection;
    selection.reserve(points.size());
    std::optional<Position> last;
    std::size_t start = 0;
    while (start < points.size()) {
        const UtcTime first = *points[start].timestamp;
        std::size_t end = start + 1;
        while (end < points.size()) {
            const auto ms = diff_ms(first, *points[end].timestamp);
            if (!ms || *ms > group_window_ms) break;
            ++end;
        }
        std::size_t fixes = 0;
        std::optional<std::size_t> chosen;
        double best = 0.0;
        for (std::size_t i = start; i < end; ++i) {
            const TelemetryPoint& p = points[i];
            if (!p.is_fix()) continue;
            ++fixes;
            if (!last) {
                if (!chosen) chosen = i;
                continue;
            }
            const double d = haversine_distance_m(last->lat, last->lon, *p.latitude, *p.longitude);
            if (!chosen || d < best) {
                chosen = i;
                best = d;
            }
        }
        for (std::size_t i = start; i < end; ++i) {
            const TelemetryPoint& p = points[i];
            if (p.is_fix()) {
                if (fixes >= 2 && i != *chosen) continue;
                last = Position{*p.latitude, *p.longitude};
            }
            selection.push_back(i);
        }
        start = end;
    }
    if (selection.size() == points.size()) return;  // nothing dropped
    sorted.points = keep_selected_points(std::move(sorted.points), 0, selection);
    sorted.recorded = keep_selected_points(std::move(sorted.recorded), 0, selection);
}

TelemetryTrack empty_track() { return TelemetryTrack{}; }

TelemetryTrack build(std::vector<Source> sources, const std::vector<const TelemetryTrack*>& inputs) {
    Ordered merged = order_and_combine(std::move(sources));
    // The fixes are chosen and the distances worked out from places on the globe only.
    const std::size_t off_globe = take_places_off_globe(merged.points);
    choose_positions(merged);
    std::vector<TelemetryPoint> points = std::move(merged.points);
    const std::vector<UtcTime> recorded = std::move(merged.recorded);

    const std::vector<std::size_t> starts = find_segment_starts(points, recorded);
    remove_glitches(points, recorded, starts);
    recompute_distances(points, starts);

    // What building from the points gives, less its motion pass: the points are already in order
    // with one per instant, and the pass runs once below, across the gaps.
    TelemetryTrack track;
    if (!points.empty()) {
        track.start_time = points.front().timestamp;
        track.end_time = points.back().timestamp;
    }
    track.points = std::move(points);
    track.name = "Merged ride";
    const TelemetryTrack* first = inputs.front();
    track.max_heart_rate = first->max_heart_rate;
    track.sport_confidence = first->sport_confidence;
    track.sport = first->sport;
    track.lap_timing = first->lap_timing;
    for (const TelemetryTrack* t : inputs) {
        if (t->recording_start && (!track.recording_start || *t->recording_start < *track.recording_start)) {
            track.recording_start = t->recording_start;
        }
    }
    track.gaps = starts;
    track.integrate_motion();
    track.total_distance_m = track.points.empty() ? std::nullopt : track.points.back().distance_m;
    if (auto warning = places_off_globe_warning(off_globe)) track.import_warnings.push_back(std::move(*warning));
    return track;
}

double seconds_between(UtcTime from, UtcTime to) { return seconds_between_ms(from, to); }

}  // namespace

std::vector<std::size_t> find_segment_starts(const std::vector<TelemetryPoint>& points, const std::vector<UtcTime>& recorded) {
    std::vector<std::size_t> starts;
    std::size_t prev_fix = none;
    std::size_t first_fixless = none;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].is_fix()) {
            if (prev_fix != none && first_fixless == none) first_fixless = i;
            continue;
        }
        if (prev_fix != none) {
            const double x = seconds_between(recorded[prev_fix], recorded[i]);
            const bool fixless_gap =
                first_fixless != none && seconds_between(recorded[first_fixless], recorded[i]) > fixless_gap_s;
            if (x > fix_gap_s || fixless_gap) starts.push_back(i);
        }
        prev_fix = i;
        first_fixless = none;
    }
    return starts;
}

void remove_glitches(std::vector<TelemetryPoint>& points, const std::vector<UtcTime>& recorded,
                     const std::vector<std::size_t>& segment_starts) {
    const auto drop_altitude = [](TelemetryPoint& p) {
        p.elevation_m.reset();
        p.vertical_speed_mps.reset();
        p.gradient_pct.reset();
    };

    // Barometers and GPS altitude settle for a while after a dropout.
    for (std::size_t k = 0; k < segment_starts.size(); ++k) {
        const std::size_t s = segment_starts[k];
        const std::size_t end = k + 1 < segment_starts.size() ? segment_starts[k + 1] : points.size();
        for (std::size_t i = s; i < end; ++i) {
            if (seconds_between(recorded[s], recorded[i]) <= settling_s) drop_altitude(points[i]);
        }
    }

    std::size_t pos_ref = none;
    std::size_t alt_ref = none;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TelemetryPoint& p = points[i];
        if (!p.is_fix()) continue;
        const bool seg_start = std::binary_search(segment_starts.begin(), segment_starts.end(), i);
        if (pos_ref == none) {
            pos_ref = i;
            if (p.elevation_m) alt_ref = i;
            continue;
        }
        const TelemetryPoint& ref = points[pos_ref];
        const double dt = seconds_between(recorded[pos_ref], recorded[i]);
        if (dt > 0.0 && p.speed_mps && *p.speed_mps <= glitch_own_speed_mps &&
            haversine_distance_m(*ref.latitude, *ref.longitude, *p.latitude, *p.longitude) / dt > glitch_speed_mps) {
            p.latitude.reset();
            p.longitude.reset();
            p.elevation_m.reset();
            p.speed_mps.reset();
            p.speed_span_s.reset();
            p.heading_deg.reset();
            p.vertical_speed_mps.reset();
            p.distance_m.reset();
            p.distance_home_m.reset();
            p.gradient_pct.reset();
            if (seg_start) alt_ref = none;
            continue;
        }
        pos_ref = i;
        if (!p.elevation_m) {
            if (seg_start) alt_ref = none;
            continue;
        }
        if (alt_ref != none && !seg_start) {
            const double dt_e = seconds_between(recorded[alt_ref], recorded[i]);
            if (dt_e > 0.0 && std::fabs(*p.elevation_m - *points[alt_ref].elevation_m) / dt_e > climb_limit_mps) {
                drop_altitude(p);
                continue;
            }
        }
        alt_ref = i;
    }
}

void recompute_distances(std::vector<TelemetryPoint>& points, const std::vector<std::size_t>& segment_starts) {
    for (TelemetryPoint& p : points) {
        p.distance_m.reset();
        p.distance_home_m.reset();
    }
    double carried = 0.0;
    std::size_t begin = 0;
    for (std::size_t k = 0; k <= segment_starts.size(); ++k) {
        const std::size_t end = k < segment_starts.size() ? std::min(segment_starts[k], points.size()) : points.size();
        if (end < begin) continue;
        const std::span<TelemetryPoint> segment(points.data() + begin, end - begin);
        derive_missing_metrics(segment);
        double final_distance = 0.0;
        for (auto it = segment.rbegin(); it != segment.rend(); ++it) {
            if (it->distance_m) {
                final_distance = *it->distance_m;
                break;
            }
        }
        for (TelemetryPoint& p : segment) {
            if (p.distance_m) *p.distance_m += carried;
        }
        carried += final_distance;
        begin = end;
    }

    const auto home = std::find_if(points.begin(), points.end(), [](const TelemetryPoint& p) { return p.is_fix(); });
    for (TelemetryPoint& p : points) {
        if (home != points.end() && p.is_fix()) {
            p.distance_home_m = haversine_distance_m(*home->latitude, *home->longitude, *p.latitude, *p.longitude);
        } else {
            p.distance_home_m.reset();
        }
    }
}

TelemetryTrack merge_tracks(const std::vector<const TelemetryTrack*>& tracks) {
    if (tracks.empty()) return empty_track();
    // Untimed samples have no place in the merged order and are dropped.
    std::vector<Source> all;
    for (const TelemetryTrack* t : tracks)
        for (const TelemetryPoint& p : t->points)
            if (p.timestamp) all.push_back({&p, *p.timestamp, *p.timestamp});
    TelemetryTrack track = build(std::move(all), tracks);
    // Ordered by times of which some are no dates: the merged times are none either.
    track.start_time_unknown =
        std::any_of(tracks.begin(), tracks.end(), [](const TelemetryTrack* t) { return t->start_time_unknown; });
    return track;
}

TelemetryTrack merge_tracks_with_offsets(const std::vector<MergeInput>& inputs, double reference_offset) {
    if (inputs.empty()) return empty_track();
    std::vector<const TelemetryTrack*> tracks;
    // The merged times are dates from the first dated start; a track whose start is unknown gives
    // them only when no input is dated.
    std::optional<UtcTime> base, unknown_base;
    for (const MergeInput& in : inputs) {
        tracks.push_back(in.track);
        std::optional<UtcTime>& b = in.track->start_time_unknown ? unknown_base : base;
        if (in.track->start_time && (!b || *in.track->start_time < *b)) b = in.track->start_time;
    }
    const bool start_unknown = !base && unknown_base;
    if (start_unknown) base = unknown_base;
    if (!base) return merge_tracks(tracks);

    std::vector<Source> all;
    std::size_t count = 0;
    for (const MergeInput& in : inputs) count += in.track->points.size();
    all.reserve(count);
    for (const MergeInput& in : inputs) {
        const TelemetryTrack& t = *in.track;
        if (!t.start_time) continue;
        // The dropout and glitch rules measure time by each recording's own clock, moved by one
        // constant per recording onto the merged clock: within a recording every difference stays
        // as recorded, and samples of two recordings (even of different years) compare as placed.
        const __int128 to_base = diff_ns_wide(*t.start_time, *base);
        const __int128 moved = to_base + static_cast<__int128>(round_half_away_i64((in.offset_seconds - reference_offset) * 1e9));
        const auto clock_shift = static_cast<std::int64_t>(std::clamp<__int128>(moved, INT64_MIN, INT64_MAX));
        for (const TelemetryPoint& p : t.points) {
            if (!p.timestamp) continue;
            const double elapsed = static_cast<double>(diff_ns_wide(*t.start_time, *p.timestamp)) / 1e9;
            const double shift = in.offset_seconds - reference_offset + elapsed;
            all.push_back(
                {&p, add_ns_saturating(*base, round_half_away_i64(shift * 1e9)), add_ns_saturating(*p.timestamp, clock_shift)});
        }
    }
    TelemetryTrack track = build(std::move(all), tracks);
    track.start_time_unknown = start_unknown;
    return track;
}

}  // namespace corvanta::telemetry::track::merge
