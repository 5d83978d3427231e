#pragma once
// Child processes from an argument vector, never through a shell.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace corvanta::platform {

struct ProcessOutput {
    int exit_code = -1;   // exit status, or -1 when killed by a signal
    int term_signal = 0;  // signal number when killed by one
    std::string stdout_text;
    std::string stderr_text;
};

// Children that must not outlive their owner (the dialogs of a closing window). While a group is
// set for a thread (`ScopedChildGroup`), every child `run_process` starts there gets a process group
// of its own and is tracked until it has ended; `terminate_all` ends those still running.
class ChildGroup {
public:
    ChildGroup() = default;
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;

    // SIGTERM to every tracked child's process group, SIGKILL to those still there after `grace`.
    // Children started afterwards are ended at once.
    void terminate_all(std::chrono::milliseconds grace = std::chrono::milliseconds(1000));
    std::size_t running() const;

    // For run_process: false when the group was terminated (the caller ends the child).
    bool add(int pid);
    void remove(int pid);

private:
    mutable std::mutex mutex_;
    std::condition_variable emptied_;
    std::vector<int> pids_;    // guarded by mutex_; never reaped while listed, so no pid is reused
    bool terminated_ = false;  // guarded by mutex_
};

// Sets the group of the calling thread for its lifetime (null: none) and restores the previous.
class ScopedChildGroup {
public:
    explicit ScopedChildGroup(ChildGroup* group);
    ~ScopedChildGroup();
    ScopedChildGroup(const ScopedChildGroup&) = delete;
    ScopedChildGroup& operator=(const ScopedChildGroup&) = delete;

private:
    ChildGroup* previous_;
};

// Runs argv[0] (looked up on PATH) with the remaining arguments, feeds `stdin_text`, captures both
// outputs and waits for the end. Fails only when the program cannot be started.
// The child never outlives the program: it leads a process group of its own, gets SIGKILL from the
// kernel when the program ends in any way (its parent-death signal, set before exec), and its group
// is ended by end_all_children on the exit and crash paths.
Result<ProcessOutput> run_process(const std::vector<std::string>& argv, const std::string& stdin_text = {});

// SIGKILL to the process group of every run_process child still running. Async-signal-safe: the
// crash handler calls it; it also runs at exit and quick_exit.
void end_all_children() noexcept;

// True once end_all_children has run: the program is ending, and a thread that waited on one of
// those children must not log or report any more (the logger may already be gone).
[[nodiscard]] bool children_ended() noexcept;

// Starts a program and does not wait for it (its exit is reaped in the background). Such a program
// (the browser or file manager that xdg-open hands over to) is meant to outlive us.
Status spawn_detached(const std::vector<std::string>& argv);

// When this process started (from the system's process table, to its clock tick); none when the
// table cannot be read.
[[nodiscard]] std::optional<std::chrono::system_clock::time_point> this_process_start();

// Opens a web address or file in the desktop's default application through xdg-open.
Status open_url(const std::string& url);

}  // namespace corvanta::platform
