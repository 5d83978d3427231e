#pragma once
// Test helpers for child processes: whether one has ended, and a bounded wait for a condition.
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

namespace corvanta::testing {

// Gone: no such process, or only its exit status left (a zombie waiting for its parent).
inline bool process_gone(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return stat.empty() || close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0;
}

// Polls `done` for up to five seconds.
template <class Done>
bool eventually(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// A child process that has run `hold` (what a running editor holds: a claim, an open file) and
// waits to be killed, and whether `hold` went well.
struct HeldChild {
    pid_t pid = -1;
    bool held = false;
};

template <class Hold>
HeldChild child_holding(Hold hold) {
    int ready[2];
    if (::pipe(ready) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool held = hold();
        (void)!::write(ready[1], held ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return {pid, c == 'y'};
}

}  // namespace corvanta::testing
