#include "telemetry/importers/import_error.h"

#include <fmt/format.h>

#include "telemetry/importers/file_read.h"

namespace corvanta::telemetry {

std::string TelemetryImportError::display() const {
    switch (kind) {
        case Kind::ReadError: return "Failed to read file: " + payload;
        case Kind::ParseError: return "Parse error: " + payload;
        case Kind::UnsupportedFormat: return "Unsupported format: " + payload;
        case Kind::NoDataFound: break;
    }
    return "No valid telemetry data found in file";
}

std::string TelemetryImportError::debug() const {
    std::string quoted;
    quoted.reserve(payload.size() + 2);
    quoted += '"';
    for (char c : payload) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    switch (kind) {
        case Kind::ReadError: return fmt::format("ReadError({})", quoted);
        case Kind::ParseError: return fmt::format("ParseError({})", quoted);
        case Kind::UnsupportedFormat: return fmt::format("UnsupportedFormat({})", quoted);
        case Kind::NoDataFound: break;
    }
    return "NoDataFound";
}

}  // namespace corvanta::telemetry

namespace corvanta::telemetry {

std::string import_error_message(const TelemetryImportError& error) {
    switch (error.kind) {
        case TelemetryImportError::Kind::ReadError:
            // The file is there but holds another encoding (a sheet saved as UTF-16): asking
            // whether it still exists would send the user looking for the wrong fault.
            if (error.payload.ends_with(kNotUtf8))
                return "Couldn't read this telemetry file: it is not UTF-8 text. Save it as UTF-8 and try again.";
            return "Couldn't read this telemetry file. Check that it still exists and try again.";
        case TelemetryImportError::Kind::ParseError: return error.payload;
        case TelemetryImportError::Kind::UnsupportedFormat:
            // A CSV is a kind the editor reads: a list of other kinds would send the user to the
            // wrong fault.
            if (error.payload == kNotRaceBoxCsv)
                return "This CSV is not a RaceBox Telemetry Overlay export: its first row (or the one after the RaceBox "
                       "details) must name the Time, Latitude and Longitude columns.";
            return "This telemetry file type is not supported. Import a GPX, FIT, or GPS-bearing DJI SRT file.";
        case TelemetryImportError::Kind::NoDataFound: break;
    }
    return "No valid telemetry data was found in this file.";
}

}  // namespace corvanta::telemetry
