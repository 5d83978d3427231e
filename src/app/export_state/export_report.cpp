/*
 * Fills analytics properties for an export from its error message, source video facts and stage
 * timings. For an encoder failure, the message text is taken apart into name and error pairs,
 * which then feed the attempt lists, the last failure and the two Media Foundation blocks. A
 * message that does not have the expected form adds nothing. The other two functions copy optional
 * data and add nothing when it is absent.
 */
#include "app/export_state/export_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/steps/encoder_attempts.h"
#include "core/text_helpers.h"

namespace corvanta::app::handlers::export_::progress {

namespace {

constexpr std::string_view kPrefix = "Encoding error: ";
// These must match the start of the message character for character, including the space after
// "Tried:", because the text left after removal begins directly with the first encoder name.
constexpr std::string_view kHeadings[] = {
    "No hardware encoder available. Tried: ",
    "No compatible H.264 encoder available. Tried: ",
    "No compatible H.265/HEVC encoder available. Tried: ",
};

using Attempt = EncoderAttempt;

// Covers spaces beyond ASCII, such as the no-break space U+00A0 and the ideographic space U+3000.
// The zero-width space U+200B is not among them and is kept.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the valid sequence at byte i (utf8_sequence_length said how long it is).
char32_t code_point_at(std::string_view s, std::size_t i, std::size_t len) {
    // Going through unsigned char keeps bytes of 0x80 and above from turning into huge values
    // where char is signed.
    const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (len) {
        case 1: return b(0);
        // The bytes C2 A0 give (0x02 << 6) | 0x20, which is 0xA0.
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

// Trims Unicode White_Space from both ends.
std::string trim_unicode_whitespace(std::string_view s) {
    // One forward pass notes where the first non-space begins and where the latest one ends. first
    // equal to s.size() means none has been found yet. For " a b " the bounds become 1 and 4,
    // which keeps the inner space.
    std::size_t first = s.size(), last = 0;
    for (std::size_t i = 0; i < s.size();) {
        // An invalid byte has sequence length 0; it is stepped over as one byte and counts as
        // text, so the loop always advances and the byte is not trimmed.
        const std::size_t len = std::max<std::size_t>(1, utf8_sequence_length(s, i));
        const bool space = utf8_sequence_length(s, i) > 0 && is_white_space(code_point_at(s, i, len));
        if (!space) {
            if (first == s.size()) first = i;
            last = i + len;
        }
        i += len;
    }
    if (first == s.size()) return {};
    return std::string(s.substr(first, last - first));
}

std::vector<Attempt> parse_attempts(std::string_view list) {
    std::vector<Attempt> out;
    std::size_t pos = 0;
    // The bound includes list.size() so that a list ending in "; " yields one last empty piece,
    // which is then skipped for having no colon.
    while (pos <= list.size()) {
        std::size_t end = list.find("; ", pos);
        std::string_view piece = list.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Only the first ": " splits, so "a: x: y" gives the name "a" and the error "x: y". Pieces
        // without one are dropped.
        if (std::size_t colon = piece.find(": "); colon != std::string_view::npos) {
            std::string name = trim_unicode_whitespace(piece.substr(0, colon));
            std::string error = trim_unicode_whitespace(piece.substr(colon + 2));
            // The error is redacted here, before it is stored, so every property built from an
            // attempt carries the redacted text. An empty error is kept, but an empty name is not.
            if (!name.empty()) out.push_back({std::move(name), redact_free_text(error)});
        }
        if (end == std::string_view::npos) break;
        pos = end + 2;
    }
    return out;
}

void media_foundation_block(json::Value& props, const std::vector<Attempt>& attempts, const std::string& name) {
    const Attempt* found = nullptr;
    // If an encoder was tried more than once, its first attempt is the one reported.
    for (const auto& a : attempts)
        if (a.name == name) {
            found = &a;
            break;
        }
    if (!found) {
        // An encoder that was not tried gets this single property, and the error and setting
        // fields are left out.
        props.set(name + "_attempted", false);
        return;
    }
    // Lower case lets "Invalid argument" and "invalid argument" both match the searches below.
    const std::string lower = ascii_lower(found->error);
    props.set(name + "_attempted", true);
    props.set(name + "_error", found->error);
    props.set(name + "_error_invalid_argument",
              lower.find("invalid argument") != std::string::npos || lower.find("parameter is incorrect") != std::string::npos);
    // From here on the values are constants for this encoder family, not facts read from the
    // attempt.
    props.set(name + "_software_fallback", true);
    props.set(name + "_hw_encoding", false);
    props.set(name + "_gop_size", 0);
    props.set(name + "_expected_pixel_format", "yuv420p");
}

// JSON has no way to write NaN or infinity, so those become null.
json::Value number_or_null(double v) { return std::isfinite(v) ? json::Value(v) : json::Value(nullptr); }

}  // namespace

void encoder_failure_report(json::Value& props, std::string_view message) {
    // Every heading is longer than the prefix, so a message this short could not match anyway.
    if (message.size() < kPrefix.size()) return;
    // The prefix is optional; a message that begins directly with a heading is read the same way.
    std::string_view text = message.substr(0, kPrefix.size()) == kPrefix ? message.substr(kPrefix.size()) : message;
    bool matched = false;
    for (std::string_view heading : kHeadings) {
        if (text.size() >= heading.size() && text.substr(0, heading.size()) == heading) {
            text.remove_prefix(heading.size());
            matched = true;
            break;
        }
    }
    if (!matched) return;
    // Cuts the sentence that follows the list, which would otherwise end up in the last encoder's
    // error.
    if (std::size_t on = text.find(". On "); on != std::string_view::npos) text = text.substr(0, on);
    const std::vector<Attempt> attempts = parse_attempts(text);
    // Leaves props untouched, and guarantees that attempts.back() below has an element to return.
    if (attempts.empty()) return;

    json::Value list = json::Value::array(), names = json::Value::array(), errors = json::Value::object();
    for (const auto& a : attempts) {
        list.as_array().push_back(encoder_attempt_object(a));
        names.as_array().emplace_back(a.name);
    }
    encoder_error_entries(attempts, errors);
    props.set("attempted_encoders", std::move(list));
    props.set("attempted_encoder_names", std::move(names));
    props.set("attempted_encoder_count", static_cast<std::uint64_t>(attempts.size()));
    props.set("attempted_encoder_errors", std::move(errors));
    // The last attempt in the message's order is reported as the failed encoder.
    props.set("failed_encoder_name", attempts.back().name);
    props.set("failed_encoder_error", attempts.back().error);
    media_foundation_block(props, attempts, "h264_mf");
    media_foundation_block(props, attempts, "hevc_mf");
}

void source_video_properties(json::Value& props, const std::optional<corvanta::export_::SourceVideoDiagnostics>& diag) {
    if (!diag) return;
    // Unknown facts are omitted instead of being written as null. Only a bit rate in Mbps that is
    // present but not finite shows up as null.
    if (diag->source_codec) props.set("source_codec", *diag->source_codec);
    if (diag->source_profile) props.set("source_profile", *diag->source_profile);
    if (diag->source_pix_fmt) props.set("source_pix_fmt", *diag->source_pix_fmt);
    if (diag->source_bitrate_bps) props.set("source_bitrate_bps", *diag->source_bitrate_bps);
    if (diag->source_bitrate_mbps) props.set("source_bitrate_mbps", number_or_null(*diag->source_bitrate_mbps));
}

void stage_timing_properties(json::Value& props, const std::optional<corvanta::export_::service::ExportPipelineStats>& timings) {
    if (!timings) return;
    props.set("decode_ms_total", timings->decode_ms_total);
    props.set("filter_ms_total", timings->filter_ms_total);
    props.set("render_ms_total", timings->render_ms_total);
    props.set("readback_ms_total", timings->readback_ms_total);
    props.set("encode_frame_ms_total", timings->encode_frame_ms_total);
}

}  // namespace corvanta::app::handlers::export_::progress
