/*
 * Cuts a track into lap windows by the lap numbers on its points, pairs them with the recorded lap
 * timing and answers what the lap state is at a given second. Laps are sorted by start before the
 * bests and lookup tables are derived, since the tables store positions in the sorted list. A
 * query finds the current lap first and then fills the state from the tables, so it does not have
 * to go through all laps again for bests and earlier laps.
 */
#include "telemetry/profiles/lap_profile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

namespace {

// Tolerance in seconds for zero-length laps and rounding in sums. It is so small that adding it to
// a time of 2 s or more changes nothing, so there the comparisons are in effect exact.
constexpr double lap_epsilon = 2.220446049250313e-16;
// Marks a prefix of the valid laps that has no finite lap time yet.
constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

// IEEE 754 totalOrder: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
std::int64_t total_order_key(double v) noexcept {
    auto bits = std::bit_cast<std::int64_t>(v);
    // Among negative doubles a larger magnitude has larger bits, so -2 would sort after -1.
    // Flipping all bits but the sign reverses their order and keeps them below the positives.
    if (bits < 0) bits ^= std::numeric_limits<std::int64_t>::max();
    return bits;
}

// Stays a strict ordering even with NaN, which plain < does not give and which std::stable_sort
// needs.
bool total_less(double a, double b) noexcept { return total_order_key(a) < total_order_key(b); }

// Half-open, so the instant where two laps meet belongs to the later one. A zero-length lap would
// hold nothing that way and is matched by its start instead.
bool contains(const LapProfileLap& lap, double x) noexcept {
    if (std::fabs(lap.end - lap.start) <= lap_epsilon) return std::fabs(x - lap.start) <= lap_epsilon;
    return lap.start <= x && x < lap.end;
}

bool usable_time(double t) noexcept { return t > 0.0 && std::isfinite(t); }

// Stretch of the track under one lap number, in seconds from the track start.
struct LapWindow {
    std::uint16_t number = 0;
    double start = 0.0;
    double end = 0.0;
};

// A window closes at the first point with a different number, so neighbours share that instant:
// lap 1 up to 89 s and lap 2 from 90 s give 0 to 90 and 90 onwards. Points without a lap number
// are skipped and leave the window open. A number that comes back later gets a second window.
std::vector<LapWindow> lap_windows(const TelemetryTrack& track, UtcTime start_time) {
    std::vector<LapWindow> windows;
    std::optional<LapWindow> open;
    double last_t = 0.0;
    for (const auto& point : track.points) {
        if (!point.timestamp || !point.motorsport || !point.motorsport->lap_number) continue;
        const std::uint16_t number = *point.motorsport->lap_number;
        // Points before the start time count as second 0, so no window starts below 0.
        const std::int64_t ms = std::max<std::int64_t>(profile_time::step_ms(start_time, *point.timestamp), 0);
        const double t = static_cast<double>(ms) / 1000.0;
        if (!open) {
            open = LapWindow{number, t, t};
        } else if (open->number != number) {
            open->end = t;
            windows.push_back(*open);
            open = LapWindow{number, t, t};
        }
        last_t = t;
    }
    // No later lap closes the last window, so it ends at its last numbered point, or at the
    // track's duration if that is later.
    if (open) {
        open->end = last_t;
        if (const auto duration = track.duration_seconds(); duration && *duration > open->end) open->end = *duration;
        windows.push_back(*open);
    }
    return windows;
}

}  // namespace

// Appends one entry per sector index in [first, end) without clearing out, and an empty one where
// no valid lap has a positive time. Entries therefore stay aligned with sector indexes.
void LapProfile::best_sector_times_into(std::span<const LapProfileLap> laps, std::size_t first, std::size_t end,
                                        std::vector<std::optional<double>>& out) {
    for (std::size_t i = first; i < end; ++i) {
        std::optional<double> best;
        for (const auto& lap : laps) {
            if (!lap.valid() || lap.sector_times.size() <= i) continue;
            const double t = lap.sector_times[i];
            if (!(t > 0.0)) continue;  // zero, negative and NaN never count
            if (!best || t < *best) best = t;
        }
        out.push_back(best);
    }
}

