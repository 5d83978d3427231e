#pragma once
// Small records that live inside larger project records: the project's sound, the colour and
// position of animation clips and tracks, and the file form of a track's drift correction and
// capabilities (whose in-memory types belong to the track model).
#include "core/json/record.h"
#include "core/json/value.h"
#include "telemetry/capabilities.h"
#include "telemetry/track_manager.h"

namespace corvanta::project {

struct AudioSettings {
    float volume = 1.0F;  // factor; the editor offers 0..1
    bool muted = false;
    bool operator==(const AudioSettings&) const = default;
};

// Colour of an animation track: red, green, blue in 0..1 (no alpha).
struct TrackColor {
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    bool operator==(const TrackColor&) const = default;
};

// A point in shares of the frame's width (x) and height (y).
struct NormalizedPosition {
    float x = 0.0F;
    float y = 0.0F;
    bool operator==(const NormalizedPosition&) const = default;
};

const json::RecordSpec<AudioSettings>& record_spec(const AudioSettings*);
const json::RecordSpec<TrackColor>& record_spec(const TrackColor*);
const json::RecordSpec<NormalizedPosition>& record_spec(const NormalizedPosition*);

// The same keys, order and omissions as the file form, as a value for larger documents (the
// telemetry diagnostics export).
[[nodiscard]] json::Value drift_correction_value(const telemetry::TelemetryDriftCorrection& d);
[[nodiscard]] json::Value capabilities_value(const telemetry::TelemetryTrackCapabilities& c);

}  // namespace corvanta::project

// Found by argument-dependent lookup from the track model's own namespace.
namespace corvanta::telemetry {
const json::RecordSpec<TelemetryDriftCorrection>& record_spec(const TelemetryDriftCorrection*);
const json::RecordSpec<TelemetryTrackCapabilities>& record_spec(const TelemetryTrackCapabilities*);
}  // namespace corvanta::telemetry
