#pragma once
// Child processes from an argument vector, never through a shell.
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

// Runs argv[0] (looked up on PATH) with the remaining arguments, feeds `stdin_text`, captures both
// outputs and waits for the end. Fails only when the program cannot be started.
Result<ProcessOutput> run_process(const std::vector<std::string>& argv, const std::string& stdin_text = {});

// Starts a program and does not wait for it (its exit is reaped in the background).
Status spawn_detached(const std::vector<std::string>& argv);

// Opens a web address or file in the desktop's default application through xdg-open.
Status open_url(const std::string& url);

}  // namespace corvanta::platform
