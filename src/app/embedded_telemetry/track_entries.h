#pragma once
// The managed track entries made from GPS found inside a video file.
#include <filesystem>

#include "telemetry/track_manager.h"
#include "telemetry/vocabulary.h"

namespace corvanta::app::embedded_telemetry {

// The drone recordings' built-in layout preset.
inline constexpr const char* kDronePresetId = "00000000-0000-0000-0000-000000000006";

// Six track colours, taken in turn by the tracks of a project.
[[nodiscard]] telemetry::TrackColor palette_color(std::size_t index);

// "GoPro embedded telemetry from GX010123.MP4" / "DJI embedded telemetry from ...", source
// EmbeddedVideo; "Unknown video" when the path has no file name.
[[nodiscard]] telemetry::TelemetryTrackEntry make_embedded_track_entry(telemetry::TelemetryTrack track,
                                                                       const std::filesystem::path& video,
                                                                       telemetry::EmbeddedTelemetrySource source);
// "DJI MP4 metadata from <file name>", source DjiMp4Metadata.
[[nodiscard]] telemetry::TelemetryTrackEntry make_dji_mp4_track_entry(telemetry::TelemetryTrack track,
                                                                      const std::filesystem::path& video);

// Sport Drone for recordings made by a drone.
void mark_as_drone(telemetry::TelemetryTrack& track);

}  // namespace corvanta::app::embedded_telemetry