std::vector<std::optional<double>> LapProfile::compute_best_sector_times(std::span<const LapProfileLap> laps, std::size_t first,
                                                                         std::size_t end) {
    std::vector<std::optional<double>> out;
    // Without the check, end below first would wrap around in the unsigned subtraction and ask for
    // a huge reservation.
    if (end > first) out.reserve(end - first);
    best_sector_times_into(laps, first, end, out);
    return out;
}

LapProfile LapProfile::build(const TelemetryTrack& track) {
    if (!track.lap_timing || track.points.empty() || track.lap_timing->laps.empty() || !track.start_time) {
        return {};
    }
    const std::vector<LapWindow> windows = lap_windows(track, *track.start_time);
    if (windows.empty()) return {};

    // Each record takes the first free window with its lap number, in order.
    std::unordered_map<std::uint16_t, std::vector<std::size_t>> windows_by_number;
    for (std::size_t i = 0; i < windows.size(); ++i) windows_by_number[windows[i].number].push_back(i);
    std::unordered_map<std::uint16_t, std::size_t> next_free;
    std::vector<LapProfileLap> laps;
    for (const auto& record : track.lap_timing->laps) {
        // A record without a number is treated as lap 0 and can only match a window numbered 0.
        const std::uint16_t n = record.lap_number.value_or(0);
        const auto found = windows_by_number.find(n);
        if (found == windows_by_number.end()) continue;
        // Position in this number's window list, starting at 0. With two windows for lap 5, a
        // third record for lap 5 finds none left and is dropped.
        std::size_t& cursor = next_free[n];
        if (cursor >= found->second.size()) continue;
        const LapWindow& w = windows[found->second[cursor++]];
        laps.push_back(LapProfileLap{.sector_times = record.sector_times,
                                     .lap_time = record.lap_time,
                                     .start = w.start,
                                     .end = w.end,
                                     .lap_number = n,
                                     .complete = record.complete});
    }
    return from_laps(std::move(laps), track.start_time);
}

LapProfile LapProfile::from_laps(std::vector<LapProfileLap> laps, std::optional<UtcTime> start_time) {
    LapProfile profile;
    if (laps.empty()) return profile;
    // lap_at searches this list by start, so the order is required. Laps with equal starts keep
    // the order they came in.
    std::stable_sort(laps.begin(), laps.end(),
                     [](const LapProfileLap& a, const LapProfileLap& b) { return total_less(a.start, b.start); });
    profile.laps_ = std::move(laps);
    for (const auto& lap : profile.laps_) profile.max_sectors_ = std::max(profile.max_sectors_, lap.sector_times.size());
    for (std::size_t i = 0; i < profile.laps_.size(); ++i) {
        const auto& lap = profile.laps_[i];
        if (!lap.valid()) continue;
        // Strictly less, so on equal times the earlier lap stays the best.
        if (!profile.best_lap_index_ || total_less(lap.lap_time, profile.laps_[*profile.best_lap_index_].lap_time)) {
            profile.best_lap_index_ = i;
        }
    }
    profile.best_sector_times_ = compute_best_sector_times(profile.laps_, 0, profile.max_sectors_);
    profile.start_time_ = start_time;
    profile.index_laps();
    return profile;
}

