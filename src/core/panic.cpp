/*
 * Reports panics through a replaceable hook, or to stderr when none is set. panic() reports first
 * and then throws, so report_escaped_exception(), meant for a boundary that caught something,
 * stays silent for a Panic and reports other exceptions without a location.
 */
#include "core/panic.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace corvanta {
namespace {
std::mutex hook_mutex;
PanicHook hook;  // guarded by hook_mutex

void default_report(const PanicInfo& info) {
    std::string location = "unknown location";
    if (info.location)
        location = std::string(info.location->file_name()) + ":" + std::to_string(info.location->line()) + ":" +
                   std::to_string(info.location->column());
    // A string_view need not end in a null byte, hence the explicit length in the format below.
    std::string_view message = info.message ? *info.message : std::string_view("Unknown panic payload");
    std::fprintf(stderr,
                 "\n========================================\nPANIC at %s\nMessage: %.*s\n"
                 "========================================\n\n",
                 location.c_str(), static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
}
}  // namespace

void set_panic_hook(PanicHook h) {
    std::lock_guard lock(hook_mutex);
    hook = std::move(h);
}

PanicHook take_panic_hook() {
    std::lock_guard lock(hook_mutex);
    // Leaves the hook empty, so later panics get the default report until another is set.
    return std::exchange(hook, nullptr);
}

void report_panic(const PanicInfo& info) {
    PanicHook current;
    {
        std::lock_guard lock(hook_mutex);
        // Copied under the lock but called after it is released: a hook that itself sets a hook or
        // panics would otherwise lock this non-recursive mutex twice.
        current = hook;
    }
    if (current)
        current(info);
    else
        default_report(info);
}

void report_escaped_exception(std::exception_ptr error) noexcept {
    if (!error) return;
    try {
        // The inner try sorts the exception by type; the outer one catches what its handlers
        // throw, which would otherwise end the process through noexcept.
        try {
            std::rethrow_exception(error);
        } catch (const Panic&) {
            // Already reported where it was raised.
        } catch (const std::exception& e) {
            report_panic(PanicInfo{std::string_view(e.what()), std::nullopt});
        } catch (...) {
            report_panic(PanicInfo{std::nullopt, std::nullopt});
        }
    } catch (...) {
        // A hook that throws must not take the boundary down with it.
    }
}

void panic(std::string_view text, std::source_location where) {
    report_panic(PanicInfo{text, where});
    throw Panic(std::string(text));
}

}  // namespace corvanta
