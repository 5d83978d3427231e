#include "core/panic.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace corvanta {
namespace {
std::mutex hook_mutex;
PanicHook hook;  // guarded by hook_mutex
}  // namespace

void set_panic_hook(PanicHook h) {
    std::lock_guard lock(hook_mutex);
    hook = std::move(h);
}

void panic(std::string_view text) {
    PanicHook current;
    {
        std::lock_guard lock(hook_mutex);
        current = hook;
    }
    if (current) {
        current(text);
    } else {
        std::fprintf(stderr,
                     "\n================================================================\n"
                     "[PANIC] Application panicked!\n"
                     "%.*s\n"
                     "================================================================\n",
                     static_cast<int>(text.size()), text.data());
        std::fflush(stderr);
    }
    std::abort();
}

}  // namespace corvanta
