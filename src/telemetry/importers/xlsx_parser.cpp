#include "telemetry/importers/xlsx_parser.h"

namespace corvanta::telemetry::xlsx_parser {

ImportResult<TelemetryTrack> parse_xlsx_file(const std::filesystem::path&) {
    return import_fail(TelemetryImportError::unsupported_format("reader not available yet"));
}

}  // namespace corvanta::telemetry::xlsx_parser
