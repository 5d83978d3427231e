#include "telemetry/recording_span.h"

#include <fmt/format.h>

#include "core/json/date_time.h"
#include "core/log.h"
#include "telemetry/time_math.h"
#include "telemetry/track_cut.h"

namespace corvanta::telemetry {

namespace {

constexpr std::string_view kTarget = "corvanta::telemetry";
constexpr double kNanosPerDay = 86'400e9;

// "49.1 days", "417 days" past a hundred, "76.6 years" past two, whole years past a century.
std::string span_text(__int128 nanos) {
    const double days = static_cast<double>(nanos) / kNanosPerDay;
    if (days < 100) return fmt::format("{:.1f} days", days);
    if (days < 730) return fmt::format("{:.0f} days", days);
    const double years = days / 365.2425;
    return years < 100 ? fmt::format("{:.1f} years", years) : fmt::format("{:.0f} years", years);
}

std::string date_text(UtcTime t) { return json::format_rfc3339(t).substr(0, 10); }

// The first and one past the last timed point of the window of kLongestRecording holding the
// most of them, the earliest of equals. Timed points come first, in time order.
std::pair<std::size_t, std::size_t> fullest_window(const PointBuffer& points, std::size_t timed) {
    const auto nanos = [&](std::size_t i) { return static_cast<__int128>(points[i].timestamp->time_since_epoch().count()); };
    const __int128 longest = std::chrono::nanoseconds(kLongestRecording).count();
    std::pair<std::size_t, std::size_t> best{0, 0};
    for (std::size_t first = 0, end = 0; first < timed; ++first) {
        if (end < first) end = first;
        while (end < timed && nanos(end) - nanos(first) <= longest) ++end;
        if (end - first > best.second - best.first) best = {first, end};
    }
    return best;
}

}  // namespace

Result<TelemetryTrack> keep_one_recording(TelemetryTrack track, std::string_view name) {
    std::size_t timed = 0;
    while (timed < track.points.size() && track.points[timed].timestamp) ++timed;
    if (timed < 2) return track;
    const UtcTime first = *track.points[0].timestamp, last = *track.points[timed - 1].timestamp;
    const __int128 span = diff_ns_wide(first, last);
    if (span <= std::chrono::nanoseconds(kLongestRecording).count()) return track;

    const std::string_view named = name.empty() ? std::string_view("The recording") : name;
    // Times counted from a device's switch-on have no dates to show.
    const std::string spans = track.start_time_unknown ? fmt::format("{} spans {}", named, span_text(span))
                                                       : fmt::format("{} spans {} ({} to {})", named, span_text(span),
                                                                     date_text(first), date_text(last));
    const auto [from, to] = fullest_window(track.points, timed);
    const std::size_t kept = to - from;
    if (kept * 2 <= timed) {
        log::warn(kTarget, "{}: refused, no 30 days hold most of its {} timed points", spans, timed);
        return fail(fmt::format("{}; one recording covers at most 30 days, so this is no single ride.", spans));
    }
    const std::size_t left_out = timed - kept;
    std::string warning =
        fmt::format("{}, longer than one recording: the 30 days holding most of its points are kept, {} {} outside them left out",
                    spans, left_out, left_out == 1 ? "point" : "points");
    log::warn(kTarget, "{}", warning);
    // The stretch, and the untimed points after the timed ones.
    std::vector<bool> keep(track.points.size(), false);
    for (std::size_t i = from; i < to; ++i) keep[i] = true;
    for (std::size_t i = timed; i < keep.size(); ++i) keep[i] = true;
    keep_points(track, keep);
    track.import_warnings.push_back(std::move(warning));
    return track;
}

}  // namespace corvanta::telemetry
