/*
 * Walks a track's timed points once and stores running totals with each record, so a query picks
 * one record and derives the rest from it. Each point feeds two separate accumulations:
 * PowerWindow, whose averages collect in FourthPowers for normalized power, and the energy and
 * time sums behind average power, work and duration. An optional range start makes earlier points
 * warm up the window alone. sample_at finds a record by time and reading turns it into intensity
 * factor and training stress with the stored FTP. The search relies on records being in time
 * order, which build takes over from the track.
 */
#include "telemetry/profiles/training_stress_profile.h"

#include <cmath>
#include <deque>
#include <limits>
#include <span>

#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

namespace {

constexpr double window_s = 30.0;
constexpr double min_window_cover_s = 28.5;

// Shares the 1 and 59'999 limits that the W' and zone profiles apply to their steps in
// milliseconds.
double step_between(const std::optional<UtcTime>& prev, UtcTime cur) { return profile_time::step_seconds(prev, cur, 1, 59'999); }

// Rolling 30-second power window on its own clock, which only advances with window samples.
class PowerWindow {
public:
    // Must run before push, because push stamps the new entry with the clock as it stands.
    void advance(double step) { clock_ += step; }

    void push(double power) {
        entries_.push_back({clock_, power});
        sum_ += power;
        expire();
    }

    void expire() {
        // An entry exactly 30 s old stays, so steady one-second samples fill the window with 31
        // entries, at clocks 0 to 30. Right after a push the newest entry has the clock's own
        // value, so the deque keeps at least that one.
        while (!entries_.empty() && entries_.front().clock < clock_ - window_s) {
            sum_ -= entries_.front().power;
            entries_.pop_front();
        }
    }

    // The window's mean to the fourth power, once it covers (nearly) 30 seconds.
    [[nodiscard]] std::optional<double> fourth_power() const {
        // With one-second samples the 29th entry spans 28 s and gives nothing; the 30th spans 29 s
        // and gives the first value.
        if (entries_.empty() || clock_ - entries_.front().clock < min_window_cover_s) return std::nullopt;
        // Each entry weighs the same, however long the step before it was.
        const double mean = sum_ / static_cast<double>(entries_.size());
        return mean * mean * mean * mean;
    }

private:
    struct Entry {
        double clock;
        double power;
    };
    std::deque<Entry> entries_;
    double sum_ = 0.0;
    double clock_ = 0.0;
};

// Mean of every 30-second average's fourth power so far. Summing in order keeps the result
// identical to re-summing the whole list for every record.
struct FourthPowers {
    double sum = 0.0;
    std::size_t count = 0;
    void add(double v) {
        sum += v;
        ++count;
    }
};

// NaN while there is no 30-second average yet.
float normalized_power(const FourthPowers& fp) {
    if (fp.count == 0) return std::numeric_limits<float>::quiet_NaN();
    // The fourth root brings the mean back to watts. Window averages of 100 W and 200 W give (1e8
    // + 1.6e9) / 2 = 8.5e8, whose root is about 170.7 W, above the plain mean of 150 W.
    return to_f32(std::pow(fp.sum / static_cast<double>(fp.count), 0.25));
}

}  // namespace

TrainingStressProfile TrainingStressProfile::build(const TelemetryTrack& track, const TrainingStressParams& params) {
    TrainingStressProfile profile;
    if (track.points.empty()) return profile;
    profile.start_time = track.start_time;
    // Without a usable FTP the field stays 0, which reading takes as the sign to leave out
    // intensity factor and stress.
    if (params.has_ftp && params.ftp_w > 0.0F) profile.ftp_w = params.ftp_w;
    // The extra place is for the record that may be inserted at the range start.
    profile.samples.reserve(track.points.size() + 1);

    PowerWindow window;
    FourthPowers fourth_powers;
    double energy_j = 0.0;
    double counted_s = 0.0;
    double riding_s = 0.0;
    // The window and the totals keep separate previous times, because warm-up points move the
    // window's time but must not reach the totals.
    std::optional<UtcTime> prev_window_time;
    std::optional<UtcTime> prev_accum_time;
    bool started = !params.range_start.has_value();

    auto add_fourth_power = [&] {
        if (auto v = window.fourth_power()) fourth_powers.add(*v);
    };

    for (const auto& point : track.points) {
        if (!point.timestamp) continue;
        const UtcTime t = *point.timestamp;
        const bool has_power = point.power_w.has_value();
        const double power = has_power ? static_cast<double>(*point.power_w) : 0.0;
        const bool driving = has_power && power != 0.0;
        const bool zero_power = has_power && power == 0.0;
        const bool window_sample = driving || (zero_power && params.include_zeros_in_np);

        if (params.range_start && t < *params.range_start) {
            // Warm-up: only the 30 s before the range start feed the window.
            if (t >= *params.range_start - std::chrono::seconds(30)) {
                if (window_sample) {
                    window.advance(step_between(prev_window_time, t));
                    window.push(power);
                }
                // Moves on even when the point was not pushed, so the next window sample advances
                // the clock by the last interval alone. With zeros left out, power at 0 s,
                // coasting from 1 to 9 s and power at 10 s advance it by 1 s, not 10.
                prev_window_time = t;
            }
            profile.samples.push_back(TrainingStressSample{.time_ms = profile_time::epoch_ms(t)});
            continue;
        }

        if (!started) {
            const UtcTime range_start = *params.range_start;
            // A point exactly on the range start writes its own record there, so no extra one is
            // needed.
            if (t > range_start) {
                // Close the warm-up at the range start with a record of its own.
                window.advance(step_between(prev_window_time, range_start));
                // No sample is pushed here, so entries aged by the advance have to be dropped
                // explicitly.
                window.expire();
                add_fourth_power();
                profile.samples.push_back(TrainingStressSample{.time_ms = profile_time::epoch_ms(range_start),
                                                               .np_or_pending = normalized_power(fourth_powers)});
                // The stretch up to the range start is already on the clock; the next step must
                // begin here or it would count twice.
                prev_window_time = range_start;
            }
            started = true;
            // Besides starting the totals at the range, this makes first_accumulated false, so the
            // first point in the range gets a record even when coasting.
            prev_accum_time = range_start;
        }

        const double step = step_between(prev_accum_time, t);
        if (driving) {
            // A step of 0 weighs one second, so the sample still counts in the average, while
            // riding_s takes the raw step. Steps of 0 s and 2 s at 200 W give 600 J over 3 counted
            // seconds, a 200 W average, and a duration of 2 s.
            const double weight = step == 0.0 ? 1.0 : step;
            energy_j += power * weight;
            counted_s += weight;
            riding_s += step;
        } else if (zero_power && params.include_zeros_in_average) {
            // Zeros add time without energy and so lower the average; a point with no power value
            // adds neither.
            counted_s += step == 0.0 ? 1.0 : step;
        }
        if (window_sample) {
            window.advance(step_between(prev_window_time, t));
            window.push(power);
            add_fourth_power();
        }

        // The very first sample makes a record only when it carries power.
        const bool first_accumulated = !prev_accum_time.has_value();
        if (!(first_accumulated && !driving)) {
            profile.samples.push_back(TrainingStressSample{.time_ms = profile_time::epoch_ms(t),
                                                           .np_or_pending = normalized_power(fourth_powers),
                                                           .average_power = counted_s > 0.0 ? to_f32(energy_j / counted_s) : 0.0F,
                                                           .work_kj = to_f32(energy_j / 1000.0),
                                                           .duration_s = to_f32(riding_s)});
        }
        prev_window_time = t;
        prev_accum_time = t;
    }
    return profile;
}

std::optional<TrainingStressReading> TrainingStressProfile::sample_at(double track_seconds) const noexcept {
    if (!start_time || samples.empty()) return std::nullopt;
    const std::int64_t q = profile_time::query_ms(profile_time::epoch_ms(*start_time), track_seconds);
    return reading(samples[profile_time::last_at_or_before(std::span<const TrainingStressSample>(samples), q)]);
}

TrainingStressReading TrainingStressProfile::reading(const TrainingStressSample& s) const noexcept {
    TrainingStressReading r{.average_power = s.average_power, .work_kj = s.work_kj, .np_pending = s.np_pending()};
    // Average power and work are already filled in; the fields that depend on normalized power
    // keep their 0 defaults.
    if (r.np_pending) return r;
    r.normalized_power = s.np_or_pending;
    if (ftp_w > 0.0F) {
        r.intensity_factor = r.normalized_power / ftp_w;
        // One hour at the FTP scores 100. With 3600 s, 200 W normalized and an FTP of 250 W, the
        // intensity factor is 0.8 and the score is 3600 * 200 * 0.8 / 900000 * 100 = 64.
        r.tss = s.duration_s * r.normalized_power * r.intensity_factor / (ftp_w * 3600.0F) * 100.0F;
    }
    return r;
}

}  // namespace corvanta::telemetry
