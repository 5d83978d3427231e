#include "telemetry/importers/gpx_parser.h"

namespace corvanta::telemetry::gpx_parser {

ImportResult<TelemetryTrack> parse_gpx_file(const std::filesystem::path&) {
    return import_fail(TelemetryImportError::unsupported_format("reader not available yet"));
}

}  // namespace corvanta::telemetry::gpx_parser
