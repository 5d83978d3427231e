#pragma once
// Telemetry vocabulary of the style and project records: rider-board columns, display averaging,
// the sport, and the diagnostic one-liner of a telemetry track's source.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/json/enum_table.h"
#include "telemetry/sport_type.h"

namespace corvanta::telemetry {

enum class RiderBoardColumn : std::uint8_t { Speed, WattsPerKg, Power, HeartRate, Cadence, Grade, Elevation, Temperature };
inline constexpr std::string_view kRiderBoardColumnTexts[] = {"Speed",   "WattsPerKg", "Power",     "HeartRate",
                                                              "Cadence", "Grade",      "Elevation", "Temperature"};
constexpr json::EnumTable<RiderBoardColumn> enum_table(RiderBoardColumn) { return {"RiderBoardColumn", kRiderBoardColumnTexts}; }

enum class DisplayAveragingWindow : std::uint8_t { Instant, Seconds3, Seconds10, Seconds30 };
inline constexpr std::string_view kDisplayAveragingWindowTexts[] = {"Instant", "Seconds3", "Seconds10", "Seconds30"};
constexpr json::EnumTable<DisplayAveragingWindow> enum_table(DisplayAveragingWindow) {
    return {"DisplayAveragingWindow", kDisplayAveragingWindowTexts};
}

enum class DisplayAveragingScope : std::uint8_t { FullRide, ExportLength };
inline constexpr std::string_view kDisplayAveragingScopeTexts[] = {"FullRide", "ExportLength"};
constexpr json::EnumTable<DisplayAveragingScope> enum_table(DisplayAveragingScope) {
    return {"DisplayAveragingScope", kDisplayAveragingScopeTexts};
}

inline constexpr std::string_view kSportTypeTexts[] = {"Cycling", "Running",    "Walking", "Swimming",
                                                       "Drone",   "Motorsport", "Other"};
constexpr json::EnumTable<SportType> enum_table(SportType) { return {"SportType", kSportTypeTexts}; }

// Named only in the diagnostic text below.
enum class TelemetryFileFormat : std::uint8_t { Gpx, Fit, RaceBoxCsv, Vbo, Srt, Xlsx };
inline constexpr std::string_view kTelemetryFileFormatTexts[] = {"Gpx", "Fit", "RaceBoxCsv", "Vbo", "Srt", "Xlsx"};
constexpr json::EnumTable<TelemetryFileFormat> enum_table(TelemetryFileFormat) {
    return {"TelemetryFileFormat", kTelemetryFileFormatTexts};
}

enum class EmbeddedTelemetrySource : std::uint8_t { GoproGpmf, DjiSrt, Unknown };
inline constexpr std::string_view kEmbeddedTelemetrySourceTexts[] = {"GoproGpmf", "DjiSrt", "Unknown"};
constexpr json::EnumTable<EmbeddedTelemetrySource> enum_table(EmbeddedTelemetrySource) {
    return {"EmbeddedTelemetrySource", kEmbeddedTelemetrySourceTexts};
}

// Diagnostic one-liners of a track source ("source_debug" of the telemetry diagnostics export):
//   File { path: "/a/ride.fit", format: Fit }
//   EmbeddedVideo { path: "/a/v.mp4", source: GoproGpmf }
//   DjiMp4Metadata { path: "/a/v.mp4" }
//   Strava { activity_id: 123, activity_name: "Morning \"Ride\"" }
std::string file_source_debug(const std::filesystem::path& path, TelemetryFileFormat format);
std::string embedded_video_source_debug(const std::filesystem::path& path, EmbeddedTelemetrySource source);
std::string dji_source_debug(const std::filesystem::path& path);
std::string strava_source_debug(std::int64_t activity_id, std::string_view activity_name);

struct ProjectTelemetryTrackSource;
// The one-liner of a source whose formats are held as their file-form texts ("fit", "gopro_gpmf").
std::string source_debug(const ProjectTelemetryTrackSource& source);

// A text between double quotes with backslash, quote and control characters escaped.
std::string debug_quoted(std::string_view text);

}  // namespace corvanta::telemetry
