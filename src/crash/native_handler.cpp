/*
 * Catches fatal signals, describes the fault in a fixed buffer and lets the process die of the
 * same signal. install_native_exception_handler() opens the report file, sets up the alternate
 * stack and saves the earlier actions; on_signal() then describes, formats and writes the fault,
 * ends the child processes and restores the saved action. The descriptor, the saved actions and
 * the in-handler flag are globals, because a signal handler receives no argument of ours. Code
 * reached from on_signal() has to be async-signal-safe, so text is built without allocating.
 */
#include "crash/native_handler.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include "core/log.h"
#include "core/thread_setup.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace corvanta::crash {
namespace {
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr const char* kSeparator = "========================================";

// Indexed by signal number; a zeroed entry means the default action on Linux.
struct sigaction g_previous[NSIG];
// -1 means there is no report file, and blocks go to standard error alone.
std::atomic<int> g_report_fd{-1};
// Never cleared: the first fault writes the report, and a later or nested one goes straight to the
// restored action.
std::atomic<bool> g_in_handler{false};

// Appends to a fixed buffer without allocating; silently truncates.
struct Out {
    char* buf;
    std::size_t size;
    std::size_t len = 0;

    // One byte is kept for the terminator, so a buffer of 8 takes at most 7 characters, and one of
    // 0 is not touched.
    void put(const char* s) {
        while (*s && len + 1 < size) buf[len++] = *s++;
        if (size) buf[len] = '\0';
    }
    void dec(std::int64_t v) {
        char digits[24];
        int n = 0;
        const bool negative = v < 0;
        // Negating as unsigned avoids overflow for the lowest int64_t. For -42 the digits are
        // collected as 2, 4, '-' and then reversed.
        std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (negative) digits[n++] = '-';
        char rev[sizeof(digits) + 1];
        for (int i = 0; i < n; ++i) rev[i] = digits[n - 1 - i];
        rev[n] = '\0';
        put(rev);
    }
    // min_digits pads with zeros and must not exceed 2 * sizeof(v), the room in `digits`. Zero
    // still gives one digit.
    void hex(std::uintptr_t v, bool upper, int min_digits) {
        char digits[2 * sizeof(v) + 1];
        int n = 0;
        const char* table = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        do {
            digits[n++] = table[v & 0xF];
            v >>= 4;
        } while (v != 0 || n < min_digits);
        char rev[sizeof(digits)];
        for (int i = 0; i < n; ++i) rev[i] = digits[n - 1 - i];
        rev[n] = '\0';
        put(rev);
    }
};

// Goes on after a short or interrupted write; another error ends it quietly, since the handler has
// nowhere to report it.
void write_fd(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Each line of the block in one write, to standard error and the report file.
void write_block(const char* block, std::size_t len) {
    const int report_fd = g_report_fd.load();
    // Text after the last line break is not written, so a block cut off by its buffer loses the
    // unfinished line.
    std::size_t start = 0;
    for (std::size_t i = 0; i < len; ++i) {
        if (block[i] != '\n') continue;
        write_fd(STDERR_FILENO, block + start, i + 1 - start);
        if (report_fd >= 0) write_fd(report_fd, block + start, i + 1 - start);
        start = i + 1;
    }
}

FaultDescription describe(int sig, const siginfo_t* info, const void* context) {
    FaultDescription f;
    f.signal = sig;
    f.si_code = info ? info->si_code : 0;
    // SI_USER, SI_QUEUE, SI_TKILL...: sent, and si_addr overlays the sender's pid and uid. An abort
    // is raised that way too, and stays an abort.
    if (info && info->si_code <= 0 && sig != SIGABRT) {
        f.sent = true;
        f.sender_pid = info->si_pid;
    }
    f.fault_address = info && !f.sent ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
#if defined(__x86_64__)
    if (context) {
        const auto* uc = static_cast<const ucontext_t*>(context);
        f.instruction = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
        const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
        if ((sig == SIGSEGV || sig == SIGBUS) && !f.sent) {
            const auto err = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_ERR]);
            // Execute is tested first. An error code of 0x6 has bit 0x2 but not 0x10 and gives
            // Write; 0x4 has neither and gives Read, unless the fault address is the instruction
            // itself, as after a jump through a bad pointer.
            if ((err & 0x10) != 0 || f.fault_address == f.instruction)
                f.access = Access::Execute;
            else if ((err & 0x2) != 0)
                f.access = Access::Write;
            else
                f.access = Access::Read;
            // A fault just below the stack pointer is the stack running into its guard page.
            const std::uintptr_t a = f.fault_address;
            // The window runs from 64 KiB below the stack pointer to 4 KiB above it: with sp at
            // 0x20000, addresses 0x10000 to 0x21000 match. Adding to `a` rather than subtracting
            // from sp avoids wrapping when sp is small.
            f.stack_overflow = sig == SIGSEGV && a + 64 * 1024 >= sp && a <= sp + 4096;
        }
    }
#else
    (void)context;
    if ((sig == SIGSEGV || sig == SIGBUS) && !f.sent) f.access = Access::Read;
#endif
    if (!info) f.instruction = 0;
    return f;
}

