/*
 * Sorts decode error texts into kinds by substring search and keeps a tally of them in the
 * playback state. Each error goes through record_decode_error, which raises the total and moves
 * the last-error time, while kind and container are kept from the first error alone.
 * report_decode_errors turns that tally into JSON properties and hands them to analytics. Nothing
 * here clears the tally or sets its session start, so a second report would send the same counts
 * again.
 */
#include "app/handlers/decode_errors.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/video_analytics/video_properties.h"
#include "core/log.h"

namespace corvanta::app::handlers::project {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::project";

// The needle is searched for in text already folded to lower case, so a capital letter in it would
// never match.
struct Rule {
    std::string_view needle;  // lower case
    DecodeErrorKind kind;
};
// First match wins: the moov text names a container but is its own kind.
constexpr std::array kRules{
    Rule{"moov atom", DecodeErrorKind::MissingMoov},
    Rule{"no such file", DecodeErrorKind::IoError},
    Rule{"permission denied", DecodeErrorKind::IoError},
    Rule{"input/output error", DecodeErrorKind::IoError},
    Rule{"i/o error", DecodeErrorKind::IoError},
    Rule{"decoder not found", DecodeErrorKind::UnsupportedCodec},
    Rule{"unsupported codec", DecodeErrorKind::UnsupportedCodec},
    Rule{"codec not supported", DecodeErrorKind::UnsupportedCodec},
    Rule{"patches welcome", DecodeErrorKind::UnsupportedCodec},
    Rule{"impossible to convert", DecodeErrorKind::FormatNegotiation},
    Rule{"format negotiation", DecodeErrorKind::FormatNegotiation},
    Rule{"pixel format", DecodeErrorKind::FormatNegotiation},
    Rule{"failed to configure", DecodeErrorKind::FormatNegotiation},
    Rule{"video output initialization failed", DecodeErrorKind::FormatNegotiation},
    Rule{"invalid framerate", DecodeErrorKind::FormatNegotiation},
    Rule{"invalid data found", DecodeErrorKind::CorruptContainer},
    Rule{"unrecognized file format", DecodeErrorKind::CorruptContainer},
    Rule{"truncated", DecodeErrorKind::CorruptContainer},
    Rule{"corrupt", DecodeErrorKind::CorruptContainer},
};

// Null means no such error happened. A time at or before the start gives 0, which keeps a negative
// difference out of the unsigned cast; 1234.9 ms gives 1234.
json::Value ms_since_start(MonoClock::time_point start, const std::optional<MonoClock::time_point>& at) {
    if (!at) return nullptr;
    if (*at <= start) return std::uint64_t{0};
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(*at - start).count());
}

}  // namespace

// "moov atom not found: Invalid data found" meets two needles and becomes MissingMoov, since that
// rule stands earlier in the table.
DecodeErrorKind classify_decode_error(std::string_view error) {
    std::string lower(error);
    // Folds ASCII letters alone, whatever the locale, so the bytes of a UTF-8 file name in the
    // text pass through unchanged.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    for (const auto& rule : kRules)
        if (lower.find(rule.needle) != std::string::npos) return rule.kind;
    return DecodeErrorKind::Unknown;
}

// Unknown leaves the switch and shares the final return with any value outside the enum.
std::string_view decode_error_word(DecodeErrorKind kind) {
    switch (kind) {
        case DecodeErrorKind::UnsupportedCodec: return "unsupported_codec";
        case DecodeErrorKind::CorruptContainer: return "corrupt_container";
        case DecodeErrorKind::MissingMoov: return "missing_moov";
        case DecodeErrorKind::IoError: return "io_error";
        case DecodeErrorKind::FormatNegotiation: return "format_negotiation";
        case DecodeErrorKind::Unknown: break;
    }
    return "unknown";
}

void record_decode_error(AppState& state, std::string_view error, const std::filesystem::path& path) {
    auto& stats = state.playback.decode_error_stats;
    const auto now = state.now ? state.now() : MonoClock::now();
    // Stops at the largest 32-bit value, as wrapping to 0 would make the report look empty.
    if (stats.total < UINT32_MAX) ++stats.total;
    // first_error doubles as the mark that the first error was taken, so it is set together with
    // the kind and container.
    if (!stats.first_error) {
        stats.first_kind = classify_decode_error(error);
        stats.first_container = analytics_extension_of(path);
        stats.first_error = now;
    }
    stats.last_error = now;
}

json::Value decode_errors_summary_properties(const DecodeErrorStats& stats) {
    json::Value p = json::Value::object();
    p.set("total_count", std::uint64_t{stats.total});
    p.set("first_error_kind", stats.first_kind ? json::Value(std::string(decode_error_word(*stats.first_kind))) : nullptr);
    p.set("first_error_container", stats.first_container ? json::Value(*stats.first_container) : nullptr);
    p.set("first_error_time_ms_since_session_start", ms_since_start(stats.session_start, stats.first_error));
    p.set("last_error_time_ms_since_session_start", ms_since_start(stats.session_start, stats.last_error));
    return p;
}

void report_decode_errors(AppState& state) {
    const auto& stats = state.playback.decode_error_stats;
    // Without any error no event is sent, not even one with a zero count.
    if (stats.total == 0 || !state.export_session.analytics) return;
    log::info(kTarget, "decode_errors_summary total={}", stats.total);
    state.export_session.analytics->track("decode_errors_summary", decode_errors_summary_properties(stats));
}

}  // namespace corvanta::app::handlers::project
