#pragma once
// panic() is for broken internal invariants only; the crash handler reports it.
#include <functional>
#include <string_view>

namespace corvanta {

// Called with the panic text before the process aborts; the crash handler installs one.
using PanicHook = std::function<void(std::string_view)>;
void set_panic_hook(PanicHook hook);

[[noreturn]] void panic(std::string_view text);

}  // namespace corvanta