// Builds the tables that let a query answer for all laps before the current one without a walk. It
// has to run again whenever laps_ changes, because valid_before_ and max_end_until_ run parallel
// to it and valid_lap_index_ points into it.
void LapProfile::index_laps() {
    valid_laps_.clear();
    valid_lap_index_.clear();
    valid_before_.assign(laps_.size(), 0);
    max_end_until_.assign(laps_.size(), 0.0);
    double max_end = -INFINITY;
    for (std::size_t i = 0; i < laps_.size(); ++i) {
        valid_before_[i] = valid_laps_.size();
        // The running maximum never decreases even when laps overlap or nest, which is what makes
        // it searchable in lap_at. std::fmax passes over a NaN end.
        max_end = std::fmax(max_end, laps_[i].end);
        max_end_until_[i] = max_end;
        if (laps_[i].valid()) {
            valid_laps_.push_back({laps_[i].lap_number, laps_[i].lap_time});
            valid_lap_index_.push_back(i);
        }
    }
    // Entry k is the fastest of the first k valid laps: times 92, 90 and 91 give npos, 0, 1, 1.
    // Ties keep the earlier lap.
    fastest_in_prefix_.assign(valid_laps_.size() + 1, npos);
    for (std::size_t k = 0; k < valid_laps_.size(); ++k) {
        std::size_t best = fastest_in_prefix_[k];
        const double t = valid_laps_[k].lap_time;
        if (std::isfinite(t) && (best == npos || total_less(t, valid_laps_[best].lap_time))) best = k;
        fastest_in_prefix_[k + 1] = best;
    }
}

std::optional<std::size_t> LapProfile::lap_at(double x) const noexcept {
    // Laps starting after x (beyond the zero-length tolerance) cannot hold it.
    const auto k = static_cast<std::size_t>(std::upper_bound(laps_.begin(), laps_.end(), x + lap_epsilon,
                                                             [](double v, const LapProfileLap& lap) { return v < lap.start; }) -
                                            laps_.begin());
    // A lap holding x either ends after x or is a zero-length lap starting within the tolerance.
    const auto by_end =
        static_cast<std::size_t>(std::upper_bound(max_end_until_.begin(), max_end_until_.end(), x) - max_end_until_.begin());
    const auto by_start =
        static_cast<std::size_t>(std::lower_bound(laps_.begin(), laps_.end(), x - lap_epsilon,
                                                  [](const LapProfileLap& lap, double v) { return lap.start < v; }) -
                                 laps_.begin());
    // Starting from the smaller bound keeps both kinds of lap in reach. Where laps overlap, the
    // first in start order wins.
    for (std::size_t i = std::min(by_end, by_start); i < k; ++i) {
        if (contains(laps_[i], x)) return i;
    }
    return std::nullopt;
}

std::optional<LapState> LapProfile::state_at(double track_seconds) const {
    LapState state;
    if (!state_into(track_seconds, state)) return std::nullopt;
    return state;
}

