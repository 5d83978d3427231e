/*
 * Turns the parallel sample lists of a Strava activity into one TelemetryTrack. The time stream
 * sets the number of points, and the other streams fill their channels by index. Points with
 * values that are no numbers are dropped, the rest put in time order and places off the globe
 * cleared, and only then are missing metrics derived. Name, sport and step cadence follow, and
 * admit_track decides last whether the track is accepted.
 */
#include "strava/streams_track.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/log.h"
#include "telemetry/admission.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/importers/sport_tables.h"
#include "telemetry/time_math.h"

namespace corvanta::strava {
namespace {

constexpr std::string_view kTarget = "corvanta::strava";

// Null when the stream is absent or ends before sample j, so a short stream leaves later points
// without that channel. The pointer leads into the stream itself and must not outlive it.
template <typename T>
const T* at(const std::optional<std::vector<T>>& list, std::size_t j) {
    return list && j < list->size() ? &(*list)[j] : nullptr;
}

// The value when it fits the channel's type, else absent.
template <typename Out>
std::optional<Out> in_range(const std::int32_t* v) {
    // Compared at full width before the cast: for int8_t, 130 comes back absent, where the cast
    // alone would make it -126.
    if (!v || *v < std::numeric_limits<Out>::min() || *v > std::numeric_limits<Out>::max()) return std::nullopt;
    return static_cast<Out>(*v);
}

std::optional<double> value(const double* v) { return v ? std::optional<double>(*v) : std::nullopt; }

}  // namespace

Result<telemetry::TelemetryTrack> streams_to_telemetry_track(const ActivityStreams& s, const ActivityResponse& activity) {
    const std::size_t n = s.time ? s.time->size() : 0;
    // Counted for the log alone, where it tells a stream of zeros from one with real cadence.
    std::size_t cadence_nonzero = 0;
    std::vector<std::int32_t> cadence_first;
    if (s.cadence) {
        for (std::int32_t c : *s.cadence) cadence_nonzero += c > 0 ? 1 : 0;
        cadence_first.assign(s.cadence->begin(), s.cadence->begin() + std::min<std::size_t>(10, s.cadence->size()));
    }
    log::event(log::Level::Info, kTarget, "Strava streams received",
               {{"activity_id", activity.id},
                {"strava_sport_type", activity.sport_type},
                {"time_stream", s.time.has_value()},
                {"latlng_stream", s.latlng.has_value()},
                {"heartrate_stream", s.heartrate.has_value()},
                {"cadence_stream_present", s.cadence.has_value()},
                {"cadence_stream_len", s.cadence ? s.cadence->size() : 0},
                {"cadence_nonzero_count", cadence_nonzero},
                {"cadence_first_10", fmt::format("{}", cadence_first)},
                {"watts_stream", s.watts.has_value()},
                {"altitude_stream", s.altitude.has_value()}});
    // Leaves before admit_track, which refuses a track with no point: an activity without time
    // samples is an empty track, not an error.
    if (n == 0) return telemetry::TelemetryTrack{};

    std::vector<telemetry::TelemetryPoint> points(n);
    const auto start = std::chrono::time_point_cast<std::chrono::nanoseconds>(activity.start_date);
    for (std::size_t j = 0; j < n; ++j) {
        // Sample j counts seconds from the start. The product is taken in 64 bits, since 3 s is
        // already 3,000,000,000 ns, past the 32-bit limit of 2,147,483,647.
        telemetry::TelemetryPoint& p = points[j];
        // A start near 2262 plus a long time would leave the clock's range: it stops at its end.
        p.timestamp = telemetry::add_ns_saturating(start, std::int64_t{(*s.time)[j]} * 1'000'000'000);
        if (const LatLng* ll = at(s.latlng, j)) {
            p.latitude = (*ll)[0];
            p.longitude = (*ll)[1];
        }
        p.elevation_m = value(at(s.altitude, j));
        p.speed_mps = value(at(s.velocity_smooth, j));
        p.distance_m = value(at(s.distance, j));
        p.gradient_pct = value(at(s.grade_smooth, j));
        p.heart_rate_bpm = in_range<std::uint8_t>(at(s.heartrate, j));
        p.cadence_rpm = in_range<std::uint8_t>(at(s.cadence, j));
        p.power_w = in_range<std::uint16_t>(at(s.watts, j));
        p.temperature_c = in_range<std::int8_t>(at(s.temp, j));
    }
    // Nothing is derived from a place off the globe or a value that is no number.
    const auto unsound =
        std::remove_if(points.begin(), points.end(), [](const auto& p) { return !telemetry::is_sound_point(p); });
    // Counted before the erase, which invalidates the iterator.
    const auto dropped = static_cast<std::size_t>(points.end() - unsound);
    points.erase(unsound, points.end());
    telemetry::put_in_time_order(points);
    // A latitude of 95 costs the point both coordinates but not its time or heart rate. This comes
    // before deriving, so that nothing is worked out from such a place.
    const std::size_t off_globe = telemetry::take_places_off_globe(points);
    telemetry::track::derive_missing_metrics(points);
    auto track = telemetry::TelemetryTrack::from_points(std::move(points));
    if (auto warning = telemetry::dropped_points_warning(dropped)) track.import_warnings.push_back(std::move(*warning));
    if (auto warning = telemetry::places_off_globe_warning(off_globe)) track.import_warnings.push_back(std::move(*warning));
    track.name = activity.name;
    track.source_name = fmt::format("Strava Activity {}", activity.id);
    track.sport = telemetry::sport_from_activity_type(activity.sport_type);
    track.sport_confidence =
        track.sport ? std::optional<telemetry::SportConfidence>(telemetry::SportConfidence::Explicit) : std::nullopt;
    const bool doubled = track.sport == telemetry::SportType::Running || track.sport == telemetry::SportType::Walking;
    if (doubled) track.double_step_cadence();
    std::size_t with_cadence = 0;
    for (const auto& p : track.points) with_cadence += p.cadence_rpm ? 1 : 0;
    log::event(log::Level::Info, kTarget, "Loaded Strava activity as telemetry track",
               {{"source", "strava"},
                {"strava_sport_type", activity.sport_type},
                {"sport", telemetry::sport_log_name(track.sport)},
                {"cadence_doubled", doubled},
                {"points", track.points.size()},
                {"points_with_cadence", with_cadence}});
    // A string of its own, because admit_track takes only a view of the name while the track is
    // moved away. An unnamed activity with id 42 goes by "Strava Activity 42".
    const std::string name = activity.name.empty() ? track.source_name.value_or("") : activity.name;
    // Adds its own warnings after those above, and fails if the steps before it dropped every
    // point.
    return telemetry::admit_track(std::move(track), name);
}

}  // namespace corvanta::strava
