#pragma once
// The one step every track passes before the program keeps it or syncs against it, whichever way
// it came in: a file's reader, a clip's own GPS, a Strava activity, a merge of rides, a ride kept
// inside a project. What a recording can hold is said here once; a way in that took a track
// without it would show what another way refuses.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "telemetry/point.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

// Faster than any vehicle a camera rides on: a speed beyond it is a broken value, not a ride.
inline constexpr double kMaxRideSpeedMps = 1000.0;

// A time a track can hold: within the 292 years around 1970 its clock counts in nanoseconds (a
// time beyond is clamped to 1677 or 2262, which no recording was made in).
[[nodiscard]] bool is_ride_time(double unix_seconds) noexcept;
[[nodiscard]] bool is_ride_time(UtcTime time) noexcept;

// Every value finite.
[[nodiscard]] bool is_sound_point(const TelemetryPoint& p) noexcept;
// Latitude, where present, in [-90, 90], and longitude in [-180, 180].
[[nodiscard]] bool is_on_globe(const TelemetryPoint& p) noexcept;

// "2 points left out: values that are not numbers"; absent for 0.
[[nodiscard]] std::optional<std::string> dropped_points_warning(std::size_t dropped);

// A place off the globe is a broken fix, not a broken sample: the point keeps its time and every
// other channel (a heart rate, a power) and loses its latitude and longitude. A reader that works
// out channels from the places calls this first; the count of points it changed.
bool take_place_off_globe(TelemetryPoint& p) noexcept;
std::size_t take_places_off_globe(std::vector<TelemetryPoint>& points);
// "2 points kept without their places: positions off the globe"; absent for 0.
[[nodiscard]] std::optional<std::string> places_off_globe_warning(std::size_t taken);

// The track as the program may keep it, or why it is no ride (a sentence for the window). In
// order: points at times no recording holds and points that are not sound are left out; a place
// off the globe is taken from its point (take_places_off_globe); a speed
// beyond kMaxRideSpeedMps, in any of a point's speed channels, is left out of its point; a step
// between two fixes faster than that is a gap in the record, across which no distance counts; a
// ride with fixes and no distance at all gets its distances (and grades) from its fixes;
// and the recording is held to one of at most 30 days (keep_one_recording). Each rule that acted
// adds its warning to the track's import warnings, the count in it. `name` names the track in what
// is told: its file's name, the activity's or the stored ride's. A track without points is refused
// (empty_ride_text): it would stand in the project as a ride that shows nothing, with nothing said.
// One that breaks no rule and has its distances comes back as it was, sharing its samples.
[[nodiscard]] Result<TelemetryTrack> admit_track(TelemetryTrack track, std::string_view name);

// "Morning Ride holds no recorded point, so there is no ride in it." `name` as admit_track's.
[[nodiscard]] std::string empty_ride_text(std::string_view name);

}  // namespace corvanta::telemetry
