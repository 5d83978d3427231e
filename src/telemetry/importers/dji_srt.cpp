#include "telemetry/importers/dji_srt.h"

namespace corvanta::video::embedded_gps::dji_srt {

telemetry::ImportResult<telemetry::TelemetryTrack> import_dji_srt_file(const std::filesystem::path&) {
    return telemetry::import_fail(telemetry::TelemetryImportError::unsupported_format("reader not available yet"));
}

}  // namespace corvanta::video::embedded_gps::dji_srt
