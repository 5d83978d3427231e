#pragma once
// Structured logging: every event has a level, a target (its module path, e.g.
// "corvanta::export::service::gpu_thread"), a message and optional name=value fields.
// Until start-up installs a sink (logging/init.h) events go to spdlog's default logger.
#include <chrono>
#include <fmt/format.h>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace corvanta::log {

enum class Level { Trace, Debug, Info, Warn, Error };

// One name=value pair of an event. The value is formatted once, when the event is built.
struct Field {
    std::string_view name;
    std::string value;

    Field(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
    Field(std::string_view n, std::string_view v) : name(n), value(v) {}
    Field(std::string_view n, const char* v) : name(n), value(v ? v : "") {}
    template <typename T>
    requires(!std::is_convertible_v<T, std::string_view>) Field(std::string_view n, const T& v)
        : name(n), value(fmt::format("{}", v)) {}
};

struct Record {
    Level level = Level::Info;
    std::string_view target;
    std::string_view message;
    std::span<const Field> fields;
    std::chrono::system_clock::time_point time;
};

// The process-wide receiver of events.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool enabled(Level level, std::string_view target) const = 0;
    virtual void write(const Record& record) = 0;
};

// Installs the process-wide sink; false when one is already installed.
bool install_sink(std::shared_ptr<Sink> sink);
// Removes the installed sink (events fall back to spdlog). For shut-down and tests.
void uninstall_sink();
bool sink_installed();

// Field names whose values are never written anywhere (tokens, secrets, keys, the DSN).
bool is_secret_field(std::string_view name);

void write(Level level, std::string_view target, std::string_view message);
bool enabled(Level level, std::string_view target);

// An event with fields: log::event(Level::Info, "corvanta", "Loaded preferences", {{"left", 280.0}}).
void event(Level level, std::string_view target, std::string_view message, std::initializer_list<Field> fields);

template <typename... Args>
void emit(Level level, std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    if (!enabled(level, target)) return;
    write(level, target, fmt::format(f, std::forward<Args>(args)...));
}

template <typename... Args>
void trace(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    emit(Level::Trace, target, f, std::forward<Args>(args)...);
}
template <typename... Args>
void debug(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    emit(Level::Debug, target, f, std::forward<Args>(args)...);
}
template <typename... Args>
void info(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    emit(Level::Info, target, f, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    emit(Level::Warn, target, f, std::forward<Args>(args)...);
}
template <typename... Args>
void error(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    emit(Level::Error, target, f, std::forward<Args>(args)...);
}

}  // namespace corvanta::log
