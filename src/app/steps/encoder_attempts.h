#pragma once
// The encoders an export tried, as failure-report properties. Their error texts leave the
// machine, so paths are taken out first.
#include <span>
#include <string>
#include <string_view>

#include "core/json/value.h"

namespace corvanta::app::handlers::export_::progress {

struct EncoderAttempt {
    std::string name;
    std::string error;
};

// Absolute paths and quoted names in free text become placeholders, so no user path leaves the
// machine in an analytics property or a crash report.
[[nodiscard]] std::string redact_free_text(std::string_view text);

// {"name": ..., "error": ...}, keys in that order.
[[nodiscard]] json::Value encoder_attempt_object(const EncoderAttempt& attempt);
// name -> error for each attempt; a later attempt of the same encoder replaces the error text
// and keeps the first position.
void encoder_error_entries(std::span<const EncoderAttempt> attempts, json::Value& object);

}  // namespace corvanta::app::handlers::export_::progress
