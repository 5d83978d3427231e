/*
 * Asks two readers in turn for the route a video was recorded with and passes what they find
 * through the admission step, which fills the result. A reader that returns no points counts as
 * having failed, so the next one gets its chance. detect_embedded_source stands apart from this
 * path and looks at file names alone. take_track is the way back from an admitted result to a
 * track and empties its points and gaps.
 */
#include "video/embedded_gps/embedded_gps.h"

#include <filesystem>
#include <system_error>

#include "telemetry/importers/dji_srt.h"
#include "telemetry/importers/text.h"
#include "video/embedded_gps/admitted_route.h"
#include "video/embedded_gps/gpmf.h"

namespace corvanta::video::embedded_gps {

namespace fs = std::filesystem;

namespace {

std::string name_of(const fs::path& file) { return telemetry::text::file_name(file).value_or("The video"); }

EmbeddedGpsData admitted(telemetry::TelemetryTrack track, const std::string& name, EmbeddedTelemetrySource source,
                         std::optional<telemetry::UtcTime> recording_start) {
    EmbeddedGpsData out{{}, recording_start, source};
    admit_route(out, std::move(track), name);
    return out;
}

}  // namespace

telemetry::TelemetryTrack take_track(EmbeddedGpsData& data) {
    auto track = telemetry::TelemetryTrack::from_points(std::move(data.points));
    // from_points is given the points alone, so the motion has to be integrated again once the
    // gaps are in place.
    if (!data.gaps.empty()) {
        track.gaps = std::move(data.gaps);
        track.integrate_motion();
    }
    return track;
}

std::optional<EmbeddedGpsData> extract_embedded_gps(const std::string& path) {
    if (auto gpmf = gpmf::extract_gpmf_gps(path); gpmf && !gpmf->points.empty())
        return admitted(telemetry::TelemetryTrack::from_points(std::move(gpmf->points)), name_of(path),
                        EmbeddedTelemetrySource::GoproGpmf, gpmf->first_gps_time);
    if (auto srt = telemetry::dji_srt::parse_dji_srt(fs::path(path)); srt && !srt->points.empty()) {
        const auto sidecar = telemetry::dji_srt::sidecar_of(fs::path(path));
        return admitted(telemetry::dji_srt::srt_track(std::move(*srt)), name_of(sidecar.value_or(fs::path(path))),
                        EmbeddedTelemetrySource::DjiSrt, std::nullopt);
    }
    // Reached when neither reader gave points: a GoPro recording without positions returns an
    // empty result, which the caller can tell from a video with no GPS source.
    if (gpmf::has_gpmf_stream(path)) return EmbeddedGpsData{{}, std::nullopt, EmbeddedTelemetrySource::GoproGpmf};
    return std::nullopt;
}

std::optional<EmbeddedTelemetrySource> detect_embedded_source(const std::string& path) {
    const fs::path p(path);
    const std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const auto dot = name.rfind('.');
    // "ride.1.mp4" gives "ride.1"; a name whose single dot comes first, such as ".clip", is kept
    // whole.
    const std::string stem = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
    if (!p.has_parent_path()) return std::nullopt;
    for (const char* ext : {".SRT", ".srt"}) {
        std::error_code ec;
        if (fs::exists(p.parent_path() / (stem + ext), ec) && !ec) return EmbeddedTelemetrySource::DjiSrt;
    }
    return std::nullopt;
}

}  // namespace corvanta::video::embedded_gps
