/*
 * Keeps a per-thread stack of watches that count error reports by context, beside process-wide
 * atomics for unwatched decoder errors and the program's log callback.
 */
#include "core/library_errors.h"

#include <atomic>

namespace corvanta::library_errors {

namespace {
thread_local Watch* innermost = nullptr;
std::atomic<std::uint64_t> unwatched{0};
std::atomic<LogCallback> program_callback{nullptr};
}  // namespace

Watch::Watch(const void* context) : context_(context), outer_(innermost) { innermost = this; }

// Watches must end in reverse order of creation, on the thread that made them.
Watch::~Watch() { innermost = outer_; }

bool report(const void* context) {
    bool counted = false;
    // The walk goes on after a match, so nested watches on one context both count the error.
    for (Watch* w = innermost; w; w = w->outer_)
        if (w->context_ == context) ++w->count_, counted = true;
    return counted;
}

void note_unwatched_decoder_error() { unwatched.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t unwatched_decoder_errors() { return unwatched.load(std::memory_order_relaxed); }

void set_program_log_callback(LogCallback callback) { program_callback.store(callback); }

LogCallback program_log_callback() { return program_callback.load(); }

}  // namespace corvanta::library_errors
