#include "logging/filter.h"

#include <cctype>
#include <cstdlib>

#include "logging/utf8.h"

namespace corvanta::logging {
namespace {
std::string_view trim(std::string_view s) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Level name to level; `out` empty means "off". False for an unknown name.
bool parse_level(std::string_view text, std::optional<log::Level>& out) {
    const std::string l = lower(trim(text));
    out.reset();
    if (l == "trace")
        out = log::Level::Trace;
    else if (l == "debug")
        out = log::Level::Debug;
    else if (l == "info")
        out = log::Level::Info;
    else if (l == "warn" || l == "warning")
        out = log::Level::Warn;
    else if (l == "error")
        out = log::Level::Error;
    else if (l != "off")
        return false;
    return true;
}

bool valid_target(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.')) return false;
    return true;
}

bool target_matches(std::string_view directive, std::string_view target) {
    if (directive.empty()) return true;
    if (target.size() < directive.size() || target.compare(0, directive.size(), directive) != 0) return false;
    return target.size() == directive.size() || target.substr(directive.size()).starts_with("::");
}

std::vector<std::string_view> split_commas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}
}  // namespace

Result<LogFilter> LogFilter::parse(std::string_view text) {
    LogFilter filter;
    for (std::string_view raw : split_commas(text)) {
        std::string_view d = trim(raw);
        if (d.empty()) continue;
        Directive directive;
        const std::size_t eq = d.find('=');
        std::string_view level_text = d;
        if (eq != std::string_view::npos) {
            std::string_view target = trim(d.substr(0, eq));
            if (!valid_target(target)) return fail(fmt::format("invalid target in directive \"{}\"", d));
            directive.target = std::string(target);
            level_text = d.substr(eq + 1);
        }
        if (!parse_level(level_text, directive.level)) {
            // A bare word that is not a level names a target at the most verbose level.
            if (eq == std::string_view::npos && valid_target(d) && !std::isdigit(static_cast<unsigned char>(d.front()))) {
                directive.target = std::string(d);
                directive.level = log::Level::Trace;
                filter.directives_.push_back(std::move(directive));
                continue;
            }
            return fail(fmt::format("invalid level in directive \"{}\"", d));
        }
        filter.directives_.push_back(std::move(directive));
    }
    return filter;
}

std::string_view LogFilter::default_text() { return "warn,corvanta=info,sdl=error"; }

LogFilter LogFilter::default_filter() { return *parse(default_text()); }

bool LogFilter::enabled(log::Level level, std::string_view target) const {
    const Directive* best = nullptr;
    for (const Directive& d : directives_) {
        if (!target_matches(d.target, target)) continue;
        // Longest target wins; among equals the later directive wins.
        if (!best || d.target.size() >= best->target.size()) best = &d;
    }
    if (!best) return false;
    return best->level && level >= *best->level;
}

std::string filter_text_from(std::optional<std::string_view> variable_value) {
    if (!variable_value) return std::string(LogFilter::default_text());
    std::string_view text = trim(*variable_value);
    if (text.empty()) return std::string(LogFilter::default_text());
    bool names_shell = false;
    for (std::string_view d : split_commas(text))
        if (trim(d).starts_with(kWindowShellTarget)) names_shell = true;
    std::string out(text);
    if (!names_shell) out += fmt::format(",{}=error", kWindowShellTarget);
    return out;
}

LogFilter filter_from_environment() {
    const char* value = std::getenv(kLogFilterVariable);
    std::optional<std::string_view> v;
    if (value && is_valid_utf8(value)) v = value;
    auto parsed = LogFilter::parse(filter_text_from(v));
    return parsed ? *parsed : LogFilter::default_filter();
}

}  // namespace corvanta::logging
