#include "crash/native_handler.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "core/task_pool.h"
#include "core/thread_setup.h"

namespace corvanta::crash {
namespace {

struct ReportCase {
    FaultDescription fault;
    std::string expected;
};

TEST(NativeReport, FormatTable) {
    const std::string sep = "========================================";
    const ReportCase cases[] = {
        {{SIGSEGV, SEGV_MAPERR, 0x10, 0x55aa01, Access::Read, false},
         "\n" + sep +
             "\nNATIVE CRASH DETECTED!\nException: ACCESS_VIOLATION (bad memory access) (SIGSEGV)\n"
             "Address: 0x55aa01\nAttempted to READ address: 0x10\n" +
             sep + "\n\n"},
        {{SIGBUS, 0, 0xdeadbeef, 0x1, Access::Write, false},
         "\n" + sep +
             "\nNATIVE CRASH DETECTED!\nException: ACCESS_VIOLATION (bad memory access) (SIGBUS)\n"
             "Address: 0x1\nAttempted to WRITE address: 0xdeadbeef\n" +
             sep + "\n\n"},
        {{SIGSEGV, SEGV_ACCERR, 0x7fff0000, 0x7fff0000, Access::Execute, true},
         "\n" + sep +
             "\nNATIVE CRASH DETECTED!\nException: STACK_OVERFLOW (SIGSEGV)\n"
             "Address: 0x7fff0000\nAttempted to EXECUTE address: 0x7fff0000\n" +
             sep + "\n\n"},
        {{SIGILL, ILL_ILLOPN, 0, 0x400000, Access::None, false},
         "\n" + sep + "\nNATIVE CRASH DETECTED!\nException: ILLEGAL_INSTRUCTION (SIGILL)\nAddress: 0x400000\n" + sep + "\n\n"},
        {{SIGFPE, FPE_INTDIV, 0, 0x0, Access::None, false},
         "\n" + sep + "\nNATIVE CRASH DETECTED!\nException: INTEGER_DIVIDE_BY_ZERO (SIGFPE)\nAddress: 0x0\n" + sep + "\n\n"},
        // Sent with kill: no memory was touched, and the sender is named instead of an address.
        {{SIGSEGV, SI_USER, 0, 0x55aa01, Access::None, false, true, 4242},
         "\n" + sep +
             "\nNATIVE CRASH DETECTED!\nException: SIGNAL_SENT (SIGSEGV)\nAddress: 0x55aa01\n"
             "Sent by process: 4242\n" +
             sep + "\n\n"},
        {{SIGTRAP, 0, 0, 0, Access::None, false}, ""},
    };
    for (const ReportCase& c : cases) {
        char buf[768];
        const std::size_t n = format_native_report(c.fault, buf, sizeof buf);
        EXPECT_EQ(std::string(buf, n), c.expected);
    }
}

TEST(NativeReport, TruncatesIntoSmallBuffer) {
    char buf[16];
    const std::size_t n = format_native_report({SIGSEGV, 0, 0x10, 0x10, Access::Read, false}, buf, sizeof buf);
    EXPECT_EQ(n, 15u);
    EXPECT_EQ(buf[15], '\0');
}

TEST(NativeHandler, ChildReadingAddress0x10PrintsBlockAndStillDiesOfSegv) {
    const auto report = std::filesystem::temp_directory_path() / ("cv_native_" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(report);
    auto result = testing::run_child([&] {
        install_native_exception_handler(report);
        volatile std::uintptr_t address = 0x10;
        volatile int* bad = reinterpret_cast<volatile int*>(address);
        (void)*bad;
    });
    EXPECT_TRUE(result.killed_by(SIGSEGV)) << result.status;
    const std::string& err = result.stderr_text;
    EXPECT_NE(err.find("NATIVE CRASH DETECTED!\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Exception: ACCESS_VIOLATION (bad memory access) (SIGSEGV)\n"), std::string::npos);
    EXPECT_NE(err.find("Address: 0x"), std::string::npos);
    EXPECT_NE(err.find("Attempted to READ address: 0x10\n"), std::string::npos);

    std::ifstream in(report);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("Attempted to READ address: 0x10\n"), std::string::npos);
    std::filesystem::remove(report);
}

void previous_handler(int, siginfo_t* info, void*) {
    const char msg[] = "previous handler ran\n";
    (void)!::write(STDERR_FILENO, msg, sizeof msg - 1);
    ::_exit(info && info->si_addr == reinterpret_cast<void*>(0x20) ? 42 : 43);
}

TEST(NativeHandler, ChainsToHandlerInstalledBefore) {
    auto result = testing::run_child([] {
        struct sigaction a {};
        a.sa_sigaction = &previous_handler;
        a.sa_flags = SA_SIGINFO;
        ::sigaction(SIGSEGV, &a, nullptr);
        install_native_exception_handler();
        volatile std::uintptr_t address = 0x20;
        volatile int* bad = reinterpret_cast<volatile int*>(address);
        *bad = 1;
    });
    EXPECT_TRUE(result.exited_with(42)) << result.stderr_text;
    const auto ours = result.stderr_text.find("Attempted to WRITE address: 0x20");
    const auto theirs = result.stderr_text.find("previous handler ran");
    ASSERT_NE(ours, std::string::npos) << result.stderr_text;
    EXPECT_GT(theirs, ours);
}

// A fault signal sent from outside is not a bad memory access; the sender's pid, which the
// kernel's record keeps where a fault keeps its address, is not shown as one.
TEST(NativeHandler, SentFaultSignalsNameTheSender) {
    for (const int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        SCOPED_TRACE(signal_name(sig));
        auto result = testing::run_child([sig] {
            install_native_exception_handler();
            ::kill(::getpid(), sig);
            ::pause();
        });
        EXPECT_TRUE(result.killed_by(sig)) << result.status;
        const std::string& err = result.stderr_text;
        EXPECT_NE(err.find(std::string("Exception: SIGNAL_SENT (") + signal_name(sig) + ")\n"), std::string::npos) << err;
        EXPECT_NE(err.find("Sent by process: "), std::string::npos) << err;
        EXPECT_EQ(err.find("ACCESS_VIOLATION"), std::string::npos) << err;
        EXPECT_EQ(err.find("Attempted to"), std::string::npos) << err;
    }
}

TEST(NativeHandler, AbortIsReportedAndStillAborts) {
    auto result = testing::run_child([] {
        install_native_exception_handler();
        std::abort();
    });
    EXPECT_TRUE(result.killed_by(SIGABRT));
    EXPECT_NE(result.stderr_text.find("Exception: ABORT (SIGABRT)"), std::string::npos) << result.stderr_text;
}

}  // namespace
}  // namespace corvanta::crash

