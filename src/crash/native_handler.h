#pragma once
// Native fault handler: SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT are caught on an alternate
// stack, a framed report is written with write(2) to standard error and to a report file opened
// at install time (no logger, no allocation inside the handler), the groups of the child processes
// still running are ended, then the previous action is restored and the signal delivered again,
// so the process still dies of it.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace corvanta::crash {

enum class Access { None, Read, Write, Execute };

struct FaultDescription {
    int signal = 0;
    int si_code = 0;
    std::uintptr_t fault_address = 0;
    std::uintptr_t instruction = 0;
    Access access = Access::None;
    bool stack_overflow = false;
    // A fault signal sent by a process (kill, sigqueue, tgkill) rather than raised by a faulting
    // instruction: no memory was accessed, and the kernel's record names the sender instead.
    bool sent = false;
    std::int64_t sender_pid = 0;
};

// Name in the report ("ACCESS_VIOLATION (bad memory access)", ...; "SIGNAL_SENT" for a fault signal
// sent by a process), nullptr for other signals.
const char* exception_name(const FaultDescription& fault);
// Short signal name ("SIGSEGV").
const char* signal_name(int signal);

// Formats the whole framed block into `buffer` (async-signal-safe); returns its length.
std::size_t format_native_report(const FaultDescription& fault, char* buffer, std::size_t size);

// Installs the handler for this process and an alternate stack for the calling thread (every other
// thread gets its own through prepare_current_thread, core/thread_setup.h).
// `report_file` (may be empty) receives a copy of every block. On success logs
// "[CRASH HANDLER] Native fault handler installed"; on failure writes
// "Warning: Failed to install native fault handler" to standard error and returns false.
bool install_native_exception_handler(const std::filesystem::path& report_file = {});

}  // namespace corvanta::crash
