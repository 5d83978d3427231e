#pragma once
// DJI flight-data subtitles (the .SRT beside a drone video): the legacy "GPS(...)" cue form and
// the bracketed "[latitude: ...]" form, one point per cue, with duplicate removal.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::dji_srt {

using telemetry::TelemetryPoint;

// Field readers, each an optional number.
[[nodiscard]] std::optional<double> number_after_key(std::string_view block, std::string_view key);
[[nodiscard]] std::optional<double> leading_number(std::string_view text);
[[nodiscard]] std::optional<double> trimmed_leading_number(std::string_view text);
[[nodiscard]] std::optional<double> bracketed_number(std::string_view block, std::string_view key);
[[nodiscard]] std::optional<double> colon_number(std::string_view block, std::string_view key);
struct Triple {
    std::optional<double> a, b, c;
};
[[nodiscard]] std::optional<Triple> pry_triple(std::string_view block, std::string_view key);

// The points of a whole SRT text, in cue order after duplicate removal, each at its cue's time
// anchored by the dates; whether a date anchored them, what was overlooked, and where the
// dates jump. Pure.
struct SrtParse {
    std::vector<TelemetryPoint> points;
    bool start_known = false;
    std::vector<std::string> warnings;
    // Ascending indices into points at which the dates jump: a gap in the drone's record.
    std::vector<std::size_t> gaps;
};
[[nodiscard]] SrtParse parse_srt(std::string_view text);
[[nodiscard]] std::vector<TelemetryPoint> parse_srt_points(std::string_view text);

enum class FailureReason { CameraOnly, NoPosition, NotDjiSrt };
[[nodiscard]] FailureReason srt_failure_reason(std::string_view text);
[[nodiscard]] const char* failure_text(FailureReason reason);

// The sidecar of a video: its path with the extension "SRT", else "srt"; absent when neither is there.
[[nodiscard]] std::optional<std::filesystem::path> sidecar_of(const std::filesystem::path& video);
// The sidecar's points with derived metrics (none across a jump of the dates) and what was
// overlooked; absent when there is none, it cannot be read or it holds no point.
[[nodiscard]] std::optional<SrtParse> parse_dji_srt(const std::filesystem::path& video);
// The points of a parse as a track: in time order, its gaps where their first points went, its
// warnings, and a clock of unknown start when no date anchored the cues.
[[nodiscard]] telemetry::TelemetryTrack srt_track(SrtParse parsed);

// An SRT file chosen as telemetry: a Drone track named after the file's stem.
[[nodiscard]] telemetry::ImportResult<telemetry::TelemetryTrack> import_dji_srt_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::dji_srt
