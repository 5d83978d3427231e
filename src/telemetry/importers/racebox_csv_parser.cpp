#include "telemetry/importers/racebox_csv_parser.h"

namespace corvanta::telemetry::racebox_csv_parser {

ImportResult<TelemetryTrack> parse_racebox_csv(const std::filesystem::path&) {
    return import_fail(TelemetryImportError::unsupported_format("reader not available yet"));
}

}  // namespace corvanta::telemetry::racebox_csv_parser
