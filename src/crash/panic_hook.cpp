/*
 * Prints and logs a framed report for a panic, then passes the panic to the hook that was there
 * before. install_panic_hook() keeps the current hook in previous_hook and puts panic_hook() in
 * its place, while on_terminate() hands escaped exceptions to report_escaped_exception().
 * init_crash_reporting() has to run earlier for its own hook to end up behind this one. The saved
 * hook is shared between threads under previous_mutex.
 */
#include "crash/panic_hook.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fmt/format.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

#include "core/log.h"
#include "crash/report_client.h"

namespace corvanta::crash {
namespace {
constexpr std::string_view kSeparator = "========================================";
constexpr const char* kTarget = "corvanta::crash";

std::mutex previous_mutex;
PanicHook previous_hook;  // guarded by previous_mutex
std::terminate_handler previous_terminate = nullptr;

void write_piece(std::string_view s) {
    while (!s.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, s.data(), s.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        s.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool backtrace_wanted() {
    const char* v = std::getenv(kBacktraceVariable);
    // Only the exact text "0" turns the backtrace off; an unset or empty variable leaves it on.
    return !(v && std::string_view(v) == "0");
}

// "  3: corvanta::foo(int) + 0x12 [0x55...]", one frame per line, demangled where possible.
std::string capture_backtrace() {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    if (n <= 0) return {};
    // backtrace_symbols() returns a single malloc'd block, so one free releases all the lines. If
    // it fails, the bare addresses are printed.
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, n), &std::free);
    std::string text;
    for (int i = 0; i < n; ++i) {
        std::string line = symbols ? symbols.get()[i] : fmt::format("{}", frames[i]);
        // glibc form: "binary(mangled+0xoff) [0xaddr]".
        const auto open = line.find('(');
        const auto plus = line.find('+', open == std::string::npos ? 0 : open);
        // The name lies between '(' and '+': "app(_Z3foov+0x12)" becomes "app(foo()+0x12)". A
        // frame without a name, such as "app(+0x12)", and a name that does not demangle keep their
        // line unchanged.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            const std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                                  &std::free);
            if (status == 0 && demangled) line = line.substr(0, open + 1) + demangled.get() + line.substr(plus);
        }
        text += fmt::format("{:>4}: {}\n", i, line);
    }
    if (!text.empty()) text.pop_back();
    return text;
}

[[noreturn]] void on_terminate() {
    if (auto error = std::current_exception()) report_escaped_exception(error);
    // The comparison keeps the handler from calling itself without end. A terminate handler must
    // not return, so abort() follows in case the earlier one does.
    if (previous_terminate && previous_terminate != &on_terminate) previous_terminate();
    std::abort();
}
}  // namespace

void panic_hook(const PanicInfo& info) {
    const std::string location =
        info.location ? fmt::format("{}:{}:{}", info.location->file_name(), info.location->line(), info.location->column())
                      : std::string("unknown location");
    const std::string message = info.message ? std::string(*info.message) : std::string("Unknown panic payload");

    log::event(log::Level::Warn, kTarget, "[PANIC] Application panicked!", {{"location", location}, {"message", message}});

    write_piece(fmt::format("\n{}\n", kSeparator));
    write_piece(fmt::format("PANIC at {}\n", location));
    write_piece(fmt::format("Message: {}\n", message));
    write_piece(fmt::format("{}\n\n", kSeparator));

    if (backtrace_wanted()) {
        const std::string trace = capture_backtrace();
        if (!trace.empty()) {
            write_piece(fmt::format("Backtrace:\n{}\n", trace));
            log::event(log::Level::Warn, kTarget, "[PANIC] Backtrace", {{"backtrace", trace}});
        }
    }

    if (auto client = current_client()) client->flush(std::chrono::seconds(1));

    PanicHook previous;
    {
        // Copied under the lock and called outside it, so the earlier hook can run for long, or
        // reach install_panic_hook(), without blocking on previous_mutex.
        std::lock_guard lock(previous_mutex);
        previous = previous_hook;
    }
    if (previous) previous(info);
}

void install_panic_hook() {
    if (!std::getenv(kBacktraceVariable)) ::setenv(kBacktraceVariable, "1", 0);
    {
        std::lock_guard lock(previous_mutex);
        PanicHook taken = take_panic_hook();
        // Installing twice must not chain the hook to itself.
        auto* fn = taken ? taken.target<void (*)(const PanicInfo&)>() : nullptr;
        // When panic_hook is already in front, previous_hook keeps what the first install saved.
        if (!(fn && *fn == &panic_hook)) previous_hook = std::move(taken);
    }
    set_panic_hook(&panic_hook);
    std::terminate_handler old = std::set_terminate(&on_terminate);
    if (old != &on_terminate) previous_terminate = old;
    log::info("corvanta", "[CRASH HANDLER] Panic hook installed");
}

}  // namespace corvanta::crash