namespace corvanta::crash {
namespace {
int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == -1) return 0;
    return recurse(depth + 1) + frame[0];
}

TEST(NativeHandler, StackOverflowIsNamedOnTheAlternateStack) {
    auto result = testing::run_child([] {
        install_native_exception_handler();
        (void)recurse(0);
    });
    EXPECT_TRUE(result.killed_by(SIGSEGV));
    EXPECT_NE(result.stderr_text.find("Exception: STACK_OVERFLOW (SIGSEGV)"), std::string::npos) << result.stderr_text;
}

// Every thread the program starts runs the handler on an alternate stack of its own; without one a
// worker's overflow kills the process with no report.
TEST(NativeHandler, StackOverflowOnWorkerThreadsIsReported) {
    struct Case {
        const char* name;
        std::function<void()> overflow;
    };
    const Case cases[] = {
        {"task pool worker",
         [] {
             TaskPool pool(2, "overflow-pool");
             pool.spawn([] { (void)recurse(0); });
             std::this_thread::sleep_for(std::chrono::seconds(10));
         }},
        {"serial queue",
         [] {
             SerialQueue queue("overflow-queue");
             queue.submit([] { (void)recurse(0); });
             std::this_thread::sleep_for(std::chrono::seconds(10));
         }},
        {"thread of its own",
         [] {
             std::thread([] {
                 prepare_current_thread("overflow");
                 (void)recurse(0);
             }).join();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = testing::run_child([&] {
            install_native_exception_handler();
            c.overflow();
        });
        EXPECT_TRUE(result.killed_by(SIGSEGV));
        EXPECT_NE(result.stderr_text.find("NATIVE CRASH DETECTED!"), std::string::npos) << result.stderr_text;
        EXPECT_NE(result.stderr_text.find("Exception: STACK_OVERFLOW (SIGSEGV)"), std::string::npos) << result.stderr_text;
    }
}
}  // namespace
}  // namespace corvanta::crash
