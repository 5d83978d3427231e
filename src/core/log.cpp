/*
 * Hands log events to one process-wide sink, or to spdlog's default logger while none is
 * installed. The sink sits in an atomic shared pointer, so it can be swapped while other threads
 * log. event() asks enabled() first, whereas write() passes its record on without that check.
 */
#include "core/log.h"

#include <atomic>
#include <spdlog/spdlog.h>

namespace corvanta::log {
namespace {
spdlog::level::level_enum to_spd(Level l) {
    switch (l) {
        case Level::Trace: return spdlog::level::trace;
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warn: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

std::atomic<std::shared_ptr<Sink>>& installed() {
    static std::atomic<std::shared_ptr<Sink>> sink;
    return sink;
}

void write_record(const Record& r) {
    // The local shared_ptr keeps the sink alive through the call even if uninstall_sink() runs
    // meanwhile. The record only borrows its message and fields, so a sink must copy what it
    // keeps.
    if (auto sink = installed().load(std::memory_order_acquire)) {
        sink->write(r);
        return;
    }
    std::string text(r.message);
    for (const Field& f : r.fields)
        fmt::format_to(std::back_inserter(text), " {}={}", f.name, is_secret_field(f.name) ? "[redacted]" : f.value);
    // The text goes in as an argument, not as the format, so braces in a message stay literal.
    spdlog::default_logger_raw()->log(to_spd(r.level), "{}: {}", r.target, text);
}
}  // namespace

bool is_secret_field(std::string_view name) {
    // Matches by substring after lowering ASCII letters: "Session_Token" becomes "session_token",
    // which contains "token", so it counts as secret.
    std::string n(name);
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (std::string_view word : {"token", "secret", "password", "passwd", "dsn", "api_key", "apikey", "access_key",
                                  "private_key", "authorization", "cookie"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

bool install_sink(std::shared_ptr<Sink> sink) {
    std::shared_ptr<Sink> expected;
    // The exchange succeeds only against a null pointer, so a second install returns false and
    // leaves the first sink in place.
    return installed().compare_exchange_strong(expected, std::move(sink));
}

void uninstall_sink() { installed().store(nullptr); }

bool sink_installed() { return installed().load() != nullptr; }

bool enabled(Level level, std::string_view target) {
    if (auto sink = installed().load(std::memory_order_acquire)) return sink->enabled(level, target);
    return spdlog::default_logger_raw()->should_log(to_spd(level));
}

void write(Level level, std::string_view target, std::string_view message) {
    write_record(Record{level, target, message, {}, std::chrono::system_clock::now()});
}

void event(Level level, std::string_view target, std::string_view message, std::initializer_list<Field> fields) {
    if (!enabled(level, target)) return;
    write_record(
        Record{level, target, message, std::span<const Field>(fields.begin(), fields.size()), std::chrono::system_clock::now()});
}

}  // namespace corvanta::log