// Returns false before touching out. On success it resets the optional fields and reassigns the
// vectors, so one LapState can serve many queries and reuse its storage.
bool LapProfile::state_into(double x, LapState& out) const {
    if (std::isnan(x) || !start_time_ || laps_.empty()) return false;
    const auto current = lap_at(x);
    if (!current) return false;
    const std::size_t c = *current;
    const LapProfileLap& lap = laps_[c];

    // A zero-length lap can match an x just before its start, which would give a negative time.
    out.elapsed_in_lap = std::fmax(x - lap.start, 0.0);
    const double elapsed = out.elapsed_in_lap;

    out.current_sector.reset();
    if (!lap.sector_times.empty()) {
        double sum = 0.0;
        // The last sector is the fallback when the elapsed time has passed the sum of all sectors.
        // With sectors 30, 40 and 35 at 50 s, the sums 30 and 70 select index 1.
        std::size_t sector = lap.sector_times.size() - 1;
        for (std::size_t i = 0; i < lap.sector_times.size(); ++i) {
            sum += lap.sector_times[i];
            if (sum > elapsed) {
                sector = i;
                break;
            }
        }
        out.current_sector = sector;
    }

    const std::size_t valid_before = valid_before_[c];
    out.previous_lap_time.reset();
    out.previous_lap_sector_times.assign(max_sectors_, std::nullopt);
    // The previous lap is the last valid one before this lap, so invalid laps in between are
    // skipped.
    if (valid_before > 0) {
        const LapProfileLap& prev = laps_[valid_lap_index_[valid_before - 1]];
        out.previous_lap_time = prev.lap_time;
        for (std::size_t i = 0; i < max_sectors_ && i < prev.sector_times.size(); ++i) {
            if (usable_time(prev.sector_times[i])) out.previous_lap_sector_times[i] = prev.sector_times[i];
        }
    }

    out.valid_lap_count = static_cast<std::uint16_t>(std::min<std::size_t>(valid_laps_.size(), 65535));
    out.best_sector_times.assign(best_sector_times_.begin(), best_sector_times_.end());
    out.best_sector_times.resize(max_sectors_);

    out.sector_delta.reset();
    if (out.current_sector) {
        const std::size_t s = *out.current_sector;
        if (s < out.best_sector_times.size() && out.best_sector_times[s]) {
            // Uses the sector's full recorded time, not the time spent in it so far. The index is
            // in range because current_sector was chosen from this lap's own sectors.
            out.sector_delta = lap.sector_times[s] - *out.best_sector_times[s];
        }
    }

    out.sectors.assign(max_sectors_, SectorProgress{});
    // Lap number 0 means no number, and such a lap shows blank progress for every sector.
    if (lap.lap_number != 0) {
        double running = 0.0;
        for (std::size_t i = 0; i < max_sectors_; ++i) {
            if (i >= lap.sector_times.size() || !usable_time(lap.sector_times[i])) continue;
            const double t = lap.sector_times[i];
            running += t;
            SectorProgress& p = out.sectors[i];
            p.sector_time = t;
            // With sectors 30, 40 and 35 at 50 s, the first is complete at 30 and gets its delta
            // to the best. The second is not, and stores 70, the lap time at its end.
            if (running <= elapsed + lap_epsilon) {
                p.completed = true;
                p.delta_or_elapsed = out.best_sector_times[i] ? t - *out.best_sector_times[i] : 0.0;
            } else {
                p.delta_or_elapsed = running;
            }
        }
    }

    out.optimal_lap_time.reset();
    // Completed sectors count with the better of their own time and the best, the others with the
    // best alone. In the same example, bests of 29, 40 and 34 give 103. A sector with neither adds
    // nothing, and the result stays empty if none adds.
    for (std::size_t i = 0; i < max_sectors_; ++i) {
        const SectorProgress& p = out.sectors[i];
        const auto& best = out.best_sector_times[i];
        std::optional<double> add;
        if (p.completed && usable_time(p.sector_time)) {
            add = best && !std::isnan(*best) ? std::fmin(p.sector_time, *best) : p.sector_time;
        } else if (best) {
            add = *best;
        }
        if (add) out.optimal_lap_time = out.optimal_lap_time.value_or(0.0) + *add;
    }

    // The valid laps before the current one are a prefix of the valid-lap list, and the current
    // lap, when valid, is the next entry of it.
    std::size_t completed = valid_before;
    // A lap's window can outlast its lap time, so a 89.5 s lap in a 90 s window counts as
    // completed for its last half second. The increment stays within valid_laps_ because a valid
    // current lap is itself the next entry.
    if (lap.valid() && std::isfinite(lap.lap_time) && elapsed + lap_epsilon >= lap.lap_time) ++completed;
    out.completed_laps.assign(valid_laps_.begin(), valid_laps_.begin() + static_cast<std::ptrdiff_t>(completed));

    out.best_lap_time.reset();
    out.best_lap_number.reset();
    // Looks only at laps completed by this moment, whereas the best sector times above cover all
    // valid laps of the track, later ones included.
    if (const std::size_t best = fastest_in_prefix_[completed]; best != npos) {
        out.best_lap_time = valid_laps_[best].lap_time;
        out.best_lap_number = valid_laps_[best].lap_number;
    }

    out.lap_number = lap.lap_number != 0 ? std::optional<std::uint16_t>(lap.lap_number) : std::nullopt;
    return true;
}

}  // namespace corvanta::telemetry
