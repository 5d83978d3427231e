#include "telemetry/importers/vbo_parser.h"

namespace corvanta::telemetry::vbo_parser {

ImportResult<TelemetryTrack> parse_vbo_file(const std::filesystem::path&) {
    return import_fail(TelemetryImportError::unsupported_format("reader not available yet"));
}

}  // namespace corvanta::telemetry::vbo_parser
