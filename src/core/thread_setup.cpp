#include "core/thread_setup.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include "core/task_pool.h"

namespace corvanta {
namespace {

// Room for the fault handler's formatting buffers and the libc frames below it.
constexpr std::size_t kAltStackSize = 64 * 1024;

// Owns the calling thread's alternate stack; unregisters and frees it when the thread ends.
struct AltStack {
    void* memory = nullptr;
    ~AltStack() {
        if (!memory) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        ::munmap(memory, kAltStackSize);
    }
};

thread_local AltStack t_alt_stack;

bool has_alternate_stack() {
    stack_t current{};
    return ::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 && current.ss_sp != nullptr;
}

}  // namespace

void ensure_alternate_signal_stack() {
    if (has_alternate_stack()) return;
    void* memory = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t ss{};
    ss.ss_sp = memory;
    ss.ss_size = kAltStackSize;
    if (::sigaltstack(&ss, nullptr) != 0) {
        ::munmap(memory, kAltStackSize);
        return;
    }
    t_alt_stack.memory = memory;
}

void prepare_current_thread(const std::string& name) {
    set_current_thread_name(name);
    ensure_alternate_signal_stack();
}

}  // namespace corvanta
