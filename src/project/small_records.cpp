/*
 * Gives small records their JSON form in two ways: record_spec hands out a table of fields that
 * ties keys to members, and the two value functions build a json::Value object by hand. Drift
 * corrections and capabilities have both forms, with their keys written out in each, so a key
 * added, renamed or moved in one must be changed in the other. Each table is built on the first
 * call and kept in a static, so the returned reference stays valid afterwards. The pointer
 * parameter is unnamed and never read; its type alone selects the overload.
 */
#include "project/small_records.h"

#include <cmath>
#include <utility>

namespace corvanta::project {

using json::field;
using enum json::Missing;
using enum json::Written;

// Both keys are marked defaulted, so settings stored without one of them can still be read.
const json::RecordSpec<AudioSettings>& record_spec(const AudioSettings*) {
    static const json::RecordSpec<AudioSettings> spec{"AudioSettings",
                                                      {
                                                          field<&AudioSettings::volume>("volume", defaulted),
                                                          field<&AudioSettings::muted>("muted", defaulted),
                                                      }};
    return spec;
}

// No rule for a missing key is given here, unlike in AudioSettings, so the three channels follow
// whatever field applies by itself.
const json::RecordSpec<TrackColor>& record_spec(const TrackColor*) {
    static const json::RecordSpec<TrackColor> spec{"TrackColor",
                                                   {
                                                       field<&TrackColor::r>("r"),
                                                       field<&TrackColor::g>("g"),
                                                       field<&TrackColor::b>("b"),
                                                   }};
    return spec;
}

const json::RecordSpec<NormalizedPosition>& record_spec(const NormalizedPosition*) {
    static const json::RecordSpec<NormalizedPosition> spec{"NormalizedPosition",
                                                           {
                                                               field<&NormalizedPosition::x>("x"),
                                                               field<&NormalizedPosition::y>("y"),
                                                           }};
    return spec;
}

namespace {

// A value that is null for a non-finite number, as the writer would put it.
json::Value number_value(double v) { return std::isfinite(v) ? json::Value(v) : json::Value(nullptr); }

}  // namespace

// The three keys are set whatever the numbers are. JSON has no NaN or infinity, so such a number
// becomes null under its key: an end adjustment of NaN gives "end_adjustment_seconds": null beside
// the two times.
json::Value drift_correction_value(const telemetry::TelemetryDriftCorrection& d) {
    json::Value out = json::Value::object();
    out.set("start_timeline_seconds", number_value(d.start_timeline_seconds));
    out.set("end_timeline_seconds", number_value(d.end_timeline_seconds));
    out.set("end_adjustment_seconds", number_value(d.end_adjustment_seconds));
    return out;
}

// Lists just the capabilities that are present, so a track with GPS and speed alone gives
// {"has_gps": true, "has_speed": true}, and one with none gives an empty object rather than null.
json::Value capabilities_value(const telemetry::TelemetryTrackCapabilities& c) {
    json::Value out = json::Value::object();
    // The order of this list is the order in which the keys are set, and it matches the field
    // table for the same type further down.
    const std::pair<const char*, bool> flags[] = {
        {"has_gps", c.has_gps},
        {"has_altitude", c.has_altitude},
        {"has_relative_altitude", c.has_relative_altitude},
        {"has_speed", c.has_speed},
        {"has_vertical_speed", c.has_vertical_speed},
        {"has_heading", c.has_heading},
        {"has_home_point", c.has_home_point},
        {"has_attitude", c.has_attitude},
        {"has_gimbal", c.has_gimbal},
        {"has_camera_metadata", c.has_camera_metadata},
    };
    for (const auto& [key, on] : flags) {
        // A false flag leaves no key at all, which agrees with omit_when_false in the field table;
        // setting it to false here would make the two forms differ.
        if (on) out.set(key, true);
    }
    return out;
}

}  // namespace corvanta::project

namespace corvanta::telemetry {

using json::field;
using enum json::Missing;
using enum json::Written;

const json::RecordSpec<TelemetryDriftCorrection>& record_spec(const TelemetryDriftCorrection*) {
    using D = TelemetryDriftCorrection;
    // Keys and order are those of drift_correction_value.
    static const json::RecordSpec<D> spec{"TelemetryDriftCorrection",
                                          {
                                              field<&D::start_timeline_seconds>("start_timeline_seconds"),
                                              field<&D::end_timeline_seconds>("end_timeline_seconds"),
                                              field<&D::end_adjustment_seconds>("end_adjustment_seconds"),
                                          }};
    return spec;
}

const json::RecordSpec<TelemetryTrackCapabilities>& record_spec(const TelemetryTrackCapabilities*) {
    using C = TelemetryTrackCapabilities;
    // The two marks on each flag belong together: omit_when_false drops a false flag when writing,
    // and defaulted accepts the missing key when reading. Without defaulted, a record written with
    // any flag off could not be relied on to read back. A new capability needs a line with both
    // marks here and an entry in capabilities_value.
    static const json::RecordSpec<C> spec{
        "TelemetryTrackCapabilities",
        {
            field<&C::has_gps>("has_gps", defaulted, omit_when_false),
            field<&C::has_altitude>("has_altitude", defaulted, omit_when_false),
            field<&C::has_relative_altitude>("has_relative_altitude", defaulted, omit_when_false),
            field<&C::has_speed>("has_speed", defaulted, omit_when_false),
            field<&C::has_vertical_speed>("has_vertical_speed", defaulted, omit_when_false),
            field<&C::has_heading>("has_heading", defaulted, omit_when_false),
            field<&C::has_home_point>("has_home_point", defaulted, omit_when_false),
            field<&C::has_attitude>("has_attitude", defaulted, omit_when_false),
            field<&C::has_gimbal>("has_gimbal", defaulted, omit_when_false),
            field<&C::has_camera_metadata>("has_camera_metadata", defaulted, omit_when_false),
        }};
    return spec;
}

}  // namespace corvanta::telemetry
