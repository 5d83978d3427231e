/*
 * Turns a ride into samples on whole seconds that carry running sums and counts, then answers
 * trailing averages by subtracting two of them. build_per_second_samples runs first; the lookups
 * take its samples and find their place by binary search, so the samples must stay in ascending
 * time order. Seconds without a point leave no sample, which is why positions are searched by time
 * and never computed from an index. Averages are rounded and capped to the channel's integer range
 * before they are handed out.
 */
#include "telemetry/profiles/display_averaging.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tbb/parallel_for.h>

#include "core/log.h"
#include "core/numeric.h"
#include "telemetry/track_manager.h"

namespace corvanta::telemetry::display_averaging {

namespace {

// Sample times and query times both pass through this rounding, so window edges compare as whole
// numbers: 12.3456 s becomes 12346.
std::int64_t to_ms(double seconds) noexcept { return round_half_away_i64(seconds * 1000.0); }

// Number of samples whose time is at most ms.
std::size_t count_at_or_before(std::span<const AveragingSample> samples, std::int64_t ms) noexcept {
    return static_cast<std::size_t>(std::upper_bound(samples.begin(), samples.end(), ms,
                                                     [](std::int64_t v, const AveragingSample& s) { return v < s.time_ms; }) -
                                    samples.begin());
}

// Differs from count_at_or_before only when a sample lies exactly on ms: with samples at 1000,
// 2000 and 3000, asking for 2000 gives 1 here and 2 there.
std::size_t count_before(std::span<const AveragingSample> samples, std::int64_t ms) noexcept {
    return static_cast<std::size_t>(std::lower_bound(samples.begin(), samples.end(), ms,
                                                     [](const AveragingSample& s, std::int64_t v) { return s.time_ms < v; }) -
                                    samples.begin());
}

std::uint64_t sum_of(const AveragingSample& s, AveragingChannel c) noexcept {
    return c == AveragingChannel::Power ? s.power_sum : s.heart_rate_sum;
}

std::uint32_t count_of(const AveragingSample& s, AveragingChannel c) noexcept {
    return c == AveragingChannel::Power ? s.power_count : s.heart_rate_count;
}

// Nearest rank: index min(ceil(99 n / 100) - 1, n - 1) of the sorted values.
template <typename T>
std::optional<T> percentile_99(std::vector<T>& values) {
    // Sorts the caller's vector in place. For 150 values the product is 14850, the rounded-up rank
    // 149 and the index 148, the second largest; a single value gives index 0.
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    std::size_t product = 0;
    // On overflow the product saturates, and the final min still keeps the index inside the
    // vector.
    if (__builtin_mul_overflow(n, std::size_t{99}, &product)) product = std::numeric_limits<std::size_t>::max();
    std::size_t rank = product / 100 + (product % 100 != 0 ? 1 : 0);
    rank = rank == 0 ? 0 : rank - 1;
    return values[std::min(rank, n - 1)];
}

// `max` must be the top of the integer type the caller casts to, since a larger value would not
// survive the cast. A sum of 500 over 3 values gives 167; a window with no counted value gives
// nothing rather than dividing by zero.
std::optional<double> rounded_average(const std::optional<WindowSum>& w, double max) noexcept {
    if (!w || w->count == 0) return std::nullopt;
    const double avg = static_cast<double>(w->sum) / static_cast<double>(w->count);
    return clamp_to(std::round(avg), 0.0, max);
}

}  // namespace

// An empty result means no averaging: averaged_power_and_heart_rate then leaves the readout unset,
// while averaged_series gives the second's own value.
std::optional<double> window_seconds(DisplayAveragingWindow window) noexcept {
    switch (window) {
        case DisplayAveragingWindow::Instant: return std::nullopt;
        case DisplayAveragingWindow::Seconds3: return 3.0;
        case DisplayAveragingWindow::Seconds10: return 10.0;
        case DisplayAveragingWindow::Seconds30: return 30.0;
    }
    return std::nullopt;
}

DisplayAveragingSeries build_per_second_samples(const TrackManager& manager) {
    return build_per_second_samples(manager.time_range(), [&manager](double t) { return manager.merged_point_at(t); });
}

DisplayAveragingSeries build_per_second_samples(std::optional<std::pair<double, double>> time_range,
                                                const std::function<std::optional<TelemetryPoint>(double)>& merged_point_at) {
    DisplayAveragingSeries series;
    // Written as a negated <= so that a NaN bound is rejected along with a reversed range. Equal
    // bounds pass.
    if (!time_range || !(time_range->first <= time_range->second)) return series;
    const double first = std::floor(time_range->first);
    const double last = std::ceil(time_range->second);
    // Must come before the conversion to an integer below, which is undefined for a value that is
    // not finite.
    if (!std::isfinite(first) || !std::isfinite(last)) return series;
    // A track with a stray timestamp decades away would ask for billions of seconds and
    // exhaust memory; such a range gets no averages, and the readouts show raw values.
    const double seconds = last - first;
    if (seconds > max_series_seconds) {
        log::warn("corvanta::telemetry::display_averaging",
                  "time range of {:.0f} s is too long for display averaging; averages are off", seconds);
        return series;
    }

    // Stretches of seconds sampled apart, each with running sums from zero, then laid end to end:
    // the sums are whole numbers, so the series is the one a single pass gives.
    struct Stretch {
        std::vector<AveragingSample> samples;
        std::vector<std::uint16_t> powers;
        std::vector<std::uint8_t> heart_rates, cadences;
    };
    constexpr std::int64_t kStretch = 2048;
    // Both ends are sampled, hence the extra one: a range of 0.4 to 2.2 widens to 0 to 3 and gives
    // 4 steps.
    const auto steps = static_cast<std::int64_t>(seconds) + 1;
    // Rounds up so the remainder gets a stretch: 5000 steps make 3, the last holding 904.
    std::vector<Stretch> stretches(static_cast<std::size_t>((steps + kStretch - 1) / kStretch));
    // Each task writes only its own stretch, so no lock is needed, but merged_point_at is called
    // from several threads at once and must allow that.
    tbb::parallel_for(std::size_t{0}, stretches.size(), [&](std::size_t part) {
        Stretch& out = stretches[part];
        const std::int64_t from = static_cast<std::int64_t>(part) * kStretch;
        const std::int64_t to = std::min(steps, from + kStretch);
        out.samples.reserve(static_cast<std::size_t>(to - from));
        AveragingSample running;
        for (std::int64_t k = from; k < to; ++k) {
            const double d = first + static_cast<double>(k);
            const auto point = merged_point_at(d);
            if (!point) continue;
            // Zeros stay out of the percentile lists for all three channels, whatever the sums
            // below do with them.
            if (point->power_w && *point->power_w != 0) out.powers.push_back(*point->power_w);
            if (point->heart_rate_bpm && *point->heart_rate_bpm != 0) out.heart_rates.push_back(*point->heart_rate_bpm);
            if (point->cadence_rpm && *point->cadence_rpm != 0) out.cadences.push_back(*point->cadence_rpm);
            running.time_ms = to_ms(d);
            // A power of 0 counts towards the average, so 0 and 200 average 100. A heart rate of 0
            // does not raise its count, so 0 and 120 average 120.
            if (point->power_w) {
                running.power_sum += *point->power_w;
                ++running.power_count;
            }
            if (point->heart_rate_bpm) {
                running.heart_rate_sum += *point->heart_rate_bpm;
                if (*point->heart_rate_bpm != 0) ++running.heart_rate_count;
            }
            // Stored even when the point has neither channel; the totals then repeat, and
            // averaged_series sees from the unchanged count that this second has no value.
            out.samples.push_back(running);
        }
    });
    std::vector<std::uint16_t> powers;
    std::vector<std::uint8_t> heart_rates;
    std::vector<std::uint8_t> cadences;
    series.samples.reserve(static_cast<std::size_t>(steps));
    AveragingSample carried;
    for (Stretch& part : stretches) {
        for (AveragingSample s : part.samples) {
            s.power_sum += carried.power_sum;
            s.power_count += carried.power_count;
            s.heart_rate_sum += carried.heart_rate_sum;
            s.heart_rate_count += carried.heart_rate_count;
            series.samples.push_back(s);
        }
        // Updated only after the whole stretch, because its samples already include each other's
        // values. If the first stretch ends at sum 900 and count 6, a local 150 and 1 in the
        // second becomes 1050 and 7. An empty stretch leaves the totals as they were.
        if (!series.samples.empty()) carried = series.samples.back();
        powers.insert(powers.end(), part.powers.begin(), part.powers.end());
        heart_rates.insert(heart_rates.end(), part.heart_rates.begin(), part.heart_rates.end());
        cadences.insert(cadences.end(), part.cadences.begin(), part.cadences.end());
    }
    series.power_p99 = percentile_99(powers);
    series.heart_rate_p99 = percentile_99(heart_rates);
    series.cadence_p99 = percentile_99(cadences);
    return series;
}

// Covers the samples after time - window_s up to and including `time`. With a sample every second
// from 0, time 10 and a 3 s window give hi 11 and lo 8, so seconds 8, 9 and 10 count; a clamp
// start of 9 raises lo to 9 and leaves two. The returned count may be zero, which rounded_average
// turns into no value.
std::optional<WindowSum> window_average(std::span<const AveragingSample> samples, double time, double window_s, bool clamp,
                                        double clamp_start, AveragingChannel channel) noexcept {
    if (!std::isfinite(time) || samples.empty()) return std::nullopt;
    const std::int64_t e = to_ms(time);
    const std::int64_t s = to_ms(time - window_s);
    const std::size_t hi = count_at_or_before(samples, e);
    if (hi == 0) return std::nullopt;
    std::size_t lo = 0;
    if (clamp && std::isfinite(clamp_start) && to_ms(clamp_start) > s) {
        lo = count_before(samples, to_ms(clamp_start));  // the clamp start itself is inside
    } else {
        lo = count_at_or_before(samples, s);  // the window start itself is outside
    }
    // Also reached when the clamp start lies after `time`, leaving no sample inside.
    if (lo >= hi) return std::nullopt;
    const AveragingSample& end = samples[hi - 1];
    WindowSum w{sum_of(end, channel), count_of(end, channel)};
    // Totals include their own sample, so the one just before the window is subtracted. They never
    // decrease, so the unsigned subtraction cannot wrap.
    if (lo > 0) {
        w.sum -= sum_of(samples[lo - 1], channel);
        w.count -= count_of(samples[lo - 1], channel);
    }
    return w;
}

AveragedReadouts averaged_power_and_heart_rate(const DisplayAveragingSeries& series, double time,
                                               DisplayAveragingWindow power_window, bool power_clamp, double power_clamp_start,
                                               DisplayAveragingWindow heart_rate_window, bool heart_rate_clamp,
                                               double heart_rate_clamp_start) noexcept {
    AveragedReadouts out;
    if (const auto len = window_seconds(power_window)) {
        const auto w = window_average(series.samples, time, *len, power_clamp, power_clamp_start, AveragingChannel::Power);
        if (const auto avg = rounded_average(w, 65535.0)) out.power_w = static_cast<std::uint16_t>(*avg);
    }
    if (const auto len = window_seconds(heart_rate_window)) {
        const auto w =
            window_average(series.samples, time, *len, heart_rate_clamp, heart_rate_clamp_start, AveragingChannel::HeartRate);
        if (const auto avg = rounded_average(w, 255.0)) out.heart_rate_bpm = static_cast<std::uint8_t>(*avg);
    }
    return out;
}

// Slot 0 stands for 60 s before `time`, with one second per slot. Slots that are skipped keep the
// value they were initialised with.
History averaged_series(std::span<const AveragingSample> samples, double time, DisplayAveragingWindow window, bool clamp,
                        double clamp_start, AveragingChannel channel) noexcept {
    History out{};
    if (!std::isfinite(time) || samples.empty()) return out;
    const auto len = window_seconds(window);
    const double max = channel == AveragingChannel::Power ? 65535.0 : 255.0;
    for (std::size_t i = 0; i < history_length; ++i) {
        const double t = time - 60.0 + static_cast<double>(i);
        if (clamp && std::isfinite(clamp_start) && clamp_start > t) continue;
        const std::int64_t t_ms = to_ms(t);
        const std::size_t n = count_at_or_before(samples, t_ms);
        if (n == 0) continue;
        // Samples lie on whole seconds, so a slot at 12.4 s reads the sample at 12, 400 ms
        // earlier; if that one is absent, the sample at 11 is 1400 ms away and the slot is
        // skipped.
        const std::size_t m = n - 1;
        // More than 999 ms past the last sample: a gap in the recording.
        if (static_cast<double>(t_ms) - static_cast<double>(samples[m].time_ms) > 999.0) continue;
        // A count that did not rise from the previous sample marks a second without a value, and
        // the slot is skipped even if older values lie within its window.
        const std::uint32_t count_before_m = m == 0 ? 0 : count_of(samples[m - 1], channel);
        if (count_of(samples[m], channel) <= count_before_m) continue;  // no value at this second
        if (!len) {
            const std::uint64_t before = m == 0 ? 0 : sum_of(samples[m - 1], channel);
            out[i] = static_cast<float>(sum_of(samples[m], channel) - before);
            continue;
        }
        const auto w = window_average(samples, t, *len, clamp, clamp_start, channel);
        if (const auto avg = rounded_average(w, max)) out[i] = static_cast<float>(*avg);
    }
    return out;
}

}  // namespace corvanta::telemetry::display_averaging
