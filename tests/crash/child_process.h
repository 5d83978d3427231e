/*
 * Lets a test run code that may crash or exit, and examine the outcome from the surviving parent
 * process.
 */
#pragma once
// Runs a body in a forked child with its standard error captured.
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace corvanta::testing {

// The status is the raw value from waitpid, so it needs the two helpers to tell a signal from an
// exit code.
struct ChildResult {
    int status = 0;
    std::string stderr_text;
    bool killed_by(int sig) const { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }
    bool exited_with(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

inline ChildResult run_child(const std::function<void()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDERR_FILENO);
        body();
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[4096];
    // Reading to the end comes before waitpid, since a child filling the pipe would otherwise
    // block forever. The end arrives only once every write end is closed, including the parent's
    // own.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.stderr_text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, &r.status, 0);
    return r;
}

}  // namespace corvanta::testing
