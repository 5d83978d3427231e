#include "app/steps/encoder_attempts.h"

namespace corvanta::app::handlers::export_::progress {

std::string redact_free_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // A quoted name or path: keep the quotes, drop what they hold.
            const std::size_t close = text.find('"', i + 1);
            if (close != std::string_view::npos) {
                out += "\"<file>\"";
                i = close + 1;
                continue;
            }
        }
        const bool starts_path = (c == '/' || c == '~') && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(' ||
                                                            text[i - 1] == '\'' || text[i - 1] == '=');
        if (starts_path) {
            // A path may hold spaces: it runs to the next ": ", ", " or ". ", a quote, a bracket or the end.
            std::size_t end = i;
            while (end < text.size() && text[end] != '\'' && text[end] != '"' && text[end] != ')' &&
                   !(end + 1 < text.size() && text[end + 1] == ' ' && (text[end] == ':' || text[end] == ',' || text[end] == '.')))
                ++end;
            // Punctuation that ends a sentence or introduces an error stays.
            while (end > i + 1 && (text[end - 1] == ':' || text[end - 1] == ',' || text[end - 1] == '.' || text[end - 1] == ';'))
                --end;
            out += "<path>";
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

json::Value encoder_attempt_object(const EncoderAttempt& attempt) {
    json::Value entry = json::Value::object();
    entry.set("name", attempt.name);
    entry.set("error", attempt.error);
    return entry;
}

void encoder_error_entries(std::span<const EncoderAttempt> attempts, json::Value& object) {
    for (const EncoderAttempt& a : attempts) object.set(a.name, a.error);
}

}  // namespace corvanta::app::handlers::export_::progress
