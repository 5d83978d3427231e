#pragma once
// Test helpers for child processes: whether one has ended, and a bounded wait for a condition.
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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

}  // namespace corvanta::testing
