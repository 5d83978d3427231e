#pragma once
// What every thread the program starts does first. A stack overflow is reported by the fault
// handler only when the faulting thread has an alternate signal stack to run it on, and each
// thread needs its own.
#include <string>

namespace corvanta {

// Gives the calling thread an alternate signal stack of its own, kept until the thread ends; does
// nothing when it already has one.
void ensure_alternate_signal_stack();

// Names the calling thread (15 characters at most are kept) and gives it an alternate signal stack.
void prepare_current_thread(const std::string& name);

}  // namespace corvanta
