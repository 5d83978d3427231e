#include "telemetry/importers/fit_parser.h"

namespace corvanta::telemetry::fit_parser {

ImportResult<TelemetryTrack> parse_fit_file(const std::filesystem::path&) {
    return import_fail(TelemetryImportError::unsupported_format("reader not available yet"));
}

}  // namespace corvanta::telemetry::fit_parser
