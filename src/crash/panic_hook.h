#pragma once
// The panic hook: every panic() (and every exception that escapes to std::terminate) becomes a
// framed report on standard error and a warning in the log, with a backtrace unless
// CORVANTA_BACKTRACE is "0".
#include "core/panic.h"

namespace corvanta::crash {

inline constexpr const char* kBacktraceVariable = "CORVANTA_BACKTRACE";

// Sets CORVANTA_BACKTRACE to "1" when unset, installs panic_hook in front of the current hook
// and a terminate handler, then logs "[CRASH HANDLER] Panic hook installed".
void install_panic_hook();

// Runs for every panic on the panicking thread; calls the previously installed hook last.
void panic_hook(const PanicInfo& info);

}  // namespace corvanta::crash