void on_signal(int sig, siginfo_t* info, void* context) {
    // The interrupted code may be about to read errno, so it gets its own value back.
    const int saved_errno = errno;
    if (!g_in_handler.exchange(true)) {
        const FaultDescription fault = describe(sig, info, context);
        char block[768];
        const std::size_t len = format_native_report(fault, block, sizeof(block));
        write_block(block, len);
        // Dialogs and helpers must not stay on screen after us.
        platform::end_all_children();
    }
    // Hand the signal to whoever had it before: a fault re-executes the instruction and meets
    // the restored action; a sent or raised signal is raised again (pending until we return).
    ::sigaction(sig, &g_previous[sig], nullptr);
    // A SIGSEGV from kill() has si_code 0 and would not come back by itself; one from a bad access
    // has a positive code and recurs on return.
    if (!info || info->si_code <= 0 || sig == SIGABRT) ::raise(sig);
    errno = saved_errno;
}

}  // namespace

const char* signal_name(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
    }
    return "SIG?";
}

const char* exception_name(const FaultDescription& f) {
    switch (f.signal) {
        case SIGSEGV:
        case SIGBUS:
            if (f.sent) return "SIGNAL_SENT";
            return f.stack_overflow ? "STACK_OVERFLOW" : "ACCESS_VIOLATION (bad memory access)";
        case SIGILL: return f.sent ? "SIGNAL_SENT" : "ILLEGAL_INSTRUCTION";
        case SIGFPE:
            if (f.sent) return "SIGNAL_SENT";
            return f.si_code == FPE_INTDIV ? "INTEGER_DIVIDE_BY_ZERO" : "FLOAT_EXCEPTION";
        case SIGABRT: return "ABORT";
    }
    return nullptr;
}

// An unsupported signal gives an empty buffer and 0, so nothing is printed. A SIGSEGV sent by
// process 42 gives "SIGNAL_SENT (SIGSEGV)" and "Sent by process: 42" in place of the access line.
std::size_t format_native_report(const FaultDescription& f, char* buffer, std::size_t size) {
    Out out{buffer, size};
    const char* name = exception_name(f);
    if (!name) {
        if (size) buffer[0] = '\0';
        return 0;
    }
    out.put("\n");
    out.put(kSeparator);
    out.put("\nNATIVE CRASH DETECTED!\nException: ");
    out.put(name);
    out.put(" (");
    out.put(signal_name(f.signal));
    out.put(")\nAddress: 0x");
    out.hex(f.instruction, false, 1);
    out.put("\n");
    if (f.sent && f.signal != SIGABRT) {
        out.put("Sent by process: ");
        out.dec(f.sender_pid);
        out.put("\n");
    } else if (f.access != Access::None) {
        out.put("Attempted to ");
        out.put(f.access == Access::Read ? "READ" : f.access == Access::Write ? "WRITE" : "EXECUTE");
        out.put(" address: 0x");
        out.hex(f.fault_address, false, 1);
        out.put("\n");
    }
    out.put(kSeparator);
    out.put("\n\n");
    return out.len;
}

bool install_native_exception_handler(const std::filesystem::path& report_file) {
    if (!report_file.empty()) {
        // Beside the logs, as private as they are.
        auto opened = platform::open_private_file(report_file, platform::roaming_data_dir(), O_APPEND);
        const int fd = opened ? opened->release() : -1;
        if (fd >= 0) {
            // Swapped first and closed after, so a handler loading g_report_fd does not find a
            // descriptor that is already closed.
            const int old = g_report_fd.exchange(fd);
            if (old >= 0) ::close(old);
        }
    }
    ensure_alternate_signal_stack();  // the main thread; threads we start get theirs in prepare_current_thread
    bool ok = true;
    for (int sig : kSignals) {
        struct sigaction action {};
        action.sa_sigaction = &on_signal;
        // SA_ONSTACK lets the handler run after a stack overflow, when the normal stack has no
        // room left; SA_SIGINFO passes the record that describe() reads.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        struct sigaction previous {};
        if (::sigaction(sig, &action, &previous) != 0) {
            ok = false;
            continue;
        }
        // Installing twice must not make us our own "previous" handler.
        if (previous.sa_sigaction != &on_signal) g_previous[sig] = previous;
    }
    if (!ok) {
        static const char warning[] = "Warning: Failed to install native fault handler\n";
        write_fd(STDERR_FILENO, warning, sizeof(warning) - 1);
        return false;
    }
    log::info("corvanta::crash", "[CRASH HANDLER] Native fault handler installed");
    return true;
}

}  // namespace corvanta::crash
