#pragma once
#include <cstdint>
// Video decode errors of this run: counted as they happen, sent as one summary when the program
// closes.
#include <filesystem>
#include <string_view>

#include "app/state/app_state.h"
#include "core/json/value.h"

namespace corvanta::app {
enum class DecodeErrorKind : std::uint8_t;
struct DecodeErrorStats;
}  // namespace corvanta::app

namespace corvanta::app::handlers::project {

// The kind of a player or FFmpeg error text; Unknown when no rule matches.
[[nodiscard]] DecodeErrorKind classify_decode_error(std::string_view error);
// "unsupported_codec", "corrupt_container", "missing_moov", "io_error", "format_negotiation", "unknown".
[[nodiscard]] std::string_view decode_error_word(DecodeErrorKind kind);

// Counts one error of the file at `path`; the first one also keeps its kind and the file's extension.
void record_decode_error(AppState& state, std::string_view error, const std::filesystem::path& path);

// The summary's properties in their order; times in whole milliseconds since the run started.
[[nodiscard]] json::Value decode_errors_summary_properties(const DecodeErrorStats& stats);
// Sends "decode_errors_summary" when errors were counted and analytics is active.
void report_decode_errors(AppState& state);

}  // namespace corvanta::app::handlers::project
