#include "video/embedded_gps/embedded_gps.h"

#include <filesystem>
#include <system_error>

#include "telemetry/importers/dji_srt.h"
#include "video/embedded_gps/gpmf.h"

namespace corvanta::video::embedded_gps {

namespace fs = std::filesystem;

std::optional<EmbeddedGpsData> extract_embedded_gps(const std::string& path) {
    if (auto gpmf = gpmf::extract_gpmf_gps(path); gpmf && !gpmf->points.empty())
        return EmbeddedGpsData{std::move(gpmf->points), gpmf->first_gps_time, EmbeddedTelemetrySource::GoproGpmf};
    if (auto srt = telemetry::dji_srt::parse_dji_srt(fs::path(path)); srt && !srt->points.empty())
        return EmbeddedGpsData{std::move(srt->points), std::nullopt, EmbeddedTelemetrySource::DjiSrt, std::move(srt->warnings)};
    if (gpmf::has_gpmf_stream(path)) return EmbeddedGpsData{{}, std::nullopt, EmbeddedTelemetrySource::GoproGpmf};
    return std::nullopt;
}

std::optional<EmbeddedTelemetrySource> detect_embedded_source(const std::string& path) {
    const fs::path p(path);
    const std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const auto dot = name.rfind('.');
    const std::string stem = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
    if (!p.has_parent_path()) return std::nullopt;
    for (const char* ext : {".SRT", ".srt"}) {
        std::error_code ec;
        if (fs::exists(p.parent_path() / (stem + ext), ec) && !ec) return EmbeddedTelemetrySource::DjiSrt;
    }
    return std::nullopt;
}

}  // namespace corvanta::video::embedded_gps
