#pragma once
// The machine's load averages, printed beside every timing: the benches share the machine.
#include <fstream>
#include <string>

namespace corvanta::bench {

// The 1- and 5-minute load averages, as /proc/loadavg gives them ("3.12 2.80").
inline std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " " + five;
}

// The 1-minute load average alone.
inline double load_one() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

}  // namespace corvanta::bench
