#pragma once
// Looking at this process's threads by name, and waiting for a condition with a bound.
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>

namespace corvanta::testing {

// Threads of this process with the given name.
inline int threads_named(const std::string& name) {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string line;
            std::getline(comm, line);
            n += line == name ? 1 : 0;
        }
        closedir(dir);
    }
    return n;
}

// True as soon as `pred` holds, checked every 10 ms for up to 5 s.
template <typename Pred>
bool eventually(Pred pred) {
    for (int i = 0; i < 500; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
}

}  // namespace corvanta::testing
