#pragma once
// The machine's load averages, printed beside every timing: the benches share the machine.
#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// A busy machine while it lives: processes of their own, each spinning on a core, half as many as
// the machine has cores unless told, as a user's other work would hold them.
class BusyCores {
public:
    explicit BusyCores(unsigned count = std::max(1u, std::thread::hardware_concurrency() / 2)) {
        for (unsigned i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the bench
                if (getppid() == 1) _exit(0);
                volatile unsigned long n = 0;
                for (;;) {
                    const unsigned long next = n + 1;
                    n = next;
                }
            }
            if (pid > 0) children_.push_back(pid);
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    ~BusyCores() {
        for (const pid_t pid : children_) kill(pid, SIGKILL);
        for (const pid_t pid : children_) waitpid(pid, nullptr, 0);
    }
    [[nodiscard]] std::size_t count() const { return children_.size(); }

private:
    std::vector<pid_t> children_;
};

}  // namespace corvanta::bench
