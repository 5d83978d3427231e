#pragma once
// The editor program itself started as a user starts it: from a start folder, with a home and
// folders of its own, standard error kept in a file. It runs until the test has seen its window
// mapped on the display (asked of the X server by the process id the window carries) or a time
// is up, then is stopped.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/source_paths.h"

namespace corvanta::app::editor_testing {

// The display the test program was started with: tests of the headless renderer unset it later.
inline const std::string& started_display() {
    static const std::string d = [] {
        const char* v = std::getenv("DISPLAY");
        return std::string(v ? v : "");
    }();
    return d;
}

inline std::string contents_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether a mapped top-level window of the display carries `pid` as its _NET_WM_PID.
inline bool window_of_process_is_mapped(const std::string& display_name, pid_t pid) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    bool found = false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (pid_atom != None && XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &value) == Success &&
                value && items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid) {
                XWindowAttributes attributes{};
                found = XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable;
            }
            if (value) XFree(value);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

struct EditorStart {
    std::filesystem::path folder;          // holds home/, config/, data/, state/ and stderr.txt
    std::filesystem::path start_folder;    // the working folder it starts in (its .env is read there)
    std::vector<std::string> environment;  // added to what the test program has (names of the home and folders replaced)
};

struct EditorRun {
    bool window = false;  // its window was seen mapped
    bool exited = false;  // it ended by itself before it was stopped
    std::string output;   // standard error, then the log files
};

// The home and folders of a start inside `folder`; the start folder is `folder` itself.
inline EditorStart editor_start_in(const std::filesystem::path& folder) {
    EditorStart s;
    s.folder = folder;
    s.start_folder = folder;
    s.environment = {"HOME=" + (folder / "home").string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
                     "XDG_DATA_HOME=" + (folder / "data").string(), "XDG_STATE_HOME=" + (folder / "state").string()};
    return s;
}

// Starts the editor, waits up to `wait` for its window and `linger` more for its start's own work,
// then stops it (SIGTERM, then SIGKILL).
inline EditorRun run_editor(const EditorStart& start, std::chrono::seconds wait = std::chrono::seconds(60),
                            std::chrono::seconds linger = std::chrono::seconds(2)) {
    namespace fs = std::filesystem;
    const std::string program = corvanta::testing::editor_program();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view kv(*e);
        const std::string_view name = kv.substr(0, kv.find('='));
        if (name == "HOME" || name.starts_with("XDG_") || name == "LD_PRELOAD" || name.starts_with("STRAVA_") ||
            name.starts_with("MAPBOX_") || name == "DISPLAY" || name == "WAYLAND_DISPLAY")
            continue;
        env.emplace_back(kv);
    }
    for (const auto& e : start.environment) env.push_back(e);
    env.push_back("DISPLAY=" + started_display());
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) env.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};
    const fs::path err_path = start.folder / "stderr.txt";
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EditorRun run;
    if (err < 0) return run;
    const std::string cwd = start.start_folder.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(126);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(err);
    if (pid < 0) return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.exited = true;
            break;
        }
        if (window_of_process_is_mapped(started_display(), pid)) {
            run.window = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!run.exited) {
        std::this_thread::sleep_for(linger);
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
    run.output = contents_of(err_path);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(start.folder / "data" / "Corvanta" / "logs", ec))
        if (e.is_regular_file(ec)) run.output += contents_of(e.path());
    return run;
}

}  // namespace corvanta::app::editor_testing
