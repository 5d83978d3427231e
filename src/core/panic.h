#pragma once
// panic() is for broken internal invariants only. It reports the panic through the installed
// hook (the crash handler's framed report) and throws Panic, which task and thread boundaries
// catch and turn into failures. A Panic nobody catches terminates the process.
#include <exception>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace corvanta {

struct PanicInfo {
    // Empty optional: the payload was not text ("Unknown panic payload").
    std::optional<std::string_view> message;
    std::optional<std::source_location> location;
};

class Panic : public std::exception {
public:
    explicit Panic(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Called for every panic on the panicking thread. The crash handler installs one.
using PanicHook = std::function<void(const PanicInfo&)>;
void set_panic_hook(PanicHook hook);
// Removes and returns the installed hook (so a new hook can chain to it).
PanicHook take_panic_hook();

// Runs the hook (or the built-in framed report when none is installed) without throwing.
void report_panic(const PanicInfo& info);

// Reports an exception that reached a task or thread boundary: a Panic was reported when it
// was thrown; any other exception is reported now as a panic.
void report_escaped_exception(std::exception_ptr error) noexcept;

[[noreturn]] void panic(std::string_view text, std::source_location where = std::source_location::current());

}  // namespace corvanta
