#pragma once
// The one failure type of every telemetry reader. Its display text is what the user sees.
#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace corvanta::telemetry {

struct TelemetryImportError {
    enum class Kind { ReadError, ParseError, UnsupportedFormat, NoDataFound };

    Kind kind = Kind::NoDataFound;
    std::string payload;  // empty for NoDataFound

    static TelemetryImportError read_error(std::string text) { return {Kind::ReadError, std::move(text)}; }
    static TelemetryImportError parse_error(std::string text) { return {Kind::ParseError, std::move(text)}; }
    static TelemetryImportError unsupported_format(std::string text) { return {Kind::UnsupportedFormat, std::move(text)}; }
    static TelemetryImportError no_data_found() { return {Kind::NoDataFound, {}}; }

    // "Failed to read file: ...", "Parse error: ...", "Unsupported format: ...",
    // "No valid telemetry data found in file".
    [[nodiscard]] std::string display() const;
    // Variant name and quoted payload, e.g. ParseError("bad row"); NoDataFound alone.
    [[nodiscard]] std::string debug() const;

    bool operator==(const TelemetryImportError&) const = default;
};

// What the RaceBox reader says of a CSV whose first row is neither its Format row nor a header.
inline constexpr const char* kNotRaceBoxCsv = "CSV is not a RaceBox Telemetry Overlay export";

// The sentence the user is shown for a failed import: what to do, not the technical error.
[[nodiscard]] std::string import_error_message(const TelemetryImportError& error);

template <typename T>
using ImportResult = tl::expected<T, TelemetryImportError>;

inline tl::unexpected<TelemetryImportError> import_fail(TelemetryImportError e) {
    return tl::unexpected<TelemetryImportError>(std::move(e));
}

}  // namespace corvanta::telemetry
